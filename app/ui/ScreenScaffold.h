#pragma once

#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "app/ui/SyncBadge.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class ViewController;

// What the screens share around their own content: the connectivity check (the one a test hands
// in, else the screen's own from the build), the offline toolbar in the screen's variant, whose
// read-outs the screen shows and whose monitor it observes from its load on, and the Sync tab's
// badge. The screen makes it in its constructor and it goes with the screen. Without the app there
// is nothing to check: no check, no toolbar.
class ScreenScaffold : public QObject
{
    Q_OBJECT

public:
    // Without a variant the screen has the check only.
    ScreenScaffold(ViewController *screen, CheckingInternet *checking,
                   std::optional<OfflineToolbar::Variant> toolbar = std::nullopt);
    ~ScreenScaffold() override;

    CheckingInternet *checking() const { return m_checking; }
    OfflineToolbar *toolbar() const { return m_toolbar; }
    // The decision without the probe, at once; offline without a check.
    bool online() const;

    // The toolbar's update, proved when asked (the reports menu's always proves).
    void updateToolbar(bool prove);
    // The Sync tab's badge of the orders pending now; returns the count (negative when the store
    // cannot be read).
    int updateSyncBadge(SharedUi::SyncBadgeRule rule = SharedUi::SyncBadgeRule::Canonical) const;
    // The same, queued on the screen's thread: callable from a worker.
    void updateSyncBadgeQueued() const;

private:
    SharedUi::SyncBadgeSources badgeSources() const;

    ViewController *m_screen;
    std::unique_ptr<CheckingInternet> m_ownedChecking;
    QPointer<CheckingInternet> m_checking;
    OfflineToolbar *m_toolbar = nullptr;
};
