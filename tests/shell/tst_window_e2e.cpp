#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "app/ViewController.h"
#include "app/store/PersistentStack.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/DemoData.h"
#include "refservice/Server.h"
#include "shell/Application.h"
#include "shell/Storyboard.h"
#include "sync/screen/SyncViewController_iPad.h"
#include "tests/support/AppSession.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtTest>

namespace {
// A screen that writes each hook it gets into a shared log, as "<name>.<hook>".
class ProbeScreen : public ViewController
{
public:
    ProbeScreen(AppDelegate *app, const QString &name, QStringList *log) : ViewController(app), m_name(name), m_log(log)
    {
    }
    void viewDidLoad() override { note("load"); }
    void viewWillAppear() override { note("willAppear"); }
    void viewDidAppear() override { note("didAppear"); }
    void viewWillDisappear() override { note("willDisappear"); }
    void viewDidDisappear() override { note("didDisappear"); }
    void prepareForSegue(const QString &identifier, ViewController *) override { note("prepare:" + identifier); }

private:
    void note(const QString &hook) { m_log->append(m_name + QLatin1Char('.') + hook); }
    QString m_name;
    QStringList *m_log;
};
} // namespace

// The real window, made by the application's own composition, on the reference service: the
// lifecycle calls of the navigation, a rep signing in with two orders pending on the device, the
// Sync tab's first visit and its upload, and every tab pictured under <build>/screenshots/window/.
class tst_window_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    const testsupport::WindowDriver &m_ui = m_session.ui();
    QStringList m_log;

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }

    QQuickItem *item(const QString &name) const { return m_ui.item(name); }
    bool drawn(const QString &text) const { return m_ui.drawn(text); }
    void tap(QQuickItem *target) { m_ui.tap(target); }
    void tapTab(int tag) { tap(item(QStringLiteral("tab%1").arg(tag))); }
    void type(const QString &text) { m_ui.type(text); }
    void shoot(const QString &name) { m_ui.shoot(name); }
    QStringList openAlertTitles() const { return m_session.openAlertTitles(); }
    bool pressAlertButton(const QString &title) { return m_ui.pressSheetButton(title); }
    QString drawnBadge(int tag) const
    {
        QQuickItem *tab = item(testsupport::tabButton(tag));
        return tab ? tab->property("badgeText").toString() : QStringLiteral("<no tab>");
    }
    // Two orders saved on the device while offline, as the order screen leaves them.
    void storePendingOrders(const QString &documents)
    {
        const refservice::Dataset demo = refservice::demoDataset();
        const refservice::Rep *rep = demo.rep(QStringLiteral("jsmith"));
        QVERIFY(rep);
        const QJsonArray hcps = demo.hcpsOf(*rep);
        QVERIFY(!hcps.isEmpty());
        const QString hcp = refservice::idText(hcps.first().toObject().value("Id"));
        const QString product = refservice::idText(demo.products.first().toObject().value("Id"));
        PersistentStack stack(documents);
        ManagedObjectContext *context = stack.managedObjectContext();
        QVERIFY(context);
        for (const QString &reference : {QStringLiteral("P1"), QStringLiteral("P2")}) {
            ManagedObjectPtr order = context->insertObject(QStringLiteral("Order"));
            order->setValue(QStringLiteral("reference"), reference);
            order->setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
            order->setValue(QStringLiteral("status"), QStringLiteral("New"));
            order->setValue(QStringLiteral("orderid"), QStringLiteral("unassigned"));
            order->setValue(QStringLiteral("unique_reference"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            order->setValue(QStringLiteral("iPadOrderId"),
                            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            order->setValue(QStringLiteral("shiptoid"), hcp);
            order->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Pending-") + reference);
            order->setValue(QStringLiteral("shipping_lastname"), QStringLiteral("Lee"));
            order->setValue(QStringLiteral("datecreated"), QDateTime::currentDateTime().addDays(-1));
            order->setValue(QStringLiteral("scheduled_order_months"), QStringLiteral("0"));
            order->setValue(QStringLiteral("scheduled_order_times"), QStringLiteral("0"));
            ManagedObjectPtr line = context->insertObject(QStringLiteral("OrderLineItem"));
            line->setValue(QStringLiteral("productid"), product);
            line->setValue(QStringLiteral("quantityordered"), 1);
            line->setValue(QStringLiteral("stored_product_name"), product);
            line->setObject(QStringLiteral("toOrderHeader"), order);
        }
        QVERIFY(context->save());
    }
    ProbeScreen *probe(const QString &name) { return new ProbeScreen(&app(), name, &m_log); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_session.startService());
        storePendingOrders(m_session.documentsDirectory());

        Application &application = m_session.compose();
        // Probe screens beside the application's own: the Reports tab and three transitions.
        application.storyboard().registerTab(TabTag::Reports, [this](AppDelegate *) {
            return Storyboard::Screen{probe(QStringLiteral("A")),
                                      QUrl(QStringLiteral("qrc:/Pillbay/Shell/PendingScreen.qml"))};
        });
        const QUrl probeView(QStringLiteral("qrc:/Pillbay/Shell/PendingScreen.qml"));
        application.storyboard().registerSegue(QStringLiteral("_probePush"), Storyboard::Kind::Push,
                                               [this, probeView](AppDelegate *) {
                                                   return Storyboard::Screen{probe(QStringLiteral("B")), probeView};
                                               });
        application.storyboard().registerSegue(QStringLiteral("_probeModal"), Storyboard::Kind::Modal,
                                               [this, probeView](AppDelegate *) {
                                                   return Storyboard::Screen{probe(QStringLiteral("M")), probeView};
                                               });
        application.storyboard().registerSegue(QStringLiteral("_probeUnwind"), Storyboard::Kind::Unwind);
        QVERIFY(m_session.launchWindow(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/window")));
        // The reachability watch and the sign-in screen's picture wait for the window's first
        // frame, the picture's colour drawn under the screen until it is in.
        QVERIFY(!app().mainReachability()->isWatching());
        QQuickItem *picture = item(QStringLiteral("backgroundPicture"));
        QVERIFY(picture);
        QCOMPARE(picture->property("source").toUrl(), QUrl());
        QVERIFY(item(QStringLiteral("backgroundColour")));
        QVERIFY(QTest::qWaitForWindowExposed(m_ui.window()));
        QTRY_VERIFY(app().mainReachability()->isWatching());
        constexpr int imageReady = 1; // Image.Ready
        QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), imageReady, 10000);
        QVERIFY(!item(QStringLiteral("backgroundColour")));
    }

    void cleanupTestCase() { m_session.stop(); }

    void noSyncPromptBeforeSignIn()
    {
        QCOMPARE(tabs()->rowCount(), 7);
        QVERIFY(tabs()->tabBarHidden());
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("txtUserName")), 10000);
        // The reachability monitor's first status and the client configuration come and go: the
        // configuration was asked of the service before any sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(app().globalClientOptionCanDisburse(), QStringLiteral("YES"), 30000);
        QVERIFY2(!openAlertTitles().contains(QStringLiteral("Synchronization required")),
                 qPrintable(openAlertTitles().join(QLatin1String(", "))));
        // The Sync screen has not even loaded.
        auto *sync = qobject_cast<SyncViewController_iPad *>(tabs()->itemWithTag(TabTag::Sync)->controller());
        QVERIFY(sync);
        QVERIFY(!sync->isViewLoaded());
        QCOMPARE(presenter().tabBadge(TabTag::Sync), QStringLiteral("2"));
    }

    void signInThroughTheScreen()
    {
        shoot(QStringLiteral("01-sign-in"));
        tap(item(QStringLiteral("txtUserName")));
        type(QStringLiteral("jsmith"));
        tap(item(QStringLiteral("txtPassword")));
        type(QStringLiteral("Sample1!"));
        tap(item(QStringLiteral("UserLoginBtn")));

        // Signed in: the sign-in tab is gone and the six working tabs are enabled.
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->rowCount(), 6, 20000);
        for (TabItem *tab : tabs()->viewControllers())
            QVERIFY2(tab->enabled(), qPrintable(tab->title()));
        QCOMPARE(tabs()->itemAt(0)->title(), QStringLiteral("Home"));
        QTRY_VERIFY(!tabs()->tabBarHidden());
        // The dashboard fills its product table behind the overlay; the tabs answer once it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(drawn(QStringLiteral("Cardiolex")) && !presenter().progressVisible(), 20000);
        shoot(QStringLiteral("02-signed-in"));
        // Whatever the sign-in said (a welcome, a login message) is closed as a rep would.
        while (presenter().alerts()->rowCount() > 0)
            QVERIFY(pressAlertButton(QStringLiteral("OK")));
        QVERIFY(!openAlertTitles().contains(QStringLiteral("Synchronization required")));
        QCOMPARE(drawnBadge(TabTag::Sync), QStringLiteral("2"));
    }

    void lifecycleOrderOnTheRealWindow()
    {
        m_log.clear();
        // First visit of a tab: load once, then will-appear and did-appear.
        tapTab(5);
        QCOMPARE(m_log, QStringList({"A.load", "A.willAppear", "A.didAppear"}));
        // Away and back: no second load.
        m_log.clear();
        tapTab(6);
        QCOMPARE(m_log, QStringList({"A.willDisappear", "A.didDisappear"}));
        m_log.clear();
        tapTab(5);
        QCOMPARE(m_log, QStringList({"A.willAppear", "A.didAppear"}));

        ViewController *a = tabs()->visibleViewController();
        QVERIFY(a);
        // Push: the source prepares the destination, which loads before the source goes.
        m_log.clear();
        a->performSegueWithIdentifier(QStringLiteral("_probePush"));
        QCOMPARE(m_log, QStringList({"A.prepare:_probePush", "B.load", "A.willDisappear", "B.willAppear",
                                     "A.didDisappear", "B.didAppear"}));
        ViewController *b = tabs()->visibleViewController();
        QVERIFY(b && b != a);
        QCOMPARE(b->navigationController(), a->navigationController());
        // Pop: the page revealed appears again, without loading.
        m_log.clear();
        b->dismissViewController();
        QCOMPARE(m_log, QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
        QCOMPARE(tabs()->visibleViewController(), a);

        // Modal: presented over the tab bar, dismissed by its unwind.
        m_log.clear();
        a->performSegueWithIdentifier(QStringLiteral("_probeModal"));
        QCOMPARE(m_log, QStringList({"A.prepare:_probeModal", "M.load", "A.willDisappear", "M.willAppear",
                                     "A.didDisappear", "M.didAppear"}));
        ViewController *m = tabs()->visibleViewController();
        QVERIFY(m && m->isPresented());
        QTRY_VERIFY(item(QStringLiteral("tabShell")));
        m_log.clear();
        m->performSegueWithIdentifier(QStringLiteral("_probeUnwind"));
        QCOMPARE(m_log, QStringList({"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"}));

        // A tab change while a pushed page shows: the pushed page goes and comes back.
        a->performSegueWithIdentifier(QStringLiteral("_probePush"));
        m_log.clear();
        tapTab(6);
        QCOMPARE(m_log, QStringList({"B.willDisappear", "B.didDisappear"}));
        m_log.clear();
        tapTab(5);
        QCOMPARE(m_log, QStringList({"B.willAppear", "B.didAppear"}));
        tabs()->visibleViewController()->dismissViewController();
    }

    // A screen taken off its stack stays until the window has drawn the one shown in its place,
    // then goes: a large screen's teardown never delays the frame of the screen it returns to.
    void aScreenTakenOffGoesAfterTheNextFrame()
    {
        tapTab(5);
        ViewController *a = tabs()->visibleViewController();
        QVERIFY(a);
        a->performSegueWithIdentifier(QStringLiteral("_probePush"));
        QPointer<ViewController> b = tabs()->visibleViewController();
        QVERIFY(b && b != a);
        QTRY_VERIFY(item(QStringLiteral("tabShell")));

        int frames = 0;
        bool aliveAtFirstFrame = false;
        const auto watch = connect(m_ui.window(), &QQuickWindow::frameSwapped, this, [&] {
            if (frames++ == 0)
                aliveAtFirstFrame = !b.isNull();
        });
        b->dismissViewController();
        QCOMPARE(tabs()->visibleViewController(), a);
        QTRY_VERIFY_WITH_TIMEOUT(b.isNull(), 3000);
        disconnect(watch);
        QVERIFY(frames > 0);
        QVERIFY(aliveAtFirstFrame);
    }

    void syncTabFirstVisitShowsPendingOrders()
    {
        while (presenter().alerts()->rowCount() > 0)
            QVERIFY(pressAlertButton(QStringLiteral("OK")));
        tapTab(4);
        auto *sync = qobject_cast<SyncViewController_iPad *>(tabs()->visibleViewController());
        QVERIFY(sync);
        QVERIFY(sync->isViewLoaded());
        // The pending list is filled on the first appearance, and drawn.
        QTRY_COMPARE(sync->pendingOrders()->rowCount(), 2 * 3);
        shoot(QStringLiteral("04-sync-first-visit"));
        QTRY_VERIFY(drawn(QStringLiteral("Pending-P1")));
        QVERIFY(drawn(QStringLiteral("Pending-P2")));
        // No data has been loaded yet: the screen says so on this first visit.
        QTRY_VERIFY_WITH_TIMEOUT(!openAlertTitles().isEmpty(), 5000);
        shoot(QStringLiteral("04-sync-before"));
        while (presenter().alerts()->rowCount() > 0) {
            if (!pressAlertButton(QStringLiteral("OK")))
                break;
        }
    }

    // An upload answered with the sign-in page (the session ended on the way) leaves the orders
    // pending, and their rows say the session has expired, not the page's words.
    void anUploadMeetingTheSignInPageSaysTheSessionEnded()
    {
        auto *sync = qobject_cast<SyncViewController_iPad *>(tabs()->visibleViewController());
        QVERIFY(sync);
        m_session.server()->setFault(QStringLiteral("Services/CreateOrder"), refservice::Fault::signInPage());
        tap(item(QStringLiteral("syncItemArea")));
        QTRY_COMPARE_WITH_TIMEOUT(app().isInSyncingProcess(), QStringLiteral("YES"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        m_session.server()->clearFaults();
        QTest::qWait(300);
        while (presenter().alerts()->rowCount() > 0) {
            if (!pressAlertButton(QStringLiteral("OK")))
                break;
        }
        FetchRequest pending(QStringLiteral("Order"));
        pending.setPredicate(
            Predicate::in(QStringLiteral("projectcode"), {QStringLiteral("OFFLINE"), QStringLiteral("ERROR")}));
        QCOMPARE(app().managedObjectContext()->count(pending), 2);
        QTRY_VERIFY(drawn(QCoreApplication::translate("SharedUi", "Session has expired")));
        QVERIFY(!drawn(QStringLiteral("User name")));
        QVERIFY(!drawn(QStringLiteral("Sign in - Pillbay")));
        shoot(QStringLiteral("05-sync-session-ended"));
    }

    void syncUploadsAndTheBadgeFollows()
    {
        auto *sync = qobject_cast<SyncViewController_iPad *>(tabs()->visibleViewController());
        QVERIFY(sync);
        tap(item(QStringLiteral("syncItemArea")));
        // The run starts, shows its overlay and ends; the reference data is then in the store.
        QTRY_COMPARE_WITH_TIMEOUT(app().isInSyncingProcess(), QStringLiteral("YES"), 10000);
        shoot(QStringLiteral("05-sync-running"));
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        ManagedObjectContext *context = app().managedObjectContext();
        QTRY_VERIFY_WITH_TIMEOUT(context->count(FetchRequest(QStringLiteral("HealthCareProfessional"))) > 0, 10000);
        QVERIFY(context->count(FetchRequest(QStringLiteral("Product"))) > 0);
        QVERIFY(context->count(FetchRequest(QStringLiteral("Order"))) > 0);
        // All ten kinds came down, disbursements and the rep's inventory among them.
        QVERIFY(context->count(FetchRequest(QStringLiteral("RepInventory"))) > 0);
        // Both pending orders went up: no badge, in the presenter and on the bar.
        FetchRequest pending(QStringLiteral("Order"));
        pending.setPredicate(
            Predicate::in(QStringLiteral("projectcode"), {QStringLiteral("OFFLINE"), QStringLiteral("ERROR")}));
        QTRY_COMPARE(context->count(pending), 0);
        QTRY_VERIFY(presenter().tabBadge(TabTag::Sync).isEmpty());
        QTRY_COMPARE(drawnBadge(TabTag::Sync), QString());
        QTest::qWait(500);
        shoot(QStringLiteral("06-sync-done"));
        while (presenter().alerts()->rowCount() > 0) {
            if (!pressAlertButton(QStringLiteral("OK")))
                break;
        }
    }

    void profileOverlayOpensAndCloses()
    {
        auto *sync = qobject_cast<SyncViewController_iPad *>(tabs()->visibleViewController());
        QVERIFY(sync);
        tap(item(QStringLiteral("profileButton")));
        QTRY_VERIFY(sync->profileShown());
        QTRY_VERIFY(drawn(QStringLiteral("REP-TERRITORY")));
        shoot(QStringLiteral("07-profile"));
        // A tap anywhere on it closes it.
        QTest::mouseClick(m_ui.window(), Qt::LeftButton, {},
                          QPoint(m_ui.window()->width() / 2, m_ui.window()->height() / 2));
        QTRY_VERIFY(!sync->profileShown());
        QTRY_VERIFY(!drawn(QStringLiteral("REP-TERRITORY")));
    }

    void everyTabShows()
    {
        for (int i = 0; i < tabs()->rowCount(); ++i) {
            QSignalSpy progress(&presenter(), &QmlPresenter::progressChanged);
            tapTab(tabs()->itemAt(i)->tag());
            QCOMPARE(tabs()->selectedIndex(), i);
            // The dashboard fetches its product table again behind the overlay on every visit.
            if (tabs()->itemAt(i)->tag() == 1)
                QTRY_VERIFY_WITH_TIMEOUT(progress.count() >= 2 && !presenter().progressVisible(), 20000);
            shoot(QStringLiteral("03-tab-%1-%2").arg(tabs()->itemAt(i)->tag()).arg(tabs()->itemAt(i)->title()));
        }
    }
};

QTEST_MAIN(tst_window_e2e)
#include "tst_window_e2e.moc"
