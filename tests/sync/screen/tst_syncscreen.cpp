// The sync screen's controller without a service: appearing, the automatic-sync prompt, the Sync
// button's branches, the pending-orders table, the profile overlay, the sync report and the badge;
// and its view loaded in QML.
#include "app/TabTag.h"
#include "sync/screen/SyncViewTag.h"
#include "tests/support/ScreenView.h"
#include "tests/sync/upload/SyncRig.h"

#include "app/datafile/EncryptedDataFile.h"
#include "platform/store/FetchedResultsController.h"
#include "sync/download/DataDownload.h"
#include "sync/screen/SyncScreenRules.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// QML modules linked in statically have to be imported by name in the executable; without this the
// engine would not find them when ViewRig loads the view.
Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)

namespace {

// The time the controller sees in tests that use fixedClock(). The days outstanding in the pending
// table are counted up to it, so moving it changes the texts expected there.
const QDateTime kNow(QDate(2024, 6, 12), QTime(15, 45, 30));

// Leaves the options at their defaults except for the clock. The lambda captures nothing and reads
// a constant of this file, so it may outlive this call.
SyncViewController_iPad::Options fixedClock()
{
    SyncViewController_iPad::Options options;
    options.clock = [] { return kNow; };
    return options;
}

// The sync screen's view in a window of its own, on the rig's controller.
struct ViewRig : testsupport::ScreenView
{
    // The controller stays owned by the rig. Declare the ViewRig after its SyncRig, so that the
    // view is destroyed first and does not outlive the controller it shows.
    explicit ViewRig(SyncViewController_iPad *controller)
        : ScreenView(QUrl(QStringLiteral("qrc:/Pillbay/Sync/SyncView.qml")), controller)
    {
    }
};

// Counts over alerts(), which still holds alerts that have been answered: a prompt closed with
// "OK" and shown again counts as 2. For what stands on the screen now the tests ask openAlerts().
int alertsTitled(const SyncRig &rig, const QString &title)
{
    int n = 0;
    for (const auto &a : rig.presenter.alerts())
        n += a.title == title ? 1 : 0;
    return n;
}

// The download, when the test lets one start, runs against a closed port and ends at once.
bool waitForSyncEnd(SyncRig &rig)
{
    // All three must be clear at the same moment: the app's syncing flag, a running download and a
    // running upload. It gives up after 20 seconds and returns false. Before a sync has started it
    // would return true at once, so callers first wait for a sign of the start.
    return QTest::qWaitFor(
        [&] {
            return rig.app->isInSyncingProcess().isNull() && !DataDownload::anyRunning()
                   && !rig.screen->upload()->isRunning();
        },
        20000);
}

} // namespace

// Tests that need a controller build their own SyncRig, so no order, default or alert passes from
// one to the next. The usual sequence is to store the defaults and orders first and then call
// show(), because appearing is what reads them and raises the messages.
class tst_SyncScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadSetsTheScreenUp();
    void appearingMessages_data();
    void appearingMessages();
    void autoSyncPrompt_data();
    void autoSyncPrompt();
    void promptIsNotStackedAndStopsWhileSyncing();
    void promptWaitsUntilTheScreenShows();
    void aMessageAndThePromptNeverStack();
    void aMessageStillTrueStays();
    void noPromptWhileAnotherTabShows();
    void syncOfflineShowsAlertAndChecksAgain();
    void syncOnlineWithoutPendingDownloads();
    void syncWhileSyncingDoesNothing();
    void reloadOfflineAsksForAConnection();
    void pendingTableFollowsTheStore();
    void profileOverlayTextsAndNoImport();
    void profileWithoutCredentials();
    void reportWritesNothing();
    void reportLeavesSeveralCredentialsRowsAlone();
    void badgeCountsPendingOrders();
    void rotation();
    void stringOrEmptyString();
    void viewLoadsAndForwards();
    void profileOverlayClosesOnATap();
};

void tst_SyncScreen::initTestCase()
{
    // Test mode moves the standard paths to separate test locations, away from the user's own
    // data. When the check below fails, QtTest runs none of the test functions, so a missing key
    // shows as one failure and not as many.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!SyncRig::clientKey().isEmpty(), "the development secrets hold no demo client key");
}

// Runs before each test function and each data row. That is needed because QtTest drops the
// failOnWarning patterns when a test function ends.
void tst_SyncScreen::init()
{
    // Every text the screen shows must be one the translation tables take.
    QTest::failOnWarning(QRegularExpression("missing from the translation list"));
}

void tst_SyncScreen::loadSetsTheScreenUp()
{
    // Starts unloaded so that the stored date and the signal spy are in place before load() runs.
    // Otherwise the stamps would be read and announced before the test could watch.
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), true, {}, false, {}, SyncRig::Start::Unloaded);
    rig.defaults->setString("KTR_Last_Sync_Date", "2024-06-01 10:11:12");
    QSignalSpy stamps(rig.screen.get(), &SyncViewController_iPad::stampsChanged);
    rig.load();
    QCOMPARE(rig.screen->btnLoadHCPsTitle(), QString("Reload"));
    QCOMPARE(rig.screen->btnReloadDataTitle(), QString("Reload(Old)"));
    QCOMPARE(rig.screen->lastHcpUpdateCaption(), QString("LAST HCP UPDATE"));
    QCOMPARE(rig.screen->lastDataUpdateCaption(), QString("LAST DATA SYNC UPDATE"));
    QVERIFY(rig.screen->btnSndSupportHidden());
    QVERIFY(rig.screen->infoButtonHidden());
    QVERIFY(!rig.screen->rmvOrdersEnabled());
    // Both stamps are filled from the one stored date, and a single stampsChanged announces them
    // together.
    QCOMPARE(rig.screen->hcpStamp(), QString("2024-06-01 10:11:12"));
    QCOMPARE(rig.screen->dataStamp(), QString("2024-06-01 10:11:12"));
    QCOMPARE(stamps.count(), 1);
    QCOMPARE(rig.screen->globalBaseUrl(), QString("https://127.0.0.1:9"));
    // The rig is online from the start, yet the screen still says no: loading by itself does not
    // ask for the connection.
    QVERIFY(!rig.screen->got_internet());

    // The first show does not load again; appearing checks the connection.
    rig.show();
    QVERIFY(rig.shown());
    QCOMPARE(stamps.count(), 1);
    QVERIFY(rig.screen->got_internet());
}

// An empty title means that no message may appear. Which message comes depends on two things:
// whether an allocation id is stored, and whether the service can be reached.
void tst_SyncScreen::appearingMessages_data()
{
    QTest::addColumn<QString>("allocationId");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    QTest::newRow("loaded, online") << "AL-1" << true << ""
                                    << "";
    QTest::newRow("loaded, offline") << "AL-1" << false << "Syncing of Data Requires An Internet Connection"
                                     << "Internet connection is required to load data";
    QTest::newRow("first start, offline") << "" << false << "Initial Load Requires An Internet Connection"
                                          << "Internet connection is required to load data";
    QTest::newRow("first start, online") << QString() << true << "Please load data to enable features"
                                         << "Initial Setup Requires Loading of Data";
}

void tst_SyncScreen::appearingMessages()
{
    QFETCH(QString, allocationId);
    QFETCH(bool, online);
    QFETCH(QString, title);
    QFETCH(QString, message);

    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), online);
    // A null id leaves the default unset, while the empty one of "first start, offline" is stored
    // as an empty string. Both forms must count as not loaded.
    if (!allocationId.isNull())
        rig.defaults->setString("KTR_allocationid", allocationId);
    rig.show();
    QCOMPARE(rig.screen->got_internet(), online);
    // A fixed wait instead of a retrying check. With no message expected, a retry would pass at
    // once, and with one expected it would miss a second that comes a little later.
    QTest::qWait(50);
    if (title.isEmpty()) {
        QVERIFY(rig.presenter.alerts().isEmpty());
        return;
    }
    QCOMPARE(rig.presenter.alerts().size(), 1);
    const auto &alert = rig.presenter.alerts().first();
    QCOMPARE(alert.title, title);
    QCOMPARE(alert.message, message);
    QCOMPARE(alert.actionTitles(), QStringList{"OK"});
    QCOMPARE(alert.styleOf("OK"), Presenter::ActionStyle::Destructive);
}

// The count kept in the app and the orders in the store are set apart on purpose. With two orders
// and a count of 0 the prompt comes, with no orders and a count of 5 it does not: the store
// decides.
void tst_SyncScreen::autoSyncPrompt_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("pending");
    // The column type is uint, so the rows need the u suffix; QtTest rejects a value whose type
    // differs from its column.
    QTest::addColumn<uint>("staleCount");
    QTest::addColumn<QString>("autoSync");
    QTest::addColumn<QString>("syncing");
    QTest::addColumn<bool>("prompt");

    QTest::newRow("on, pending, online") << true << 2 << 2u << "true" << QString() << true;
    QTest::newRow("any case") << true << 1 << 1u << "TrUe" << QString() << true;
    QTest::newRow("stale zero count still prompts") << true << 2 << 0u << "TRUE" << QString() << true;
    QTest::newRow("stale count without orders") << true << 0 << 5u << "true" << QString() << false;
    QTest::newRow("offline") << false << 2 << 2u << "true" << QString() << false;
    QTest::newRow("auto sync off") << true << 2 << 2u << "false" << QString() << false;
    // The setting is compared as a word, ignoring case: "TrUe" turns automatic sync on and "1"
    // does not.
    QTest::newRow("auto sync 1 is not TRUE") << true << 2 << 2u << "1" << QString() << false;
    QTest::newRow("sync running") << true << 2 << 2u << "true"
                                  << "YES" << false;
}

void tst_SyncScreen::autoSyncPrompt()
{
    QFETCH(bool, online);
    QFETCH(int, pending);
    QFETCH(uint, staleCount);
    QFETCH(QString, autoSync);
    QFETCH(QString, syncing);
    QFETCH(bool, prompt);

    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), online);
    // With an allocation id stored and the service reachable, no data message opens. An open one
    // would hold the prompt back and the rows would test something else.
    rig.defaults->setString("KTR_allocationid", "AL-1");
    // Even orders are "OFFLINE" and odd ones "ERROR", so the rows with two orders hold one of each
    // code.
    for (int i = 0; i < pending; ++i)
        rig.addOrder(QString::number(i), i % 2 ? "ERROR" : "OFFLINE", "New", "40001", {{"1001", 1, {}, {}}});
    // Planted directly, after the orders are added, so that it can contradict them.
    rig.app->setNumberOfflineRecords(staleCount);
    rig.app->setGlobalClientAutoSync(autoSync);
    rig.app->setIsInSyncingProcess(syncing);
    rig.show();
    QTest::qWait(50);
    const int shown = alertsTitled(rig, "Synchronization required");
    QCOMPARE(shown, prompt ? 1 : 0);
    if (prompt) {
        const auto alert = rig.presenter.openAlerts().last();
        QCOMPARE(alert.message, QString("Offline orders have been detected, the synchronization process is required"));
        QCOMPARE(alert.actionTitles(), QStringList{"OK"});
    }
}

void tst_SyncScreen::promptIsNotStackedAndStopsWhileSyncing()
{
    SyncRig rig;
    rig.defaults->setString("KTR_allocationid", "AL-1");
    rig.addOrder("1", "OFFLINE", "New", "40001", {{"1001", 1, {}, {}}});
    rig.app->setGlobalClientAutoSync("true");
    // Shown, checked online again and shown again: one prompt.
    rig.show();
    // Reports the connection a second time by hand. Together with show() and reappear() that makes
    // three occasions to ask, and they may leave one prompt between them.
    rig.screen->updateSyncUIWithNormalReachability();
    rig.reappear();
    QTest::qWait(50);
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 1);

    // "OK" starts the sync; while it runs no prompt comes.
    QVERIFY(rig.presenter.press("OK"));
    // Waits for the flag before going on. Without it waitForSyncEnd() could find nothing running
    // yet and return before the sync began.
    QTRY_COMPARE(rig.app->isInSyncingProcess(), QString("YES"));
    rig.reappear();
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 1);
    QVERIFY(waitForSyncEnd(rig));
    // The service could not be reached: the order is still pending, so the prompt returns.
    QCOMPARE(rig.pendingOrders().size(), 1);
    rig.reappear();
    // The count includes the prompt answered earlier, so 2 means exactly one new prompt.
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 2);
}

// The service comes back while the screen says it needs a connection: the prompt waits until the
// rep has closed that message, then asks; once the sync runs no older alert is left under it.
void tst_SyncScreen::aMessageAndThePromptNeverStack()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), false);
    rig.defaults->setString("KTR_allocationid", "AL-1");
    rig.addOrder("1", "OFFLINE", "New", "40001", {{"1001", 1, {}, {}}});
    rig.app->setGlobalClientAutoSync("true");
    rig.show();
    QTRY_COMPARE(alertsTitled(rig, "Syncing of Data Requires An Internet Connection"), 1);
    // Back online the message is no longer true: it is withdrawn, none of its actions runs, and
    // the prompt takes its place alone.
    rig.setOnline(true);
    // A change of connection reaches the screen some time after setOnline() returns, hence the
    // retrying check.
    QTRY_VERIFY(rig.screen->got_internet());
    QTRY_COMPARE(alertsTitled(rig, "Synchronization required"), 1);
    QTest::qWait(50);
    // The wait above gives a second alert time to open; openAlerts() then tells what really stands
    // on the screen.
    QCOMPARE(rig.presenter.openAlerts().size(), 1);
    QCOMPARE(rig.presenter.openAlerts().first().title, QString("Synchronization required"));
    // The log shows how the first message went away: it was withdrawn, not closed by pressing its
    // button.
    QVERIFY(rig.presenter.log().contains("withdraw \"Syncing of Data Requires An Internet Connection\""));
    QVERIFY(rig.presenter.press("OK"));
    QTRY_COMPARE(rig.app->isInSyncingProcess(), QString("YES"));
    for (const auto &open : rig.presenter.openAlerts())
        QVERIFY2(open.title != QLatin1String("Syncing of Data Requires An Internet Connection"),
                 qPrintable(open.title));
    QVERIFY(waitForSyncEnd(rig));
}

void tst_SyncScreen::aMessageStillTrueStays()
{
    // Not loaded and offline: going offline again, or a check that finds it still offline, leaves
    // the open message as it is; coming online replaces it with the one that is true then.
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), false);
    // No allocation id is stored, so the message is the one for the initial load and not the one
    // for syncing.
    rig.show();
    QTRY_COMPARE(alertsTitled(rig, "Initial Load Requires An Internet Connection"), 1);
    rig.setOnline(false);
    QTest::qWait(50);
    QCOMPARE(rig.presenter.openAlerts().size(), 1);
    // A message withdrawn and shown again would also leave exactly one open. The log tells that
    // apart from a message that was left alone.
    QVERIFY(!rig.presenter.log().join('\n').contains("withdraw"));
    rig.setOnline(true);
    QTRY_COMPARE(alertsTitled(rig, "Please load data to enable features"), 1);
    QCOMPARE(rig.presenter.openAlerts().size(), 1);
    QCOMPARE(rig.presenter.openAlerts().first().title, QString("Please load data to enable features"));
}

void tst_SyncScreen::promptWaitsUntilTheScreenShows()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), true, {}, false, {}, SyncRig::Start::Unloaded);
    rig.defaults->setString("KTR_allocationid", "AL-1");
    rig.addOrder("1", "OFFLINE", "New", "40001", {{"1001", 1, {}, {}}});
    rig.app->setGlobalClientAutoSync("true");

    // Not loaded: the screen does not follow reachability at all.
    rig.setOnline(false);
    rig.setOnline(true);
    QTest::qWait(50);
    // The rig ended online, so a false here shows that the unloaded screen did not hear of the
    // change at all.
    QVERIFY(!rig.screen->got_internet());
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 0);

    // Loaded but never shown: it follows reachability, and asks nothing.
    rig.load();
    rig.setOnline(false);
    rig.setOnline(true);
    QTRY_VERIFY(rig.screen->got_internet());
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 0);

    rig.show();
    // Compared without a wait: the prompt must be there by the time show() returns.
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 1);
}

void tst_SyncScreen::noPromptWhileAnotherTabShows()
{
    SyncRig rig;
    rig.defaults->setString("KTR_allocationid", "AL-1");
    rig.addOrder("1", "OFFLINE", "New", "40001", {{"1001", 1, {}, {}}});
    rig.show();
    // Automatic sync is switched on after the screen has been left, so the first show() could not
    // have raised the prompt and the count starts from zero.
    rig.leave();
    QVERIFY(!rig.shown());
    rig.app->setGlobalClientAutoSync("true");

    // Back online while the rep is on another tab: the toolbar follows, the prompt waits.
    rig.setOnline(false);
    // This wait is needed. The screen was already online from its first show, so without seeing it
    // go offline the next wait could pass on the old value, before the new connection arrived.
    QTRY_VERIFY(!rig.screen->got_internet());
    rig.setOnline(true);
    QTRY_VERIFY(rig.screen->got_internet());
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 0);

    rig.show();
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 1);
}

void tst_SyncScreen::syncOfflineShowsAlertAndChecksAgain()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), false);
    rig.addOrder("1", "OFFLINE", "New", "40001", {{"1001", 1, {}, {}}});
    // Called directly, without showing the screen, so no message about appearing mixes with the
    // one under test.
    rig.screen->executeSyncingProcess();
    QTRY_COMPARE(alertsTitled(rig, "No internet connection"), 1);
    const auto alert = rig.presenter.openAlerts().last();
    QCOMPARE(alert.message, QString("Internet connection is required to sync orders"));
    QCOMPARE(alert.styleOf("OK"), Presenter::ActionStyle::Destructive);
    // A refused sync must leave the flag null. Left at "YES" it would block the next attempt, as
    // syncWhileSyncingDoesNothing() shows.
    QVERIFY(rig.app->isInSyncingProcess().isNull());
    QVERIFY(!rig.screen->upload()->isRunning());

    // "OK" only checks again: back online it shows the toolbar online, and syncs nothing.
    rig.setOnline(true);
    QVERIFY(rig.presenter.press("OK"));
    QTRY_VERIFY(rig.screen->got_internet());
    // Gives a sync wrongly started by "OK" time to show itself before the flag, the alerts and the
    // order are checked.
    QTest::qWait(50);
    QVERIFY(rig.app->isInSyncingProcess().isNull());
    QCOMPARE(rig.presenter.openAlerts().size(), 0);
    QCOMPARE(rig.pendingOrders().size(), 1);
}

void tst_SyncScreen::syncOnlineWithoutPendingDownloads()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), true, fixedClock());
    rig.screen->executeSyncingProcess();
    // Either sign proves the start. Against a closed port the download may be over before the
    // first look, but the overlays it showed are still listed.
    QTRY_VERIFY(DataDownload::anyRunning() || !rig.presenter.overlays().isEmpty());
    QVERIFY(waitForSyncEnd(rig));
    QCOMPARE(rig.overlayTitles().first(), QString("Connecting..."));
    QVERIFY(rig.overlayTitles().contains("ERROR"));
    // A download that could not complete moves no sync date.
    QCOMPARE(rig.defaults->stringForKey("KTR_Last_Sync_Date"), QString());
    // The stamp on the screen has to agree with the stored date, which this failed download left
    // unset.
    QCOMPARE(rig.screen->hcpStamp(), QString());
    // With no pending order the upload step announces none.
    QVERIFY(!rig.overlayTitles().contains("Sending Order"));
}

void tst_SyncScreen::syncWhileSyncingDoesNothing()
{
    SyncRig rig;
    rig.addOrder("1", "OFFLINE", "New", "40001", {{"1001", 1, {}, {}}});
    // Nothing is really running here. The flag alone must be enough to stop a second sync before
    // it shows an overlay or an alert.
    rig.app->setIsInSyncingProcess("YES");
    rig.screen->executeSyncingProcess();
    QTest::qWait(100);
    QVERIFY(rig.presenter.overlays().isEmpty());
    QVERIFY(rig.presenter.alerts().isEmpty());
    QVERIFY(!rig.screen->upload()->isRunning());
}

void tst_SyncScreen::reloadOfflineAsksForAConnection()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), false);
    rig.screen->btnLoadHCPsClick();
    QTRY_COMPARE(alertsTitled(rig, "Connection Required"), 1);
    // The screen was not shown, so no message from appearing can come before this one in the list.
    QCOMPARE(rig.presenter.alerts().first().message, QString("Internet connection is required to use this app!"));
    QVERIFY(rig.presenter.overlays().isEmpty());
    // A null string means that the key was not written at all, not even with an empty value.
    QVERIFY(rig.defaults->stringForKey("KTR_Last_Sync_Date").isNull());
}

void tst_SyncScreen::pendingTableFollowsTheStore()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), true, fixedClock());
    // Watches the model from before the first rows exist and turns any inconsistent change signal
    // into a test failure. It is declared after the rig, so it is gone before the model it
    // watches.
    QAbstractItemModelTester tester(rig.screen->pendingOrders(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Kept in a variable because the test later changes this order's date and name, and deletes it
    // at the end.
    ManagedObjectPtr b = rig.addOrder("200", "ERROR", "New", "40001", {{"1002", 4, {}, "Beta"}});
    rig.addOrder("100", "OFFLINE", "Disbursement", "40001", {{"1001", 2, "L1", "Alpha"}, {"1003", 1, "L2", "Gamma"}});
    rig.addOrder("050", QString(), "Shipped", "40001", {{"1001", 2, {}, {}}}); // downloaded: not pending
    rig.addOrder("060", "DRAFT", "DRAFT", "40001", {{"1001", 2, {}, {}}});
    b->setValue("datecreated", QDateTime(QDate(2024, 6, 9), QTime(16, 0)));
    b->setValue("shipping_lastname", "Zed");
    // The table follows saved data, so the changes made above have to be saved before the screen
    // is shown.
    QVERIFY(rig.context()->save());
    rig.show();

    TableModel *table = rig.screen->pendingOrders();
    // Four orders are stored and two are listed, as a missing code and "DRAFT" do not count as
    // pending. A section is a header, a row for each order line and a closing status row: 1 + 2 +
    // 1 = 4 rows for "100", and 3 for "200".
    QCOMPARE(table->sectionCount(), 2);
    // Sorted by reference: "100" first.
    QCOMPARE(table->rowCount(0), 4);
    QCOMPARE(table->row(0, 0).cellIdentifier, SyncScreenRules::headerCell);
    QCOMPARE(table->row(0, 1).values.value(SyncViewTag::Text).toString(), QString("Alpha [2]"));
    QCOMPARE(table->row(0, 2).values.value(SyncViewTag::Text).toString(), QString("Gamma [1]"));
    QCOMPARE(table->row(0, 3).values.value(SyncViewTag::Text).toString(), QString("Disbursement"));
    QCOMPARE(table->rowCount(1), 3);
    QCOMPARE(table->row(1, 0).values.value(SyncViewTag::Text).toString(), QString("Jun 09, 2024 16:00"));
    QCOMPARE(table->row(1, 0).values.value(SyncViewTag::Detail).toString(), QString("ANN-200, ZED"));
    // The order was stored with the status "New"; its "ERROR" code takes precedence in the closing
    // row. The "OFFLINE" order above shows its own status, "Disbursement".
    QCOMPARE(table->row(1, 2).values.value(SyncViewTag::Text).toString(), QString("Error"));
    // From 9 June 16:00 to the fixed clock, 12 June 15:45:30, is 2 days, 23 hours and 45 minutes.
    // Whole elapsed days are counted, which gives 2, where a difference of calendar dates would
    // give 3.
    QCOMPARE(table->row(1, 2).values.value(SyncViewTag::Detail).toString(), QString("2 DAYS OUTSTANDING"));

    // The list is live: a new pending order and a removed one show at the next save.
    QSignalSpy changed(rig.screen.get(), &SyncViewController_iPad::pendingOrdersChanged);
    rig.addOrder("300", "OFFLINE", "New", "40001", {});
    QTRY_VERIFY(changed.count() >= 1);
    QCOMPARE(table->sectionCount(), 3);
    // "300" sorts last and has no lines, so its section is just the header and the status row.
    QCOMPARE(table->rowCount(2), 2);
    // Deleting shows in the table after the save that follows, like the other changes.
    rig.context()->deleteObject(b);
    QVERIFY(rig.context()->save());
    QTRY_COMPARE(table->sectionCount(), 2);
}

void tst_SyncScreen::profileOverlayTextsAndNoImport()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), true, fixedClock());
    ManagedObjectContext *ctx = rig.context();
    for (const QString name : {"North", "South", "Centre"}) {
        ManagedObjectPtr t = ctx->insertObject("Territory");
        t->setValue("name", name);
    }
    ManagedObjectPtr cred = ctx->insertObject("Tokenized_Credentials");
    cred->setValue("id", "current_rep");
    // 17:30 UTC is expected as 12:30:00 EST further down: in January New York is five hours behind
    // UTC.
    cred->setValue("last_data_sync_date", QDateTime(QDate(2024, 1, 10), QTime(17, 30), QTimeZone::utc()));
    cred->setValue("received_hcp", "hcps: 40");
    cred->setValue("received_prod", "products: 15");
    cred->setValue("received_territory", "territory(s): 1");
    cred->setValue("received_alloc", "allocated product: 12");
    cred->setValue("received_orders", "orders: 9");
    cred->setValue("received_disb", "disbursement: 3");
    ManagedObjectPtr alloc = ctx->insertObject("Allocation");
    alloc->setValue("productid", "1001");
    alloc->setValue("avail_allocation", 7);
    QVERIFY(ctx->save());
    // A newer allocation file than the rows: showing the overlay must not import it.
    const QByteArray answer = R"({"Territories":[{"TerritoryId":3101,"Allocations":[{"ProductId":1002}]}]})";
    // The file names product 1002 while the stored row holds 1001 with 7 available. An import set
    // off by the overlay would therefore be visible in the rows checked below.
    QVERIFY(writeDataFile(rig.app->applicationDocumentsDirectory(), "ALLOC", answer, rig.app->storagePivot()));

    rig.screen->dspProfile();

    // The names come in the order they were inserted, not sorted, and each is followed by a blank
    // and a line end.
    QCOMPARE(rig.screen->text(), QString("PROFILE INFORMATION\n\nREP-TERRITORY(S):  North \nSouth \nCentre \n\n\n"));
    QVERIFY(rig.screen->profileShown());
    // Compared character by character, blanks included, with the territory text set between two
    // single blanks. A change to any label or space in the overlay has to be repeated here.
    const QString expected =
        QString("SETTINGS\n\nCLIENT NAME:  DEMO PHARMA\nENVIRONMENT:  https://127.0.0.1:9\nBACKORDER ACTIVE:  YES\n"
                "DISBURSEMENT ACTIVE:YES \nWEB-SUPPORT ACTIVE:NO\n\n")
        + " " + rig.screen->text() + " "
        + "RECORDS RECIEVED\n\n LAST SYNC:  Time: 2024-01-10 12:30:00 EST\n hcps: 40\n products: 15\n territory(s): 1\n"
          " allocated product: 12\n orders: 9\n disbursement: 3\n";
    QCOMPARE(rig.screen->profileOverlayText(), expected);

    // The overlay may leave no unsaved edits in the context either; the next save would write them
    // to the store.
    QVERIFY(!ctx->hasChanges());
    const auto allocations = ctx->fetch(FetchRequest("Allocation"));
    QCOMPARE(allocations.size(), 1);
    QCOMPARE(allocations.first()->value("productid").toString(), QString("1001"));
    QCOMPARE(allocations.first()->value("avail_allocation").toInt(), 7);

    // Created after the overlay was opened, so it counts the closing alone.
    QSignalSpy shown(rig.screen.get(), &SyncViewController_iPad::profileShownChanged);
    rig.screen->hideProfile();
    QVERIFY(!rig.screen->profileShown());
    QCOMPARE(shown.count(), 1);
    rig.screen->hideProfile(); // closing a closed overlay changes nothing
    QCOMPARE(shown.count(), 1);
}

void tst_SyncScreen::profileWithoutCredentials()
{
    SyncRig rig;
    // Back orders are on only for "1", disbursements only for "YES": these read as off.
    rig.app->setGlobalClientOptionBO("YES");
    rig.app->setGlobalClientOptionCanDisburse("yes");
    rig.screen->dspProfile();
    const QString text = rig.screen->profileOverlayText();
    QVERIFY(text.contains("BACKORDER ACTIVE:  NO\nDISBURSEMENT ACTIVE:NO \n"));
    // With no credentials row the time is empty, and each of the six received lines shrinks to one
    // blank and a line end.
    QVERIFY(text.endsWith("RECORDS RECIEVED\n\n LAST SYNC:  Time: \n \n \n \n \n \n \n"));
    QVERIFY(text.contains("REP-TERRITORY(S):  \n\n"));
}

void tst_SyncScreen::reportWritesNothing()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), true, fixedClock());
    ManagedObjectPtr cred = rig.context()->insertObject("Tokenized_Credentials");
    cred->setValue("id", "current_rep");
    cred->setValue("received_hcp", "hcps: 40");
    QVERIFY(rig.context()->save());
    // Attached before the report, so that a stamp announced by it would be counted.
    QSignalSpy stamps(rig.screen.get(), &SyncViewController_iPad::stampsChanged);

    // No run since the app started: the report tells zeros, and the counts kept with the last
    // completed download's time stay as they are.
    rig.screen->showAlert();

    QCOMPARE(rig.screen->dataStamp(), QString());
    QCOMPARE(stamps.count(), 0);
    QVERIFY(!cred->value("last_data_sync_date").toDateTime().isValid());
    QVERIFY(!cred->value("sync_data_report").isValid());
    QCOMPARE(cred->value("received_hcp").toString(), QString("hcps: 40"));
    // An invalid value means that the field was not set. The report may not fill it in, not even
    // with a zero.
    QVERIFY(!cred->value("received_repinv").isValid());
    QVERIFY(!rig.context()->hasChanges());

    QCOMPARE(rig.presenter.alerts().size(), 1);
    const auto &alert = rig.presenter.alerts().first();
    QCOMPARE(alert.title, QString("Data Load Complete"));
    QCOMPARE(alert.message,
             QString("Total Time:0(s)\nHcp(s):0\nProduct(s):0\nTerritory(s):0\nAllocated Product(s):0\nOrder(s):0"));
    QCOMPARE(alert.actionTitles(), QStringList{"OK"});
}

// Two rows carry the same id, so there is no single one the report could belong to. Both must stay
// untouched, and the rep still gets the alert.
void tst_SyncScreen::reportLeavesSeveralCredentialsRowsAlone()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), true, fixedClock());
    for (int i = 0; i < 2; ++i) {
        ManagedObjectPtr cred = rig.context()->insertObject("Tokenized_Credentials");
        cred->setValue("id", "current_rep");
    }
    QVERIFY(rig.context()->save());
    rig.screen->showAlert();
    for (const ManagedObjectPtr &row : rig.context()->fetch(FetchRequest("Tokenized_Credentials"))) {
        QVERIFY(!row->value("last_data_sync_date").isValid());
        QVERIFY(!row->value("received_hcp").isValid());
    }
    QCOMPARE(alertsTitled(rig, "Data Load Complete"), 1);
}

void tst_SyncScreen::badgeCountsPendingOrders()
{
    SyncRig rig;
    rig.screen->updateSyncBadge();
    QTest::qWait(20);
    // With nothing pending the badge is empty text and not "0".
    QVERIFY(rig.presenter.badge(TabTag::Sync).isEmpty());
    for (const QString code : {"OFFLINE", "ERROR", "DRAFT", "TEMP"})
        rig.addOrder(code, code, "New", "40001", {});
    rig.screen->updateSyncBadge();
    // This must be checked before events are processed again: the update arrives through the event
    // loop, which the retrying check on the next line lets run. Of the four codes only "OFFLINE"
    // and "ERROR" count, which gives "2".
    QVERIFY(rig.presenter.badge(TabTag::Sync).isEmpty()); // queued: not yet
    QTRY_COMPARE(rig.presenter.badge(TabTag::Sync), QString("2"));
    // The screen's one-button alert refreshes the badge first.
    rig.addOrder("x", "OFFLINE", "New", "40001", {});
    rig.screen->basicMessage("T", "M", "OK");
    // The test does not ask for an update this time, so the step from 2 to 3 has to come from
    // basicMessage().
    QTRY_COMPARE(rig.presenter.badge(TabTag::Sync), QString("3"));
}

void tst_SyncScreen::rotation()
{
    SyncRig rig;
    // Loaded: no data message is open, which the prompt would wait for.
    rig.defaults->setString("KTR_allocationid", "AL-1");
    rig.addOrder("1", "OFFLINE", "New", "40001", {});
    // Shown online before automatic sync is on: no prompt yet.
    rig.show();
    rig.app->setGlobalClientAutoSync("TRUE");
    // Switching the setting on is no occasion to ask by itself; the prompt needs an event such as
    // the turn that follows.
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 0);
    // The window turns: the screen asks again before the rotation.
    rig.app->setInterfaceOrientation(Qt::PortraitOrientation);
    // Compared without a wait, so the prompt has to open during the orientation change and not at
    // some later event.
    QCOMPARE(alertsTitled(rig, "Synchronization required"), 1);
}

void tst_SyncScreen::stringOrEmptyString()
{
    // Only an invalid variant is replaced, by a single blank. A null string is still a valid
    // variant and comes back unchanged, as does a number.
    QCOMPARE(SyncViewController_iPad::stringOrEmptyString(QVariant()), QVariant(QString(" ")));
    QCOMPARE(SyncViewController_iPad::stringOrEmptyString(QVariant(5)), QVariant(5));
    QCOMPARE(SyncViewController_iPad::stringOrEmptyString(QVariant(QString())), QVariant(QString()));
}

void tst_SyncScreen::viewLoadsAndForwards()
{
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), false);
    rig.addOrder("1", "OFFLINE", "New", "40001", {{"1001", 2, {}, "Alpha"}});

    ViewRig v(rig.screen.get());
    // Has to come before the view is used: the pointer is null when the QML did not load, and the
    // error text then says why.
    QVERIFY2(v.view, qPrintable(v.error));
    QQuickItem *view = v.view;
    rig.show();

    // The offline message and the table.
    QTRY_COMPARE(alertsTitled(rig, "Syncing of Data Requires An Internet Connection")
                     + alertsTitled(rig, "Initial Load Requires An Internet Connection"),
                 1);
    // One order with one line makes three rows: header, line and status. The list in the view must
    // reach the same number, but fills in its own time and is therefore checked with a retry.
    QCOMPARE(rig.screen->pendingOrders()->count(), 3);
    auto *caption = view->findChild<QObject *>("lastHcpUpdateDate");
    QVERIFY(caption);
    QCOMPARE(caption->property("text").toString(), QString("LAST HCP UPDATE"));
    auto *toolbar = view->findChild<QObject *>("syncToolbar");
    QVERIFY(toolbar);
    QCOMPARE(toolbar->property("image").toString(), QString("no_cloud.png"));
    QCOMPARE(toolbar->property("hidden").toBool(), false);
    QTRY_COMPARE(view->findChild<QObject *>("syncTableView")->property("count").toInt(), 3);

    // The toolbar's Sync item forwards to the controller: offline, the alert.
    auto *area = view->findChild<QQuickItem *>("syncItemArea");
    QVERIFY(area);
    // A tap on an item that is still disabled would be lost, and the alert expected next would not
    // come.
    QTRY_VERIFY(area->isEnabled());
    v.tap(area);
    QTRY_COMPARE(alertsTitled(rig, "No internet connection"), 1);

    rig.setOnline(true);
    // The image changes through the controller's connection state alone; nothing is tapped or
    // reloaded in between.
    QTRY_COMPARE(toolbar->property("image").toString(), QString("cloud_connect.png"));
}

void tst_SyncScreen::profileOverlayClosesOnATap()
{
    // Offline on purpose: a tap that slipped through the overlay to the Sync item would raise the
    // "No internet connection" alert, and that is how the test would notice it.
    SyncRig rig(QStringLiteral("https://127.0.0.1:9"), false);
    ManagedObjectPtr territory = rig.context()->insertObject("Territory");
    territory->setValue("name", "North");
    QVERIFY(rig.context()->save());
    ViewRig v(rig.screen.get());
    QVERIFY2(v.view, qPrintable(v.error));
    auto *overlay = v.find("transparentView");
    auto *button = v.find("profileButton");
    auto *syncItem = v.find("syncItemArea");
    QVERIFY(overlay && button && syncItem);
    QVERIFY(!overlay->isVisible());

    v.tap(button);
    QTRY_VERIFY(overlay->isVisible());
    QVERIFY(rig.screen->profileShown());
    QCOMPARE(overlay->size(), v.view->size());
    // The channels are compared with a margin of 0.005, a little more than one step of an 8-bit
    // channel (1/255, about 0.004), so rounding in the stored colour does not fail the test.
    const QColor colour = overlay->property("color").value<QColor>();
    QVERIFY2(qAbs(colour.redF() - 0.467) < 0.005 && qAbs(colour.greenF() - 0.533) < 0.005
                 && qAbs(colour.blueF() - 0.6) < 0.005 && qAbs(colour.alphaF() - 0.9) < 0.005,
             qPrintable(colour.name(QColor::HexArgb)));
    auto *text = overlay->findChild<QQuickItem *>("translucentText");
    QVERIFY(text);
    QCOMPARE(text->x(), 20.0);
    QCOMPARE(text->y(), 64.0);
    // 20 pixels are left free on both sides, hence the 40, and 64 above the text; at the bottom it
    // reaches the overlay's edge.
    QCOMPARE(text->width(), overlay->width() - 40);
    QCOMPARE(text->height(), overlay->height() - 64);
    QCOMPARE(text->property("color").value<QColor>(), QColor(Qt::white));
    QCOMPARE(text->property("font").value<QFont>().pixelSize(), 18);
    QCOMPARE(text->property("text").toString(), rig.screen->profileOverlayText());
    QVERIFY(text->property("text").toString().contains("REP-TERRITORY(S):  North \n"));

    // A tap over the toolbar's Sync item closes the overlay and reaches nothing below it.
    v.tap(overlay, overlay->mapFromItem(syncItem, QPointF(syncItem->width() / 2, syncItem->height() / 2)));
    QTRY_VERIFY(!overlay->isVisible());
    QVERIFY(!rig.screen->profileShown());
    // Gives the alert of a leaked tap time to appear, so that the zero below means something.
    QTest::qWait(50);
    QCOMPARE(alertsTitled(rig, "No internet connection"), 0);

    // Open again: a tap on the text closes it too.
    v.tap(button);
    QTRY_VERIFY(overlay->isVisible());
    // The text lies on top of the overlay and could swallow the tap, so it is tried separately
    // from the bare surface.
    v.tap(text);
    QTRY_VERIFY(!overlay->isVisible());
    QVERIFY(!rig.screen->profileShown());
}

// Needs the full GUI application, since some of these tests open a window, load QML and send taps
// to it.
QTEST_MAIN(tst_SyncScreen)
#include "tst_syncscreen.moc"
