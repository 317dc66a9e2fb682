#pragma once

// A store of the application's model in a temporary folder (in memory-backed /dev/shm when there is
// one, so saves do not wait on a disk), with the services the importers use. It is made again every
// few hundred runs so rows an import keeps (drafts) cannot pile up and slow the run down.

#include "FuzzSecrets.h"

#include "app/AppState.h"
#include "app/security/KTRCrypter.h"
#include "app/store/PersistentStack.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTemporaryDir>

#include <memory>

namespace fuzz {

class Store
{
public:
    Store() { reopen(); }

    ManagedObjectContext &context() { return *m_stack->managedObjectContext(); }
    AppState &state() { return *m_state; }
    UserDefaults &defaults() { return *m_defaults; }
    QString folder() const { return m_dir->path(); }

    int count(const QString &entity) { return context().count(FetchRequest(entity)); }

    // Called once per run; starts over with an empty store now and then.
    void nextRun()
    {
        if (++m_runs % 500 == 0)
            reopen();
    }

private:
    void reopen()
    {
        m_stack.reset();
        m_defaults.reset();
        m_dir = std::make_unique<QTemporaryDir>(scratchRoot() + QStringLiteral("/pillbay-fuzz-XXXXXX"));
        if (!m_dir->isValid())
            qFatal("no scratch folder for the fuzz store");
        m_stack = std::make_unique<PersistentStack>(m_dir->path());
        if (!m_stack->managedObjectContext() || !m_stack->openError().isEmpty())
            qFatal("the fuzz store did not open");
        m_defaults = std::make_unique<UserDefaults>(m_dir->filePath(QStringLiteral("defaults.ini")));
        m_state = std::make_unique<AppState>();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PersistentStack> m_stack;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;
    int m_runs = 0;
};

} // namespace fuzz
