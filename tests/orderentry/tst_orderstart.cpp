/*
 * Drives OrderStart::prepareOrderContext() through its three paths (new request, stored order,
 * from an HCP) and checks what it leaves behind: staged ActiveOrder rows, Allocation rows,
 * AppState values, service calls, overlays and alerts. Tests that start an order build a Rig,
 * which joins a database fixture, a FakeService and the OrderStart under test. Rows, state and the
 * prepared response have to be in place before Rig::run(), because the start reads them on its
 * way. Connectivity and service answers both come back through the event loop, so a start ends in
 * its completion callback, which run() waits for and stores in `done`.
 */
#include "OrderEntryFixture.h"

#include "app/datafile/EncryptedDataFile.h"
#include "orderentry/OrderStart.h"
#include "orderentry/Staging.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// An allocation answer: two territories that share product 1001; 1003 is allocated but not offered.
const QByteArray kAnswer = R"({"Territories":[
  {"Name":"North","AvailableOrderItems":[{"ProductId":1001},{"ProductId":1002}],"Allocations":[
    {"TerritoryId":"T1","EntityName":"North","ProductId":1001,"ProductName":"Alpha","ProductDescription":"A",
     "Max":100,"TotalMax":100,"QuantityUsed":40,"PercentageUsed":40,"AvailableAllocation":60,
     "AvailableInventory":500,"LowLevelQuantity":5,"OrderMax":10,"HasAvailableInventory":true},
    {"TerritoryId":"T1","EntityName":"North","ProductId":1002,"ProductName":"Beta","ProductDescription":"B",
     "Max":20,"AvailableAllocation":-3,"AvailableInventory":0,"LowLevelQuantity":2,"OrderMax":4}]},
  {"Name":"South","AvailableOrderItems":[{"ProductId":1001}],"Allocations":[
    {"TerritoryId":"T2","EntityName":"South","ProductId":1001,"ProductName":"Alpha","ProductDescription":"A",
     "Max":50,"AvailableAllocation":25,"AvailableInventory":500,"LowLevelQuantity":5,"OrderMax":10},
    {"TerritoryId":"T2","EntityName":"South","ProductId":1003,"ProductName":"Gamma","ProductDescription":"G",
     "Max":50,"AvailableAllocation":25,"AvailableInventory":500,"LowLevelQuantity":5,"OrderMax":10}]}]})";

// The service as the order start sees it: each call is kept until the test answers it.
struct FakeService
{
    // One unanswered call with what is needed to answer it. The QPointer does not keep the
    // requesting object alive; it turns null if that object is destroyed first.
    struct Pending
    {
        ServiceCall call;
        QPointer<QObject> context;
        ServiceCompletion completion;
    };
    // Log of the calls made, in order. Answering takes an entry out of `pending` but not out of
    // this list, so tests can count calls after the start has finished.
    QList<ServiceCall> calls;
    QList<Pending> pending;
    // When false, a call stays in `pending` until the test calls answerLater() itself, which holds
    // the order start in its busy state.
    bool autoAnswer = true;
    // Read when the call is answered, not when it is made, so a test may replace it up to that
    // moment.
    HttpResponse response = ok(kAnswer);

    // Builds a 200 answer without transport error around the given body. Failure cases start from
    // this and then overwrite statusCode or transportError.
    static HttpResponse ok(const QByteArray &body)
    {
        HttpResponse r;
        r.transportError = false;
        r.error = QNetworkReply::NoError;
        r.statusCode = 200;
        r.body = body;
        return r;
    }

    // The returned function captures this object by pointer, so the FakeService must outlive
    // whatever holds the sender. Rig ensures that through the order of its members.
    AllocationRefresh::Send sender()
    {
        return [this](const ServiceCall &call, QObject *context, ServiceCompletion completion) {
            // Logged before the answer is arranged, so a call that is held back still shows up in
            // the count.
            calls.append(call);
            pending.append({call, context, std::move(completion)});
            if (autoAnswer)
                answerLater();
        };
    }
    // Answers the oldest pending call later on the event loop, as serviceRequest does.
    void answerLater()
    {
        // Needs at least one pending call, since takeFirst() may not be used on an empty list.
        Pending p = pending.takeFirst();
        // The raw response goes through the real serviceResponseHandler(), so its reading of
        // status, transport error and body is exercised too. The result is copied into the lambda,
        // and later changes to `response` don't affect this answer.
        const ServiceResponse r = serviceResponseHandler(response);
        // A queued call runs after control has returned to the event loop. The completion
        // therefore cannot run inside the send function, while the order start is still on the
        // stack.
        QMetaObject::invokeMethod(
            p.context, [p, r] { p.completion(r); }, Qt::QueuedConnection);
    }
};

// Shortens reading a field by its literal name. The row is dereferenced unchecked, so it must not
// be null; an unset field can be told from a set one with isValid().
QVariant valueOf(const ManagedObjectPtr &row, const char *key)
{
    return row->value(QLatin1String(key));
}

} // namespace

// The data-driven tests pair a slot with a `_data` slot of the same name plus suffix, and Qt Test
// runs the slot once for each row. A Rig made inside the slot gives each row a new fixture.
class tst_orderstart : public QObject
{
    Q_OBJECT

    struct Rig
    {
        // The order of the members matters. `start` is handed pointers into `f` and functions that
        // capture `service` and this Rig, so it is declared after them and destroyed before them.
        OrderEntryFixture f;
        FakeService service;
        bool reachable = true;
        // Counts the connectivity questions, so a test can prove that a path did not ask at all.
        int connectivityAsks = 0;
        std::unique_ptr<OrderStart> start;
        // Empty until the completion has run; tests dereference it only after run() has returned
        // true or, in the busy test, use doneCount alone.
        std::optional<OrderStart::Context> done;
        int doneCount = 0;

        Rig()
        {
            // Everything OrderStart takes from outside is replaced here: storage and presenter by
            // the fixture's, network by FakeService, time by the fixture's clock.
            OrderStart::Services s;
            s.state = &f.state;
            s.defaults = f.defaults.get();
            s.context = &f.context();
            s.presenter = &f.presenter;
            // Answers the connectivity question from `reachable`. The value is read when the
            // question is asked and delivered on a later turn of the event loop, so it must be set
            // before the start.
            s.connectivity = [this](QObject *context, std::function<void(bool)> then) {
                ++connectivityAsks;
                const bool r = reachable;
                QMetaObject::invokeMethod(
                    context, [then, r] { then(r); }, Qt::QueuedConnection);
            };
            s.send = service.sender();
            // Reads f.now at each call, so a test may set the time after the Rig is built.
            s.clock = [this] { return f.now; };
            // A fixed offset of five hours behind UTC without daylight time, so the results don't
            // depend on the zone of the machine running the tests.
            s.deviceZone = QTimeZone(-5 * 3600);
            s.documentsDirectory = f.documents();
            start = std::make_unique<OrderStart>(s);
            // The data file tests encrypt their file with this same text; the offline start can
            // read the file only when the two agree.
            f.state.setStoragePivot("fixture-pass");
        }

        // Starts an order and spins the event loop until the completion has run, for at most 5
        // seconds. It returns false both when the start is refused and when the wait times out.
        // doneCount is not reset, so a second run() on the same Rig would not wait for its own
        // completion.
        bool run(OrderStart::Path path, const ManagedObjectPtr &subject = {})
        {
            if (!start->prepareOrderContext(path, subject, [this](const OrderStart::Context &c) {
                    // The context is copied, because the reference is only known to be valid
                    // during the callback.
                    done = c;
                    ++doneCount;
                }))
                return false;
            return QTest::qWaitFor([this] { return doneCount > 0; }, 5000);
        }

        // Collects one column of the staged lines as text. Duplicates stay and the result is
        // sorted, so expected lists have to be written in sorted order, such as 1001, 1001, 1002.
        QStringList staged(const char *key)
        {
            QStringList out;
            for (const ManagedObjectPtr &row : f.rows("ActiveOrder", "territoryid"))
                out << row->value(QLatin1String(key)).toString();
            out.sort();
            return out;
        }
    };

    // Inserts an HCP without saving; the caller saves. Only the postal code varies, as it decides
    // whether a territory is found. The two ids differ on purpose: tests check which of P-9 and
    // A-77 ends up where.
    static ManagedObjectPtr hcp(OrderEntryFixture &f, const QString &postal)
    {
        return f.insert("HealthCareProfessional", {{"firstname", "Anne"},
                                                   {"lastname", "Roy"},
                                                   {"facility", "Clinic"},
                                                   {"suite", "200"},
                                                   {"address1", "1 Main"},
                                                   {"city", "Ottawa"},
                                                   {"province", "ON"},
                                                   {"postal", postal},
                                                   {"identitymanagerid", "P-9"},
                                                   {"shiptoaddressid", "A-77"}});
    }

    // Stores a single postal area: K1A belongs to T1, with 2 ship days by ground and 1 by air.
    // "K1A 0B1" therefore matches, while "V6B 1A1" matches nothing. The save also writes rows
    // inserted earlier.
    static void postalAreas(OrderEntryFixture &f)
    {
        f.insert("TerritoryFSA",
                 {{"fsa", "K1A"}, {"territory_id", "T1"}, {"fsaGrnShipDays", "2"}, {"fsaAirShipDays", "1"}});
        QVERIFY(f.save());
    }

private slots:
    // Points QStandardPaths at its test locations, so the run does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An unknown identifier gives an empty result rather than a default path, so a caller has to
    // check it before use.
    void segueIdentifiers()
    {
        QVERIFY(OrderStart::pathOfSegue("_newordersegue") == OrderStart::Path::NewRequest);
        QVERIFY(OrderStart::pathOfSegue("_viewOrderDetails") == OrderStart::Path::StoredOrder);
        QVERIFY(OrderStart::pathOfSegue("_createOrderFromHcp") == OrderStart::Path::FromHcp);
        QVERIFY(!OrderStart::pathOfSegue("_additionalhcp"));
    }

    // Seeds an outdated allocation, a line of an earlier order and a chosen HCP, then checks that
    // an online start replaces the first two and clears the third.
    void newRequestOnlineStagesTheAnswer()
    {
        Rig rig;
        rig.f.allocation("OLD", "9999", 5);
        rig.f.insert("ActiveOrder", {{"productid", "previous order"}});
        rig.f.state.setGlobalHcpChosen("EXISTING");
        QVERIFY(rig.f.save());

        QVERIFY(rig.run(OrderStart::Path::NewRequest));
        QCOMPARE(rig.service.calls.size(), 1);
        QCOMPARE(rig.service.calls.first().path, QStringLiteral("Services/GetAllocationByRepId"));
        // The request by rep carries no body; only the per-HCP request sends one.
        QVERIFY(!rig.service.calls.first().body);
        QVERIFY(rig.done->reachable);
        QCOMPARE(rig.done->refresh->result, AllocationRefresh::Result::Replaced);
        // The previous order's lines and allocations are gone, never merged.
        QCOMPARE(rig.f.count("Allocation"), 3);
        // Of the four allocations in the answer, 1003 is dropped because South does not list it
        // under AvailableOrderItems. That leaves 1001 and 1002 for T1 and 1001 for T2, so a
        // product may be staged once per territory.
        QCOMPARE(rig.staged("productid"), (QStringList{"1001", "1001", "1002"}));
        QCOMPARE(rig.staged("territoryid"), (QStringList{"T1", "T1", "T2"}));
        QCOMPARE(rig.done->stagedRows, 3);
        QVERIFY(rig.f.state.globalHcpChosen().isNull());
        // The negative allocation stages a line without allocation.
        for (const ManagedObjectPtr &row : rig.f.rows("ActiveOrder"))
            if (valueOf(row, "productid") == "1002")
                QVERIFY(!valueOf(row, "avail_allocation").isValid());

        // Behind the overlay, dismissed 0.4 s after the answer.
        QCOMPARE(rig.f.presenter.overlays().first().event, RecordingPresenter::OverlayEvent::Show);
        QCOMPARE(rig.f.presenter.overlays().first().text, QStringLiteral("Updating allocation, please wait"));
        // run() can return while the overlay is still up, so this check keeps the event loop
        // turning until the second event is recorded.
        QTRY_COMPARE(rig.f.presenter.overlays().size(), 2);
        QCOMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
    }

    // Follows one entry of the answer into its Allocation row, field by field, to pin the renamed
    // ones: Max becomes max_computed, QuantityUsed becomes quantity_used.
    void refreshWritesTheFullFieldSet()
    {
        Rig rig;
        QVERIFY(rig.run(OrderStart::Path::NewRequest));
        FetchRequest request("Allocation");
        // Both conditions are needed, because product 1001 is allocated in T1 and in T2 with
        // different amounts.
        request.setPredicate(Predicate::equals("territoryid", "T1") && Predicate::equals("productid", "1001"));
        const ManagedObjectPtr row = rig.f.context().fetch(request).value(0);
        // value(0) gives a null pointer when the fetch finds nothing, so this check has to come
        // before the fields are read.
        QVERIFY(row);
        QCOMPARE(valueOf(row, "territoryname").toString(), QStringLiteral("North"));
        QCOMPARE(valueOf(row, "productname").toString(), QStringLiteral("Alpha"));
        QCOMPARE(valueOf(row, "productdescription").toString(), QStringLiteral("A"));
        QCOMPARE(valueOf(row, "max_computed"), QVariant(qint64(100)));
        QCOMPARE(valueOf(row, "avail_allocation"), QVariant(qint64(60)));
        QCOMPARE(valueOf(row, "avail_inventory"), QVariant(qint64(500)));
        QCOMPARE(valueOf(row, "lowlevelquantity"), QVariant(qint64(5)));
        QCOMPARE(valueOf(row, "ordermax"), QVariant(qint64(10)));
        QCOMPARE(valueOf(row, "totalmax"), QVariant(qint64(100)));
        QCOMPARE(valueOf(row, "quantity_used"), QVariant(qint64(40)));
        QCOMPARE(valueOf(row, "percentage_used").toDouble(), 40.0);
        // The JSON value true is stored as the whole number 1.
        QCOMPARE(valueOf(row, "hasavailableinventory"), QVariant(qint64(1)));
    }

    // Without a connection the stored allocation is staged as it is. No service call is made, the
    // context holds no refresh result, and no overlay appears.
    void newRequestOfflineUsesStoredAllocations()
    {
        Rig rig;
        rig.reachable = false;
        rig.f.allocation("T1", "1001", 5);
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(OrderStart::Path::NewRequest));
        QVERIFY(rig.service.calls.isEmpty());
        QVERIFY(!rig.done->refresh);
        QCOMPARE(rig.staged("productid"), QStringList{"1001"});
        QVERIFY(rig.f.presenter.overlays().isEmpty());
    }

    // With no connection and no stored allocation, a new request falls back on the encrypted ALLOC
    // file. The file holds the same JSON as the service answer, so the same three lines are
    // expected as online.
    void newRequestOfflineReadsTheDataFile()
    {
        Rig rig;
        rig.reachable = false;
        QVERIFY(writeDataFile(rig.f.documents(), "ALLOC", kAnswer, "fixture-pass"));
        QVERIFY(rig.run(OrderStart::Path::NewRequest));
        QCOMPARE(rig.staged("productid"), (QStringList{"1001", "1001", "1002"}));
        QVERIFY(rig.f.presenter.alerts().isEmpty());
    }

    // A failed refresh keeps the rows there were, so the order still gets its lines.
    void failedRefreshKeepsTheRows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A null text means that no alert is expected; a non-null one is the title of the single
        // alert.
        QTest::addColumn<QString>("alert");
        QTest::newRow("status 500") << 500 << QByteArray("{}") << QString();
        // Status 0 is this table's mark for a transport error; the test turns it into the flag of
        // the response.
        QTest::newRow("transport error") << 0 << QByteArray() << QString();
        QTest::newRow("null") << 200 << QByteArray("null") << QString();
        QTest::newRow("[]") << 200 << QByteArray("[]") << QString();
        QTest::newRow("{}") << 200 << QByteArray("{}") << QString();
        QTest::newRow("null Territories") << 200 << QByteArray(R"({"Territories":null})") << QString();
        QTest::newRow("no Territories") << 200 << QByteArray(R"({"Other":1})") << QString();
        // An empty list is told apart from a missing or null one: it alone among these bodies
        // reports that no territories are defined. The stored rows stay in each case.
        QTest::newRow("empty Territories")
            << 200 << QByteArray(R"({"Territories":[]})") << QStringLiteral("No territories defined");
        QTest::newRow("sign-in page") << 200 << QByteArray("<html><body>Sign in</body></html>")
                                      << QStringLiteral("Ended Session");
    }

    void failedRefreshKeepsTheRows()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, alert);
        Rig rig;
        rig.f.allocation("T1", "1001", 30);
        QVERIFY(rig.f.save());
        // ok() presets success, so the status and the transport flag have to be overwritten after
        // it.
        rig.service.response = FakeService::ok(body);
        rig.service.response.statusCode = status;
        rig.service.response.transportError = status == 0;

        QVERIFY(rig.run(OrderStart::Path::NewRequest));
        QVERIFY(rig.done->refresh);
        // The kind of failure is left open here; what counts is that the refresh ran and did not
        // replace the rows.
        QVERIFY(rig.done->refresh->result != AllocationRefresh::Result::Replaced);
        const ManagedObjectPtr kept = rig.f.rows("Allocation").value(0);
        QCOMPARE(rig.f.count("Allocation"), 1);
        // These are the values of the seeded row. An answer that had been applied or merged would
        // have changed them or the row count.
        QCOMPARE(valueOf(kept, "max_computed"), QVariant(qint64(200)));
        QCOMPARE(valueOf(kept, "avail_allocation"), QVariant(qint64(30)));
        QCOMPARE(rig.staged("productid"), QStringList{"1001"});
        QCOMPARE(rig.f.presenter.alerts().size(), alert.isNull() ? 0 : 1);
        if (!alert.isNull())
            QCOMPARE(rig.f.presenter.alerts().first().title, alert);
    }

    // An HTML page where JSON is expected counts as an ended session. The completion still runs
    // and the order opens; going back to the login is left to the button of the alert, which sets
    // a new root screen.
    void endedSessionStillOpensTheOrder()
    {
        Rig rig;
        rig.service.response = FakeService::ok("<html>Sign in</html>");
        QVERIFY(rig.run(OrderStart::Path::NewRequest));
        QCOMPARE(rig.done->refresh->result, AllocationRefresh::Result::EndedSession);
        QCOMPARE(rig.f.presenter.alerts().first().message, QStringLiteral("Session has expired"));
        QVERIFY(rig.f.presenter.press("Login"));
        QCOMPARE(rig.f.presenter.roots().size(), 1);
        QCOMPARE(rig.f.presenter.roots().first().storyboardIdentifier, QStringLiteral("tabCon"));
    }

    // In DISBURSEMENT mode the lines come from RepInventory instead of Allocation. Both rows hold
    // product 1001 but differ in lot, and each gives its own line, so lots must not be merged by
    // product. The new request also has to leave the mode as it was.
    void disbursementStagesInventory()
    {
        Rig rig;
        rig.f.state.setGlobalMode("DISBURSEMENT");
        rig.f.insert("RepInventory", {{"lotcode", "L1"}, {"productid", "1001"}, {"qtyavailable", 3}, {"max", 2}});
        rig.f.insert("RepInventory", {{"lotcode", "L2"}, {"productid", "1001"}, {"qtyavailable", 8}});
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(OrderStart::Path::NewRequest));
        QCOMPARE(rig.f.state.globalMode(), QStringLiteral("DISBURSEMENT"));
        QCOMPARE(rig.staged("productlotnumber"), (QStringList{"L1", "L2"}));
    }

    // A second tap while the refresh is pending does nothing.
    void secondStartWhileBusyIsRefused()
    {
        Rig rig;
        rig.service.autoAnswer = false;
        QVERIFY(rig.start->prepareOrderContext(OrderStart::Path::NewRequest, {},
                                               [&](const OrderStart::Context &) { ++rig.doneCount; }));
        // The connectivity answer is queued, so the service call is made only once the event loop
        // has run.
        QTRY_COMPARE(rig.service.calls.size(), 1);
        QVERIFY(rig.start->isBusy());
        // The refusal is told by the return value alone. The first start goes on undisturbed, as
        // the single completion and the single service call below show.
        QVERIFY(!rig.start->prepareOrderContext(OrderStart::Path::NewRequest, {}, {}));
        rig.service.answerLater();
        QTRY_COMPARE(rig.doneCount, 1);
        QVERIFY(!rig.start->isBusy());
        QCOMPARE(rig.service.calls.size(), 1);
    }

    // Each row gives the stored carrier and postal code, then the state expected after reopening.
    // A matching area rewrites the carrier as a lower-case code, adds the label and estimate, and
    // moves the order to T1.
    void draftReopens_data()
    {
        QTest::addColumn<QVariant>("storedCarrier");
        QTest::addColumn<QString>("postal");
        QTest::addColumn<QString>("shipType");
        QTest::addColumn<QString>("shipTypeSelected");
        QTest::addColumn<QString>("shipDays");
        QTest::addColumn<QString>("territory");
        // The staging rows are the lines the screen shows: those of the territory it ends with.
        QTest::addColumn<QStringList>("stagedTerritories");
        QTest::newRow("ground, area found") << QVariant("Ground") << "K1A 0B1"
                                            << "ground"
                                            << "Ground"
                                            << " 2 day(s)"
                                            << "T1" << QStringList();
        QTest::newRow("air, area found") << QVariant("Air") << "K1A 0B1"
                                         << "air"
                                         << "Air"
                                         << " 1 day(s)"
                                         << "T1" << QStringList();
        // A draft without a stored carrier opens as air. This differs from
        // ShipEstimate::carrierOfStoredText(), which reads a null text as ground, so the two
        // cannot be swapped for each other.
        QTest::newRow("no carrier stored: air") << QVariant() << "K1A 0B1"
                                                << "air"
                                                << "Air"
                                                << " 1 day(s)"
                                                << "T1" << QStringList();
        // Without a match the stored text stays and no estimate is made.
        QTest::newRow("no area") << QVariant("Ground") << "V6B 1A1"
                                 << "Ground" << QString() << QString() << "T-DRAFT" << QStringList{"T-DRAFT"};
    }

    // Reopens a draft offline and checks the restored state, the ship-to data and the staged
    // lines.
    void draftReopens()
    {
        QFETCH(QVariant, storedCarrier);
        QFETCH(QString, postal);
        QFETCH(QString, shipType);
        QFETCH(QString, shipTypeSelected);
        QFETCH(QString, shipDays);
        QFETCH(QString, territory);
        Rig rig;
        rig.reachable = false;
        postalAreas(rig.f);
        rig.f.allocation("T-DRAFT", "1001", 30);
        // T1 has an allocation for the same product too, so the empty staging expected for a
        // matched area is not caused by a lack of allocation.
        rig.f.allocation("T1", "1001", 99);
        // The project code DRAFT makes the stored order open for editing; the read-only test below
        // uses another code and ends in VIEW mode. Address fields other than suite and postal code
        // are left out to see how gaps are filled.
        const ManagedObjectPtr draft = rig.f.insert("Order", {{"projectcode", "DRAFT"},
                                                              {"territoryid", "T-DRAFT"},
                                                              {"shipping_type", storedCarrier},
                                                              {"shipping_instructions", "Back door"},
                                                              {"shipping_firstname", "Anne"},
                                                              {"shipping_lastname", "Roy"},
                                                              {"shipping_suite", "Suite 200"},
                                                              {"shipping_postalcode", postal},
                                                              {"shiptoid", "P-9"},
                                                              {"shipping_addressid", "A-77"}});
        // The ordered quantity of 50 exceeds the 30 available in T-DRAFT, so the staged input has
        // to be cut to 30.
        draft->addObject("toOrderDetails",
                         rig.f.insert("OrderLineItem", {{"productid", "1001"}, {"quantityordered", 50}}));
        QVERIFY(rig.f.save());

        QVERIFY(rig.run(OrderStart::Path::StoredOrder, draft));
        AppState &s = rig.f.state;
        QCOMPARE(rig.done->moDATA, draft);
        QVERIFY(!rig.done->disbursementView);
        QCOMPARE(s.globalMode(), QStringLiteral("DRAFT"));
        QCOMPARE(s.globalOrderMO(), draft);
        QCOMPARE(s.globalHcpChosen(), QStringLiteral("EXISTING"));
        QCOMPARE(s.globalProductChosen(), QStringLiteral("NEW"));
        QCOMPARE(s.globalShipInfo(), QStringLiteral("Back door"));
        QCOMPARE(s.globalShipType(), shipType);
        QCOMPARE(s.globalShipTypeSelected(), shipTypeSelected);
        QCOMPARE(s.globalShipDays(), shipDays);
        QCOMPARE(rig.f.order->territoryId(), territory);
        QVERIFY(rig.f.presenter.alerts().isEmpty());

        const QVariantMap ship = s.globalHcpDictionary();
        // The dictionary has its full set of 16 entries even though the draft fills only some of
        // them.
        QCOMPARE(ship.size(), 16);
        QCOMPARE(ship.value("suite").toString(), QStringLiteral("Suite 200"));
        QCOMPARE(ship.value("identitymanagerid").toString(), QStringLiteral("P-9"));
        QCOMPARE(ship.value("shiptoaddressid").toString(), QStringLiteral("A-77"));
        QCOMPARE(ship.value("address1").toString(), QStringLiteral(""));
        // A null and an empty QString compare equal, so the check above would also pass for a
        // missing key. This one proves that the entry exists and holds an empty text.
        QVERIFY(!ship.value("address1").toString().isNull());

        // The line comes from the draft's own territory, capped at its allocation; when the ship-to's
        // postal area names another territory now, the screen shows that one's lines and none of the
        // draft's is staged (none is sent unseen).
        QFETCH(QStringList, stagedTerritories);
        QCOMPARE(rig.staged("territoryid"), stagedTerritories);
        if (!stagedTerritories.isEmpty())
            QCOMPARE(valueOf(rig.f.rows("ActiveOrder").value(0), "user_input"), QVariant(qint64(30)));
    }

    // The status alone separates the two rows: both open in VIEW mode, and "Disbursement" also
    // sets the flag for the disbursement view.
    void storedOrderOpensReadOnly_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("disbursementView");
        QTest::newRow("order") << "Shipped" << false;
        QTest::newRow("disbursement") << "Disbursement" << true;
    }

    // Viewing a stored order needs no allocations, so it asks neither for connectivity nor for the
    // service. It must also leave the staging rows alone, which the row "kept" shows.
    void storedOrderOpensReadOnly()
    {
        QFETCH(QString, status);
        QFETCH(bool, disbursementView);
        Rig rig;
        rig.f.insert("ActiveOrder", {{"productid", "kept"}});
        const ManagedObjectPtr order = rig.f.insert("Order", {{"status", status}, {"projectcode", "OFFLINE"}});
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(OrderStart::Path::StoredOrder, order));
        QCOMPARE(rig.f.state.globalMode(), QStringLiteral("VIEW"));
        QCOMPARE(rig.done->disbursementView, disbursementView);
        QCOMPARE(rig.done->moDATA, order);
        QCOMPARE(rig.connectivityAsks, 0);
        QVERIFY(rig.service.calls.isEmpty());
        QCOMPARE(rig.staged("productid"), QStringList{"kept"});
    }

    // Starts from an HCP whose postal area is known, and checks the carrier, the estimate and the
    // staging for its territory.
    void fromHcpInTerritory()
    {
        Rig rig;
        postalAreas(rig.f);
        rig.f.state.setEstimatedDeliveryHour("14:00:00");
        rig.f.state.setEstimatedDeliveryDaysToAddAfter("1");
        rig.f.state.setEstimatedDeliveryDaysToAddBefore("0");
        // One second past the 14:00:00 cut-off, so the extra day for late orders applies: 2 ship
        // days from the area + 1 = 3.
        rig.f.now = QDateTime(QDate(2024, 7, 15), QTime(14, 0, 1), QTimeZone(-5 * 3600));
        // A leftover ship-day value from an earlier order. The estimate has to use the 2 of the
        // matched area; with the 7 it would come to 8.
        rig.f.defaults->setString("KTR_fsaGrnShipDays", "7");
        const ManagedObjectPtr h = hcp(rig.f, "K1A 0B1");
        QVERIFY(rig.f.save());

        QVERIFY(rig.run(OrderStart::Path::FromHcp, h));
        AppState &s = rig.f.state;
        QCOMPARE(s.globalHcpChosen(), QStringLiteral("FROMHCP"));
        QCOMPARE(s.globalSuppressTemplateMenu(), QStringLiteral("TRUE"));
        const QVariantMap ship = s.globalHcpDictionary();
        QCOMPARE(ship.size(), 16);
        QCOMPARE(ship.value("suite").toString(), QStringLiteral("200"));
        QCOMPARE(ship.value("fax").toString(), QStringLiteral(""));
        QCOMPARE(rig.service.calls.first().path, QStringLiteral("Services/GetAllocationByRepId"));
        QCOMPARE(rig.f.order->territoryId(), QStringLiteral("T1"));
        QCOMPARE(s.globalShipType(), QStringLiteral("ground"));
        QCOMPARE(s.globalShipTypeSelected(), QStringLiteral("Ground"));
        QCOMPARE(s.globalShipDays(), QStringLiteral(" 3 day(s)"));
        QVERIFY(rig.f.presenter.alerts().isEmpty());
        // The HCP's territory is the one the screen shows: only its lines are staged.
        QCOMPARE(rig.done->stagedRows, 2);
        // The answer also holds a line for T2. Here it is left out, unlike in a new request, which
        // stages the lines of both territories.
        QCOMPARE(rig.staged("territoryid"), (QStringList{"T1", "T1"}));
    }

    // With the client option set to YES, the allocations are requested for one HCP. The id sent is
    // the ship-to address id A-77, not the identity manager id P-9.
    void fromHcpAsksPerHcpWhenTheClientSaysSo()
    {
        Rig rig;
        rig.f.state.setGlobalClientOptionAllocationByHcp("YES");
        const ManagedObjectPtr h = hcp(rig.f, "K1A 0B1");
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(OrderStart::Path::FromHcp, h));
        QCOMPARE(rig.service.calls.first().path, QStringLiteral("Services/GetAllocationByRepAndHcpId"));
        QCOMPARE(rig.service.calls.first().body.value_or(QByteArray()), QByteArray(R"({"hcpId":"A-77"})"));
    }

    // No area matches V6B, so the user gets an alert and neither carrier nor area is set. The
    // completion still runs, and the DISBURSEMENT mode chosen before is kept.
    void fromHcpOutsideEveryArea()
    {
        Rig rig;
        rig.reachable = false;
        postalAreas(rig.f);
        rig.f.defaults->setString("KTR_territoryid", "EARLIER");
        rig.f.state.setGlobalMode("DISBURSEMENT");
        const ManagedObjectPtr h = hcp(rig.f, "V6B 1A1");
        QVERIFY(rig.f.save());
        QVERIFY(writeDataFile(rig.f.documents(), "ALLOC", kAnswer, "fixture-pass"));

        QVERIFY(rig.run(OrderStart::Path::FromHcp, h));
        QCOMPARE(rig.f.presenter.alerts().size(), 1);
        QCOMPARE(rig.f.presenter.alerts().first().title, QStringLiteral("Invalid HCP Selection"));
        QCOMPARE(rig.f.presenter.alerts().first().message,
                 QStringLiteral("This HCP is not available in your territory."));
        QVERIFY(rig.f.state.globalShipType().isNull());
        QVERIFY(rig.done->fsa.fsaFoundList.isEmpty());
        QCOMPARE(rig.f.state.globalMode(), QStringLiteral("DISBURSEMENT"));
    }

    // From an HCP, no allocation and no data file fallback: no lines and no message.
    void fromHcpWithoutAllocations()
    {
        Rig rig;
        rig.reachable = false;
        postalAreas(rig.f);
        const ManagedObjectPtr h = hcp(rig.f, "K1A 0B1");
        QVERIFY(rig.f.save());
        // The file is present and readable, so the missing lines show that this path does not use
        // it, whereas a new request in the same state would.
        QVERIFY(writeDataFile(rig.f.documents(), "ALLOC", kAnswer, "fixture-pass"));
        QVERIFY(rig.run(OrderStart::Path::FromHcp, h));
        QCOMPARE(rig.f.count("ActiveOrder"), 0);
        QVERIFY(rig.f.presenter.alerts().isEmpty());
    }

    // The HCP and stored order paths need a subject. Without one the start is refused at once and
    // must not stay busy, or later starts would be refused as well.
    void missingSubjectIsRefused()
    {
        Rig rig;
        QVERIFY(!rig.start->prepareOrderContext(OrderStart::Path::FromHcp, {}, {}));
        QVERIFY(!rig.start->prepareOrderContext(OrderStart::Path::StoredOrder, {}, {}));
        QVERIFY(!rig.start->isBusy());
    }
};

QTEST_GUILESS_MAIN(tst_orderstart)
#include "tst_orderstart.moc"
