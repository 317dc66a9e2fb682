/*
 * Runs the application's life on top of the state record inherited from AppState. Launch fills the
 * record and sets up the reachability watch; going to the background stores a time stamp and the
 * time-out text in the settings, and coming back measures the stamp against the clock and may
 * raise the session alert. The store stack is made on first need by persistentStack(), and damage
 * found at the open or in later use ends in tellStoreDamage(), which speaks once. The root screen
 * is a child of the delegate and has to be destroyed before the stack.
 */
#include "app/AppDelegate.h"

#include "app/TabBarController.h"
#include "app/config/BuildInfo.h"
#include "app/config/BuildSettings.h"
#include "app/config/Secrets.h"
#include "app/store/PendingOrders.h"
#include "app/store/PersistentStack.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcApp, "pillbay.app")

namespace {
// Used when the stored time-out is zero, negative or not a number. It is in seconds (900 is 15
// minutes), while the stored time-out is in minutes.
constexpr int kDefaultIdleLimitSeconds = 900;
const QString kLastUsed = QStringLiteral("LAST_USED");
const QString kGlobalTimeout = QStringLiteral("GLOBAL_TIMEOUT");
} // namespace

AppDelegate::AppDelegate(const Services &services, QObject *parent)
    : AppState(parent), m_services(services), m_clock([] { return QDateTime::currentDateTime(); })
{
    // defaults() dereferences this pointer without a check, so it must be set before anything else
    // runs.
    if (!m_services.defaults) {
        m_services.defaults = &UserDefaults::standard();
    }
}

// Members are destroyed before QObject deletes the children, so leaving the controllers to QObject
// would let them outlive the stack. Only direct children are taken: a nested one goes with its
// parent and would otherwise be deleted twice.
AppDelegate::~AppDelegate()
{
    // The screens (the root and any replaced one not yet gone) go before the store and the
    // services they use.
    qDeleteAll(findChildren<TabBarController *>(Qt::FindDirectChildrenOnly));
}

QString AppDelegate::applicationDocumentsDirectory() const
{
    if (!m_services.documentsDirectory.isEmpty())
        return m_services.documentsDirectory;
    return PersistentStack::applicationDocumentsDirectory();
}

PersistentStack &AppDelegate::persistentStack()
{
    if (!m_stack) {
        m_stack = std::make_unique<PersistentStack>(applicationDocumentsDirectory());
        // Attached before any context is asked for, so damage met in later reads is reported as
        // InUse.
        m_stack->setDamageObserver([this] { tellStoreDamage(StoreDamage::InUse); });
    }
    return *m_stack;
}

ManagedObjectContext *AppDelegate::managedObjectContext()
{
    // The context comes first because opening the store is what finds damage; damage() read
    // earlier would miss it on the first call.
    ManagedObjectContext *context = persistentStack().managedObjectContext();
    if (m_stack->damage())
        tellStoreDamage(StoreDamage::KeptAside);
    return context;
}

AppDelegate::StoreDamage AppDelegate::storeDamage() const
{
    // Reads m_stack directly, so that asking about damage does not create the stack. InUse wins
    // when both kinds hold.
    if (!m_stack)
        return StoreDamage::None;
    if (m_stack->damagedInUse())
        return StoreDamage::InUse;
    return m_stack->damage() ? StoreDamage::KeptAside : StoreDamage::None;
}

QString AppDelegate::storeDamageTitle()
{
    return tr("Data on this device damaged");
}

QString AppDelegate::storeDamageMessage(StoreDamage damage)
{
    // None has no text of its own and would get the kept-aside message, so callers need to test
    // for it first.
    if (damage == StoreDamage::InUse)
        return tr("The data stored on this device is damaged and part of it could not be read. Orders waiting "
                  "to be sent may not have been read. Sync while online, and call support before you sign out.");
    return tr("The data stored on this device could not be read. It has been kept aside and the app starts "
              "again with empty data: orders that were waiting to be sent could not be read. Sign in online "
              "and sync to get your data back.");
}

void AppDelegate::tellStoreDamage(StoreDamage damage)
{
    // One flag covers both kinds: after KeptAside has been told, a later InUse gives neither a log
    // line nor an alert.
    if (m_storeDamageTold)
        return;
    m_storeDamageTold = true;
    qCWarning(lcApp) << "the store is damaged:" << (damage == StoreDamage::InUse ? "in use" : "kept aside");
    Presenter *shown = m_services.presenter;
    if (!shown)
        return;
    // Told after the step that found it, so no screen is in the middle of laying itself out.
    QTimer::singleShot(0, this, [shown, damage] {
        shown->presentAlert(storeDamageTitle(), storeDamageMessage(damage),
                            {{tr("OK"), Presenter::ActionStyle::Destructive, {}}});
    });
}

void AppDelegate::saveContext()
{
    persistentStack().saveContext();
}

int AppDelegate::pendingOrderCount()
{
    // A store that is not there yet holds no orders: it is not created only to count them (a first
    // start then draws its sign-in screen without making the store first). Where it could not be
    // made at all, opening it says so, as for a store that cannot be read.
    if (!persistentStack().storeExists() && QDir().mkpath(applicationDocumentsDirectory()))
        return 0;
    ManagedObjectContext *context = managedObjectContext();
    // -1 means unknown, not none, so a caller must not take it for an empty queue.
    return context ? PendingOrders::count(*context) : -1;
}

void AppDelegate::setTabBarController(TabBarController *controller)
{
    // Without this return, setting the current root again would end with that same root being
    // handed to deleteLater().
    if (m_tabBarController == controller)
        return;
    TabBarController *previous = m_tabBarController;
    if (previous)
        previous->setOnScreen(false);
    m_tabBarController = controller;
    // The new root gets its parent and orientation before the signal, so whoever reacts to the
    // change finds it ready. The old one is deleted last and through the event loop, as its own
    // code may still be running.
    if (controller) {
        controller->setParent(this);
        controller->setInterfaceOrientation(m_orientation);
    }
    emit tabBarControllerChanged();
    if (controller)
        controller->setOnScreen(true);
    if (previous)
        previous->deleteLater();
}

void AppDelegate::setInterfaceOrientation(int orientation)
{
    // Kept even when there is no root yet; setTabBarController() passes it on to the next one.
    m_orientation = orientation;
    if (m_tabBarController)
        m_tabBarController->setInterfaceOrientation(orientation);
}

QString AppDelegate::barColorAsset(const QString &environment)
{
    // The case of the text does not matter: "QA" and "qa" give the same asset, and any other text,
    // empty included, gives the second one.
    return environment.toLower() == QLatin1String("qa") ? QStringLiteral("custom-tavola-trueteal")
                                                        : QStringLiteral("custom-tavola-blackberry");
}

bool AppDelegate::application_didFinishLaunchingWithOptions()
{
    setStoragePivot(Secrets::instance().storagePassPhrase);
    setupTabbarAppearance();
    setWorkingInOfflineMode(false);
    setOfflineModeAllowed(QStringLiteral("NO"));
    if (!m_services.reachability) {
        // A monitor made here is a child of the delegate and goes with it; one that was handed in
        // is not reparented.
        auto *monitor = new ReachabilityMonitor(QUrl(BuildSettings::instance().productionWebHost), this);
        m_services.reachability = monitor;
    }
    // Set even when the start is put off, because startWatchingReachability() does nothing while
    // this pointer is null.
    m_reachability = m_services.reachability;
    if (!m_services.reachabilityStartsLater)
        m_reachability->start();
    // There is no URL cache to empty: every request is made without one.
    return true;
}

void AppDelegate::startWatchingReachability()
{
    if (m_reachability)
        m_reachability->start();
}

void AppDelegate::setupTabbarAppearance()
{
    m_barColor = barColorAsset(QString::fromUtf8(BuildInfo::KTREnvironment));
    emit barColorChanged();
}

void AppDelegate::applicationWillResignActive(bool landscape)
{
    // The image name also serves as the cover's on/off state: it is non-null from here until
    // applicationDidBecomeActive() sets it back to null.
    setBackgroundImage(landscape ? QStringLiteral("Landscape-1024") : QStringLiteral("Portrait-768"));
}

void AppDelegate::applicationDidBecomeActive()
{
    if (!backgroundImage().isNull())
        setBackgroundImage(QString());
}

void AppDelegate::applicationDidEnterBackground()
{
    UserDefaults &settings = defaults();
    // Stamped by the same clock that applicationWillEnterForeground() reads, so a replaced clock
    // governs both ends of the interval.
    settings.setDate(kLastUsed, m_clock());
    if (globalClientTimeOut().isNull())
        setGlobalClientTimeOut(QStringLiteral("0"));
    settings.setString(kGlobalTimeout, globalClientTimeOut());
    // Written out now, since the system may end a background application without calling it again.
    settings.synchronize();
}

bool AppDelegate::idleTimeExceeded(const QDateTime &lastUsed, const QString &storedTimeout, const QDateTime &now,
                                   QString *clientTimeOut)
{
    // The text is handed back before the early return below, so the caller gets a non-empty value
    // even when no stamp exists.
    const QString restored = storedTimeout.isEmpty() ? QStringLiteral("0") : storedTimeout;
    if (clientTimeOut)
        *clientTimeOut = restored;
    // Never stamped: the application has not been in the background, so nothing has been idle.
    if (!lastUsed.isValid())
        return false;
    // A stamp later than now gives a negative time, which is never over the limit.
    const double elapsedSeconds = double(lastUsed.msecsTo(now)) / 1000.0;
    // The integer value of the text, read as a leading number the way the platform does ("15abc" is 15).
    bool ok = false;
    qint64 minutes = 0;
    const QString trimmed = restored.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    // Text without leading digits, a lone sign or a number beyond 64 bits leaves ok false, and the
    // default limit then applies.
    minutes = trimmed.left(end).toLongLong(&ok);
    // The comparison is strict and keeps fractions: with "15", 900 seconds is exactly 15 minutes
    // and not over, while 900.5 seconds is.
    if (ok && minutes > 0)
        return elapsedSeconds / 60.0 > double(minutes);
    return elapsedSeconds > kDefaultIdleLimitSeconds;
}

void AppDelegate::applicationWillEnterForeground()
{
    QString restored;
    const bool exceeded = idleTimeExceeded(defaults().dateForKey(kLastUsed), defaults().stringForKey(kGlobalTimeout),
                                           m_clock(), &restored);
    // Put back whether or not the limit was passed, so the record matches the settings again.
    setGlobalClientTimeOut(restored);
    if (exceeded)
        befresh();
}

void AppDelegate::befresh()
{
    Presenter *p = presenter();
    if (!p)
        return;
    // Shown on top of whatever is presented; its action rebuilds "tabCon" on the sign-in tab.
    p->presentAlert(
        tr("Idle Session"), tr("Session has expired due to inactivity"),
        {{tr("Login"), Presenter::ActionStyle::Destructive, [p] { p->replaceRoot(QStringLiteral("tabCon"), 0); }}});
}

QStringList AppDelegate::keptTerminationKeys()
{
    // Each of these has the prefix that termination clears, so a new "KTR_" setting is lost at
    // exit unless it is listed here.
    return {QStringLiteral("KTR_clientid"), QStringLiteral("KTR_token"), QStringLiteral("KTR_userid"),
            QStringLiteral("KTR_usernameKey")};
}

void AppDelegate::applicationWillTerminate()
{
    FetchedResultsController::deleteCacheWithName(QString());
    // LAST_USED and GLOBAL_TIMEOUT lack the prefix and therefore outlast the clean-up.
    defaults().removeKeysWithPrefix(QStringLiteral("KTR_"), keptTerminationKeys());
    defaults().synchronize();
    // saveContext() would create a missing stack, so a run that never touched the store ends
    // without making one.
    if (m_stack)
        saveContext();
    deallocation();
}

void AppDelegate::deallocation()
{
    // The null arguments stand for any signal and any slot: all links from the monitor to this
    // delegate are cut, but the monitor is not stopped.
    if (m_reachability)
        disconnect(m_reachability, nullptr, this, nullptr);
}

bool AppDelegate::application_shouldAllowExtensionPointIdentifier(const QString &identifier)
{
    // This is the system's extension point for custom keyboards; refusing it leaves typing to the
    // built-in keyboard.
    return identifier != QLatin1String("com.apple.keyboard-service");
}
