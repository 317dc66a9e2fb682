/*
 * Runs AllocationRefresh against a live reference service and checks what each answer leaves in
 * the store, on the presenter and in the service's request log. One server serves the whole class,
 * so init() wipes its faults and log and opens a new session before every test. A test then builds
 * a Rig, whose store starts with one old allocation row, starts a refresh and waits for the
 * callback's outcome. A valid answer must replace that row, and a failed one must leave it as it
 * was. The last test drives OrderStart over the same kind of sender, from the refresh to the
 * staged order lines.
 */
#include "OrderEntryFixture.h"

#include "orderentry/AllocationRefresh.h"
#include "orderentry/OrderStart.h"
#include "refservice/Server.h"
#include "tests/support/DevService.h"

#include <QStandardPaths>

using refservice::Fault;
using Caller = AllocationRefresh::Caller;
using Result = AllocationRefresh::Result;

// QTest carries column values through the meta-type system, so addColumn and QFETCH need both
// enums known to it. The declarations have to stay at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(Caller)
Q_DECLARE_METATYPE(Result)

namespace {

QString cert(const char *file)
{
    return testsupport::devCertPath(QLatin1String(file));
}

// "territory/product" -> available allocation, of every Allocation row.
QMap<QString, QVariant> availableByRow(OrderEntryFixture &f)
{
    // Both ids form the key because two territories may offer the same product, as 13/1001 and
    // 14/1001 do. Two rows with the same pair would collapse into one entry, so a row count taken
    // from this map has to be checked against the refresh's own count.
    QMap<QString, QVariant> out;
    for (const ManagedObjectPtr &row : f.rows("Allocation"))
        out.insert(row->value("territoryid").toString() + '/' + row->value("productid").toString(),
                   row->value("avail_allocation"));
    return out;
}

} // namespace

// The allocation refresh of each caller against the reference service, with each of its outcomes.
class tst_allocationrefresh : public QObject
{
    Q_OBJECT

    std::unique_ptr<refservice::ServerThread> m_thread;
    // Borrowed from m_thread, which owns the server, so it is valid only while the thread object
    // lives.
    refservice::Server *m_server = nullptr;
    // The session of the current test. init() replaces it each time, so a test that expires
    // sessions does not spoil the next one.
    QString m_cookie;

    // One test's device: a store, an app state and a recording presenter, with a refresh wired to
    // them. The refresh holds pointers into the fixture, so f is declared first and destroyed
    // last.
    struct Rig
    {
        OrderEntryFixture f;
        std::unique_ptr<AllocationRefresh> refresh;

        Rig(const QString &baseUrl, const QString &cookie)
        {
            f.defaults->setString("KTR_globalBaseUrl", baseUrl);
            ServiceTransport transport;
            // The cookie is captured by value because the sender keeps using this function after
            // the constructor's reference parameter is gone.
            transport.cookieSource = [cookie] { return cookie; };
            transport.extraCaCertificates = ServiceTransport::loadCertificates({cert("ca.crt")});
            refresh = std::make_unique<AllocationRefresh>(&f.context(), &f.state, &f.presenter,
                                                          AllocationRefresh::serviceSender(*f.defaults, transport));
            // The rows an earlier sync left, with the full field set.
            f.insert("Allocation", {{"territoryid", "OLD"},
                                    {"territoryname", "Earlier"},
                                    {"productid", "9001"},
                                    {"productname", "Kept"},
                                    {"max_computed", 77},
                                    {"avail_allocation", 12},
                                    {"avail_inventory", 40},
                                    {"lowlevelquantity", 3},
                                    {"ordermax", 6},
                                    {"totalmax", 77},
                                    {"quantity_used", 65},
                                    {"percentage_used", 84.4},
                                    {"hasavailableinventory", 1}});
            // The row is saved, not just inserted, because the refresh writes on a connection of
            // its own. The later check that a failed refresh leaves no pending changes also needs
            // a context that starts without them.
            QVERIFY(f.save());
        }

        // Turns the asynchronous refresh into a blocking call by running the event loop until the
        // callback fills the outcome. An empty result means that the refresh declined to start or
        // that no answer came within 30 seconds, so callers verify the optional before reading it.
        std::optional<AllocationRefresh::Outcome> run(Caller caller, const QString &hcpId = QString())
        {
            std::optional<AllocationRefresh::Outcome> outcome;
            if (!refresh->getAllocationDetailData(caller, hcpId,
                                                  [&](const AllocationRefresh::Outcome &o) { outcome = o; }))
                return std::nullopt;
            if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 30000))
                return std::nullopt;
            return outcome;
        }
    };

private slots:
    void initTestCase()
    {
        // Test mode points the standard paths at test locations, and is set before the first
        // fixture is built.
        QStandardPaths::setTestModeEnabled(true);
        m_thread = testsupport::startDevService();
        QVERIFY(m_thread);
        m_server = m_thread->server();
    }

    void init()
    {
        // Faults and logged requests live on the shared server. Left in place, a fault from one
        // data row would hit the next, and the checks for exactly one request would count earlier
        // ones.
        m_server->clearFaults();
        m_server->clearRequests();
        m_cookie = m_server->createSession(QStringLiteral("lgagnon"));
        QVERIFY(!m_cookie.isEmpty());
    }

    // Two territories sharing a product give a row each; a product not offered gives none.
    void answerReplacesTheRows_data()
    {
        QTest::addColumn<Caller>("caller");
        QTest::newRow("order list") << Caller::OrderViewController;
        QTest::newRow("HCP detail") << Caller::HcpDetailController;
        QTest::newRow("template picker") << Caller::TemplateSelection;
    }

    void answerReplacesTheRows()
    {
        QFETCH(Caller, caller);
        Rig rig(m_server->baseUrl(), m_cookie);
        // The row a screen holds from before: the refresh writes on a connection of its own, and
        // the screen's context learns of it before the caller goes on.
        const ManagedObjectPtr earlier = rig.f.rows("Allocation").value(0);
        QVERIFY(earlier);
        bool toldBeforeDone = false;
        bool told = false;
        connect(&rig.f.context(), &ManagedObjectContext::objectsDidChange, this,
                [&](const StoreChanges &changes) { told = told || changes.touches("Allocation"); });
        std::optional<AllocationRefresh::Outcome> outcome;
        // Called directly instead of through run(), because the order of events matters here: the
        // flag is computed inside the callback, at the moment the caller would go on. Checking
        // after the wait would also pass if the change notice came late.
        QVERIFY(rig.refresh->getAllocationDetailData(caller, "80101", [&](const AllocationRefresh::Outcome &o) {
            toldBeforeDone = told && earlier->isDeleted();
            outcome = o;
        }));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 30000);
        QVERIFY(toldBeforeDone);
        QCOMPARE(outcome->result, Result::Replaced);
        QVERIFY(outcome->saved);
        QCOMPARE(m_server->requests("Services/GetAllocationByRepId").size(), 1);
        // An HCP id was passed in, yet the request goes out with an empty body: without the
        // per-HCP option the refresh asks for the rep's whole allocation.
        QCOMPARE(m_server->requests("Services/GetAllocationByRepId").first().body, QByteArray());

        const QMap<QString, QVariant> rows = availableByRow(rig.f);
        QCOMPARE(rows.size(), 8);
        // The map merges equal keys, while the outcome carries the refresh's own count. Both being
        // 8 shows that no territory and product pair was written twice.
        QCOMPARE(outcome->rows, 8);
        QVERIFY(!rows.contains("OLD/9001"));
        QCOMPARE(rows.value("13/1001"), QVariant(qint64(60)));
        QCOMPARE(rows.value("14/1001"), QVariant(qint64(70)));
        QCOMPARE(rows.value("13/1002"), QVariant(qint64(-5))); // as the service sent it
        QCOMPARE(rows.value("13/1004"), QVariant(qint64(0)));
        QVERIFY(!rows.contains("13/1008")); // allocated, not offered
        QVERIFY(!rows.contains("13/1007")); // offered, not allocated
        QVERIFY(rig.f.presenter.alerts().isEmpty());

        // Territory 13 has 60 of this product available and 500 in inventory, but an order maximum
        // of 20, so max_computed has to come out as 20 and not 60.
        FetchRequest request("Allocation");
        request.setPredicate(Predicate::equals("territoryid", "13") && Predicate::equals("productid", "1001"));
        const ManagedObjectPtr row = rig.f.context().fetch(request).value(0);
        QCOMPARE(row->value("territoryname").toString(), QStringLiteral("Ottawa Valley"));
        QCOMPARE(row->value("max_computed"), QVariant(qint64(20))); // what can be ordered now: the order maximum
        QCOMPARE(row->value("quantity_used"), QVariant(qint64(40)));
        QCOMPARE(row->value("ordermax"), QVariant(qint64(20)));
        QCOMPARE(row->value("avail_inventory"), QVariant(qint64(500)));

        QCOMPARE(rig.f.presenter.overlays().first().text, QStringLiteral("Updating allocation, please wait"));
        // The dismissal may be recorded after the callback has run, so this polls instead of
        // comparing once.
        QTRY_COMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
    }

    void perHcpAllocations()
    {
        Rig rig(m_server->baseUrl(), m_cookie);
        // This option moves the HCP detail's refresh to the other service call, which sends the
        // HCP id as JSON. It is set before run() because it decides which request goes out.
        rig.f.state.setGlobalClientOptionAllocationByHcp("YES");
        const auto outcome = rig.run(Caller::HcpDetailController, "80101");
        QVERIFY(outcome);
        QCOMPARE(outcome->result, Result::Replaced);
        const QList<refservice::ReceivedRequest> sent = m_server->requests("Services/GetAllocationByRepAndHcpId");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"hcpId":"80101"})"));
        const QMap<QString, QVariant> rows = availableByRow(rig.f);
        // The figures tell the two answers apart: 13/1001 is 6 for this HCP against 60 for the
        // rep, and 13/1007, absent from the rep's answer, is present with 8.
        QCOMPARE(rows.value("13/1001"), QVariant(qint64(6)));
        QCOMPARE(rows.value("13/1007"), QVariant(qint64(8)));
        // With every key in territory 13, this also shows that the old row was replaced.
        for (const QString &key : rows.keys())
            QVERIFY2(key.startsWith("13/"), qPrintable(key));
    }

    // An HCP outside the rep's territories is answered null: no data, the rows stay.
    void perHcpOutsideTheTerritories()
    {
        Rig rig(m_server->baseUrl(), m_cookie);
        rig.f.state.setGlobalClientOptionAllocationByHcp("YES");
        const auto outcome = rig.run(Caller::HcpDetailController, "999999");
        QVERIFY(outcome);
        QCOMPARE(outcome->result, Result::NoData);
        // Comparing the whole key list shows both that the old row stayed and that nothing was
        // added beside it.
        QCOMPARE(availableByRow(rig.f).keys(), QStringList{"OLD/9001"});
    }

    // Every outcome but a valid answer keeps the earlier rows, whole; each caller says what it says.
    void failedRefreshKeepsTheRows_data()
    {
        QTest::addColumn<Caller>("caller");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("alert"); // empty: none
        const QList<QPair<const char *, Caller>> callers{{"order list", Caller::OrderViewController},
                                                         {"HCP detail", Caller::HcpDetailController},
                                                         {"template picker", Caller::TemplateSelection}};
        // Seven faults for each of three callers give 21 rows. A null Territories counts as no
        // data, while an empty list is a result of its own, for which only the order list shows an
        // alert. The sign-in page alerts for each caller, and the other failures are silent.
        for (const auto &[name, caller] : callers) {
            const bool orderList = caller == Caller::OrderViewController;
            QTest::addRow("%s: status 500", name) << caller << Fault::withStatus(500) << Result::NoData << QString();
            QTest::addRow("%s: null", name) << caller << Fault::answering("null") << Result::NoData << QString();
            QTest::addRow("%s: []", name) << caller << Fault::answering("[]") << Result::NoData << QString();
            QTest::addRow("%s: null Territories", name)
                << caller << Fault::answering(R"({"Territories":null})") << Result::NoData << QString();
            QTest::addRow("%s: empty Territories", name)
                << caller << Fault::answering(R"({"Territories":[]})") << Result::NoTerritories
                << (orderList ? QStringLiteral("No territories defined") : QString());
            QTest::addRow("%s: sign-in page", name)
                << caller << Fault::signInPage() << Result::EndedSession << QStringLiteral("Ended Session");
            QTest::addRow("%s: drop", name) << caller << Fault::dropped() << Result::NoData << QString();
        }
    }

    void failedRefreshKeepsTheRows()
    {
        QFETCH(Caller, caller);
        QFETCH(Fault, fault);
        QFETCH(Result, result);
        QFETCH(QString, alert);
        // Set after init() has cleared the faults and before the refresh starts, so that this
        // row's request meets it.
        m_server->setFault("Services/GetAllocationByRepId", fault);
        Rig rig(m_server->baseUrl(), m_cookie);
        const auto outcome = rig.run(caller);
        QVERIFY(outcome);
        QCOMPARE(outcome->result, result);

        const QList<ManagedObjectPtr> rows = rig.f.rows("Allocation");
        // One row with the figures the Rig stored shows that nothing was deleted, added or partly
        // overwritten.
        QCOMPARE(rows.size(), 1);
        const ManagedObjectPtr kept = rows.first();
        QCOMPARE(kept->value("productname").toString(), QStringLiteral("Kept"));
        QCOMPARE(kept->value("max_computed"), QVariant(qint64(77)));
        QCOMPARE(kept->value("avail_allocation"), QVariant(qint64(12)));
        QCOMPARE(kept->value("ordermax"), QVariant(qint64(6)));
        QCOMPARE(kept->value("quantity_used"), QVariant(qint64(65)));
        // A failed refresh must not leave edits behind in the screen's context, where a later save
        // would write them.
        QVERIFY(!rig.f.context().hasChanges());

        QCOMPARE(rig.f.presenter.alerts().size(), alert.isEmpty() ? 0 : 1);
        if (!alert.isEmpty())
            QCOMPARE(rig.f.presenter.alerts().first().title, alert);
        if (result == Result::NoTerritories && !alert.isEmpty())
            QCOMPARE(rig.f.presenter.alerts().first().message, QStringLiteral("Please Reload Data"));
        // The overlay goes on every outcome.
        QTRY_COMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
    }

    // A session the service has ended: its sign-in page, "Ended Session", and "Login" goes back.
    void expiredSession()
    {
        Rig rig(m_server->baseUrl(), m_cookie);
        // The cookie was issued in init() and is already in the Rig's transport, so the refresh
        // sends one that was valid until now.
        m_server->expireSessions();
        const auto outcome = rig.run(Caller::TemplateSelection);
        QVERIFY(outcome);
        QCOMPARE(outcome->result, Result::EndedSession);
        QCOMPARE(rig.f.count("Allocation"), 1);
        QVERIFY(rig.f.presenter.press("Login"));
        QCOMPARE(rig.f.presenter.roots().value(0).storyboardIdentifier, QStringLiteral("tabCon"));
    }

    // The whole start on the service: a delivery request, then one from an HCP, lines staged.
    void orderStartsOnTheService()
    {
        Rig rig(m_server->baseUrl(), m_cookie);
        // The HCP's postal code K1A 0B1 begins with this row's K1A. That is how the second start
        // below can arrive at territory 13 and one shipping day.
        rig.f.insert("TerritoryFSA",
                     {{"fsa", "K1A"}, {"territory_id", "13"}, {"fsaGrnShipDays", "1"}, {"fsaAirShipDays", "1"}});
        const ManagedObjectPtr hcp = rig.f.insert(
            "HealthCareProfessional",
            {{"lastname", "Kowalski"}, {"postal", "K1A 0B1"}, {"shiptoaddressid", "80101"}, {"suite", "Suite 210"}});
        QVERIFY(rig.f.save());
        // The Rig's transport was local to its constructor, so OrderStart gets a sender of its
        // own, built from the same defaults, cookie and certificate.
        ServiceTransport transport;
        const QString cookie = m_cookie;
        transport.cookieSource = [cookie] { return cookie; };
        transport.extraCaCertificates = ServiceTransport::loadCertificates({cert("ca.crt")});
        OrderStart::Services s;
        s.state = &rig.f.state;
        s.defaults = rig.f.defaults.get();
        s.context = &rig.f.context();
        s.presenter = &rig.f.presenter;
        s.send = AllocationRefresh::serviceSender(*rig.f.defaults, transport);
        s.clock = [&rig] { return rig.f.now; };
        s.documentsDirectory = rig.f.documents();
        OrderStart start(s);

        // Counts callbacks over both starts, so the waits for 1 and then 2 also tell the second
        // completion from the first.
        int done = 0;
        QVERIFY(start.prepareOrderContext(
            OrderStart::Path::NewRequest, {}, [&](const OrderStart::Context &) { ++done; }, true));
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 30000);
        QCOMPARE(rig.f.count("ActiveOrder"), 8);

        // Switched on between the two starts, so the first works from the rep's allocation and the
        // second from the HCP's.
        rig.f.state.setGlobalClientOptionAllocationByHcp("YES");
        QVERIFY(start.prepareOrderContext(
            OrderStart::Path::FromHcp, hcp, [&](const OrderStart::Context &) { ++done; }, true));
        QTRY_COMPARE_WITH_TIMEOUT(done, 2, 30000);
        // Six, not fourteen: the second start replaces the eight lines staged by the first instead
        // of adding to them.
        QCOMPARE(rig.f.count("ActiveOrder"), 6);
        QCOMPARE(rig.f.state.globalHcpDictionary().value("suite").toString(), QStringLiteral("Suite 210"));
        QCOMPARE(start.record().territoryId(), QStringLiteral("13"));
        QCOMPARE(rig.f.state.globalShipDays(), QStringLiteral(" 1 day(s)"));
        QVERIFY(rig.f.presenter.alerts().isEmpty());
    }
};

// Runs the tests under a QCoreApplication: there is no GUI, but there is the event loop that the
// waits above depend on.
QTEST_GUILESS_MAIN(tst_allocationrefresh)
#include "tst_allocationrefresh.moc"
