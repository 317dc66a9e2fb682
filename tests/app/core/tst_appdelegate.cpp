/*
 * Exercises the app's core without a window: the idle-session rule, the trips to the background
 * and back, the privacy cover, the Sync badge and the handling of missing or damaged stores. Tests
 * of a running app mostly build their own device with makeApp(), drive it by calling the lifecycle
 * methods directly and read the outcome from the recording presenter, the stored defaults or the
 * app's state. Time comes from a clock the tests set, so fifteen minutes away take no real time.
 */
#include "app/AppDelegate.h"
#include "app/AppLifecycle.h"
#include "app/NotificationCenter.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "tests/support/TestDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A fixed moment in UTC, so the results depend neither on the day of the run nor on the machine's
// time zone. Tests that need time to pass set the clock to an offset from it.
const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
}

class tst_appdelegate : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // A device of its own with no reachability monitor, at a fixed time.
    std::unique_ptr<TestDevice> makeApp()
    {
        auto f = std::make_unique<TestDevice>(false);
        f->app->setClock([] { return kNow; });
        return f;
    }

private slots:
    // Sends QStandardPaths to its test locations, so a run does not touch the real settings and
    // data of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void idleRule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("secondsAway");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("restored");
        // The stored text counts minutes, and the limit itself is still allowed: "15" gives 900 s,
        // so 900 s away raises no alert and 901 s does.
        QTest::newRow("15 min exactly") << "15" << qint64(15 * 60) << false << "15";
        QTest::newRow("15 min and 1 s") << "15" << qint64(15 * 60 + 1) << true << "15";
        // Only the leading digits count for the limit, but the text is handed back unchanged.
        QTest::newRow("15abc reads 15") << "15abc" << qint64(15 * 60 + 1) << true << "15abc";
        // With nothing stored the limit is 900 s and the text handed back becomes "0".
        QTest::newRow("nil gives 900 s: at limit") << QString() << qint64(900) << false << "0";
        QTest::newRow("nil gives 900 s: past it") << QString() << qint64(901) << true << "0";
        QTest::newRow("zero gives the default") << "0" << qint64(901) << true << "0";
        // Zero and negative values also use 900 s, so 899 s away passes and 901 s does not. Taken
        // literally, a limit of -5 minutes would raise the alert after any absence.
        QTest::newRow("negative gives the default") << "-5" << qint64(899) << false << "-5";
        QTest::newRow("negative past default") << "-5" << qint64(901) << true << "-5";
        // Text without digits falls back to 900 s as well; 600 s is below that, so a limit read as
        // 0 would fail this row.
        QTest::newRow("text gives the default") << "abc" << qint64(600) << false << "abc";
    }
    void idleRule()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, secondsAway);
        QFETCH(bool, alert);
        QFETCH(QString, restored);
        QString clientTimeOut;
        QCOMPARE(AppDelegate::idleTimeExceeded(kNow.addSecs(-secondsAway), stored, kNow, &clientTimeOut), alert);
        QCOMPARE(clientTimeOut, restored);
    }

    void missingLastUsedNeverAlerts()
    {
        auto f = makeApp();
        // The defaults hold no LAST_USED yet. Coming to the foreground then has no absence to
        // measure and raises no alert, but the time-out is still restored to "0".
        f->app->applicationWillEnterForeground();
        QVERIFY(f->presenter.alerts().isEmpty());
        QCOMPARE(f->app->globalClientTimeOut(), QStringLiteral("0"));
    }

    void backgroundThenLateForegroundShowsIdleAlert()
    {
        auto f = makeApp();
        // Goes to the background at 11:44:59 and returns at 12:00:00. No time-out is set, so the
        // default of 900 s applies and 901 s is just past it.
        f->app->setClock([] { return kNow.addSecs(-901); });
        f->app->applicationDidEnterBackground();
        QCOMPARE(f->defaults->stringForKey("GLOBAL_TIMEOUT"), QStringLiteral("0"));
        f->app->setClock([] { return kNow; });
        // Something else is already on screen: the idle alert still goes on top.
        f->presenter.presentAlert("Other", "already shown", {{"OK", Presenter::ActionStyle::Default, {}}});
        f->app->applicationWillEnterForeground();
        // Both alerts are recorded in order, so the idle alert is the last one.
        QCOMPARE(f->presenter.alerts().size(), 2);
        const auto alert = f->presenter.alerts().last();
        QCOMPARE(alert.title, QStringLiteral("Idle Session"));
        QCOMPARE(alert.message, QStringLiteral("Session has expired due to inactivity"));
        QCOMPARE(alert.actions.size(), 1);
        QCOMPARE(alert.actions.first().title, QStringLiteral("Login"));
        QCOMPARE(alert.actions.first().style, Presenter::ActionStyle::Destructive);
        // Pressing the only button has to replace the root screen with the tab bar, opened at its
        // first tab.
        QVERIFY(f->presenter.press(QStringLiteral("Login")));
        QCOMPARE(f->presenter.roots().size(), 1);
        QCOMPARE(f->presenter.roots().first().storyboardIdentifier, QStringLiteral("tabCon"));
        QCOMPARE(f->presenter.roots().first().selectedTab, 0);
    }

    void terminationKeepsFourKeys()
    {
        auto f = makeApp();
        // Six keys have to be present afterwards: the four sign-in values as well as LAST_USED and
        // GLOBAL_TIMEOUT. Only their presence is checked, not that they still hold "v".
        const QStringList keep = {"KTR_clientid",    "KTR_token", "KTR_userid",
                                  "KTR_usernameKey", "LAST_USED", "GLOBAL_TIMEOUT"};
        // The first two names differ only in the case of their prefix and are separate keys, so
        // both have to be removed.
        const QStringList gone = {"KTR_globalBaseUrl", "ktr_globalBaseUrl", "KTR_allocationid", "KTR_Last_Sync_Date"};
        for (const QString &k : keep + gone)
            f->defaults->setString(k, "v");
        f->app->applicationWillTerminate();
        for (const QString &k : keep)
            QVERIFY2(f->defaults->contains(k), qPrintable(k));
        for (const QString &k : gone)
            QVERIFY2(!f->defaults->contains(k), qPrintable(k));
    }

    void stateBeforeSignIn()
    {
        auto f = makeApp();
        AppDelegate &a = *f->app;
        const QStringList options = {a.globalClientOptionBO(),
                                     a.globalClientOptionCanDisburse(),
                                     a.globalClientOptionDontRememberPwd(),
                                     a.globalClientAutoSync(),
                                     a.globalClientId(),
                                     a.globalMode(),
                                     a.isInSyncingProcess()};
        // The options have to be null and not merely empty, so code can tell a value that was
        // never received from one that was.
        for (const QString &o : options)
            QVERIFY(o.isNull());
        QCOMPARE(a.numberOfflineRecords(), 0u);
        QCOMPARE(a.globalTimeOut(), 0);
        QVERIFY(!a.workingInOfflineMode());
        QVERIFY(a.offlineModeAllowed().isNull());
    }

    void environmentColour_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("asset");
        QTest::newRow("qa") << "qa"
                            << "custom-tavola-trueteal";
        // The comparison with qa ignores case, and each other environment tested gets the
        // blackberry colour.
        QTest::newRow("QA") << "QA"
                            << "custom-tavola-trueteal";
        QTest::newRow("www") << "www"
                             << "custom-tavola-blackberry";
        QTest::newRow("other") << "dev"
                               << "custom-tavola-blackberry";
    }
    void environmentColour()
    {
        QFETCH(QString, environment);
        QFETCH(QString, asset);
        QCOMPARE(AppDelegate::barColorAsset(environment), asset);
    }

    void privacyCoverByOrientation()
    {
        auto f = makeApp();
        AppLifecycle life(f->app.get());
        // The second argument chooses the picture: true gives the landscape cover, false the
        // portrait one. Hidden and Suspended both put the cover up.
        life.applicationStateChanged(Qt::ApplicationHidden, true);
        QCOMPARE(f->app->backgroundImage(), QStringLiteral("Landscape-1024"));
        life.applicationStateChanged(Qt::ApplicationActive, true);
        QVERIFY(f->app->backgroundImage().isNull());
        life.applicationStateChanged(Qt::ApplicationSuspended, false);
        QCOMPARE(f->app->backgroundImage(), QStringLiteral("Portrait-768"));
        // Shown again without the focus (behind another window): the cover goes all the same.
        life.applicationStateChanged(Qt::ApplicationInactive, false);
        QVERIFY(f->app->backgroundImage().isNull());
    }

    // Another window taking the focus leaves this one in sight: no cover, no trip to the background.
    void noCoverOnAFocusChange()
    {
        auto f = makeApp();
        AppLifecycle life(f->app.get());
        life.applicationStateChanged(Qt::ApplicationInactive, true);
        QVERIFY(f->app->backgroundImage().isNull());
        // No LAST_USED was written, which shows that losing the focus was not handled as going to
        // the background.
        QVERIFY(!f->defaults->dateForKey("LAST_USED").isValid());
        life.applicationStateChanged(Qt::ApplicationActive, true);
        life.applicationStateChanged(Qt::ApplicationInactive, true);
        QVERIFY(f->app->backgroundImage().isNull());
        // The same window, already inactive, is now really hidden, and only this step brings the
        // cover.
        life.applicationStateChanged(Qt::ApplicationHidden, true);
        QCOMPARE(f->app->backgroundImage(), QStringLiteral("Landscape-1024"));
    }

    void backgroundStampsOnceAndForegroundRunsIdleRule()
    {
        auto f = makeApp();
        AppLifecycle life(f->app.get());
        life.applicationStateChanged(Qt::ApplicationHidden, true);
        QCOMPARE(f->defaults->dateForKey("LAST_USED"), kNow);
        // 1000 s is past the default limit of 900 s, so the return raises exactly one alert, and
        // the cover still goes.
        f->app->setClock([] { return kNow.addSecs(1000); });
        life.applicationStateChanged(Qt::ApplicationActive, true);
        QCOMPARE(f->presenter.alerts().size(), 1);
        QVERIFY(f->app->backgroundImage().isNull());
    }

    void idleTimerNeverArmsAtZero()
    {
        auto f = makeApp();
        IdleTimeChecker checker(f->app.get());
        QEvent touch(QEvent::TouchBegin);
        // The filter is called directly, so no window or real input is needed. With a time-out of
        // 0 the touch must not arm the timer; after it is set to 1 the same event does.
        checker.eventFilter(this, &touch);
        QVERIFY(!checker.isArmed());
        f->app->setGlobalTimeOut(1);
        checker.eventFilter(this, &touch);
        QVERIFY(checker.isArmed());
        // The spy is attached after arming but still in time, because the timer can only fire once
        // wait() runs the event loop.
        QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);
        QVERIFY(posted.wait(3000));
        QCOMPARE(posted.first().first().toString(), QStringLiteral("DefreshList"));
    }

    void idleTimerCountsMouseAndKeys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("rearms");
        QTest::newRow("mouse press") << int(QEvent::MouseButtonPress) << true;
        QTest::newRow("mouse release") << int(QEvent::MouseButtonRelease) << true;
        QTest::newRow("key press") << int(QEvent::KeyPress) << true;
        QTest::newRow("key release") << int(QEvent::KeyRelease) << true;
        QTest::newRow("wheel") << int(QEvent::Wheel) << true;
        // Updates during a touch and repaints are not counted as activity, so they leave the timer
        // unarmed.
        QTest::newRow("touch update") << int(QEvent::TouchUpdate) << false;
        QTest::newRow("paint") << int(QEvent::Paint) << false;
    }
    void idleTimerCountsMouseAndKeys()
    {
        QFETCH(int, type);
        QFETCH(bool, rearms);
        auto f = makeApp();
        IdleTimeChecker checker(f->app.get());
        // Long enough that the timer cannot fire during the test, so isArmed() shows only what the
        // event did.
        f->app->setGlobalTimeOut(60);
        // A bare event carries nothing but its type, so the filter has to decide by type() alone;
        // reading mouse or key details from it would be invalid here.
        QEvent event{QEvent::Type(type)};
        checker.eventFilter(this, &event);
        QCOMPARE(checker.isArmed(), rearms);
    }

    void syncBadgeCountsPendingOrders()
    {
        auto f = makeApp();
        ManagedObjectContext *context = f->app->managedObjectContext();
        QVERIFY(context);
        // Five orders are saved, one of them without a project code, and three have to count. The
        // badge is therefore not simply the number of stored orders.
        for (const char *code : {"OFFLINE", "ERROR", "OFFLINE", "DRAFT"}) {
            auto order = context->insertObject(QStringLiteral("Order"));
            order->setValue(QStringLiteral("projectcode"), QString::fromLatin1(code));
        }
        auto downloaded = context->insertObject(QStringLiteral("Order"));
        Q_UNUSED(downloaded);
        QVERIFY(context->save());
        TabBarController tabs(f->app.get());
        for (int tag = TabTag::SignIn; tag <= TabTag::Help; ++tag)
            tabs.addTab(new TabItem(tag, nullptr, {}));
        // Loading the tab bar is what triggers the count, so the orders have to be saved before
        // it.
        tabs.viewDidLoad();
        // The badge shown is the presenter's, for the Sync tab only.
        QCOMPARE(f->presenter.badge(TabTag::Sync), QStringLiteral("3"));
        QCOMPARE(f->app->numberOfflineRecords(), 3u);
        QVERIFY(!f->presenter.hasBadge(TabTag::Hcps));
    }

    void aStoreNotYetMadeCountsNoOrdersAndIsNotMade()
    {
        auto f = makeApp();
        // The path is only computed here. managedObjectContext() is not called before the first
        // checks, because asking for it creates the store file.
        const QString store = QDir(f->documentsDirectory()).filePath(QStringLiteral("Pillbay_iOS.sqlite"));
        TabBarController tabs(f->app.get());
        for (int tag = TabTag::SignIn; tag <= TabTag::Help; ++tag)
            tabs.addTab(new TabItem(tag, nullptr, {}));
        // A stale count that has to drop to 0, which shows that the missing store was read as "no
        // orders" and not skipped.
        f->app->setNumberOfflineRecords(2);
        tabs.viewDidLoad();
        QCOMPARE(f->app->numberOfflineRecords(), 0u);
        // Both forms of showing nothing are accepted: no badge was ever set, or an empty one was.
        QVERIFY(!f->presenter.hasBadge(TabTag::Sync) || f->presenter.badge(TabTag::Sync).isEmpty());
        QVERIFY(!QFileInfo::exists(store));

        // Once made, the store is counted as always.
        ManagedObjectContext *context = f->app->managedObjectContext();
        QVERIFY(context);
        context->insertObject(QStringLiteral("Order"))
            ->setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
        QVERIFY(context->save());
        QVERIFY(QFileInfo::exists(store));
        QCOMPARE(f->app->pendingOrderCount(), 1);
    }

    // A store found damaged at the open is kept aside and the rep is told once, by an alert that
    // says what became of the device's data; the app goes on with a new store.
    void aDamagedStoreIsToldOnce()
    {
        auto f = makeApp();
        QDir().mkpath(f->documentsDirectory());
        {
            // The inner block closes the file before the app opens it. It holds 1750 bytes of
            // plain text; an empty file would not do, since SQLite takes that for a new database.
            QFile store(QDir(f->documentsDirectory()).filePath(QStringLiteral("Pillbay_iOS.sqlite")));
            QVERIFY(store.open(QIODevice::WriteOnly));
            store.write(QByteArray("orders that were waiting to be sent").repeated(50));
        }
        // Registered before the call that logs the warning. QTest fails the test if the message
        // never comes, so this also checks that the damage is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the store cannot be opened and is left as it is"));
        QVERIFY(f->app->managedObjectContext());
        QCOMPARE(f->app->storeDamage(), AppDelegate::StoreDamage::KeptAside);
        // Keeps the event loop running until the alert arrives, so the test also holds if it is
        // raised after managedObjectContext() has returned.
        QTRY_COMPARE(f->presenter.alerts().size(), 1);
        QCOMPARE(f->presenter.alerts().first().title, QStringLiteral("Data on this device damaged"));
        QVERIFY(f->presenter.alerts().first().message.contains(QStringLiteral("could not be read")));
        // Zero and not -1: the new store can be read and is empty.
        QCOMPARE(f->app->pendingOrderCount(), 0);
        // Gives a second alert time to appear before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(f->presenter.alerts().size(), 1);
    }

    void unreadableStoreLeavesTheBadgeAlone()
    {
        RecordingPresenter presenter;
        UserDefaults defaults(m_dir.filePath(QStringLiteral("unreadable.ini")));
        AppDelegate::Services services;
        services.presenter = &presenter;
        services.defaults = &defaults;
        // A folder that cannot be created under /proc, so no store can be opened there. The app is
        // assembled by hand in this test in order to choose that folder.
        services.documentsDirectory = QStringLiteral("/proc/no-such-folder");
        AppDelegate app(services);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        // -1 says that the orders could not be counted, which has to stay distinct from 0, a store
        // without pending orders.
        QCOMPARE(app.pendingOrderCount(), -1);
        app.setNumberOfflineRecords(2);
        TabBarController tabs(&app);
        tabs.addTab(new TabItem(TabTag::Sync, nullptr, {}));
        // The badge and the count both start at 2. The update has to leave both alone, because
        // clearing them after a failed count would tell the rep that nothing is waiting.
        presenter.setTabBadge(TabTag::Sync, QStringLiteral("2"));
        tabs.updateInterfaceWithReachability();
        QCOMPARE(presenter.badge(TabTag::Sync), QStringLiteral("2"));
        QCOMPARE(app.numberOfflineRecords(), 2u);
    }

    void removingTheSignInTabByIdentity()
    {
        auto f = makeApp();
        TabBarController tabs(f->app.get());
        auto *signIn = new TabItem(TabTag::SignIn, nullptr, {});
        tabs.addTab(signIn);
        for (int tag = TabTag::Home; tag <= TabTag::Help; ++tag)
            tabs.addTab(new TabItem(tag, nullptr, {}));
        tabs.setSelectedIndex(0); // the sign-in tab, first
        tabs.removeTab(signIn);
        // Seven tabs were added, sign-in and the six from Home to Help, so six remain and Home
        // moves to index 0.
        QCOMPARE(tabs.rowCount(), 6);
        QVERIFY(!tabs.itemWithTag(TabTag::SignIn));
        QCOMPARE(tabs.itemAt(0)->tag(), int(TabTag::Home));
        // A removal by position would take Home now, as it has moved into the first place.
        tabs.removeTab(signIn); // already gone: nothing else is removed
        QCOMPARE(tabs.rowCount(), 6);
    }
};

// Runs with a QCoreApplication, so the tests need no display. The moc file is included because the
// test class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_appdelegate)
#include "tst_appdelegate.moc"
