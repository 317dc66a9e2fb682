#pragma once

#include "app/AppState.h"
#include "app/KBKeyboardHandler.h"
#include "app/TabBarController.h"
#include "platform/net/ReachabilityMonitor.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

class KBKeyboardHandler;
class ManagedObjectContext;
class PersistentStack;
class Presenter;
class UserDefaults;

// The application delegate: owns the state record, the store stack and the services every screen
// reaches (presenter, settings, reachability), and runs the lifecycle: launch, privacy cover,
// idle time-out and termination clean-up.
class AppDelegate : public AppState
{
    Q_OBJECT
    Q_PROPERTY(QString barColor READ barColor NOTIFY barColorChanged)
    Q_PROPERTY(TabBarController *tabBarController READ tabBarController NOTIFY tabBarControllerChanged)
public:
    // What the composition root (main) or a test hands in; nothing here is created behind its back.
    struct Services
    {
        Presenter *presenter = nullptr;
        UserDefaults *defaults = nullptr;            // the standard defaults when null
        QString documentsDirectory;                  // where the store lives; the app's documents folder when empty
        ReachabilityMonitor *reachability = nullptr; // when null, launch makes one for the production web host
        // Launch leaves the watch to startWatchingReachability() (the window starts it once its
        // first frame is up: a system network backend can take a while to load).
        bool reachabilityStartsLater = false;
    };

    explicit AppDelegate(const Services &services, QObject *parent = nullptr);
    ~AppDelegate() override;

    Presenter *presenter() const { return m_services.presenter; }
    UserDefaults &defaults() const { return *m_services.defaults; }
    ReachabilityMonitor *mainReachability() const { return m_reachability; }
    // Starts watching the main host's reachability; nothing when it already watches.
    void startWatchingReachability();
    QString applicationDocumentsDirectory() const;

    // The one store context, created on first use (model, then store file, then context).
    ManagedObjectContext *managedObjectContext();
    PersistentStack &persistentStack();
    // Saves the context when it has changes.
    void saveContext();
    // Orders whose project code is "OFFLINE" or "ERROR"; -1 when the store cannot be read.
    int pendingOrderCount();

    // Whether the store was found damaged: at the open (its files kept aside, a new store in use)
    // or while in use. The rep is told once, by an alert, when either is first seen.
    enum class StoreDamage { None, KeptAside, InUse };
    StoreDamage storeDamage() const;
    // The alert's texts, for the screens that meet the damage again (the offline sign-in).
    static QString storeDamageTitle();
    static QString storeDamageMessage(StoreDamage damage);

    TabBarController *tabBarController() const { return m_tabBarController; }
    // The window's root: the old one leaves the screen (its visible screen disappears) and goes,
    // the new one comes on screen.
    void setTabBarController(TabBarController *controller);
    // The window's orientation (Qt::ScreenOrientation), told to the root and every later one.
    int interfaceOrientation() const { return m_orientation; }
    void setInterfaceOrientation(int orientation);
    // The one keyboard handler the window feeds (a later one replaces the earlier).
    KBKeyboardHandler *keyboardHandler() const { return m_keyboardHandler; }
    void setKeyboardHandler(KBKeyboardHandler *handler) { m_keyboardHandler = handler; }

    // Theme colour asset of the bars for this build's environment.
    static QString barColorAsset(const QString &environment);

    // Lifecycle, in the system's names.
    bool application_didFinishLaunchingWithOptions();
    void setupTabbarAppearance();
    void applicationWillResignActive(bool landscape);
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void befresh();
    void applicationWillTerminate();
    void deallocation();
    static bool application_shouldAllowExtensionPointIdentifier(const QString &identifier);

    // The idle rule: true when the time from lastUsed to now is beyond the limit. clientTimeOut
    // receives the restored `globalClientTimeOut` text.
    static bool idleTimeExceeded(const QDateTime &lastUsed, const QString &storedTimeout, const QDateTime &now,
                                 QString *clientTimeOut);
    // The settings kept at termination and on a new user.
    static QStringList keptTerminationKeys();

    // For tests: the clock the idle rule reads.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The colour asset of the bars, set at launch.
    QString barColor() const { return m_barColor; }

signals:
    void barColorChanged();
    void tabBarControllerChanged();

private:
    Services m_services;
    std::unique_ptr<UserDefaults> m_ownedDefaults;
    std::unique_ptr<PersistentStack> m_stack;
    void tellStoreDamage(StoreDamage damage);
    bool m_storeDamageTold = false;
    QPointer<ReachabilityMonitor> m_reachability;
    QPointer<TabBarController> m_tabBarController;
    QPointer<KBKeyboardHandler> m_keyboardHandler;
    int m_orientation = Qt::LandscapeOrientation;
    QString m_barColor;
    std::function<QDateTime()> m_clock;
};
