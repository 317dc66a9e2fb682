// The Home and Reports tabs in the real window, made by the application's own composition, on the
// reference service's demo data: after a sign-in and a sync the dashboard shows the rings of the
// stored orders and the live allocation table, a new stored order moves its ring, the
// disbursement segment shows the rep's lots, and every report opens from the menu online and
// offline. Pictures go to <build>/screenshots/reports/ (the French build pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "browse/OrderStatusGroups.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"
#include "reports/HomeViewController.h"
#include "reports/NvMenuViewController.h"
#include "reports/ReportScreens.h"
#include "reports/ReportsViewTag.h"
#include "shell/Application.h"
#include "tests/support/AppSession.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/FingerReach.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

// The UI thread's responsiveness while something runs: a 5 ms timer and the gaps between its
// ticks (the way the sync benchmark measures them).
class TickProbe
{
public:
    TickProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs()
    {
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// An orders-by-facility answer of that many order lines.
QByteArray facilityLines(int count)
{
    QJsonArray lines;
    for (int i = 0; i < count; ++i)
        lines.append(QJsonObject{{"DateCreated", QStringLiteral("2026-%1-%2T10:00:00")
                                                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                                 {"Reference", 100000 + i},
                                 {"Territory", "Toronto Central"},
                                 {"ProdCode", QStringLiteral("P-%1").arg(i % 40)},
                                 {"ProdName", QStringLiteral("Product %1").arg(i % 40)},
                                 {"ProdDesc", "Tablets 10 mg, box of 30"},
                                 {"QuantityOrdered", 1 + i % 9},
                                 {"ShipName", QStringLiteral("Dr. Rep %1").arg(i % 300)},
                                 {"FinderID", QStringLiteral("F%1").arg(i)},
                                 {"Status", "Shipped"},
                                 {"DetailsAddressLine1", QStringLiteral("%1 Queen Street West").arg(i)},
                                 {"DetailsAddressLine2", "Suite 200"},
                                 {"DetailsAddressLine3", ""},
                                 {"DetailsCity", "Toronto"},
                                 {"DetailsProvince", "ON"},
                                 {"DetailsPostalcode", "M5H 2N2"},
                                 {"DetailsFacilityName", QStringLiteral("Clinic %1").arg(i % 250)}});
    return QJsonDocument(lines).toJson(QJsonDocument::Compact);
}

} // namespace

Q_DECLARE_METATYPE(refservice::Fault)

class tst_reports_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    const testsupport::WindowDriver &m_ui = m_session.ui();

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    HomeViewController *home() const { return m_session.tabScreen<HomeViewController>(TabTag::Home); }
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
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Reports)));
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
        QVERIFY(m_session.installTranslation());
        QVERIFY(m_session.startService());
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/reports"), m_session.language()));
    }

    // A failed step leaves no fault behind and no report over the menu.
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        m_session.server()->clearFaults();
        if (qobject_cast<ReportScreen *>(tabs()->visibleViewController()) && m_ui.topItem("reportsMenuButton"))
            m_ui.tap(m_ui.topItem(QStringLiteral("reportsMenuButton")));
        QTest::qWait(500);
        m_ui.closeAlerts();
    }

    void cleanupTestCase() { m_session.stop(); }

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
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Home)));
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
        // Each ring is drawn inside its own item: its arc in its colour where it has orders, its
        // track everywhere.
        {
            testsupport::DrawnPixels drawn(m_ui.window());
            for (int k = 1; k <= 4; ++k) {
                const QRect area = drawn.areaOf(ring(k));
                QVERIFY2(!area.isEmpty(), qPrintable(QStringLiteral("ring %1 is off the window").arg(k)));
                const QColor arc = ringValue(k, "color").value<QColor>();
                if (storedInGroup(k) > 0)
                    QVERIFY2(drawn.share(area, arc) > 0.02,
                             qPrintable(QStringLiteral("ring %1: %2").arg(k).arg(drawn.describe(ring(k)))));
                QVERIFY2(drawn.share(area, QColor::fromRgbF(0.93f, 0.96f, 0.92f)) > 0.02 || storedInGroup(k) == total,
                         qPrintable(QStringLiteral("ring %1 has no track: %2").arg(k).arg(drawn.describe(ring(k)))));
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(home()->table()->count() > 1, 10000);
        QCOMPARE(home()->productsSegment(), 0);
        const QString firstProduct = home()->table()->row(0, 1).values.value(ReportsViewTag::NameLabel).toString();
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
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Reports)));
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

    // The live table's fill that fails says so in the dashboard, above the rows it had, and it
    // stays until the rep tries again.
    void homeSaysWhenTheServiceFails()
    {
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Orders)));
        settle();
        const int rows = home()->table()->count();
        QVERIFY(rows > 0);
        const QString failed =
            QCoreApplication::translate("SharedUi", "Server could not be contacted in this moment. Please try later");
        m_session.server()->setFault(QStringLiteral("Services/GetAllocationByRepId"),
                                     refservice::Fault::withStatus(500));
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Home)));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("reportFailure")), 20000);
        QVERIFY(m_ui.drawn(failed));
        QTest::qWait(2500);
        QVERIFY(m_ui.drawn(failed));
        QCOMPARE(home()->table()->count(), rows);
        QVERIFY(m_ui.topItem(QStringLiteral("homeProductTable")));
        QVERIFY(!m_ui.drawn(QCoreApplication::translate("SharedUi", "No Orders Found!")));
        m_ui.shoot(QStringLiteral("02-home-failed"));
        m_session.server()->clearFaults();
        QQuickItem *retry = m_ui.topItem(QStringLiteral("retryButton"));
        testsupport::FingerReach reach(m_ui.window());
        QString why;
        QVERIFY2(retry && reach.reaches(retry, &why), qPrintable(why));
        m_ui.tap(retry);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui.topItem(QStringLiteral("reportFailure")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isLoading(), 20000);
        QCOMPARE(home()->table()->count(), rows);
        settle();
    }

    // A slow table leaves every tab answering: its loading shows in the table's place, never over
    // the tab bar, and its answer, come after the rep has left, changes nothing on the dashboard.
    void everyTabAnswersWhileHomeLoads()
    {
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Orders)));
        settle();
        const int rows = home()->table()->count();
        QVERIFY(rows > 0);
        refservice::Fault slowEmpty = refservice::Fault::answering(R"({"Territories":[]})");
        slowEmpty.delayMs = 5000;
        m_session.server()->setFault(QStringLiteral("Services/GetAllocationByRepId"), slowEmpty);
        QStringList endings;
        QMetaObject::Connection watch = connect(&presenter(), &QmlPresenter::progressChanged, this, [&] {
            if (!presenter().progressEnding().isEmpty())
                endings.append(presenter().progressStatus());
        });
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Home)));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("homeLoading")), 5000);
        QVERIFY(m_ui.drawn(QCoreApplication::translate("HomeViewController", "Loading Products...")));
        // (The network check's own overlay may come and go first.)
        QTRY_VERIFY(!presenter().progressVisible());
        QVERIFY(home()->isLoading());
        m_ui.shoot(QStringLiteral("03-home-loading"));
        QElapsedTimer away;
        away.start();
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Orders)));
        QTRY_VERIFY(tabs()->itemAt(tabs()->selectedIndex()) == tabs()->itemWithTag(TabTag::Orders));
        QVERIFY2(away.elapsed() < 3000, qPrintable(QString::number(away.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isLoading(), 15000);
        m_session.server()->clearFaults();
        QTest::qWait(800);
        disconnect(watch);
        QCOMPARE(home()->table()->count(), rows);
        QVERIFY2(!endings.contains(QCoreApplication::translate("SharedUi", "No Orders Found!")),
                 qPrintable(endings.join(QLatin1String(" / "))));
        // Back on the dashboard, it asks afresh.
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Home)));
        QTRY_VERIFY_WITH_TIMEOUT(!home()->isLoading(), 20000);
        settle();
        QCOMPARE(home()->table()->count(), rows);
    }

    // On a bad day every report says what happened: a failed call says in the report that the
    // service could not be reached, never "No Records Found!", and it stays there, apart from the
    // empty state, until the rep tries again; an empty answer says "No Records Found!". A slow
    // answer keeps the screen saying it loads, with the way back to the menu in reach.
    void reportsSayWhatHappened_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<refservice::Fault>("fault");
        QTest::addColumn<bool>("failure"); // else the overlay's ending "No Records Found!"
        refservice::Fault cut;
        cut.truncate = true;
        refservice::Fault slowEmpty = refservice::Fault::answering("[]");
        slowEmpty.delayMs = 2500;
        const QString usage = QStringLiteral("Services/GetUsageReportData");
        const QString team = QStringLiteral("Services/GetTeamReport");
        const QString allocation = QStringLiteral("Services/GetAllocationByRepId");
        const QString lines = QStringLiteral("Services/OrderDetailsByProductReport");
        QTest::newRow("usage, status 500") << 0 << usage << refservice::Fault::withStatus(500) << true;
        QTest::newRow("usage, a drop") << 0 << usage << refservice::Fault::dropped() << true;
        QTest::newRow("usage, a slow empty answer") << 0 << usage << slowEmpty << false;
        QTest::newRow("allocation, status 500") << 1 << allocation << refservice::Fault::withStatus(500) << true;
        QTest::newRow("team, a cut answer") << 2 << team << cut << true;
        QTest::newRow("team, no records") << 2 << team << refservice::Fault::answering("[]") << false;
        QTest::newRow("facility, products fail") << 3 << allocation << refservice::Fault::dropped() << true;
        QTest::newRow("facility, lines fail") << 3 << lines << refservice::Fault::withStatus(500) << true;
        QTest::newRow("facility, no lines") << 3 << lines << refservice::Fault::answering("[]") << false;
    }
    void reportsSayWhatHappened()
    {
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(refservice::Fault, fault);
        QFETCH(bool, failure);
        const QString failed =
            QCoreApplication::translate("SharedUi", "Server could not be contacted in this moment. Please try later");
        const QString none = QCoreApplication::translate("SharedUi", "No Records Found!");
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Reports)));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("menuRow%1").arg(row)), 5000);
        settle();
        m_session.server()->setFault(path, fault);
        QList<QPair<QString, QString>> endings;
        QMetaObject::Connection watch = connect(&presenter(), &QmlPresenter::progressChanged, this, [&] {
            if (!presenter().progressEnding().isEmpty())
                endings.append({presenter().progressEnding(), presenter().progressStatus()});
        });
        m_ui.tap(m_ui.topItem(QStringLiteral("menuRow%1").arg(row)));
        ReportScreen *report = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((report = qobject_cast<ReportScreen *>(tabs()->visibleViewController())), 5000);
        if (fault.delayMs > 0) {
            // Waiting: said in the screen, no modal overlay over the way back.
            QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("reportLoading")), 5000);
            // (The network check's own overlay may come and go first.)
            QTRY_VERIFY(!presenter().progressVisible());
            QVERIFY(report->isLoading());
            QVERIFY(m_ui.topItem(QStringLiteral("reportsMenuButton")));
            m_ui.shoot(QStringLiteral("11-loading-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!report->isLoading(), 70000);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-').remove(',');
        if (!failure) {
            QTRY_VERIFY(!endings.isEmpty());
            disconnect(watch);
            m_session.server()->clearFaults();
            QCOMPARE(endings.last().first, QStringLiteral("success"));
            QCOMPARE(endings.last().second, none);
            QVERIFY(!m_ui.topItem(QStringLiteral("reportFailure")));
        } else {
            // Told in the report itself, and still there well after any overlay would have gone.
            QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("reportFailure")), 5000);
            QVERIFY(m_ui.drawn(failed));
            QTest::qWait(2500);
            QVERIFY(m_ui.topItem(QStringLiteral("reportFailure")));
            QVERIFY(m_ui.drawn(failed));
            QVERIFY(!presenter().progressVisible());
            m_ui.shoot(QStringLiteral("12-failed-") + tag);
            disconnect(watch);
            for (const auto &[kind, said] : std::as_const(endings))
                QVERIFY2(said != none, qPrintable(said));
            // The service is back: a finger on "Try Again" asks once more, and the failure goes.
            m_session.server()->clearFaults();
            QQuickItem *retry = m_ui.topItem(QStringLiteral("retryButton"));
            testsupport::FingerReach reach(m_ui.window());
            QString why;
            QVERIFY2(retry && reach.reaches(retry, &why), qPrintable(why));
            QVERIFY(m_ui.drawn(QCoreApplication::translate("ReportScreen", "Try Again")));
            m_ui.tap(retry);
            QTRY_VERIFY_WITH_TIMEOUT(!m_ui.topItem(QStringLiteral("reportFailure")), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!report->isLoading(), 20000);
            settle();
            QVERIFY(!m_ui.topItem(QStringLiteral("reportFailure")));
        }
        QVERIFY(m_ui.topItem(QStringLiteral("reportLoading")) == nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        settle();
        backToTheMenu();
    }

    // The way back to the menu answers a touch while a report waits for a slow answer.
    void theWayBackWorksWhileAReportLoads()
    {
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Reports)));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("menuRow2")), 5000);
        settle();
        refservice::Fault slow = refservice::Fault::answering("[]");
        slow.delayMs = 2500;
        m_session.server()->setFault(QStringLiteral("Services/GetTeamReport"), slow);
        m_ui.tap(m_ui.topItem(QStringLiteral("menuRow2")));
        // The report may be let go once the rep has left it: held by a guard, never read after.
        QPointer<ReportScreen> report;
        QTRY_VERIFY_WITH_TIMEOUT((report = qobject_cast<ReportScreen *>(tabs()->visibleViewController())), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("reportLoading")), 5000);
        QTRY_VERIFY(!presenter().progressVisible());
        QVERIFY(report->isLoading());
        QElapsedTimer back;
        back.start();
        m_ui.tap(m_ui.topItem(QStringLiteral("reportsMenuButton")));
        QTRY_VERIFY(qobject_cast<NvMenuViewController *>(tabs()->visibleViewController()));
        QTRY_VERIFY(qobject_cast<NvMenuViewController *>(tabs()->visibleViewController())->menuRevealed());
        QVERIFY2(back.elapsed() < 1500, qPrintable(QString::number(back.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(!report || !report->isLoading(), 10000);
        m_session.server()->clearFaults();
        settle();
    }

    // Every report opens without holding the window: the longest gap of the UI thread from the
    // touch on the menu until its rows are drawn, and while its grid scrolls to the end.
    void reportsOpenWithoutFreezing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("facilityLines"); // 0: the demo's answer
        QTest::newRow("usage") << 0 << 0;
        QTest::newRow("allocation") << 1 << 0;
        QTest::newRow("team") << 2 << 0;
        QTest::newRow("facility") << 3 << 0;
        QTest::newRow("facility, 1000 lines") << 3 << 1000;
    }
    void reportsOpenWithoutFreezing()
    {
        QFETCH(int, row);
        QFETCH(int, facilityLines);
        if (facilityLines > 0)
            m_session.server()->setFault(QStringLiteral("Services/OrderDetailsByProductReport"),
                                         refservice::Fault::answering(::facilityLines(facilityLines)));
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Reports)));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("menuRow%1").arg(row)), 5000);
        settle();
        double opening = 0;
        double scrolling = 0;
        ReportScreen *report = nullptr;
        {
            TickProbe probe;
            m_ui.tap(m_ui.topItem(QStringLiteral("menuRow%1").arg(row)));
            QTRY_VERIFY_WITH_TIMEOUT((report = qobject_cast<ReportScreen *>(tabs()->visibleViewController())), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!report->isLoading(), 20000);
            QTRY_VERIFY(m_ui.drawn(report->title()));
            QTest::qWait(300);
            opening = probe.longestMs();
        }
        auto *facility = qobject_cast<myFacilityViewController *>(report);
        if (facility) {
            if (facilityLines > 0)
                QCOMPARE(facility->gridRows().size(), facilityLines);
            QQuickItem *grid = m_ui.topItem(QStringLiteral("facilityGrid"));
            QVERIFY(grid);
            TickProbe probe;
            const qreal end = grid->property("contentHeight").toReal() - grid->height();
            for (int step = 1; step <= 20; ++step) {
                grid->setProperty("contentY", end * step / 20);
                grid->setProperty("contentX", grid->property("contentWidth").toReal() * step / 40);
                QTest::qWait(20);
            }
            // Back at the left: the last record is drawn, and the pinned column beside it.
            grid->setProperty("contentX", 0);
            QTRY_VERIFY(m_ui.drawn(facility->gridRows().last().toStringList().at(3)));
            QVERIFY(m_ui.drawn(facility->gridRows().last().toStringList().at(0).trimmed()));
            scrolling = probe.longestMs();
            grid->setProperty("contentY", 0);
            grid->setProperty("contentX", 0);
        }
        m_session.server()->clearFaults();
        qInfo("%s: longest UI-thread gap %.1f ms opening, %.1f ms scrolling", QTest::currentDataTag(), opening,
              scrolling);
        // The window never freezes: a touch on the way back is taken at once.
        QVERIFY2(opening < 100, qPrintable(QString::number(opening)));
        QVERIFY2(scrolling < 100, qPrintable(QString::number(scrolling)));
        settle();
        backToTheMenu();
    }

    void reportsOffline()
    {
        const int stored = context().count(FetchRequest(QStringLiteral("Allocation")));
        // A probe still on its way would clear the flag when it succeeds.
        settle();
        app().setOfflineModeAllowed(QStringLiteral("YES"));
        app().setWorkingInOfflineMode(true);
        // Offline the allocation report lists the stored rows, and no alert says otherwise.
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Reports)));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("menuRow1")), 5000);
        settle();
        m_ui.tap(m_ui.topItem(QStringLiteral("menuRow1")));
        ReportScreen *allocation = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((allocation = qobject_cast<ReportScreen *>(tabs()->visibleViewController())), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!allocation->isLoading(), 20000);
        QTest::qWait(600);
        QCOMPARE(m_session.openAlertTitles(), QStringList());
        QVERIFY(!m_ui.drawn(QCoreApplication::translate("NvMenuViewController", "No internet connection")));
        QVERIFY(!m_ui.drawn(QCoreApplication::translate("SharedUi", "No Records Found!")));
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
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Home)));
        QTRY_VERIFY_WITH_TIMEOUT(home()->tableHidden(), 5000);
        QVERIFY(m_ui.topItem(QStringLiteral("homeToolbar")));
        m_ui.shoot(QStringLiteral("10-home-offline"));
        app().setWorkingInOfflineMode(false);
    }
};

QTEST_MAIN(tst_reports_e2e)
#include "tst_reports_e2e.moc"
