// The reports menu and the four reports on a store and a recorded service: the menu's rows and
// transitions, the territory allocation report's refresh (replacing the stored rows only after a
// valid answer, with the fields order entry reads) and its rows online and offline, the usage and
// team sections and sorts, and the facility grid's columns, request and sort.
#include "ReportsRig.h"
#include "app/NotificationCenter.h"
#include "orderentry/AllocationRefresh.h"
#include "orderentry/Staging.h"
#include "orderentry/screen/QuantityEntry.h"
#include "platform/ui/TableModel.h"
#include "reports/NvMenuViewController.h"
#include "reports/ReportScreens.h"
#include "reports/ReportsViewTag.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Runs the reports menu and the report screens against a rig that stands in for the store, the
// connectivity, the presenter and the service. Making a screen loads its view, which starts its
// request; the test then answers that request by path through respond() and reads the table, the
// overlay texts, the alerts or the stored rows. Stored rows and the offline state therefore have
// to be in place before the screen is made. The screen is handed raw pointers from the rig, so the
// rig is declared first and destroyed last.
template<typename Screen> std::unique_ptr<Screen> makeScreen(ReportsRig &rig)
{
    ReportScreen::Options options;
    options.checking = rig.checking.get();
    options.send = rig.send();
    auto screen = std::make_unique<Screen>(rig.app.get(), options);
    screen->loadViewIfNeeded();
    return screen;
}

// The tags of an allocation row's column and of the header's.
int allocation(int column)
{
    // A tag is a base plus the column number, so a row cell and the heading of the same column
    // differ only in their base.
    return ReportsViewTag::AllocationRowBase + column;
}
int allocationHeader(int column)
{
    return ReportsViewTag::AllocationHeaderBase + column;
}

// Per section: its title, then per row the values of the given tags joined by "|".
QStringList describe(const TableModel &table, const QList<int> &tags)
{
    QStringList out;
    for (const TableSection &section : table.sections()) {
        // The "# " prefix keeps titles apart from rows in the flat list; a section without a title
        // comes out as "# " alone.
        out << QStringLiteral("# ") + section.title;
        for (const TableRow &row : section.rows) {
            // A row of height zero takes no space on screen, so it is left out and the expected
            // lists hold only what the rep can see.
            if (row.height == 0)
                continue;
            QStringList values;
            // A tag the row has no value for gives an empty text, not a shorter line. A row with
            // none of six tags therefore reads "|||||", five separators between six blanks.
            for (int tag : tags)
                values << row.values.value(tag).toString();
            out << values.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The answer is shaped to show ordering and filtering. Territory "Beta" comes before "Able", and
// "zeta" before "Alpha" inside it, so a sort shows at once. Product 8 is absent from
// AvailableOrderItems, which leaves three of the four allocations. Alpha has used 13 of 10, and
// only zeta carries HasAvailableInventory.
const QByteArray kAllocationAnswer = R"({"Territories":[
 {"Name":"B","AvailableOrderItems":[{"ProductId":1},{"ProductId":2}],"Allocations":[
  {"TerritoryId":"T2","EntityName":"Beta","ProductId":2,"ProductName":"zeta","Max":40,"TotalMax":40,"QuantityUsed":10,
   "PercentageUsed":25,"OrderMax":5,"AvailableAllocation":30,"AvailableInventory":2,"LowLevelQuantity":3,
   "HasAvailableInventory":true},
  {"TerritoryId":"T2","EntityName":"Beta","ProductId":1,"ProductName":"Alpha","Max":10,"TotalMax":10,"QuantityUsed":13,
   "PercentageUsed":130,"OrderMax":-1,"AvailableAllocation":-3,"AvailableInventory":0}]},
 {"Name":"A","AvailableOrderItems":[{"ProductId":3}],"Allocations":[
  {"TerritoryId":"T1","EntityName":"Able","ProductId":3,"ProductName":"Mid","Max":5,"TotalMax":5,"QuantityUsed":0,
   "PercentageUsed":0,"AvailableAllocation":5,"AvailableInventory":9},
  {"TerritoryId":"T1","EntityName":"Able","ProductId":8,"ProductName":"Not offered"}]}]})";

// Every stored Allocation row as "attribute=value" texts, by product.
QMap<QString, QStringList> storedAllocations(ManagedObjectContext &context)
{
    // These are the attributes compared between the two refreshes; one missing from this list can
    // differ without failing the test. Values are compared as text, so an unset attribute and an
    // empty one look alike.
    static const QStringList attributes{
        "territoryid",  "territoryname",    "productid",       "productname",          "productdescription",
        "max_computed", "avail_allocation", "avail_inventory", "lowlevelquantity",     "ordermax",
        "totalmax",     "quantity_used",    "percentage_used", "hasavailableinventory"};
    // The map is sorted by product id, which makes the comparison independent of the order in
    // which rows are fetched. Two rows with the same id would leave one entry.
    QMap<QString, QStringList> rows;
    for (const ManagedObjectPtr &a : context.fetch(FetchRequest(QStringLiteral("Allocation")))) {
        QStringList values;
        for (const QString &attribute : attributes)
            values << attribute + QLatin1Char('=') + a->value(attribute).toString();
        rows.insert(a->value(QStringLiteral("productid")).toString(), values);
    }
    return rows;
}

void addAllocation(ManagedObjectContext &context, const QString &territory, const QString &product)
{
    ManagedObjectPtr row = context.insertObject(QStringLiteral("Allocation"));
    // A null territory leaves the attribute unset, which is how a row without a territory is made.
    // Nothing is saved here: the caller saves once its rows are all in.
    if (!territory.isNull())
        row->setValue(QStringLiteral("territoryname"), territory);
    row->setValue(QStringLiteral("productname"), product);
}

} // namespace

class tst_reports : public QObject
{
    Q_OBJECT
private slots:
    // ---- menu

    void menuRows()
    {
        ReportsRig rig;
        NvMenuViewController::Options options;
        options.checking = rig.checking.get();
        NvMenuViewController menu(rig.app.get(), options);
        menu.loadViewIfNeeded();
        // The leading "# " is the menu's single section, which has no title; the four rows follow
        // in display order.
        QCOMPARE(describe(*menu.table(), {NvMenuViewController::TitleLabel, NvMenuViewController::ImageView}),
                 QStringList({"# ", "My Usage|my_usage.png", "Territory Allocation|my_allocations.png",
                              "My Team|my_team.png", "Orders by Facility|facility_icon.png"}));
        QCOMPARE(menu.table()->row(0, 3).cellIdentifier, QStringLiteral("_myfacility"));
        QCOMPARE(menu.table()->row(0, 0).height, 106.0);
        QCOMPARE(menu.table()->sections().first().headerHeight, 65.0);
    }

    // Three combinations of connectivity and report. Online, the team report posts a notification
    // and shows no alert. Offline, the allocation report still posts, while the team report posts
    // nothing and raises the alert instead.
    void choosingAReport_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("refreshPosted");
        QTest::addColumn<bool>("told"); // "No internet connection"
        QTest::newRow("online") << true << 2 << true << false;
        // Offline the allocation report lists the stored rows: no alert says otherwise.
        QTest::newRow("offline, allocation") << false << 1 << true << false;
        QTest::newRow("offline, team") << false << 2 << false << true;
    }
    void choosingAReport()
    {
        QFETCH(bool, online);
        QFETCH(int, row);
        QFETCH(bool, refreshPosted);
        QFETCH(bool, told);
        ReportsRig rig;
        rig.setOnline(online);
        NvMenuViewController::Options options;
        options.checking = rig.checking.get();
        NvMenuViewController menu(rig.app.get(), options);
        menu.loadViewIfNeeded();
        // The spy is attached after the view has loaded, so it counts only what the choice itself
        // posts.
        QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);
        // activate() takes one running index over the table, so section and row are converted
        // first.
        menu.table()->activate(menu.table()->flatIndex(0, row));
        // The report opens whatever the connectivity; it meets the offline state itself.
        QCOMPARE(rig.presenter.segues().size(), 1);
        QCOMPARE(rig.presenter.segues().first().identifier, NvMenuViewController::cellIdentifiers().at(row));
        // Two of the checks below may expect zero. Without letting the event loop run they would
        // pass before a late alert or notification had its chance to appear.
        QTest::qWait(50);
        QCOMPARE(rig.presenter.alerts().size(), told ? 1 : 0);
        if (told)
            QCOMPARE(rig.presenter.alerts().first().title, QStringLiteral("No internet connection"));
        QCOMPARE(posted.size(), refreshPosted ? 1 : 0);
    }

    // The sliding menu: its placeholder is the top view while no report is chosen, and sends the
    // rep back to the menu each time it is about to appear.
    void placeholderRevealsTheMenu()
    {
        ReportsRig rig;
        NvMenuViewController::Options options;
        options.checking = rig.checking.get();
        NvMenuViewController menu(rig.app.get(), options);
        // Checked before the first appearance, so that the reveal seen later can only come from
        // the transition.
        QVERIFY(!menu.menuRevealed());
        // An appearance takes both calls, begin and end; the placeholder is expected to follow its
        // menu through them and to count as appeared only afterwards.
        menu.beginAppearanceTransition(true);
        menu.endAppearanceTransition();
        QCOMPARE(menu.topView()->lbl_selectReport(), QStringLiteral("SELECT REPORT"));
        QCOMPARE(menu.topView()->appearance(), ViewController::Appearance::Appeared);
        QVERIFY(menu.menuRevealed());
        // A chosen report covers the menu; back at the menu, the placeholder reveals it again.
        menu.tableView_didSelectRowAtIndexPath(0, 2);
        QVERIFY(!menu.menuRevealed());
        // The menu leaves the screen and takes the placeholder with it. Without this step the next
        // appearance would not be a new one, and there would be nothing to reveal the menu again.
        menu.beginAppearanceTransition(false);
        menu.endAppearanceTransition();
        QCOMPARE(menu.topView()->appearance(), ViewController::Appearance::Disappeared);
        menu.beginAppearanceTransition(true);
        menu.endAppearanceTransition();
        QVERIFY(menu.menuRevealed());
    }

    void aReachabilityChangeEndsTheWorkingOfflineMode()
    {
        ReportsRig rig;
        NvMenuViewController::Options options;
        options.checking = rig.checking.get();
        NvMenuViewController menu(rig.app.get(), options);
        menu.loadViewIfNeeded();
        rig.app->setOfflineModeAllowed(QStringLiteral("YES"));
        rig.app->setWorkingInOfflineMode(true);
        // Losing the connection counts as a change too: the mode ends here although the rig has
        // just gone offline. The flag is checked at once, while the toolbar is given time to show
        // up.
        rig.setOnline(false);
        QVERIFY(!rig.app->workingInOfflineMode());
        QTRY_VERIFY(!menu.offlineToolbarHidden());
    }

    // ---- territory allocation

    void allocationReportRefreshesAndLists()
    {
        ReportsRig rig;
        auto screen = makeScreen<myAllocationViewController>(rig);
        // The screen says what it waits for, in itself: no modal overlay keeps the rep from the menu.
        QCOMPARE(screen->shownLoadingText(), QStringLiteral("Updating allocation, please wait"));
        // The request stays unanswered until respond() below, which is what makes the waiting
        // state visible to these checks.
        QVERIFY(screen->isLoading());
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocationAnswer)));
        QVERIFY(!screen->isLoading());
        // Four allocations came in and three are stored: product 8 is not among the items its
        // territory offers.
        QCOMPARE(rig.allocationRows(), 3);
        // Sections keep the order of the answer, while products are sorted by name without regard
        // to case. The "|||||" line is the heading row, whose texts sit under the header tags.
        // Alpha shows 13 used and 130 percent, but its total and remaining cells stay blank
        // although the store keeps 10 and -3. The last column reads "NO" for Alpha's stock of 0
        // and "YES" for Mid's stock of 9, which has no flag.
        QCOMPARE(describe(*screen->table(),
                          {allocation(ReportsViewTag::ProductColumn), allocation(ReportsViewTag::TotalColumn),
                           allocation(ReportsViewTag::UsedColumn), allocation(ReportsViewTag::RemainingColumn),
                           allocation(ReportsViewTag::PercentageColumn), allocation(ReportsViewTag::StockColumn)}),
                 QStringList({"# BETA", "|||||", "Alpha||13||130|NO", "zeta|40|10|30|25|YES", "# ABLE", "|||||",
                              "Mid|5|0|5|0|YES"}));
        QCOMPARE(screen->table()->row(0, 0).values.value(allocationHeader(ReportsViewTag::ProductColumn)).toString(),
                 QStringLiteral("Product"));
        QCOMPARE(screen->table()->row(0, 0).values.value(allocationHeader(ReportsViewTag::PercentageColumn)).toString(),
                 QStringLiteral("% Used"));
        // The section keys keep the spelling of the answer; only the displayed titles are
        // upper-cased.
        QCOMPARE(screen->arraySectionCount(), QStringList({"Beta", "Able"}));
        // The waiting text belongs to the screen alone, while the closing message does go through
        // the overlay.
        QVERIFY(!rig.overlayTexts().contains(QStringLiteral("Updating allocation, please wait")));
        QVERIFY(rig.overlayTexts().contains(QStringLiteral("Loading Complete!")));
        QVERIFY(!screen->showsNoCloud());

        // Order entry still finds its caps in the rows the report left.
        FetchRequest alpha(QStringLiteral("Allocation"));
        alpha.setPredicate(Predicate::equals(QStringLiteral("productname"), QStringLiteral("Alpha")));
        const QList<ManagedObjectPtr> found = rig.context().fetch(alpha);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->value(QStringLiteral("max_computed")).toLongLong(), 10);
        // The store must keep the negative values as they came. The blank cells are a matter of
        // display, and order entry reads these attributes, not the table.
        QCOMPARE(found.first()->value(QStringLiteral("avail_allocation")).toLongLong(), -3);
        QCOMPARE(found.first()->value(QStringLiteral("ordermax")).toLongLong(), -1);
        QCOMPARE(found.first()->value(QStringLiteral("quantity_used")).toLongLong(), 13);
        QCOMPARE(found.first()->value(QStringLiteral("territoryid")).toString(), QStringLiteral("T2"));
    }

    // The report leaves the rows order entry's own refresh would leave, in one save, and order
    // entry stages and caps its lines from them.
    void allocationReportWritesWhatOrderEntryReads()
    {
        ReportsRig orderEntry;
        // Order entry's own refresh runs on a separate rig and is handed the answer directly, so
        // its rows serve as the reference for the report's.
        AllocationRefresh refresh(&orderEntry.context(), orderEntry.app.get(), nullptr, orderEntry.send());
        refresh.handleResponse(AllocationRefresh::Caller::OrderViewController, ReportsRig::answer(kAllocationAnswer));

        ReportsRig rig;
        // This row has to disappear. It has no product id, so if it survived, the comparison below
        // would find an extra entry under an empty key.
        addAllocation(rig.context(), QStringLiteral("Old"), QStringLiteral("Gone"));
        QVERIFY(rig.context().save());
        // Attached after the setup has been saved, so only the report's own saving is counted.
        QSignalSpy saves(&rig.context(), &ManagedObjectContext::objectsDidChange);
        auto screen = makeScreen<myAllocationViewController>(rig);
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocationAnswer)));
        // One save means that the old rows go and the new ones arrive together, so no reader of
        // the store meets an empty table in between.
        QCOMPARE(saves.size(), 1);
        QCOMPARE(storedAllocations(rig.context()), storedAllocations(orderEntry.context()));

        // The result equals the number of stored allocations, three, so each of them is staged.
        QCOMPARE(Staging::updateActiveOrder(rig.context()), 3);
        FetchRequest zeta(QStringLiteral("ActiveOrder"));
        zeta.setPredicate(Predicate::equals(QStringLiteral("productname"), QStringLiteral("zeta")));
        const QList<ManagedObjectPtr> staged = rig.context().fetch(zeta);
        QCOMPARE(staged.size(), 1);
        // The five limits of zeta are all different, 40, 30, 2, 3 and 5, so two swapped fields
        // cannot cancel out.
        const QuantityEntry::Line line = QuantityEntry::Line::fromActiveOrder(*staged.first());
        QCOMPARE(line.maxComputed, 40);
        QCOMPARE(line.availAllocation, 30);
        QCOMPARE(line.availInventory, 2);
        QCOMPARE(line.lowLevelQuantity, 3);
        QCOMPARE(line.orderMax, 5);
    }

    // Rows of one territory read apart share its section; rows without a territory are listed
    // under an empty title, not lost.
    void allocationSectionsByTerritoryName()
    {
        ReportsRig rig;
        // Insertion order matters here: the two Beta rows are split by an Able row and arrive as
        // "b2" before "B1". Grouping must join them and sorting must turn them round.
        addAllocation(rig.context(), QStringLiteral("Beta"), QStringLiteral("b2"));
        addAllocation(rig.context(), QStringLiteral("Able"), QStringLiteral("a1"));
        addAllocation(rig.context(), QStringLiteral("Beta"), QStringLiteral("B1"));
        addAllocation(rig.context(), QString(), QStringLiteral("loose"));
        QVERIFY(rig.context().save());
        // Offline, no answer can replace the rows just stored, so the table shows exactly these
        // four.
        rig.setOnline(false);
        auto screen = makeScreen<myAllocationViewController>(rig);
        QTRY_VERIFY(screen->showsNoCloud());
        // Sections follow the first appearance of their territory: Beta, Able, then the untitled
        // one. The empty text after each title is the heading row, which has no value under the
        // product tag.
        QCOMPARE(describe(*screen->table(), {allocation(ReportsViewTag::ProductColumn)}),
                 QStringList({"# BETA", "", "B1", "b2", "# ABLE", "", "a1", "# ", "", "loose"}));
        QCOMPARE(screen->arraySectionCount(), QStringList({"Beta", "Able", ""}));
    }

    // In the first three cases the rep gets no alert; only the HTML page, recognised as a sign-in
    // page, means that the session has ended.
    void allocationReportKeepsTheRowsWithoutAValidAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("endedSession");
        QTest::newRow("no data") << QByteArray() << false;
        QTest::newRow("empty list") << QByteArray("[]") << false;
        QTest::newRow("no territories") << QByteArray(R"({"Territories":[]})") << false;
        QTest::newRow("sign-in page") << QByteArray("<html>Sign in</html>") << true;
    }
    void allocationReportKeepsTheRowsWithoutAValidAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, endedSession);
        ReportsRig rig;
        {
            // This first screen fills the store and is gone at the end of the block, so the second
            // one starts with rows it could lose and with no other screen listening.
            auto first = makeScreen<myAllocationViewController>(rig);
            QVERIFY(
                rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocationAnswer)));
        }
        auto screen = makeScreen<myAllocationViewController>(rig);
        // The empty body marks the case without data, which has its own kind of response; the
        // others go in with their body as it stands.
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"),
                            body.isEmpty() ? ReportsRig::noData() : ReportsRig::responseOf(body)));
        QCOMPARE(rig.allocationRows(), 3);
        // Five records for three products: each of the two territories adds its heading row.
        QCOMPARE(screen->storeRcdsJSON().size(), 5);
        QCOMPARE(rig.presenter.alerts().size(), endedSession ? 1 : 0);
        if (endedSession)
            QCOMPARE(rig.presenter.alerts().first().title, QStringLiteral("Ended Session"));
    }

    void allocationReportOfflineListsTheStoredRows()
    {
        ReportsRig rig;
        {
            auto first = makeScreen<myAllocationViewController>(rig);
            QVERIFY(
                rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(kAllocationAnswer)));
        }
        // The connection drops only after the first screen has been destroyed, so what follows is
        // purely the behaviour of a screen opened offline.
        rig.setOnline(false);
        auto screen = makeScreen<myAllocationViewController>(rig);
        QTRY_VERIFY(screen->showsNoCloud());
        QCOMPARE(screen->arraySectionCount(), QStringList({"Beta", "Able"}));
        // The first screen's request has been answered and removed from the list, so a call found
        // here would have come from the offline screen.
        QVERIFY(rig.calls.isEmpty());
        QCOMPARE(rig.allocationRows(), 3);
    }

    void allocationReportWithNothingStored()
    {
        ReportsRig rig;
        rig.setOnline(false);
        auto screen = makeScreen<myAllocationViewController>(rig);
        QTRY_VERIFY(rig.overlayTexts().contains(QStringLiteral("No Records Found!")));
        // No sections at all, not a section without rows: an empty store must not leave a stray
        // title or heading behind.
        QCOMPARE(screen->table()->sectionCount(), 0);
    }

    // ---- usage

    void usageSections()
    {
        ReportsRig rig;
        auto screen = makeScreen<myUsageViewController>(rig);
        QTRY_COMPARE(screen->shownLoadingText(), QStringLiteral("Loading Usage..."));
        QVERIFY(rig.respond(QStringLiteral("Services/GetUsageReportData"), ReportsRig::answer(R"([
            {"ProductName":"beta","YTDusage":12,"CurrentAllocationName":"Q2","CurrentAllocationUsage":4,
             "MonthUsage":[{"MonthName":"March","MonthUsage":1},{"MonthName":"January","MonthUsage":2},
                           {"MonthName":"February","MonthUsage":3}]},
            {"ProductName":"Alpha","CurrentAllocationName":"Q2","CurrentAllocationUsage":null}])")));
        // Products are sorted without regard to case, so Alpha comes before beta. Alpha's missing
        // year-to-date figure and its null allocation usage both show as blanks, not as zero.
        // Months keep the order of the answer, March before January, and a product without any
        // adds no month rows.
        QCOMPARE(
            describe(*screen->table(), {ReportsViewTag::LevelText, ReportsViewTag::LevelDetail}),
            QStringList({"# ALPHA", "YTD|", "Q2|", "# BETA", "YTD|12", "Q2|4", "March|1", "January|2", "February|3"}));
        QVERIFY(rig.overlayTexts().contains(QStringLiteral("Completing Process...")));
        QCOMPARE(rig.overlayTexts().last(), QStringLiteral("Loading Complete!"));
    }

    // The endings are the complete list of overlay texts in order, not just the last one. A status
    // of 0 stands for a call that never got an answer.
    void usageOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("endings");
        QTest::addColumn<bool>("endedSession");
        const QString none = QStringLiteral("No Records Found!");
        const QString done = QStringLiteral("Completing Process...");
        // A failed call says so in the screen (failed below), and never "No Records Found!".
        QTest::newRow("transport error") << 0 << QByteArray() << QStringList() << false;
        QTest::newRow("server error") << 500 << QByteArray("oops") << QStringList() << false;
        // The status decides before the body does: a well-formed list sent with a 503 is still a
        // failure and must not be shown.
        QTest::newRow("server error with a JSON list")
            << 503 << QByteArray(R"([{"ProductName":"x"}])") << QStringList() << false;
        // A null body and an empty list both end without records but take different routes: null
        // announces it before and after the completing message, the empty list only after it.
        QTest::newRow("null") << 200 << QByteArray("null") << QStringList{none, done, none} << false;
        QTest::newRow("empty list is no data") << 200 << QByteArray("[]") << QStringList{done, none} << false;
        QTest::newRow("sign-in page") << 200 << QByteArray("<html/>") << QStringList{done, QString()} << true;
    }
    void usageOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, endings);
        QFETCH(bool, endedSession);
        ReportsRig rig;
        auto screen = makeScreen<myUsageViewController>(rig);
        HttpResponse http;
        http.transportError = status == 0;
        http.error = status == 0 ? QNetworkReply::ConnectionRefusedError : QNetworkReply::NoError;
        http.statusCode = status;
        http.body = body;
        // The raw result goes through serviceResponseHandler first, so these cases also cover how
        // status and body become the response the screen receives.
        ServiceResponse response = serviceResponseHandler(http);
        response.transportError = http.transportError;
        QVERIFY(rig.respond(QStringLiteral("Services/GetUsageReportData"), response));
        QCOMPARE(rig.overlayTexts(), endings);
        QCOMPARE(rig.presenter.alerts().size(), endedSession ? 1 : 0);
        QCOMPARE(screen->table()->sectionCount(), 0);
        // 0, 500 and 503 are the failures. The 200 cases have no failure text, even the one that
        // ends the session.
        const bool failed = status != 200;
        QCOMPARE(screen->failureText(),
                 failed ? QStringLiteral("Server could not be contacted in this moment. Please try later") : QString());
        if (!failed)
            return;
        // It stays until the rep tries again; the retry asks once more, and a good answer clears it.
        QTest::qWait(1500);
        // Still there after a second and a half, so the failure is a lasting state of the screen
        // and not a passing message.
        QVERIFY(!screen->failureText().isEmpty());
        // Retrying clears the failure and returns to loading before any answer is in, so the old
        // message never stands beside a running request.
        screen->retry();
        QVERIFY(screen->failureText().isEmpty());
        QVERIFY(screen->isLoading());
        QVERIFY(rig.respond(QStringLiteral("Services/GetUsageReportData"),
                            ReportsRig::answer(R"([{"ProductName":"Beta","CurrentAllocationName":"YTD",
                                                    "CurrentAllocationUsage":12}])")));
        QVERIFY(screen->failureText().isEmpty());
        QVERIFY(!screen->isLoading());
        QVERIFY(screen->table()->sectionCount() > 0);
    }

    void usageOfflineMakesNoRequest()
    {
        ReportsRig rig;
        rig.setOnline(false);
        auto screen = makeScreen<myUsageViewController>(rig);
        QTRY_VERIFY(screen->showsNoCloud());
        // The list of calls would be empty a moment too early in any case; the pause gives a
        // delayed request time to show itself.
        QTest::qWait(50);
        QVERIFY(rig.calls.isEmpty());
    }

    // ---- team

    void teamSections()
    {
        ReportsRig rig;
        auto screen = makeScreen<myTeamViewController>(rig);
        QVERIFY(rig.respond(QStringLiteral("Services/GetTeamReport"), ReportsRig::answer(R"([
            {"TerritoryName":"North","Members":[{"Name":"bob","Phone":"555-2"},{"Name":"Alice","Phone":"555-9"},
                                                {"Name":"Alice","Phone":"555-1"},{"Name":"Zed"}]},
            {"TerritoryName":"Empty","Members":[]}])")));
        // Names are sorted as they were sent, capitals before small letters, and upper-cased only
        // for display, which is why ZED comes before BOB. The two Alices are ordered by phone,
        // 555-1 before 555-9. A member without a phone shows a blank, and a territory without
        // members keeps its title.
        QCOMPARE(describe(*screen->table(), {ReportsViewTag::LevelText, ReportsViewTag::LevelDetail}),
                 QStringList({"# NORTH", "ALICE|555-1", "ALICE|555-9", "ZED|", "BOB|555-2", "# EMPTY"}));
        // The answer has no such field, so reading it must give an empty text.
        QCOMPARE(screen->storeRcdsJSON().first().value(QStringLiteral("Fax")).toString(), QString());
    }

    void teamWithoutTerritoriesSaysNoRecords()
    {
        ReportsRig rig;
        auto screen = makeScreen<myTeamViewController>(rig);
        QVERIFY(rig.respond(QStringLiteral("Services/GetTeamReport"), ReportsRig::responseOf("[]")));
        QCOMPARE(rig.overlayTexts().last(), QStringLiteral("No Records Found!"));
        // An empty list is an ordinary result, told in the overlay and not by an alert.
        QVERIFY(rig.presenter.alerts().isEmpty());
    }

    // ---- orders by facility

    void facilityGrid()
    {
        ReportsRig rig;
        auto screen = makeScreen<myFacilityViewController>(rig);
        // The report needs two requests in a row, first the products and then the orders for them.
        // Only the first may be under way at this point.
        QTRY_COMPARE(rig.calls.size(), 1);
        QVERIFY(rig.calls.first().call.trustRule);
        // The ids come from AvailableOrderItems alone, so 99 under Allocations is ignored. One id
        // is a text and one is repeated, to show that both forms are accepted and duplicates are
        // kept: 7, "12" and 7 become "7,12,7".
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::answer(R"({"Territories":[
            {"AvailableOrderItems":[{"ProductId":7},{"ProductId":"12"}],"Allocations":[{"ProductId":99}]},
            {"AvailableOrderItems":[{"ProductId":7}]}]})")));
        // Still one call and not two, because the answered request has left the list; this is the
        // follow-up.
        QTRY_COMPARE(rig.calls.size(), 1);
        QCOMPARE(rig.calls.first().call.path, QStringLiteral("Services/OrderDetailsByProductReport"));
        QCOMPARE(
            QJsonDocument::fromJson(*rig.calls.first().call.body).object().value(QLatin1String("prodId")).toString(),
            QStringLiteral("7,12,7"));
        QVERIFY(rig.calls.first().call.trustRule);
        QVERIFY(rig.respond(QStringLiteral("Services/OrderDetailsByProductReport"), ReportsRig::answer(R"([
            {"DetailsFacilityName":"beta clinic","ProdName":"X","DateCreated":"2023-01-01T00:00:00","DetailsPostalcode":"H0H"},
            {"DetailsFacilityName":"Alpha","ProdName":"P","DateCreated":"2023-05-01T10:00:00","Reference":"R1"},
            {"DetailsFacilityName":"Alpha","ProdName":"P","DateCreated":"2023-06-01T09:00:00","Reference":"R2"}])")));
        // Read off the UI thread; the screen waits until its rows are in.
        QVERIFY(screen->isLoading());
        QTRY_VERIFY(!screen->isLoading());
        const QVariantList rows = screen->gridRows();
        QCOMPARE(rows.size(), 3);
        // Facilities are in alphabetical order and the name is indented by three spaces. Alpha's
        // two orders have the newer first: R2 of June stands above R1 of May.
        QCOMPARE(rows.at(0).toStringList().at(0), QStringLiteral("   Alpha"));
        QCOMPARE(rows.at(0).toStringList().at(3), QStringLiteral("R2"));
        QCOMPARE(rows.at(1).toStringList().at(3), QStringLiteral("R1"));
        QCOMPARE(rows.at(2).toStringList().at(16), QStringLiteral("H0H"));
        // A field the answer leaves out gives an empty cell, so the row keeps its 17 columns and
        // the later ones do not shift.
        QCOMPARE(rows.at(1).toStringList().at(16), QString());
        QCOMPARE(rows.at(0).toStringList().size(), 17);
        // Every column takes its shown title and its longest text whole.
        QFont bold;
        // The checks measure titles in bold and cells in regular, both at 16 pixels. They prove
        // something only as long as the grid draws with these fonts.
        bold.setPixelSize(16);
        bold.setBold(true);
        QFont regular;
        regular.setPixelSize(16);
        const QVariantList columns = screen->columns();
        QCOMPARE(columns.size(), 17);
        for (int c = 0; c < 17; ++c) {
            const double width = columns.at(c).toMap().value(QStringLiteral("width")).toDouble();
            // The fixed width of a column is its minimum; longer content may widen it but never
            // narrow it.
            QVERIFY(width >= myFacilityViewController::columnWidth(c));
            // Strictly wider than the text, so that a title which fits exactly, with no room to
            // spare, does not pass.
            QVERIFY2(width > QFontMetricsF(bold).horizontalAdvance(myFacilityViewController::columnTitle(c)),
                     qPrintable(myFacilityViewController::columnTitle(c)));
            for (const QVariant &row : rows)
                QVERIFY(width > QFontMetricsF(regular).horizontalAdvance(row.toStringList().at(c)));
        }
        QCOMPARE(rig.overlayTexts().last(), QStringLiteral("Loading Complete!"));
    }

    void facilityColumns()
    {
        QCOMPARE(myFacilityViewController::columnTitle(16), QStringLiteral("Shipping Postal Code"));
        QCOMPARE(myFacilityViewController::columnTitle(11), QStringLiteral("Shippping Address1"));
        QFont bold;
        bold.setPixelSize(16);
        bold.setBold(true);
        const QFontMetricsF metrics(bold);
        // The sum goes through float because the width is held in single precision. QCOMPARE on
        // doubles tolerates a relative difference of about one in 10^12, far less than the float
        // rounding, so the expected value has to be rounded the same way.
        QCOMPARE(myFacilityViewController::columnWidth(0),
                 double(float(metrics.horizontalAdvance(QStringLiteral("Facility Name")) + 155)));
        // The last column is measured by another title than the one it shows.
        QCOMPARE(myFacilityViewController::columnWidth(16),
                 double(float(metrics.horizontalAdvance(QStringLiteral("Shippping PostalCode")) - 15)));
    }

    // Without the products the report has nothing to ask for: it says the service could not be
    // reached, as an error, and never "No Records Found!".
    void facilityWithoutProducts()
    {
        ReportsRig rig;
        auto screen = makeScreen<myFacilityViewController>(rig);
        QVERIFY(screen->isLoading());
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::noData(500)));
        // Gives a follow-up request time to be sent, so that the empty list below means that there
        // is none.
        QTest::qWait(50);
        QVERIFY(rig.calls.isEmpty());
        QVERIFY(!screen->isLoading());
        QCOMPARE(screen->failureText(),
                 QStringLiteral("Server could not be contacted in this moment. Please try later"));
        QVERIFY(!rig.overlayTexts().contains(QStringLiteral("No Records Found!")));
        QVERIFY(screen->gridRows().isEmpty());
    }

    // Products without ids (an empty answer) still ask; a failed second call is told in the report.
    void facilityWithoutAnswers()
    {
        ReportsRig rig;
        auto screen = makeScreen<myFacilityViewController>(rig);
        // An empty object is a valid answer with no territories. The list of ids is then empty,
        // yet the second request is sent with it, unlike after a failed first call.
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::responseOf("{}")));
        QTRY_COMPARE(rig.calls.size(), 1);
        QCOMPARE(
            QJsonDocument::fromJson(*rig.calls.first().call.body).object().value(QLatin1String("prodId")).toString(),
            QString());
        QVERIFY(rig.respond(QStringLiteral("Services/OrderDetailsByProductReport"), ReportsRig::noData()));
        QCOMPARE(screen->failureText(),
                 QStringLiteral("Server could not be contacted in this moment. Please try later"));
        // The failure is written in the report itself, so a banner would tell the rep the same
        // thing twice.
        QVERIFY(rig.presenter.banners().isEmpty());
        QVERIFY(!rig.overlayTexts().contains(QStringLiteral("No Records Found!")));
        // Trying again starts from the products.
        screen->retry();
        QVERIFY(screen->failureText().isEmpty());
        QTRY_COMPARE(rig.calls.size(), 1);
        // The path shows that the retry does not merely repeat the request that failed: the
        // product ids are fetched afresh.
        QCOMPARE(rig.calls.first().call.path, QStringLiteral("Services/GetAllocationByRepId"));
        QVERIFY(screen->gridRows().isEmpty());
    }

    // The second request's own completion keeps whatever body came with a 200.
    void facilityAnswersWithoutRecords_data()
    {
        // Three bodies with a good status and no usable rows. Each must end as a report without
        // records, not as an error.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << QByteArray("[]");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("not a list") << QByteArray(R"({"ProdName":"x"})");
    }
    void facilityAnswersWithoutRecords()
    {
        QFETCH(QByteArray, body);
        ReportsRig rig;
        auto screen = makeScreen<myFacilityViewController>(rig);
        // One product is enough to get past the first request; the case under test is the answer
        // to the second.
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"),
                            ReportsRig::answer(R"({"Territories":[{"AvailableOrderItems":[{"ProductId":7}]}]})")));
        QVERIFY(rig.respond(QStringLiteral("Services/OrderDetailsByProductReport"), ReportsRig::responseOf(body)));
        // The answer is read in the background, so the empty grid means something only once
        // loading has ended.
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(screen->gridRows().isEmpty());
        QVERIFY(rig.presenter.banners().isEmpty());
        QVERIFY(rig.presenter.alerts().isEmpty());
        QCOMPARE(rig.overlayTexts().last(), QStringLiteral("No Records Found!"));
    }

    // The sign-in page is an ended session, not a report without records.
    void facilitySignInPage()
    {
        ReportsRig rig;
        auto screen = makeScreen<myFacilityViewController>(rig);
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"),
                            ReportsRig::answer(R"({"Territories":[{"AvailableOrderItems":[{"ProductId":7}]}]})")));
        QVERIFY(rig.respond(QStringLiteral("Services/OrderDetailsByProductReport"), ReportsRig::responseOf("<html/>")));
        // The ended session is told by an alert, and the screen must also stop waiting, or it
        // would go on loading behind it.
        QCOMPARE(rig.presenter.alerts().size(), 1);
        QVERIFY(!rig.overlayTexts().contains(QStringLiteral("No Records Found!")));
        QVERIFY(!screen->isLoading());
    }

    // A session that has ended answers both requests with the sign-in page: one alert says so.
    void facilityEndedSessionIsToldOnce()
    {
        ReportsRig rig;
        auto screen = makeScreen<myFacilityViewController>(rig);
        QVERIFY(rig.respond(QStringLiteral("Services/GetAllocationByRepId"), ReportsRig::responseOf("<html/>")));
        // The second request goes out even though the first was met by the sign-in page. Each
        // answer could raise its own alert, so the count of one below is the point of the test.
        QVERIFY(rig.respond(QStringLiteral("Services/OrderDetailsByProductReport"), ReportsRig::responseOf("<html/>")));
        QCOMPARE(rig.presenter.alerts().size(), 1);
        QVERIFY(!rig.overlayTexts().contains(QStringLiteral("No Records Found!")));
        QVERIFY(!screen->isLoading());
    }

    void facilityOrientation()
    {
        ReportsRig rig;
        // Offline, so that no request is started; only the layout matters here.
        rig.setOnline(false);
        auto screen = makeScreen<myFacilityViewController>(rig);
        // The new orientation is set first, and the call after it receives the one being left. The
        // inset follows the new one: 5 in portrait, 260 in landscape.
        screen->setInterfaceOrientation(Qt::PortraitOrientation);
        screen->didRotateFromInterfaceOrientation(Qt::LandscapeOrientation);
        QCOMPARE(screen->bottomInset(), 5.0);
        screen->setInterfaceOrientation(Qt::LandscapeOrientation);
        screen->didRotateFromInterfaceOrientation(Qt::PortraitOrientation);
        QCOMPARE(screen->bottomInset(), 260.0);
    }
};

// The column checks measure text with font metrics, which need a GUI application, so the variant
// without one would not do here.
QTEST_MAIN(tst_reports)
#include "tst_reports.moc"
