#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/store/SqlFunctions.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreSchema.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Database.h>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The folder is private to the user, and so is the file, created before SQLite opens it so that it
// never exists with wider rights; SQLite gives the WAL and shared-memory files the same mode.
bool prepareFile(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The store folder cannot be created.");
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray folderName = QFile::encodeName(folder);
    if (::chmod(folderName.constData(), 0700) != 0) {
        *error = QStringLiteral("The store folder cannot be made private.");
        return false;
    }
    const QByteArray fileName = QFile::encodeName(path);
    const int fd = ::open(fileName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("The store file cannot be opened for writing.");
        return false;
    }
    const bool privateMode = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!privateMode) {
        *error = QStringLiteral("The store file cannot be made private.");
        return false;
    }
#endif
    return true;
}

} // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(const ManagedObjectModel &model) : m_model(model) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator()
{
    m_statements.clear();
    m_keptStatements.clear();
}

bool PersistentStoreCoordinator::fail(const QString &why)
{
    m_statements.clear();
    m_keptStatements.clear();
    m_db.reset();
    m_openError = why;
    qCWarning(lcStore).noquote() << "the store cannot be opened and is left as it is:" << why;
    return false;
}

bool PersistentStoreCoordinator::addStore(const QString &filePath)
{
    m_path = filePath;
    m_openError.clear();
    if (!m_model.isFinalized())
        return fail(QStringLiteral("The store model is not complete."));
    QString error;
    if (!prepareFile(filePath, &error))
        return fail(error);
    try {
        // A connection serves one store context, and a context works on its own thread only: the
        // connection needs no locking of its own.
        m_db = std::make_unique<SQLite::Database>(QFile::encodeName(filePath).toStdString(),
                                                  SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX, m_busyTimeout);
        if (!SqlFunctions::registerAll(m_db->getHandle()))
            return fail(QStringLiteral("The store's text functions cannot be registered."));
        // Read before anything is written: a newer store must stay untouched.
        const int version = m_db->execAndGet("PRAGMA user_version").getInt();
        if (version > m_model.version()) {
            return fail(QStringLiteral("The store was written by a newer version of the application (schema %1, "
                                       "this version knows %2).")
                            .arg(version)
                            .arg(m_model.version()));
        }
        const std::string mode = m_db->execAndGet("PRAGMA journal_mode = WAL").getString();
        if (QString::fromStdString(mode).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("The store cannot use its write-ahead journal."));
        // FULL unless told otherwise: a committed save survives a power cut, not only a crash.
        m_db->exec(m_durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (!StoreSchema::prepare(*m_db, m_model, &error))
        return fail(error);
    return true;
}

void PersistentStoreCoordinator::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_db)
        m_db->setBusyTimeout(milliseconds);
}

void PersistentStoreCoordinator::setDurability(Durability durability)
{
    m_durability = durability;
    if (!m_db)
        return;
    try {
        m_db->exec(durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    } catch (const std::exception &e) {
        qCWarning(lcStore).noquote() << "the store's durability cannot be set:" << e.what();
    }
}

sqlite3_stmt *PersistentStoreCoordinator::cachedStatement(const QString &sql, QString *error, bool keep)
{
    if (!m_db) {
        if (error)
            *error = m_openError.isEmpty() ? QStringLiteral("The store is not open.") : m_openError;
        return nullptr;
    }
    auto &cache = keep ? m_keptStatements : m_statements;
    auto it = cache.find(sql);
    if (it == cache.end()) {
        // Fetches with ever new predicates must not pile up statements.
        if (!keep && cache.size() >= 256)
            cache.clear();
        sqlite3_stmt *prepared = nullptr;
        const int rc = sqlite3_prepare16_v3(m_db->getHandle(), sql.utf16(), int(sql.size() * 2),
                                            keep ? SQLITE_PREPARE_PERSISTENT : 0, &prepared, nullptr);
        if (rc != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(m_db->getHandle()));
            sqlite3_finalize(prepared);
            return nullptr;
        }
        it = cache.insert(sql, std::shared_ptr<sqlite3_stmt>(prepared, sqlite3_finalize));
    }
    sqlite3_stmt *stmt = it.value().get();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
}
