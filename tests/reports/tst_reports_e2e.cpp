// The Home and Reports tabs in the real window, made by the application's own composition, on the
// reference service's demo data: after a sign-in and a sync the dashboard shows the rings of the
// stored orders and the live allocation table, a new stored order moves its ring, the
// disbursement segment shows the rep's lots, and every report opens from the menu online and
// offline. Pictures go to <build>/screenshots/reports/ (the French build pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "browse/OrderStatusGroups.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "reports/HomeViewController.h"
#include "reports/NvMenuViewController.h"
#include "reports/ReportScreens.h"
#include "shell/Application.h"
#include "tests/support/AppSession.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_AppPlugin)

#ifdef PILLBAY_FRENCH_QM
static const char *const kLanguage = "fr";
#else
static const char *const kLanguage = "en";
#endif

class tst_reports_e2e : public QObject
{
    Q_OBJECT
private:
    QTranslator m_translator;
    testsupport::AppSession m_session;
    const testsupport::WindowDriver &m_ui = m_session.ui();

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    HomeViewController *home() const
    {
        TabItem *tab = tabs() ? tabs()->itemWithTag(1) : nullptr;
        return tab ? qobject_cast<HomeViewController *>(tab->controller()) : nullptr;
    }
    int storedInGroup(int group) const
    {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(statusGroupPredicate(group));
        return context().count(request);
    }
    // The drawn ring of a status group (1 to 4).
    QQuickItem *ring(int k) const { return m_ui.topItem(QStringLiteral("ring%1").arg(k)); }
    // A value of the drawn ring, looked up afresh: the view makes new ring items at each step of
    // the fill, so an item found before a wait may be gone after it.
    QVariant ringValue(int k, const char *name) const
    {
        const QQuickItem *drawn = ring(k);
        return drawn ? drawn->property(name) : QVariant();
    }
    // No overlay, no alert, and none about to come (a proved decision's overlay is followed by the
    // screen's own).
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 15000);
        QTest::qWait(600);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 15000);
        QTest::qWait(200);
        m_ui.closeAlerts();
    }
    // Opens a report from the menu and waits until its rows are in.
    void openReport(int row, ReportScreen *&opened)
    {
        opened = nullptr;
        m_ui.tap(m_ui.topItem(QStringLiteral("tab5")));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("menuRow%1").arg(row)), 5000);
        // The menu proves the connectivity each time it appears.
        settle();
        m_ui.tap(m_ui.topItem(QStringLiteral("menuRow%1").arg(row)));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ReportScreen *>(tabs()->visibleViewController()), 5000);
        auto *report = qobject_cast<ReportScreen *>(tabs()->visibleViewController());
        QTRY_VERIFY_WITH_TIMEOUT(report && !report->isLoading(), 20000);
        settle();
        opened = report;
    }
    void backToTheMenu()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("reportsMenuButton")));
        QTRY_VERIFY(qobject_cast<NvMenuViewController *>(tabs()->visibleViewController()));
        QTRY_VERIFY(qobject_cast<NvMenuViewController *>(tabs()->visibleViewController())->menuRevealed());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
#ifdef PILLBAY_FRENCH_QM
        QVERIFY2(m_translator.load(QStringLiteral(PILLBAY_FRENCH_QM)), PILLBAY_FRENCH_QM);
        QCoreApplication::installTranslator(&m_translator);
#endif
        QVERIFY(m_session.startService());
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/reports"), QLatin1String(kLanguage)));
    }

    void cleanupTestCase()
    {
        m_session.stop();
    }

    void signInAndSync()
    {
        m_session.signIn();
        QVERIFY(!QTest::currentTestFailed());
        // The dashboard is the first tab after the sign-in and brings the tab bar back; its live
        // table is filled from the service once it has appeared.
        QTRY_VERIFY(home());
        QTRY_COMPARE(tabs()->visibleViewController(), home());
        QTRY_COMPARE_WITH_TIMEOUT(home()->productsSegment(), 0, 15000);
        settle();
        m_session.syncFromTheSyncTab(false, 4);
        QVERIFY(!QTest::currentTestFailed());
        settle();
        QVERIFY(storedInGroup(OrderStatusGroups::kAll) > 0);
    }

    void homeShowsTheRingsAndTheLiveTable()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("tab1")));
        QTRY_COMPARE(tabs()->visibleViewController(), home());
        settle();
        const int total = storedInGroup(OrderStatusGroups::kAll);
        for (int k = 1; k <= 4; ++k) {
            QVERIFY2(ring(k), qPrintable(QStringLiteral("ring %1").arg(k)));
            QCOMPARE(ringValue(k, "orders").toInt(), storedInGroup(k));
            QCOMPARE(ringValue(k, "totalOrders").toInt(), total);
            // The animation has run to the end on the window's frames.
            QTRY_COMPARE_WITH_TIMEOUT(ringValue(k, "percent").toDouble(), double(storedInGroup(k)), 10000);
        }
        // It stops on the frame after its last step.
        QTRY_VERIFY(!home()->ringAnimationRunning());
        QTRY_VERIFY_WITH_TIMEOUT(home()->table()->count() > 1, 10000);
        QCOMPARE(home()->productsSegment(), 0);
        const QString firstProduct = home()->table()->row(0, 1).values.value(1).toString();
        QVERIFY(!firstProduct.isEmpty());
        QTRY_VERIFY(m_ui.drawn(firstProduct));
        m_ui.shoot(QStringLiteral("01-home"));
    }

    void aNewStoredOrderMovesItsRing()
    {
        const int before = storedInGroup(OrderStatusGroups::kShipped);
        ManagedObjectPtr order = context().insertObject(QStringLiteral("Order"));
        order->setValue(QStringLiteral("reference"), QStringLiteral("E2E-1"));
        order->setValue(QStringLiteral("status"), QStringLiteral("Shipped"));
        QVERIFY(context().save());
        QTRY_COMPARE(ringValue(3, "orders").toInt(), before + 1);
        QTRY_COMPARE_WITH_TIMEOUT(ringValue(3, "percent").toDouble(), double(before + 1), 10000);
    }

    void theDisbursementSegmentShowsTheLots()
    {
        if (!home()->segmentVisible())
            QSKIP("the demo client shows no disbursement products on the dashboard");
        m_ui.tap(m_ui.topItem(QStringLiteral("segment1")));
        QTRY_COMPARE_WITH_TIMEOUT(home()->productsSegment(), 1, 10000);
        settle();
        QVERIFY(m_ui.topItem(QStringLiteral("lotcodeLabel")));
        m_ui.shoot(QStringLiteral("02-home-disbursements"));
        m_ui.tap(m_ui.topItem(QStringLiteral("segment0")));
        QTRY_COMPARE_WITH_TIMEOUT(home()->productsSegment(), 0, 10000);
        settle();
    }

    void everyReportOpensOnline()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("tab5")));
        QTRY_VERIFY(qobject_cast<NvMenuViewController *>(tabs()->visibleViewController()));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("menuRow3")));
        settle();
        // The placeholder has slid aside: the menu and "SELECT REPORT" beside it.
        auto *menu = qobject_cast<NvMenuViewController *>(tabs()->visibleViewController());
        QVERIFY(menu->menuRevealed());
        QTRY_VERIFY(m_ui.drawn(menu->topView()->lbl_selectReport()));
        QTRY_COMPARE(m_ui.topItem(QStringLiteral("selectReportView"))->x(),
                     m_ui.topItem(QStringLiteral("reportsMenu"))->width());
        m_ui.shoot(QStringLiteral("03-reports-menu"));
        const char *const names[] = {"04-usage", "05-allocation", "06-team", "07-facility"};
        for (int row = 0; row < 4; ++row) {
            ReportScreen *report = nullptr;
            openReport(row, report);
            QVERIFY(report);
            QVERIFY(!report->showsNoCloud());
            if (auto *facility = qobject_cast<myFacilityViewController *>(report))
                QVERIFY(!facility->gridRows().isEmpty());
            else
                QVERIFY2(report->table()->sectionCount() > 0, names[row]);
            QTRY_VERIFY(m_ui.drawn(report->title()));
            m_ui.shoot(QString::fromLatin1(names[row]));
            backToTheMenu();
        }
        // The allocation report left the rows order entry reads.
        FetchRequest capped(QStringLiteral("Allocation"));
        capped.setPredicate(Predicate::greaterThan(QStringLiteral("max_computed"), 0));
        QVERIFY(context().count(capped) > 0);
    }

    void reportsOffline()
    {
        const int stored = context().count(FetchRequest(QStringLiteral("Allocation")));
        // A probe still on its way would clear the flag when it succeeds.
        settle();
        app().setOfflineModeAllowed(QStringLiteral("YES"));
        app().setWorkingInOfflineMode(true);
        ReportScreen *allocation = nullptr;
        openReport(1, allocation);
        QVERIFY(allocation);
        QVERIFY(allocation->showsNoCloud());
        // Offline the stored rows are listed and kept.
        QVERIFY(allocation->table()->sectionCount() > 0);
        QCOMPARE(context().count(FetchRequest(QStringLiteral("Allocation"))), stored);
        m_ui.shoot(QStringLiteral("08-allocation-offline"));
        backToTheMenu();
        ReportScreen *team = nullptr;
        openReport(2, team);
        QVERIFY(team);
        QVERIFY(team->showsNoCloud());
        QCOMPARE(team->table()->sectionCount(), 0);
        m_ui.shoot(QStringLiteral("09-team-offline"));
        backToTheMenu();
        m_ui.tap(m_ui.topItem(QStringLiteral("tab1")));
        QTRY_VERIFY_WITH_TIMEOUT(home()->tableHidden(), 5000);
        QVERIFY(m_ui.topItem(QStringLiteral("homeToolbar")));
        m_ui.shoot(QStringLiteral("10-home-offline"));
        app().setWorkingInOfflineMode(false);
    }
};

QTEST_MAIN(tst_reports_e2e)
#include "tst_reports_e2e.moc"
