/*
 * Builds what a DataDownload is constructed with from the application delegate: services that
 * point at the delegate's own objects, and hooks that call back into it. The badge and alert hooks
 * hold a guarded pointer and do nothing once the delegate is gone.
 */
#include "sync/download/DataDownloadWiring.h"

#include "app/AppDelegate.h"
#include "app/security/KTRCrypter.h"
#include "app/security/KeychainItemWrapper.h"
#include "app/ui/Messages.h"
#include "app/ui/SyncBadge.h"

namespace DataDownloadWiring {

ImportServices importServices(AppDelegate *app)
{
    ImportServices s;
    s.context = app->managedObjectContext();
    s.state = app;
    s.defaults = &app->defaults();
    s.presenter = app->presenter();
    s.encipher = [](const QString &text) { return KTRCrypter::enciphraData(text); };
    return s;
}

DataDownload::Hooks standardHooks(AppDelegate *app)
{
    DataDownload::Hooks hooks;
    QPointer<AppDelegate> delegate(app);
    hooks.updateSyncBadge = [delegate] {
        if (!delegate)
            return;
        SharedUi::SyncBadgeSources sources;
        sources.presenter = delegate->presenter();
        sources.state = delegate;
        // Checked again because this callback can outlive the check above; -1 is the answer
        // without a delegate.
        sources.pendingOrderCount = [delegate] { return delegate ? delegate->pendingOrderCount() : -1; };
        SharedUi::updateSyncBadgeQueued(delegate, sources);
    };
    hooks.showEndedSessionAlert = [delegate] {
        if (delegate && delegate->presenter())
            SharedUi::showEndedSessionAlert(*delegate->presenter());
    };
    // This and decipher run on the download's worker thread, so neither captures the delegate.
    hooks.sessionCookie = [] { return KeychainItemWrapper::sessionCookie(); };
    hooks.decipher = [](const QString &base64) { return KTRCrypter::deciphraData(base64); };
    return hooks;
}

} // namespace DataDownloadWiring
