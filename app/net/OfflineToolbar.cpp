/*
 * Turns the connectivity decision of CheckingInternet into the look of a screen's toolbar. The
 * screen's update, a reachability change and the offline switch all lead through update to
 * offlineToolbarUpdate, which sets the bound properties and then reports the status. The latter
 * two change the shared working-offline flag first where needed, because the decision depends on
 * it.
 */
#include "app/net/OfflineToolbar.h"

#include "app/AppState.h"
#include "app/net/CheckingInternet.h"
#include "platform/net/ReachabilityMonitor.h"

namespace {

const QColor kOfflineBarTint = QColor::fromRgbF(0.92f, 0.6f, 0.6f);
const QColor kOfflineTint = QColor::fromRgbF(0.4f, 0.f, 0.f);
const QColor kSyncOnlineTint = QColor::fromRgbF(0.06f, 0.39f, 0.68f);
const QColor kSyncOfflineTint = QColor::fromRgbF(0.56f, 0.04f, 0.04f);
const QColor kSyncOnlineBarTint = QColor::fromRgbF(0.67f, 0.96f, 0.54f);
const QString kNoCloud = QStringLiteral("no_cloud.png");
const QString kCloudConnect = QStringLiteral("cloud_connect.png");

// The field is written before the signal goes out, so a binding that reads it back gets the new
// value. An equal value emits nothing, which spares the view needless updates.
template<typename T, typename Signal> void assign(OfflineToolbar *toolbar, T &field, const T &value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(toolbar->*changed)();
}

} // namespace

// The checking object must not be null, as it is asked right here, and it must outlive the
// toolbar. The variant has to be set before the first update, which depends on it.
OfflineToolbar::OfflineToolbar(CheckingInternet *checking, Variant variant, QObject *parent)
    : QObject(parent), m_checking(checking), m_variant(variant)
{
    // Until the first update, show what the decision without proof says.
    const int status = m_checking->doDeepCheckingInternetService();
    offlineToolbarUpdate(status);
}

// The unique connection makes repeated calls harmless: a screen that loads twice still gets one
// reachabilityChanged per change.
void OfflineToolbar::observeReachability()
{
    if (ReachabilityMonitor *monitor = m_checking->monitor())
        connect(monitor, &ReachabilityMonitor::statusChanged, this, &OfflineToolbar::reachabilityChanged,
                Qt::UniqueConnection);
}

// Null until the first reachability change, and null again once that monitor is destroyed.
ReachabilityMonitor *OfflineToolbar::hostReachability() const
{
    return m_hostReachability;
}

void OfflineToolbar::update(bool prove)
{
    if (m_variant == Variant::ReportsMenu)
        prove = true;
    if (!prove) {
        const int status = m_checking->doDeepCheckingInternetService();
        // The decision is taken now but shown from the event loop, so the toolbar step runs after
        // update has returned, just as in the proving branch.
        QMetaObject::invokeMethod(
            this, [this, status] { offlineToolbarUpdate(status); }, Qt::QueuedConnection);
        return;
    }
    m_checking->doDeepCheckingInternetService(true, this, [this](int status) { offlineToolbarUpdate(status); });
}

void OfflineToolbar::reachabilityChanged(ReachabilityMonitor *monitor)
{
    m_hostReachability = monitor;
    // Cleared before the update, because with offline mode allowed a set flag would make the
    // decision 0 and no probe would run. Home skips this, so there the user's choice to work
    // offline survives a change of network.
    if (m_variant != Variant::Home)
        m_checking->state()->setWorkingInOfflineMode(false);
    update(true);
}

void OfflineToolbar::offlineSwitchChanged(bool on)
{
    // With offline mode allowed, switching on gives 0 without a probe. Switching off lets the
    // probe run, and a failed probe sets the flag again.
    m_checking->state()->setWorkingInOfflineMode(on);
    update(true);
}

void OfflineToolbar::offlineToolbarUpdate(int status)
{
    // Stored before any signal, so a slot reached by one of them already reads the new status.
    m_status = status;
    const bool online = status != 0;
    if (m_variant == Variant::Sync) {
        assign(this, m_hidden, false, &OfflineToolbar::hiddenChanged);
        assign(this, m_barTint, online ? kSyncOnlineBarTint : kOfflineBarTint, &OfflineToolbar::barTintChanged);
        assign(this, m_tint, online ? kSyncOnlineTint : kSyncOfflineTint, &OfflineToolbar::tintChanged);
        assign(this, m_image, online ? kCloudConnect : kNoCloud, &OfflineToolbar::imageChanged);
        assign(this, m_userInteraction, true, &OfflineToolbar::userInteractionChanged);
    } else {
        // For the variants other than Sync, status 0 gives hidden = false and status 2 gives
        // hidden = true. The colours and the image stay the same.
        assign(this, m_hidden, online, &OfflineToolbar::hiddenChanged);
        assign(this, m_barTint, kOfflineBarTint, &OfflineToolbar::barTintChanged);
        assign(this, m_tint, kOfflineTint, &OfflineToolbar::tintChanged);
        assign(this, m_image, kNoCloud, &OfflineToolbar::imageChanged);
        assign(this, m_userInteraction, false, &OfflineToolbar::userInteractionChanged);
    }
    // Sent even when no property changed, so listeners hear of each decision and not just of a
    // different one.
    emit statusUpdated(status);
}
