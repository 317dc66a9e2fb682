#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class CheckingInternet;
class ReachabilityMonitor;

// What the bottom toolbar tagged 889 of a screen shows for the connectivity decision, with the
// per-screen variants. The screen calls update(false) when about to appear; the monitor's change
// notification runs reachabilityChanged once the screen has loaded and observes it. The view binds
// the plain properties.
class OfflineToolbar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hidden READ hidden NOTIFY hiddenChanged)
    Q_PROPERTY(QColor barTint READ barTint NOTIFY barTintChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY tintChanged)
    Q_PROPERTY(QString image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool userInteraction READ userInteraction NOTIFY userInteractionChanged)
    Q_PROPERTY(bool showsSyncItem READ showsSyncItem CONSTANT)
    Q_PROPERTY(int status READ status NOTIFY statusUpdated)

public:
    enum class Variant {
        Canonical,   // help, order list, HCP list, order screen: shown only while offline
        ReportsMenu, // as canonical, but every update proves
        Home,        // as canonical, but a reachability change keeps the working-offline flag
        Sync,        // always shown, with the "Sync" item in an online or offline look
    };

    OfflineToolbar(CheckingInternet *checking, Variant variant, QObject *parent = nullptr);

    // The screen's load: from now on the monitor's change notification runs reachabilityChanged.
    void observeReachability();
    // The screen's update: the connectivity decision (proved when asked, or always for the
    // reports menu), then the toolbar step on the event loop.
    void update(bool prove);
    // The monitor's change: keep the monitor, clear the working-offline flag (not on Home), then
    // update with proof.
    void reachabilityChanged(ReachabilityMonitor *monitor);
    // Home's offline switch: the working-offline flag takes the switch's state, then update with proof.
    void offlineSwitchChanged(bool on);

    Variant variant() const { return m_variant; }
    ReachabilityMonitor *hostReachability() const;

    bool hidden() const { return m_hidden; }
    QColor barTint() const { return m_barTint; }
    QColor tint() const { return m_tint; }
    QString image() const { return m_image; }
    bool userInteraction() const { return m_userInteraction; }
    bool showsSyncItem() const { return m_variant == Variant::Sync; }
    int status() const { return m_status; }

signals:
    void hiddenChanged();
    void barTintChanged();
    void tintChanged();
    void imageChanged();
    void userInteractionChanged();
    // After every toolbar step, with the decision it showed (Home and sync do more with it).
    void statusUpdated(int status);

private:
    void offlineToolbarUpdate(int status);

    CheckingInternet *m_checking;
    Variant m_variant;
    QPointer<ReachabilityMonitor> m_hostReachability;
    bool m_hidden = true;
    QColor m_barTint;
    QColor m_tint;
    QString m_image;
    bool m_userInteraction = false;
    int m_status = 0;
};
