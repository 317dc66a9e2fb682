#include "app/store/PersistentStack.h"

#include "app/store/PillbayModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDir>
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

PersistentStoreCoordinator &PersistentStack::persistentStoreCoordinator()
{
    if (!m_coordinator) {
        m_coordinator = std::make_unique<PersistentStoreCoordinator>(managedObjectModel());
        // A failure is kept in openError() and logged once by the coordinator; the file stays as it is.
        m_coordinator->addStore(storePath());
        created(QStringLiteral("coordinator"));
    }
    return *m_coordinator;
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
