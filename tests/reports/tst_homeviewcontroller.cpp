// The Home tab's controller on a store and a recorded service: the live fills behind their overlay
// (never a wait), the segment kept over reconnections and the offline switch, the rows always
// drawn in the layout of the view they were fetched for, the visibility rules and the rings
// following every change of the stored orders.
#include "ReportsRig.h"
#include "app/net/OfflineToolbar.h"
#include "platform/ui/TableModel.h"
#include "reports/HomeViewController.h"
#include "reports/ProductCell.h"

#include <QtTest>

// Drives the dashboard's controller against recorded service calls and checks what it would show:
// rows, column titles, overlays, alerts, segment and rings. A test builds a HomeRig, shows the
// screen, answers the waiting call through respond and then reads the drawn rows. No call is
// answered until the test does so, which lets it switch segment or leave the screen while a
// request is still open. Changes of connection and of stored orders reach the screen with a delay,
// so their effects are awaited with QTRY checks. The declarations below let these types travel in
// a QVariant, as the test data columns need.
Q_DECLARE_METATYPE(ServiceResponse)
Q_DECLARE_METATYPE(RecordingPresenter::OverlayEvent)

namespace {

// Zelvex stands before Avarin in the answer, so a sorted table is told from an unsorted one.
// Zelvex has 80 % left and Avarin nothing, which gives the two different battery pictures.
const QByteArray kAllocations =
    R"({"Territories":[{"Name":"North","AvailableOrderItems":[{"ProductId":1},{"ProductId":2}],
  "Allocations":[{"ProductId":2,"ProductName":"Zelvex","AvailableAllocation":8,"PercentageUsed":20,"OrderMax":4},
                 {"ProductId":1,"ProductName":"Avarin","AvailableAllocation":0,"PercentageUsed":100}]}]})";
// One lot, of a product that is also among the allocations: its name alone does not tell which
// view a row belongs to.
const QByteArray kLots = R"([{"ProductName":"Zelvex","LotCode":"ZX-1","QtyAvailable":12}])";

// Adds the screen under test to the launched app and the recorded service of ReportsRig.
struct HomeRig : ReportsRig
{
    // Works with raw pointers to the app and the checker of the base, so it must not outlive them.
    std::unique_ptr<HomeViewController> screen;

    HomeRig()
    {
        HomeViewController::Options options;
        options.checking = checking.get();
        // The function returned by send() captures the rig's address, so the rig has to stay in
        // place as long as the screen may send.
        options.send = send();
        screen = std::make_unique<HomeViewController>(app.get(), options);
        screen->setInterfaceOrientation(Qt::LandscapeOrientation);
    }
    // The screen goes before the app, the checker and the list of calls that it works with.
    ~HomeRig() { screen.reset(); }

    // Runs both halves of an appearance at once, as a finished transition without animation. When
    // online, this starts a request for the allocations.
    void show()
    {
        screen->beginAppearanceTransition(true);
        screen->endAppearanceTransition();
    }
    // Leaves the dashboard the same way. A call still open stays in the list and can be answered
    // afterwards.
    void hide()
    {
        screen->beginAppearanceTransition(false);
        screen->endAppearanceTransition();
    }
    // Whether every drawn row uses the inventory layout (true) or the allocation one (false).
    bool drawnInInventoryLayout(bool inventory) const
    {
        // The lot code label is hidden in the allocation layout and shown in the inventory one, so
        // its flag tells the two apart. A table without rows passes for either layout; check the
        // names as well where that matters.
        for (const TableRow &row : screen->table()->sections().value(0).rows)
            if (row.hidden.value(ProductCell::LotcodeLabel) == inventory)
                return false;
        return true;
    }
    // Header rows are included: a territory's header gives its name in capitals, the header of the
    // lots an empty string.
    QStringList drawnNames() const
    {
        QStringList names;
        for (const TableRow &row : screen->table()->sections().value(0).rows)
            names << row.values.value(ProductCell::NameLabel).toString();
        return names;
    }
};

} // namespace

// Each test function builds a rig of its own, so settings, orders and recorded calls do not carry
// over.
class tst_homeviewcontroller : public QObject
{
    Q_OBJECT
private slots:
    // The fill is told in the table's own place, never by the window's overlay over the tabs.
    void appearingOnlineFillsTheAllocationsInTheTablesPlace()
    {
        HomeRig rig;
        QSignalSpy loading(rig.screen.get(), &HomeViewController::loadingChanged);
        rig.show();
        // The request need not be out yet when show() returns, so it is awaited before the loading
        // state is read.
        QTRY_COMPARE(rig.calls.size(), 1);
        QVERIFY(rig.screen->isFilling());
        QVERIFY(rig.screen->isLoading());
        QCOMPARE(rig.screen->loadingText(), QStringLiteral("Loading Products..."));
        QVERIFY(!rig.overlayTexts().contains(QStringLiteral("Loading Products...")));
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        QVERIFY(!rig.screen->isLoading());
        // One change when the fill starts and one when it ends.
        QCOMPARE(loading.count(), 2);
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
        QVERIFY(rig.drawnInInventoryLayout(false));
        // Row 0 is the header and row 1 Avarin, so Zelvex is row 2.
        const TableRow zelvex = rig.screen->table()->row(0, 2);
        // 20 % used leaves 80 %, which is above the rig's threshold of 30, so the battery is full.
        // Avarin has used 100 % and gets the empty one.
        QCOMPARE(zelvex.values.value(ProductCell::AllocationImg).toString(), QStringLiteral("full_battery"));
        QCOMPARE(zelvex.values.value(ProductCell::MaxOrderLabel).toString(), QStringLiteral("4"));
        QCOMPARE(rig.screen->table()->row(0, 1).values.value(ProductCell::AllocationImg).toString(),
                 QStringLiteral("empty_battery"));
        QCOMPARE(rig.screen->tableHidden(), false);
        QCOMPARE(rig.screen->workingOfflineIcon(), QStringLiteral("icon-online"));
        QVERIFY(rig.screen->failureText().isEmpty());
    }

    // Only an answer without rows is "No Orders Found!"; a failed call says in the dashboard that
    // the service could not be reached, distinct from that empty state.
    void aFillWithoutRowsSaysNoOrders_data()
    {
        QTest::addColumn<ServiceResponse>("response");
        QTest::addColumn<bool>("failed"); // else "No Orders Found!"
        // Status 0 stands for a transport error, 500 for a server that was reached but failed.
        // Both lead to the same text.
        QTest::newRow("no connection") << ReportsRig::noData() << true;
        QTest::newRow("status 500") << ReportsRig::noData(500) << true;
        // This row and the next pass through serviceResponseHandler, as a real body with status
        // 200 would. The last row is made an answer directly, so there the controller itself has
        // to find that no territory is in it.
        QTest::newRow("empty answer") << ReportsRig::responseOf("[]") << false;
        QTest::newRow("null") << ReportsRig::responseOf("null") << false;
        QTest::newRow("no territories") << ReportsRig::answer(R"({"Territories":[]})") << false;
    }
    void aFillWithoutRowsSaysNoOrders()
    {
        QFETCH(ServiceResponse, response);
        QFETCH(bool, failed);
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), response));
        if (failed) {
            QCOMPARE(rig.screen->failureText(),
                     QStringLiteral("Server could not be contacted in this moment. Please try later"));
            // That something does not appear cannot be awaited, so a late overlay gets 600 ms to
            // show up before its absence is checked.
            QTest::qWait(600);
            QVERIFY(!rig.overlayTexts().contains(QStringLiteral("No Orders Found!")));
        } else {
            // The list is checked for being empty first, because last() must not be called on an
            // empty list.
            QTRY_VERIFY(!rig.presenter.overlays().isEmpty()
                        && rig.presenter.overlays().last().event == RecordingPresenter::OverlayEvent::EndSuccess);
            QCOMPARE(rig.overlayTexts().last(), QStringLiteral("No Orders Found!"));
            QVERIFY(rig.screen->failureText().isEmpty());
        }
        // No answer is no ended session: nobody is signed out.
        QVERIFY(rig.presenter.alerts().isEmpty());
    }

    // A failed fill keeps the rows there were and says so above them, until the rep tries again.
    void noAnswerKeepsTheRowsThereWere()
    {
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        rig.hide();
        // Each appearance asks the service again, which gives the second call to fail.
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::noData()));
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
        QVERIFY(!rig.screen->failureText().isEmpty());
        // The failure text is no passing message: it still has to stand after a second and a half.
        QTest::qWait(1500);
        QVERIFY(!rig.screen->failureText().isEmpty());
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
        // The text goes as soon as the new attempt starts, before its answer is there.
        rig.screen->retry();
        QVERIFY(rig.screen->failureText().isEmpty());
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        QVERIFY(rig.screen->failureText().isEmpty());
        QVERIFY(!rig.screen->isLoading());
    }

    // An answer that comes once the rep has left the dashboard changes nothing on it; the next
    // appearance asks afresh.
    void aLateAnswerForADashboardLeftChangesNothing()
    {
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        // Lets whatever the first fill still shows finish, so that the overlays counted below stay
        // the same unless the late answer adds one.
        QTest::qWait(600);
        rig.hide();
        rig.show();
        QTRY_COMPARE(rig.calls.size(), 1);
        // The rep leaves while the second request is still open.
        rig.hide();
        const qsizetype overlays = rig.presenter.overlays().size();
        QSignalSpy table(rig.screen.get(), &HomeViewController::tableChanged);
        // An empty list would normally bring the "No Orders Found!" overlay, so any reaction to
        // this answer would be noticed.
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::responseOf("[]")));
        QTest::qWait(600);
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
        // The signal is counted as well as the names, since a redraw with equal rows would not
        // change the names.
        QCOMPARE(table.count(), 0);
        QCOMPARE(rig.presenter.overlays().size(), overlays);
        QVERIFY(rig.screen->failureText().isEmpty());
        QVERIFY(!rig.screen->isLoading());
        // A new request goes out, so the dropped answer has not left the screen believing that a
        // fill is still running.
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
    }

    // A connectivity update lays the screen out again: the rows change in place (the table is not
    // reset), so the rep's place in the product table stays.
    void connectivityUpdatesKeepTheTableInPlace()
    {
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
        // The spies start after the first fill, so they count only what the layouts below do.
        QSignalSpy reset(rig.screen->table(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(rig.screen->table(), &QAbstractItemModel::dataChanged);
        QSignalSpy connectivity(rig.screen.get(), &HomeViewController::connectivityChanged);
        rig.screen->updateHomeUIWithReachability(true);
        // The update arrives later; without the wait the counts below could be read before the
        // screen was laid out again.
        QTRY_VERIFY(connectivity.count() > 0);
        QCOMPARE(rig.screen->workingOfflineIcon(), QStringLiteral("icon-online"));
        rig.screen->willAnimateRotationToInterfaceOrientation_duration(Qt::PortraitOrientation, 0.3);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 0); // nothing differs, nothing is drawn again
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
        // Rows of another size (the other segment's) are laid out anew.
        rig.screen->segmentSwitch(1);
        QVERIFY(rig.respond(QStringLiteral("Services/GetRepInventoryByRepId"), ReportsRig::answer(kLots)));
        // Three allocation rows give way to two inventory rows, a header and one lot. That is done
        // in exactly one reset.
        QCOMPARE(reset.count(), 1);
    }

    // Rows the screen has built are not built again for a layout, but a new answer of as many rows
    // and a new low-level threshold draw what they change.
    void sameSizedAnswersAndANewThresholdAreDrawn()
    {
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        // Reads the table afresh on each call, so the checks below see the rows as they are then.
        // A missing row gives empty values instead of a crash.
        const auto zelvex = [&rig] { return rig.screen->table()->sections().value(0).rows.value(2).values; };
        QCOMPARE(zelvex().value(ProductCell::NameLabel).toString(), QStringLiteral("Zelvex"));
        QCOMPARE(zelvex().value(ProductCell::AllocationImg).toString(), QStringLiteral("full_battery"));
        // 80 % left is not above a threshold of 85: the battery runs low.
        rig.app->setGlobalLowLevelAllocPercent(QStringLiteral("85"));
        // The rotation makes the screen lay itself out again, with no new answer from the service,
        // so the new picture can only come from the changed setting.
        rig.screen->willAnimateRotationToInterfaceOrientation_duration(Qt::PortraitOrientation, 0.3);
        QCOMPARE(zelvex().value(ProductCell::AllocationImg).toString(), QStringLiteral("low_battery"));
        rig.hide();
        rig.show();
        // A copy, so the shared answer stays as it is for the other tests. Names and number of
        // rows are the same, and only the quantity falls from 8 to 3: a screen that compared just
        // the size would keep the old value.
        QByteArray fewer = kAllocations;
        fewer.replace("\"AvailableAllocation\":8", "\"AvailableAllocation\":3");
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(fewer)));
        QCOMPARE(rig.drawnNames(), QStringList({"NORTH", "Avarin", "Zelvex"}));
        QCOMPARE(zelvex().value(ProductCell::AllocationLabel).toString(), QStringLiteral("3"));
    }

    void theDisbursementSegmentShowsLotsInTheirLayout()
    {
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        // The rig allows disbursements and shows them on the dashboard, and both are needed for
        // the segment.
        QVERIFY(rig.screen->segmentVisible());
        rig.screen->segmentSwitch(1);
        // The app keeps the chosen view as well, and it has to agree with the screen.
        QCOMPARE(rig.app->showingInventoryIndex(), 1u);
        QVERIFY(rig.respond(QStringLiteral("Services/GetRepInventoryByRepId"), ReportsRig::answer(kLots)));
        // Lots belong to no territory, so their header has an empty name.
        QCOMPARE(rig.drawnNames(), QStringList({"", "Zelvex"}));
        QVERIFY(rig.drawnInInventoryLayout(true));
        QCOMPARE(rig.screen->table()->row(0, 1).values.value(ProductCell::LotcodeLabel).toString(),
                 QStringLiteral("ZX-1"));
        // The lots have two columns, the allocations three, as checked at the end of this test.
        QCOMPARE(rig.screen->columnTitles().size(), 2);

        // A reconnection keeps the chosen segment and its rows in their own layout.
        rig.setOnline(false);
        // The table is hidden once the lost connection has taken hold. Going online again before
        // that could pass without testing a reconnection at all.
        QTRY_VERIFY(rig.screen->tableHidden());
        rig.setOnline(true);
        QTRY_VERIFY(!rig.screen->tableHidden());
        QCOMPARE(rig.screen->selectedSegment(), 1);
        QCOMPARE(rig.app->showingInventoryIndex(), 1u);
        QVERIFY(rig.drawnInInventoryLayout(true));

        // Shown again later: the allocations are fetched and drawn in their layout.
        rig.hide();
        rig.show();
        // Each appearance begins with the allocations, whatever was chosen before.
        QCOMPARE(rig.screen->selectedSegment(), 0);
        // The oldest recorded call is taken and its path checked, so this also shows that the
        // reconnection above sent no second request for the lots.
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        QVERIFY(rig.drawnInInventoryLayout(false));
        QCOMPARE(rig.screen->columnTitles().size(), 3);
    }

    void aSegmentChosenDuringAFillIsFetchedAfterIt()
    {
        HomeRig rig;
        rig.show();
        // The first request has to be open before the segment changes, or there would be no
        // running fill to wait for.
        QTRY_COMPARE(rig.calls.size(), 1);
        rig.screen->segmentSwitch(1);
        // No second request while the first one runs.
        QTest::qWait(50);
        // The switch is remembered but not sent yet: only the allocation call is in the list.
        QCOMPARE(rig.calls.size(), 1);
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        // The segment already stands on the lots, yet the rows that came are allocations and are
        // drawn as such.
        QVERIFY(rig.drawnInInventoryLayout(false));
        // Nobody switches again here. The end of the first fill alone sends the request for the
        // lots.
        QVERIFY(rig.respond(QStringLiteral("Services/GetRepInventoryByRepId"), ReportsRig::answer(kLots)));
        QCOMPARE(rig.screen->productsSegment(), 1);
        QVERIFY(rig.drawnInInventoryLayout(true));
    }

    // A segment whose fill brings nothing never shows the other view's rows under its title.
    void aFillWithoutRowsShowsNoneOfTheOtherView_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no lots") << QByteArray("[]");
    }
    void aFillWithoutRowsShowsNoneOfTheOtherView()
    {
        QFETCH(QByteArray, body);
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        rig.screen->segmentSwitch(1);
        // The empty list passes through serviceResponseHandler, as it would from the real service.
        QVERIFY(rig.respond(QStringLiteral("Services/GetRepInventoryByRepId"), ReportsRig::responseOf(body)));
        // The lots came back empty, so a Zelvex here could only be left over from the allocations.
        QVERIFY(!rig.drawnNames().contains(QStringLiteral("Zelvex")));
        QCOMPARE(rig.screen->productsSegment(), 1);
        // The titles change to those of the lots even though there is no row below them.
        QCOMPARE(rig.screen->columnTitles().size(), 2);
        QTRY_VERIFY(rig.overlayTexts().contains(QStringLiteral("No Orders Found!")));
    }

    // The segment was changed while the decision still said online but the answer was offline:
    // back online, the chosen segment's rows are fetched.
    void reconnectingFetchesTheRowsOfTheChosenSegment()
    {
        HomeRig rig;
        rig.show();
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocations)));
        rig.setOnline(false);
        // The segment is switched only after the screen has gone offline, so the switch meets the
        // missing connection.
        QTRY_VERIFY(rig.screen->tableHidden());
        rig.screen->segmentSwitch(1);
        QTRY_COMPARE(rig.presenter.alerts().size(), 1);
        // The alert takes the place of a request; none may be left over to answer the fetch below
        // by mistake.
        QVERIFY(rig.calls.isEmpty());
        rig.setOnline(true);
        QTRY_VERIFY(!rig.screen->tableHidden());
        QCOMPARE(rig.screen->selectedSegment(), 1);
        // The switch made offline is caught up on: coming back online sends the request without
        // another tap.
        QVERIFY(rig.respond(QStringLiteral("Services/GetRepInventoryByRepId"), ReportsRig::answer(kLots)));
        QCOMPARE(rig.drawnNames(), QStringList({"", "Zelvex"}));
        QVERIFY(rig.drawnInInventoryLayout(true));
    }

    void anOfflineSegmentChangeSaysTheInternetIsNeeded()
    {
        HomeRig rig;
        // Offline before the first appearance, so no rows were ever fetched.
        rig.setOnline(false);
        rig.show();
        QTRY_VERIFY(rig.screen->tableHidden());
        QVERIFY(!rig.screen->segmentVisible());
        // The control is hidden, but the controller still has to answer a change with an alert and
        // not with a request.
        rig.screen->segmentSwitch(1);
        QTRY_COMPARE(rig.presenter.alerts().size(), 1);
        QCOMPARE(rig.presenter.alerts().first().title, QStringLiteral("No internet connection"));
        QCOMPARE(rig.presenter.alerts().first().message,
                 QStringLiteral("Internet connection is required to view reporting"));
        // Gives a request that was wrongly started the time to reach the list.
        QTest::qWait(50);
        QVERIFY(rig.calls.isEmpty());
        QVERIFY(!rig.screen->offlineToolbarHidden());
    }

    void segmentVisibility_data()
    {
        QTest::addColumn<QString>("canDisburse");
        QTest::addColumn<QString>("showOnDashboard");
        QTest::addColumn<bool>("visible");
        // Both settings must be "YES"; either one set to "NO" hides the segment.
        QTest::newRow("both") << "YES"
                              << "YES" << true;
        QTest::newRow("not on the dashboard") << "YES"
                                              << "NO" << false;
        QTest::newRow("no disbursements") << "NO"
                                          << "YES" << false;
    }
    void segmentVisibility()
    {
        QFETCH(QString, canDisburse);
        QFETCH(QString, showOnDashboard);
        QFETCH(bool, visible);
        HomeRig rig;
        // Set before the screen appears, because the first layout reads them.
        rig.app->setGlobalClientOptionCanDisburse(canDisburse);
        rig.app->setClientOptionShowDisbProdctsOnDashboard(showOnDashboard);
        rig.show();
        QTRY_COMPARE(rig.calls.size(), 1);
        QCOMPARE(rig.screen->segmentVisible(), visible);
        // The first request is for the allocations whether or not the segment can be seen.
        QCOMPARE(rig.calls.first().call.path, QStringLiteral("Services/GetAllocationByRepId"));
    }

    void offlineControlsNeedTheClientsOfflineMode_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("visible");
        // Only the controls depend on the client's setting. The hidden table and the offline
        // toolbar are expected in both rows.
        QTest::newRow("allowed") << "YES" << true;
        QTest::newRow("not allowed") << "NO" << false;
    }
    void offlineControlsNeedTheClientsOfflineMode()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, visible);
        HomeRig rig;
        rig.app->setOfflineModeAllowed(allowed);
        rig.setOnline(false);
        rig.show();
        QCOMPARE(rig.screen->offlineControlsVisible(), visible);
        QTRY_VERIFY(rig.screen->tableHidden());
        QVERIFY(!rig.screen->offlineToolbarHidden());
    }

    void theOfflineSwitchWorksOffline()
    {
        HomeRig rig;
        rig.app->setOfflineModeAllowed(QStringLiteral("YES"));
        rig.show();
        // The probe of this rig fails, which is offline as well; the switch decides first.
        rig.screen->changeOfflineModeSwitch(true);
        // The app's flag is set within the call, while the screen follows later and has to be
        // awaited.
        QVERIFY(rig.app->workingInOfflineMode());
        QTRY_VERIFY(rig.screen->tableHidden());
        QVERIFY(rig.screen->offlineSwitchOn());
        QCOMPARE(rig.screen->workingOfflineIcon(), QStringLiteral("icon-offline"));
        // Offline by choice hides the segment just as a lost connection does.
        QVERIFY(!rig.screen->segmentVisible());
    }

    void ringsFollowTheStoredOrders()
    {
        HomeRig rig;
        rig.show();
        // Ring 2 counts the shipped orders and ring 3 the cancelled ones.
        QCOMPARE(rig.screen->ringValues().at(2).orders, 0);
        // With no order at all the animation ends at its first step.
        QVERIFY(rig.screen->ringAnimationRunning());
        // The animation runs even with nothing to fill, and it takes one step to find that out and
        // stop.
        rig.screen->decrementSpin();
        QVERIFY(!rig.screen->ringAnimationRunning());
        ManagedObjectPtr order = rig.context().insertObject(QStringLiteral("Order"));
        order->setValue(QStringLiteral("status"), QStringLiteral("Shipped"));
        QVERIFY(rig.context().save());
        // The save is enough: the rings learn of it from the store, without a new appearance or a
        // service answer.
        QTRY_COMPARE(rig.screen->ringValues().at(2).orders, 1);
        QCOMPARE(rig.screen->ringValues().at(2).total_orders, 1);
        QVERIFY(rig.screen->ringAnimationRunning());
        // QTRY_VERIFY evaluates its expression again and again, so each try moves the animation
        // one step and then looks whether the single order is drawn.
        QTRY_VERIFY([&] {
            rig.screen->decrementSpin();
            return rig.screen->ringValues().at(2).percent == 1.0;
        }());
        QVERIFY(!rig.screen->ringAnimationRunning());

        // The order moves from one ring to the other. Counts change at once for both, but the new
        // ring starts at 0 since no step has run after the change.
        order->setValue(QStringLiteral("status"), QStringLiteral("Cancelled"));
        QVERIFY(rig.context().save());
        QTRY_COMPARE(rig.screen->ringValues().at(3).orders, 1);
        QCOMPARE(rig.screen->ringValues().at(2).orders, 0);
        QCOMPARE(rig.screen->ringValues().at(3).percent, 0.0);

        rig.context().deleteObject(order);
        QVERIFY(rig.context().save());
        QTRY_COMPARE(rig.screen->ringValues().at(3).orders, 0);
        // The total falls to 0 as well, so a ring must cope with having nothing to be a share of.
        QCOMPARE(rig.screen->ringValues().at(3).total_orders, 0);
    }

    // The rings fill ring after ring, as one order per step would, and stand within the same time
    // whatever the counts; once they stand nothing moves.
    void ringsFillRingAfterRingInAFixedTime_data()
    {
        QTest::addColumn<int>("inProgress");
        QTest::addColumn<int>("shipped");
        QTest::addColumn<int>("cancelled");
        QTest::newRow("a few") << 3 << 5 << 1;
        // 4700 orders at one per frame of 16 ms would take about 75 seconds, so this row passes
        // only if the steps grow with the counts.
        QTest::newRow("a busy rep") << 1500 << 2500 << 700;
    }

    void ringsFillRingAfterRingInAFixedTime()
    {
        QFETCH(int, inProgress);
        QFETCH(int, shipped);
        QFETCH(int, cancelled);
        HomeRig rig;
        const QList<std::pair<const char *, int>> stored{
            {"New", inProgress}, {"Shipped", shipped}, {"Cancelled", cancelled}};
        // The orders are inserted straight into the store and saved once, before the screen
        // appears.
        for (const auto &[status, n] : stored)
            for (int i = 0; i < n; ++i)
                rig.context()
                    .insertObject(QStringLiteral("Order"))
                    ->setValue(QStringLiteral("status"), QString::fromLatin1(status));
        QVERIFY(rig.context().save());
        rig.show();
        QTRY_COMPARE(rig.screen->ringValues().at(2).orders, shipped);
        // Timing starts when the counts are in, so loading thousands of orders is not charged to
        // the animation.
        QElapsedTimer clock;
        clock.start();
        // The state before the first frame, against which each frame is compared.
        QList<HomeRings::Ring> last = rig.screen->ringValues();
        int frames = 0;
        // Frames as the window draws them.
        while (rig.screen->ringAnimationRunning() && clock.elapsed() < 5000) {
            QTest::qWait(16);
            rig.screen->decrementSpin();
            ++frames;
            const QList<HomeRings::Ring> now = rig.screen->ringValues();
            for (int k = 0; k < now.size(); ++k) {
                // A ring never runs backwards and never passes its own count, however large the
                // step.
                QVERIFY(now[k].percent >= last[k].percent);
                QVERIFY(now[k].percent <= now[k].completed);
                // A ring moves only once every ring before it is full.
                if (now[k].percent > last[k].percent)
                    for (int before = 0; before < k; ++before)
                        QCOMPARE(now[before].percent, now[before].completed);
            }
            last = now;
        }
        QVERIFY(!rig.screen->ringAnimationRunning());
        // The 400 ms on top allow for late timers and the last frame; the fill itself has to keep
        // to kFillMs.
        QVERIFY2(clock.elapsed() <= HomeRings::kFillMs + 400, qPrintable(QString::number(clock.elapsed())));
        // The second ring has no orders in this test. It counts as full from the start and must
        // not hold up the rings after it.
        const QList<int> counts{inProgress, 0, shipped, cancelled};
        for (int k = 0; k < 4; ++k)
            QCOMPARE(rig.screen->ringValues().at(k).percent, double(counts[k]));
        // Rules out a fill that jumps to the end in a single frame.
        QVERIFY(frames > 1);
        // Standing: another frame changes nothing.
        QSignalSpy changed(rig.screen.get(), &HomeViewController::ringsChanged);
        rig.screen->decrementSpin();
        QCOMPARE(changed.count(), 0);
    }

    void ringsArePlacedAndAddedByOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QList<int>>("order");
        // The numbers count the rings from 1, while ringValues() counts from 0.
        QTest::newRow("landscape") << int(Qt::LandscapeOrientation) << QList<int>{1, 2, 3, 4};
        QTest::newRow("portrait") << int(Qt::PortraitOrientation) << QList<int>{4, 3, 2, 1};
    }
    void ringsArePlacedAndAddedByOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QList<int>, order);
        HomeRig rig;
        rig.show();
        // The positions are worked out from the header's size, so it has to be known before the
        // rotation lays the rings out.
        rig.screen->setHeaderSize(1000, 200);
        rig.screen->willAnimateRotationToInterfaceOrientation_duration(orientation, 0.3);
        QCOMPARE(rig.screen->ringOrder(), order);
        // The rings stand at fifths of the width: 1000 / 5 = 200 for the first and 4 * 200 = 800
        // for the last. Both orientations give the same places, and only the order of adding is
        // reversed.
        QCOMPARE(rig.screen->ringValues().at(0).x_position, 200);
        QCOMPARE(rig.screen->ringValues().at(3).x_position, 800);
        QCOMPARE(rig.screen->ringValues().at(3).y_position, 100);
    }
};

// The controller is tested through its values and models alone, so no window or display is needed.
QTEST_GUILESS_MAIN(tst_homeviewcontroller)
#include "tst_homeviewcontroller.moc"
