#include "app/store/PersistentStack.h"

#include "app/store/PillbayModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreLogging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

PersistentStack::PersistentStack(const QString &documentsDirectory) : m_documentsDirectory(documentsDirectory) {}

PersistentStack::~PersistentStack()
{
    // The context goes before the coordinator whose statements it uses.
    m_context.reset();
    m_coordinator.reset();
}

QString PersistentStack::applicationDocumentsDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Documents"));
}

void PersistentStack::created(const QString &part)
{
    if (m_observer)
        m_observer(part);
}

const ManagedObjectModel &PersistentStack::managedObjectModel()
{
    if (!m_model) {
        m_model = PillbayModel::create();
        created(QStringLiteral("model"));
    }
    return *m_model;
}

namespace {

// Moves the store file and its journal files to "<name>.damaged-<time>[-n]" beside them. The new
// path of the store file, or nothing when it could not be moved (then nothing was).
std::optional<QString> setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, kept))
        return std::nullopt;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString journal = path + QLatin1String(suffix);
        if (QFileInfo::exists(journal) && !QFile::rename(journal, kept + QLatin1String(suffix)))
            qCWarning(lcStore) << "a journal of the damaged store could not be moved aside:" << journal;
    }
    return kept;
}

} // namespace

PersistentStoreCoordinator &PersistentStack::persistentStoreCoordinator()
{
    if (!m_coordinator) {
        m_coordinator = std::make_unique<PersistentStoreCoordinator>(managedObjectModel());
        // A failure is kept in openError() and logged once by the coordinator; the file stays as it is,
        // unless it is damaged: then it is kept aside and a new store is made in its place.
        if (!m_coordinator->addStore(storePath()) && m_coordinator->isDamaged()) {
            const QString reason = m_coordinator->openError();
            if (const std::optional<QString> kept = setAside(storePath())) {
                qCWarning(lcStore).noquote() << "the damaged store was kept as" << *kept << "-" << reason;
                m_damage = Damage{*kept, reason};
                m_coordinator = std::make_unique<PersistentStoreCoordinator>(managedObjectModel());
                m_coordinator->addStore(storePath());
            }
        }
        m_coordinator->setDamageObserver([this] {
            if (m_damageObserver)
                m_damageObserver();
        });
        created(QStringLiteral("coordinator"));
    }
    return *m_coordinator;
}

bool PersistentStack::damagedInUse() const
{
    return m_coordinator && m_coordinator->isOpen() && m_coordinator->isDamaged();
}

void PersistentStack::setDamageObserver(std::function<void()> observer)
{
    m_damageObserver = std::move(observer);
}

ManagedObjectContext *PersistentStack::managedObjectContext()
{
    if (!m_context) {
        m_context = std::make_unique<ManagedObjectContext>(&persistentStoreCoordinator());
        created(QStringLiteral("context"));
    }
    return m_context.get();
}

bool PersistentStack::saveContext()
{
    if (!m_context || !m_context->hasChanges())
        return true;
    return m_context->save();
}

QString PersistentStack::storePath() const
{
    return QDir(m_documentsDirectory).filePath(storeFileName());
}

bool PersistentStack::storeExists() const
{
    return m_coordinator || QFileInfo::exists(storePath());
}

QString PersistentStack::openError() const
{
    return m_coordinator ? m_coordinator->openError() : QString();
}
