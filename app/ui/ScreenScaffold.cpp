/*
 * Wires a screen to its connectivity check, its offline toolbar and the Sync badge. The
 * constructor settles which parts exist, and the other methods cope with those that don't. Badge
 * calls gather their sources afresh from the app and pass them on to SharedUi.
 */
#include "app/ui/ScreenScaffold.h"

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "app/net/CheckingInternet.h"

ScreenScaffold::ScreenScaffold(ViewController *screen, CheckingInternet *checking,
                               std::optional<OfflineToolbar::Variant> toolbar)
    : QObject(screen), m_screen(screen)
{
    AppDelegate *app = screen->app();
    // Both pointers stay null from here on, so online() gives false and updateToolbar does
    // nothing.
    if (!app)
        return;
    m_checking = checking;
    // A check handed in stays its giver's: m_checking only watches it and turns null if it is
    // deleted. One made here is owned by m_ownedChecking.
    if (!m_checking) {
        m_ownedChecking = std::make_unique<CheckingInternet>(app, app->mainReachability(), app->presenter(),
                                                             CheckingInternet::Probe::fromBuild());
        m_checking = m_ownedChecking.get();
    }
    if (!toolbar)
        return;
    m_toolbar = new OfflineToolbar(m_checking, *toolbar, this);
    screen->setOfflineToolbar(m_toolbar);
    for (auto changed : {&OfflineToolbar::hiddenChanged, &OfflineToolbar::barTintChanged, &OfflineToolbar::tintChanged,
                         &OfflineToolbar::imageChanged, &OfflineToolbar::userInteractionChanged})
        connect(m_toolbar, changed, screen, &ViewController::toolbarChanged);
    // Once for the life of the screen, however often it appears.
    connect(screen, &ViewController::viewLoading, m_toolbar, &OfflineToolbar::observeReachability);
}

// The check the screen made goes first: the toolbar, a child, only held it.
ScreenScaffold::~ScreenScaffold() = default;

bool ScreenScaffold::online() const
{
    return m_checking && m_checking->doDeepCheckingInternetService() != 0;
}

void ScreenScaffold::updateToolbar(bool prove)
{
    if (m_toolbar)
        m_toolbar->update(prove);
}

SharedUi::SyncBadgeSources ScreenScaffold::badgeSources() const
{
    // The count may run later from the event loop, so the lambda holds a guarded pointer and gives
    // -1 once the app is gone. State and connectivity stay unset, which makes the count-keeping
    // rules act like Canonical here.
    QPointer<AppDelegate> app = m_screen->app();
    SharedUi::SyncBadgeSources sources;
    sources.presenter = app ? app->presenter() : nullptr;
    sources.pendingOrderCount = [app] { return app ? app->pendingOrderCount() : -1; };
    return sources;
}

int ScreenScaffold::updateSyncBadge(SharedUi::SyncBadgeRule rule) const
{
    // Returns before the shared function would log a warning about an unreadable count.
    if (!m_screen->app())
        return -1;
    return SharedUi::updateSyncBadge(badgeSources(), rule);
}

void ScreenScaffold::updateSyncBadgeQueued() const
{
    SharedUi::updateSyncBadgeQueued(m_screen, badgeSources());
}
