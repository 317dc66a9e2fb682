#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/store/SqlFunctions.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreSchema.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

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

// Whether the file at this path can be read as a store at all: it is opened read-only on its own
// connection and its pages are checked. Runs only after an open failed, never on the way in.
bool looksDamaged(const QString &path)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool damaged = false;
    if (rc == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            damaged = !text || qstrcmp(text, "ok") != 0;
        } else {
            const int code = sqlite3_errcode(db) & 0xff;
            damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return damaged;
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
    if (!m_damaged && QFileInfo(m_path).size() > 0)
        m_damaged = looksDamaged(m_path);
    qCWarning(lcStore).noquote() << "the store cannot be opened and is left as it is:" << why
                                 << (m_damaged ? "(the file is damaged)" : "");
    return false;
}

void PersistentStoreCoordinator::noteErrorCode(int code)
{
    code &= 0xff;
    if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB)
        return;
    if (m_damaged)
        return;
    m_damaged = true;
    qCWarning(lcStore).noquote() << "the store" << m_path << "is damaged";
    if (m_damageObserver)
        m_damageObserver();
}

QString PersistentStoreCoordinator::failureText()
{
    if (!m_db)
        return m_openError;
    noteErrorCode(sqlite3_errcode(m_db->getHandle()));
    return QString::fromUtf8(sqlite3_errmsg(m_db->getHandle()));
}

QString PersistentStoreCoordinator::failureText(const std::exception &e)
{
    if (const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&e))
        noteErrorCode(sqlite->getErrorCode());
    return QString::fromUtf8(e.what());
}

bool PersistentStoreCoordinator::addStore(const QString &filePath)
{
    m_path = filePath;
    m_openError.clear();
    m_damaged = false;
    if (!m_model.isFinalized())
        return fail(QStringLiteral("The store model is not complete."));
    // A store this application opened once is never an empty file (its schema is written at once,
    // and the write-ahead journal holds what the file does not yet): an emptied one lost its data.
    const QFileInfo file(filePath);
    const QFileInfo journal(filePath + QStringLiteral("-wal"));
    if (file.exists() && file.size() == 0 && !(journal.exists() && journal.size() > 0)) {
        m_damaged = true;
        return fail(QStringLiteral("The store file is empty."));
    }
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
        // What is deleted is overwritten, in the store file and in the journal, not only unlinked:
        // one rep's rows must not stay readable in free pages after they are removed.
        m_db->exec("PRAGMA secure_delete = ON");
        // FULL unless told otherwise: a committed save survives a power cut, not only a crash.
        m_db->exec(m_durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
        if (!m_automaticCheckpoints)
            m_db->exec("PRAGMA wal_autocheckpoint = 0");
    } catch (const std::exception &e) {
        return fail(failureText(e));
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

void PersistentStoreCoordinator::setAutomaticCheckpoints(bool automatic)
{
    m_automaticCheckpoints = automatic;
    if (!m_db)
        return;
    // SQLite's own default: a checkpoint once the journal holds 1000 pages.
    if (sqlite3_wal_autocheckpoint(m_db->getHandle(), automatic ? 1000 : 0) != SQLITE_OK)
        qCWarning(lcStore).noquote() << "the store's checkpoints cannot be set:" << failureText();
}

bool PersistentStoreCoordinator::checkpointJournal()
{
    if (!m_db)
        return false;
    const int rc = sqlite3_wal_checkpoint_v2(m_db->getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        noteErrorCode(rc);
        qCWarning(lcStore).noquote() << "the store's journal could not be copied into it:" << sqlite3_errstr(rc);
        return false;
    }
    return true;
}

bool PersistentStoreCoordinator::checkpointAndTruncateJournal()
{
    if (!m_db)
        return false;
    int logFrames = -1;
    int copiedFrames = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(m_db->getHandle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copiedFrames);
    if (rc != SQLITE_OK) {
        noteErrorCode(rc);
        qCWarning(lcStore).noquote() << "the store's journal could not be emptied:" << sqlite3_errstr(rc);
        return false;
    }
    return true;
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
            const QString why = failureText();
            if (error)
                *error = why;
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
