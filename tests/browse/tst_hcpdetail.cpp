// The HCP detail screen: its sections and rows, the two order histories loaded from the reference
// service behind the overlay (an answer, an empty answer, a page that is not JSON, a drop), the
// rows an answer gives, the draft guard and the request-type sheet before an order from the HCP,
// the Sync badge of the pending orders; and the additional details' rows.
#include "app/TabTag.h"
#include "browse/BrowseViewTag.h"
#include "tests/browse/HcpRig.h"
#include "tests/support/DevService.h"

#include "app/net/ServiceRequest.h"
#include "browse/HcpAdditionalDetails.h"
#include "browse/HcpDetailController.h"
#include "browse/HcpHistory.h"
#include "browse/HcpRows.h"
#include "orderentry/AllocationRefresh.h"
#include "orderentry/OrderInProgress.h"
#include "refservice/Server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using HcpHistory::Kind;
using refservice::Fault;

// Makes the two types storable in a QVariant, as the columns of outcomes_data and its QFETCH calls
// need. The macro has to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(RecordingPresenter::OverlayEvent)

namespace {

// The service's date text of a moment.
QString serviceDate(const QDateTime &when)
{
    // The C locale keeps plain digits under any default locale, and the quoted T is copied as a
    // letter. No zone offset is written. 36 hours before kNow, for example, gives
    // 2026-06-09T00:00:00.
    return QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// A month without a change of daylight saving time around it.
const QDateTime kNow(QDate(2026, 6, 10), QTime(12, 0));

// Two orders, with two line items and with none.
QByteArray twoOrders()
{
    // The first line has its quantity as a JSON number, which must come out as the text "4"; the
    // second has no quantity key at all, so that one answer covers both cases.
    QJsonArray lines{QJsonObject{{"Stored_Product_Name", "Zentra 10 mg"},
                                 {"Stored_Product_Description", "tablets"},
                                 {"quantityordered", 4}},
                     QJsonObject{{"Stored_Product_Name", "Calmex"}, {"Stored_Product_Description", "syrup"}}};
    // The two orders differ on purpose: a numeric reference against a text one, a status against a
    // JSON null, a prefix against none, lines against an empty list. The key "unknown" must not
    // disturb the reading. Together they give four rows: a header and two lines for the first
    // order, a header alone for the second.
    QJsonArray orders{QJsonObject{{"datecreated", serviceDate(kNow.addSecs(-36 * 3600))},
                                  {"refprefix", "SR"},
                                  {"reference", 4711},
                                  {"status", "Shipped"},
                                  {"orderLineItems", lines},
                                  {"unknown", "ignored"}},
                      QJsonObject{{"datecreated", serviceDate(kNow.addDays(-10))},
                                  {"reference", "4702"},
                                  {"status", QJsonValue::Null},
                                  {"orderLineItems", QJsonArray()}}};
    return QJsonDocument(orders).toJson(QJsonDocument::Compact);
}

// An HCP detail screen on top of HcpRig's application and recording presenter. Time and
// connectivity are fixed by the rig, while the history requests go through the real sender to the
// given server. A test builds the rig, sets options or faults, shows the screen and then touches
// rows.
struct DetailRig : HcpRig
{
    std::unique_ptr<HcpDetailController> screen;
    ManagedObjectPtr hcp;
    // Read at the moment the screen asks, not when the answer is delivered, so a test has to set
    // it before the touch.
    bool online = true;
    // Counts only the questions of the history loads; the hook for starting an order leaves it
    // alone. A touch that is ignored shows up here as no increase.
    int connectivityAsked = 0;

    // A null server leaves the base URL of the defaults as it is. The default arguments give an
    // HCP with an id and a client that may disburse.
    DetailRig(refservice::Server *server, const QString &cookie, const QString &hcpId = QStringLiteral("40102"),
              const QString &canDisburse = QStringLiteral("YES"))
        : HcpRig(canDisburse)
    {
        // Stored before the sender is built from these same defaults further down; keep that
        // order, so that requests go to the test's own server.
        if (server)
            defaults->setString(QStringLiteral("KTR_globalBaseUrl"), server->baseUrl());
        // The values are chosen for the row tests: "Q" is a gender without a translation, and
        // language, fax, second specialty, second address line and department are left out to show
        // how absent values look. The ship-to id in capitals is compared with a lower-case one in
        // draftGuard.
        hcp = HcpRig::hcp({{"firstname", QStringLiteral("Sam")},
                           {"lastname", QStringLiteral("Lee")},
                           {"title", QStringLiteral("MD")},
                           {"gender", QStringLiteral("Q")},
                           {"email", QStringLiteral("sam@example.org")},
                           {"phone", QStringLiteral("514-555-0100")},
                           {"facility", QStringLiteral("Clinic")},
                           {"address1", QStringLiteral("1 Elm")},
                           {"city", QStringLiteral("Laval")},
                           {"province", QStringLiteral("QC")},
                           {"postal", QStringLiteral("H7N 1A1")},
                           {"shiptoaddressid", QStringLiteral("ADDR-12")}});
        // Tests for null, not for empty: QString() leaves the attribute unset, whereas an empty
        // but non-null text would be stored as a value.
        if (!hcpId.isNull())
            hcp->setValue(QStringLiteral("identitymanagerid"), hcpId);
        save();
        HcpDetailController::Options options;
        options.checking = checking.get();
        options.environment = QStringLiteral("www");
        // Every day count is measured from kNow, so the ages shown do not depend on the day the
        // tests run.
        options.clock = [] { return kNow; };
        // The answer is posted to the event loop, so the touch returns before it arrives and tests
        // must wait for its effects. Using the context as the receiver drops the call if that
        // object is gone by then. The lambda holds a pointer to the rig, so the screen must not
        // outlive it.
        options.connectivity = [this](QObject *context, std::function<void(bool)> then) {
            ++connectivityAsked;
            const bool answer = online;
            QMetaObject::invokeMethod(
                context, [then, answer] { then(answer); }, Qt::QueuedConnection);
        };
        // Starting an order is told there is no connection whatever `online` says, again through
        // the event loop. That is why the request tests wait for the order context instead of
        // reading it straight after the choice.
        options.orderConnectivity = [](QObject *context, std::function<void(bool)> then) {
            QMetaObject::invokeMethod(
                context, [then] { then(false); }, Qt::QueuedConnection);
        };
        ServiceTransport transport;
        // The cookie is copied into the lambda, so each rig keeps the session it was built with
        // even when the test class moves on to another one.
        transport.cookieSource = [cookie] { return cookie; };
        // The local service's certificate is verified against this authority. Without it the loads
        // would end like anUnverifiedServiceIsToldAsSuch, with an error and no request received.
        transport.extraCaCertificates =
            ServiceTransport::loadCertificates({testsupport::devCertPath(QStringLiteral("ca.crt"))});
        options.send = AllocationRefresh::serviceSender(*defaults, transport);
        // Built last, since its options refer to the checking context, the defaults and the
        // transport prepared above.
        screen = std::make_unique<HcpDetailController>(app.get(), options);
        screen->setMoDATAHCP(hcp);
        // The info array is taken from the HCP as it is now. A test that changes the HCP later has
        // to set the array again, as additionalDetails does.
        screen->setCurrentHCPINFO(HcpRows::currentHcpInfo(*hcp));
    }
    // Members are destroyed in reverse order of declaration, which would release the HCP before
    // the screen. The explicit reset ends the screen first, while the HCP, the presenter and the
    // application still exist.
    ~DetailRig() { screen.reset(); }

    // The cell identifiers of a section from top to bottom. They tell an unloaded history, the
    // single "_typeD", from a loaded one with its header and detail cells.
    QStringList cells(int section) const
    {
        QStringList identifiers;
        for (int r = 0; r < screen->table()->rowCount(section); ++r)
            identifiers << screen->table()->row(section, r).cellIdentifier;
        return identifiers;
    }
    // Touches the history's placeholder and waits for the overlay's ending.
    bool load(int section)
    {
        // The presenter keeps the overlays of earlier loads, so only those added after this point
        // count. Without the mark a second load in the same test would be satisfied by the ending
        // of the first and return at once.
        const qsizetype before = presenter.overlays().size();
        screen->tableView_didSelectRowAtIndexPath(section, 0);
        return QTest::qWaitFor(
            [&] {
                const auto &o = presenter.overlays();
                // A Show is only a beginning and is passed over; whatever else is recorded, be it
                // Dismiss, EndSuccess or EndError, counts as the ending. The caller then checks
                // which one it was. After 30 seconds without an ending the result is false.
                for (qsizetype i = before; i < o.size(); ++i)
                    if (o.at(i).event != RecordingPresenter::OverlayEvent::Show)
                        return true;
                return false;
            },
            30000);
    }
    // Needs at least one recorded overlay, because last() must not be called on an empty list.
    // Call it after load() has returned true or after waiting for the list to fill.
    RecordingPresenter::Overlay lastOverlay() const { return presenter.overlays().last(); }
};

} // namespace

// One local service runs for the whole class, while each test, and each data row of a test, gets
// cleared faults and requests, a new session and a rig of its own. Methods ending in _data fill
// the table for the test of the same name. Loads follow one pattern: set a fault if needed, show
// the screen, touch the placeholder, wait for the ending, then compare overlay, cells and the
// requests received.
class tst_hcpdetail : public QObject
{
    Q_OBJECT

    std::unique_ptr<refservice::ServerThread> m_thread;
    // Points into the service that m_thread owns and is valid as long as that thread object lives.
    refservice::Server *m_server = nullptr;
    QString m_cookie;

private slots:
    void initTestCase()
    {
        // Sends the standard paths to test locations, so a run does not touch the user's own
        // application data. It comes before anything that might look up such a path.
        QStandardPaths::setTestModeEnabled(true);
        m_thread = testsupport::startDevService();
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them meets a
        // null m_server.
        QVERIFY(m_thread);
        m_server = m_thread->server();
    }

    void init()
    {
        // The server is shared, so a fault set by one test would otherwise reach the next one. The
        // request log is emptied for the same reason: several tests compare its exact size.
        m_server->clearFaults();
        m_server->clearRequests();
        // init runs before every data row, so each row signs in with a session of its own, which
        // the rig then sends as its cookie.
        m_cookie = m_server->createSession(QStringLiteral("lgagnon"));
        QVERIFY(!m_cookie.isEmpty());
    }

    void sections_data()
    {
        QTest::addColumn<QString>("showPol");
        QTest::addColumn<QStringList>("titles");
        // These sections are there for every client; the online orders come as a fifth only when
        // the option is "YES". An unset option behaves like "NO".
        const QStringList four{"Name", "Communication", "Address", "Order History"};
        QTest::newRow("no online orders") << "NO" << four;
        QTest::newRow("option unset") << QString() << four;
        QTest::newRow("online orders") << "YES" << (QStringList(four) << "POL Order History");
    }

    void sections()
    {
        QFETCH(QString, showPol);
        QFETCH(QStringList, titles);
        DetailRig rig(m_server, m_cookie);
        // Set before the screen is shown, so the sections are first laid out with the option
        // already in place.
        rig.app->setClientOptionShowPolOrders(showPol);
        HcpRig::show(*rig.screen);
        QCOMPARE(rig.screen->numberOfSections(), titles.size());
        QStringList shown;
        for (int s = 0; s < rig.screen->table()->sectionCount(); ++s)
            shown << rig.screen->table()->sectionTitle(s);
        QCOMPARE(shown, titles);
        // Asked of the title function directly: a section number the table does not have gets the
        // general title "Info", not an empty text.
        QCOMPARE(HcpRows::detailSectionTitle(7), QStringLiteral("Info"));
        QCOMPARE(rig.screen->table()->rowCount(0), 7);
        QCOMPARE(rig.screen->table()->rowCount(1), 3);
        QCOMPARE(rig.cells(2), QStringList({"_typeC"}));
        // Before any load a history is one placeholder row, whose text is checked next. load()
        // relies on this when it touches row 0.
        QCOMPARE(rig.cells(3), QStringList({"_typeD"}));
        QCOMPARE(rig.screen->table()->row(3, 0).values.value(BrowseViewTag::OrderHistoryText).toString(),
                 QStringLiteral("Show Previous Orders"));
        QCOMPARE(rig.screen->navBarColor(), QColor::fromRgbF(0.0f, 0.25f, 0.31f));
    }

    void rows_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("first name") << 0 << 0 << "First Name:"
                                    << "Sam";
        QTest::newRow("title") << 0 << 2 << "Title:"
                               << "MD";
        // A value the translation table does not know shows as stored; a missing one as nothing.
        QTest::newRow("unknown gender") << 0 << 3 << "Gender:"
                                        << "Q";
        QTest::newRow("missing language") << 0 << 4 << "Language:"
                                          << "";
        QTest::newRow("specialty2") << 0 << 6 << "Specialty2:"
                                    << "";
        QTest::newRow("email") << 1 << 0 << "Email:"
                               << "sam@example.org";
        QTest::newRow("missing fax") << 1 << 2 << "Fax:"
                                     << "";
        // The address is a single row whose text sits under the label tag, with nothing under the
        // value tag. Facility, street, city, province and postal code are joined by single spaces,
        // and the absent second address line leaves no gap.
        QTest::newRow("address") << 2 << 0 << "Clinic 1 Elm Laval QC H7N 1A1"
                                 << "";
    }

    void rows()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, value);
        DetailRig rig(m_server, m_cookie);
        HcpRig::show(*rig.screen);
        const TableRow shown = rig.screen->table()->row(section, row);
        QCOMPARE(shown.values.value(HcpRows::LabelTag).toString(), label);
        // A tag without an entry gives an invalid QVariant, whose text is empty. An expected ""
        // therefore holds both for an empty value and for a row that carries no value.
        QCOMPARE(shown.values.value(HcpRows::ValueTag).toString(), value);
    }

    // Two orders with two and no line items: header, line, line, header, in answer order.
    void historyRows()
    {
        // The parser is called without screen or service. It returns an optional: rows if the
        // answer holds an order, nothing otherwise, as noRows checks.
        const std::optional<QList<HcpHistory::Row>> rows = HcpHistory::rowsOf(twoOrders(), kNow);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 4);
        // A header row holds its type, prefix, number, status, date and age in days. The order is
        // 36 hours old, from midnight on 9 June, and 36 / 24 is cut to 1 full day.
        QCOMPARE(rows->at(0), QStringList({"TYPE1", "SR", "4711", "Shipped", "06-09-2026", "1"}));
        QCOMPARE(rows->at(1), QStringList({"TYPE2", "Zentra 10 mg", "tablets", "4"}));
        // A line without a quantity shows none; an order without prefix its number alone.
        QCOMPARE(rows->at(2), QStringList({"TYPE2", "Calmex", "syrup", ""}));
        // The absent prefix and the null status become empty texts and keep their places, so the
        // date stays at index 4 and the age at index 5. Ten days before 10 June is 31 May.
        QCOMPARE(rows->at(3), QStringList({"TYPE1", "", "4702", "", "05-31-2026", "10"}));
        // Prefix and number are separate in the row and joined only for the cell: "SR" and "4711"
        // become "SR4711", with no space between.
        const TableRow header = HcpHistory::tableRow(Kind::Orders, rows->at(0));
        QCOMPARE(header.cellIdentifier, QStringLiteral("_showOrdHeader"));
        QCOMPARE(header.values.value(BrowseViewTag::OrderHistoryBase + BrowseViewTag::HistoryNumber).toString(),
                 QStringLiteral("SR4711"));
        QCOMPARE(header.values.value(BrowseViewTag::OrderHistoryBase + BrowseViewTag::HistoryDays).toString(),
                 QStringLiteral("1"));
        QCOMPARE(header.values.value(BrowseViewTag::OrderHistoryBase + BrowseViewTag::HistoryDaysCaption).toString(),
                 QStringLiteral("Days Ago"));
        // The same rows serve both histories; the kind alone chooses the cell identifier and the
        // base to which the field tags are added. A header and a line also have different bases,
        // as the next checks show.
        const TableRow online = HcpHistory::tableRow(Kind::OnlineOrders, rows->at(3));
        QCOMPARE(online.cellIdentifier, QStringLiteral("_showPolOrdHeader"));
        QCOMPARE(online.values.value(BrowseViewTag::OnlineHistoryBase + BrowseViewTag::HistoryNumber).toString(),
                 QStringLiteral("4702"));
        const TableRow line = HcpHistory::tableRow(Kind::OnlineOrders, rows->at(1));
        QCOMPARE(line.cellIdentifier, QStringLiteral("_showPolOrdDetail"));
        QCOMPARE(line.values.value(BrowseViewTag::OnlineHistoryLineBase + BrowseViewTag::HistoryProduct).toString(),
                 QStringLiteral("Zentra 10 mg"));
        QCOMPARE(line.values.value(BrowseViewTag::OnlineHistoryLineBase + BrowseViewTag::HistoryQuantity).toString(),
                 QStringLiteral("4"));
    }

    void days_data()
    {
        QTest::addColumn<QJsonValue>("date");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("days");
        // The age is the number of full 24-hour spans, not the difference of calendar dates.
        QTest::newRow("36 hours ago") << QJsonValue(serviceDate(kNow.addSecs(-36 * 3600))) << "06-09-2026"
                                      << "1";
        // A date in the future counts its distance without a sign: 36 hours ahead is again 1,
        // although the date shown is 12 June.
        QTest::newRow("36 hours ahead") << QJsonValue(serviceDate(kNow.addSecs(36 * 3600))) << "06-12-2026"
                                        << "1";
        // One second short of a day, 86399 of 86400 seconds, is still 0, even though the date
        // shown is already the day before.
        QTest::newRow("just under a day") << QJsonValue(serviceDate(kNow.addSecs(-86399))) << "06-09-2026"
                                          << "0";
        QTest::newRow("three days") << QJsonValue(serviceDate(kNow.addDays(-3))) << "06-07-2026"
                                    << "3";
        QTest::newRow("missing") << QJsonValue() << ""
                                 << "0";
        // Text in another date form is not guessed at. It gives an empty date and an age of 0, and
        // the order keeps its row.
        QTest::newRow("not the service's form") << QJsonValue("10/03/2026") << ""
                                                << "0";
        // Digits that might look like a date are not read when they come as a JSON number; only
        // text is parsed.
        QTest::newRow("a number") << QJsonValue(20260310) << ""
                                  << "0";
    }

    void days()
    {
        QFETCH(QJsonValue, date);
        QFETCH(QString, dateText);
        QFETCH(QString, days);
        QJsonObject order{{"reference", "1"}};
        // A default QJsonValue is null, so the row "missing" sends an order without the key, not
        // one with a null date.
        if (!date.isNull())
            order.insert("datecreated", date);
        // An order without any orderLineItems key gives just its header, hence the single row
        // expected below.
        const auto rows = HcpHistory::rowsOf(QJsonDocument(QJsonArray{order}).toJson(QJsonDocument::Compact), kNow);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->at(0).at(4), dateText);
        QCOMPARE(rows->at(0).at(5), days);
    }

    // The service's dates are read and the dates shown written the same way whatever language
    // the device is set to: a locale with digits of its own neither fails the parse nor changes
    // the date text.
    void datesIgnoreTheDeviceLocale()
    {
        // A default-constructed QLocale takes the current default, which keeps it for restoring.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const auto rows = HcpHistory::rowsOf(twoOrders(), kNow);
        // Restored before the checks: a failing QVERIFY or QCOMPARE returns from the method at
        // once and would leave the Arabic locale to the tests that follow.
        QLocale::setDefault(before);
        QVERIFY(rows);
        QCOMPARE(rows->at(0).at(4), QStringLiteral("06-09-2026"));
        QCOMPARE(rows->at(0).at(5), QStringLiteral("1"));
        QCOMPARE(rows->at(3).at(5), QStringLiteral("10"));
    }

    void noRows_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Each body here yields no rows at all rather than an empty list. Array items that are not
        // objects are skipped, so an array of scalars ends the same way as an empty one.
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("an object") << QByteArray(R"({"orders":[]})");
        QTest::newRow("not JSON") << QByteArray("<html></html>");
        QTest::newRow("only scalars") << QByteArray("[1, \"x\", null]");
    }

    void noRows()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!HcpHistory::rowsOf(body, kNow));
    }

    // The order history of an HCP the service knows, through the real request: its rows replace
    // the placeholder, and the request asks for "5" as a text.
    void loadsTheOrderHistory()
    {
        DetailRig rig(m_server, m_cookie);
        HcpRig::show(*rig.screen);
        QVERIFY(rig.load(HcpHistory::kOrderSection));
        QCOMPARE(rig.lastOverlay().event, RecordingPresenter::OverlayEvent::Dismiss);
        const QStringList cells = rig.cells(HcpHistory::kOrderSection);
        // The service answers from its own data here, so only the least is asked: one header and
        // one more row. The exact rows of a known answer are checked in historyRows.
        QVERIFY(cells.size() >= 2);
        QCOMPARE(cells.first(), QStringLiteral("_showOrdHeader"));
        QVERIFY(!cells.contains(QStringLiteral("_typeD")));
        // The count kept by the screen must equal the rows in the table, which also shows that the
        // placeholder was replaced and not merely joined by the new rows.
        QCOMPARE(rig.screen->retrievedCount(Kind::Orders), cells.size());
        const QList<refservice::ReceivedRequest> sent = m_server->requests("Services/GetOrdersByTerritoryId");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value("hcpId").toString(), QStringLiteral("40102"));
        // Compared as a QJsonValue because the type matters: a JSON number 5 would differ from the
        // text "5".
        QCOMPARE(body.value("limit"), QJsonValue(QStringLiteral("5")));
        // A loaded history is not asked again.
        rig.screen->tableView_didSelectRowAtIndexPath(HcpHistory::kOrderSection, 0);
        // The connectivity answer and the request run through the event loop, so a second request
        // would show up only after some time. Without the wait the count below would prove
        // nothing.
        QTest::qWait(100);
        QCOMPARE(m_server->requests("Services/GetOrdersByTerritoryId").size(), 1);
    }

    // The online orders fill section 4 only.
    void onlineHistoryChangesOnlyItsSection()
    {
        // The prepared answer makes the rows exact: header, two lines, header, as in historyRows
        // but with the cells of the online orders.
        m_server->setFault("Services/GetLastPhysiciansOnlineOrders", Fault::answering(twoOrders()));
        DetailRig rig(m_server, m_cookie);
        rig.app->setClientOptionShowPolOrders(QStringLiteral("YES"));
        HcpRig::show(*rig.screen);
        QVERIFY(rig.load(HcpHistory::kOnlineOrderSection));
        QCOMPARE(rig.cells(HcpHistory::kOnlineOrderSection),
                 QStringList({"_showPolOrdHeader", "_showPolOrdDetail", "_showPolOrdDetail", "_showPolOrdHeader"}));
        QCOMPARE(rig.screen->retrievedCount(Kind::OnlineOrders), 4);
        QCOMPARE(rig.cells(HcpHistory::kOrderSection), QStringList({"_typeD"}));
        QCOMPARE(rig.screen->retrievedCount(Kind::Orders), 0);
        QVERIFY(m_server->requests("Services/GetOrdersByTerritoryId").isEmpty());
    }

    // No data, a failed call and an ended session leave the placeholder, so the rep may try
    // again; none signs the rep out for an HCP without orders. Only an empty answer says "No
    // Orders Found!"; a failed call says the service could not be reached, as an error.
    void outcomes_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("endedSession");
        QTest::addColumn<RecordingPresenter::OverlayEvent>("ending");
        QTest::addColumn<QString>("text");
        const QString none = QStringLiteral("No Orders Found!");
        const QString failed = QStringLiteral("Server could not be contacted in this moment. Please try later");
        using E = RecordingPresenter::OverlayEvent;
        // Cuts the answer short in transit. It must count as a failed call, not as an answer
        // without orders.
        Fault cut;
        cut.truncate = true;
        // Bodies that arrive whole but hold no order end as a success with a text. "null" and an
        // object with a list inside are treated like the empty array.
        QTest::newRow("no orders: []") << Fault::answering("[]") << false << E::EndSuccess << none;
        QTest::newRow("null") << Fault::answering("null") << false << E::EndSuccess << none;
        QTest::newRow("an object, not a list")
            << Fault::answering(R"({"orders":[1]})") << false << E::EndSuccess << none;
        QTest::newRow("status 500") << Fault::withStatus(500) << false << E::EndError << failed;
        QTest::newRow("a drop") << Fault::dropped() << false << E::EndError << failed;
        QTest::newRow("a cut answer") << cut << false << E::EndError << failed;
        // The sign-in page in place of data means the session has ended. The overlay is dismissed
        // without a text, since the "Ended Session" alert tells the rep instead.
        QTest::newRow("the sign-in page") << Fault::signInPage() << true << E::Dismiss << QString();
    }

    void outcomes()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, endedSession);
        QFETCH(RecordingPresenter::OverlayEvent, ending);
        QFETCH(QString, text);
        m_server->setFault("Services/GetOrdersByTerritoryId", fault);
        DetailRig rig(m_server, m_cookie);
        HcpRig::show(*rig.screen);
        QVERIFY(rig.load(HcpHistory::kOrderSection));
        QCOMPARE(rig.lastOverlay().event, ending);
        QCOMPARE(rig.lastOverlay().text, text);
        QCOMPARE(rig.cells(HcpHistory::kOrderSection), QStringList({"_typeD"}));
        QCOMPARE(rig.screen->retrievedCount(Kind::Orders), 0);
        // Compared with the flag in both directions, so the other outcomes also prove that no such
        // alert appears.
        QCOMPARE(rig.alertTitles().contains(QStringLiteral("Ended Session")), endedSession);
        // The placeholder stays and loads again once the service answers.
        m_server->clearFaults();
        // The same rig is used again, which shows that a failed load leaves no loading state
        // behind that would block the next touch. The four rows are those of twoOrders.
        m_server->setFault("Services/GetOrdersByTerritoryId", Fault::answering(twoOrders()));
        QVERIFY(rig.load(HcpHistory::kOrderSection));
        QCOMPARE(rig.screen->retrievedCount(Kind::Orders), 4);
    }

    // A service whose certificate cannot be verified gets nothing, and the rep is told why.
    void anUnverifiedServiceIsToldAsSuch()
    {
        // A second service with another certificate, one that the authority loaded by the rig does
        // not verify.
        auto other = testsupport::startDevService(testsupport::devServerOptions(QStringLiteral("other-server")));
        QVERIFY(other);
        DetailRig rig(other->server(), m_cookie);
        HcpRig::show(*rig.screen);
        QVERIFY(rig.load(HcpHistory::kOrderSection));
        QCOMPARE(rig.lastOverlay().event, RecordingPresenter::OverlayEvent::EndError);
        QCOMPARE(rig.lastOverlay().text,
                 QStringLiteral("The service's identity could not be verified. Please try later"));
        QCOMPARE(rig.cells(HcpHistory::kOrderSection), QStringList({"_typeD"}));
        // The connection ends while the certificate is checked, before any HTTP request is sent,
        // so neither the session cookie nor the HCP's id reaches this service.
        QVERIFY(other->server()->requests().isEmpty());
    }

    // A slow answer: the placeholder says what it waits for, with its spinner, until the answer;
    // no modal overlay covers the way back meanwhile. A failed load gives the placeholder back.
    void aSlowAnswerShowsTheWaitInTheRow_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("placeholder");
        // The tag is that of the placeholder's text in each section; the spinner's flag has the
        // next number, so 111 goes with 112 and 121 with 122.
        QTest::newRow("orders") << HcpHistory::kOrderSection << "Services/GetOrdersByTerritoryId" << 111
                                << "Loading Orders..."
                                << "Show Previous Orders";
        QTest::newRow("online orders") << HcpHistory::kOnlineOrderSection << "Services/GetLastPhysiciansOnlineOrders"
                                       << 121 << "Loading POL Orders..."
                                       << "Show Previous POL Orders";
    }
    void aSlowAnswerShowsTheWaitInTheRow()
    {
        QFETCH(int, section);
        QFETCH(QString, path);
        QFETCH(int, tag);
        QFETCH(QString, waiting);
        QFETCH(QString, placeholder);
        // One fault covers both halves of the test: the 800 ms give time to see the waiting row,
        // and the status 500 then shows the placeholder coming back.
        Fault slowFailure = Fault::withStatus(500);
        slowFailure.delayMs = 800;
        m_server->setFault(path, slowFailure);
        DetailRig rig(m_server, m_cookie);
        rig.app->setClientOptionShowPolOrders(QStringLiteral("YES"));
        HcpRig::show(*rig.screen);
        rig.screen->tableView_didSelectRowAtIndexPath(section, 0);
        // Polled, because the row may change only after the queued connectivity answer has been
        // handled.
        QTRY_COMPARE(rig.screen->table()->row(section, 0).values.value(tag).toString(), waiting);
        QCOMPARE(rig.screen->table()->row(section, 0).values.value(tag + 1).toBool(), true);
        for (const RecordingPresenter::Overlay &o : rig.presenter.overlays())
            QVERIFY(o.event != RecordingPresenter::OverlayEvent::Show);
        // No overlay was recorded while waiting, so the first one to appear is the ending, here
        // the error.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.presenter.overlays().isEmpty(), 10000);
        QCOMPARE(rig.lastOverlay().event, RecordingPresenter::OverlayEvent::EndError);
        QCOMPARE(rig.screen->table()->row(section, 0).values.value(tag).toString(), placeholder);
        // The entry has to be gone altogether; a spinner flag left at false would fail here.
        QVERIFY(!rig.screen->table()->row(section, 0).values.contains(tag + 1));
    }

    // A second touch while the history loads sends nothing more and inserts nothing twice.
    void secondTouchWhileLoading()
    {
        // The delay has to outlast all the touches below. If the answer came before load() takes
        // its mark, its ending would lie before the mark and load() would wait in vain.
        m_server->setFault("Services/GetOrdersByTerritoryId", Fault::delayed(600));
        DetailRig rig(m_server, m_cookie);
        HcpRig::show(*rig.screen);
        // Two touches in a row, before the event loop can deliver the connectivity answer. The
        // third comes once the load is known to run, and load() adds a fourth. Of the four only
        // the first may ask for connectivity and send a request.
        rig.screen->tableView_didSelectRowAtIndexPath(HcpHistory::kOrderSection, 0);
        rig.screen->tableView_didSelectRowAtIndexPath(HcpHistory::kOrderSection, 0);
        QTRY_VERIFY(rig.screen->isLoading(Kind::Orders));
        rig.screen->tableView_didSelectRowAtIndexPath(HcpHistory::kOrderSection, 0);
        QVERIFY(rig.load(HcpHistory::kOrderSection));
        QTRY_VERIFY(!rig.screen->isLoading(Kind::Orders));
        QCOMPARE(rig.connectivityAsked, 1);
        QCOMPARE(m_server->requests("Services/GetOrdersByTerritoryId").size(), 1);
        const int loaded = rig.screen->retrievedCount(Kind::Orders);
        QVERIFY(loaded > 0);
        // Rows inserted twice, or a placeholder left beside them, would make the table longer than
        // the count the screen keeps.
        QCOMPARE(rig.screen->table()->rowCount(HcpHistory::kOrderSection), loaded);
    }

    // Offline: the message and no request.
    void offlineAsksForAConnection()
    {
        DetailRig rig(m_server, m_cookie);
        rig.online = false;
        HcpRig::show(*rig.screen);
        rig.screen->tableView_didSelectRowAtIndexPath(HcpHistory::kOrderSection, 0);
        QTRY_COMPARE(rig.alertTitles(), QStringList({"No internet connection"}));
        QCOMPARE(rig.presenter.alerts().first().message,
                 QStringLiteral("Internet connection is required to view reporting"));
        QVERIFY(rig.presenter.overlays().isEmpty());
        QVERIFY(m_server->requests("Services/GetOrdersByTerritoryId").isEmpty());
        // The loading state must be cleared after the message, or the ignored-touch rule of
        // secondTouchWhileLoading would keep the rep from trying again.
        QVERIFY(!rig.screen->isLoading(Kind::Orders));
    }

    // Without the HCP's id nothing is asked: no data.
    void noRequestWithoutAnHcpId()
    {
        // The null id leaves the attribute unset. The load then ends with the same text as an
        // empty answer, and the placeholder stays.
        DetailRig rig(m_server, m_cookie, QString());
        HcpRig::show(*rig.screen);
        QVERIFY(rig.load(HcpHistory::kOrderSection));
        QCOMPARE(rig.lastOverlay().text, QStringLiteral("No Orders Found!"));
        QVERIFY(m_server->requests("Services/GetOrdersByTerritoryId").isEmpty());
        QCOMPARE(rig.cells(HcpHistory::kOrderSection), QStringList({"_typeD"}));
    }

    // Other rows load nothing.
    void otherRowsDoNothing()
    {
        DetailRig rig(m_server, m_cookie);
        HcpRig::show(*rig.screen);
        rig.screen->tableView_didSelectRowAtIndexPath(0, 0);
        rig.screen->tableView_didSelectRowAtIndexPath(2, 0);
        // Gives queued calls time to run, so that the checks for nothing done are not made too
        // early.
        QTest::qWait(50);
        QCOMPARE(rig.connectivityAsked, 0);
        QVERIFY(rig.presenter.overlays().isEmpty());
    }

    // "Delivery" is a delivery request even after a disbursement was chosen; "Disbursement" one.
    void requestTypeSheet_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("mode");
        // The null text stands for a delivery request: the mode is cleared, not set to a word of
        // its own.
        QTest::newRow("delivery clears a leftover disbursement") << "Delivery" << QString();
        QTest::newRow("disbursement") << "Disbursement"
                                      << "DISBURSEMENT";
    }

    void requestTypeSheet()
    {
        QFETCH(QString, choice);
        QFETCH(QString, mode);
        DetailRig rig(m_server, m_cookie);
        HcpRig::show(*rig.screen);
        // Stands for an earlier disbursement request. It makes the "Delivery" row meaningful,
        // since the mode has to change from this value to none.
        rig.app->setGlobalMode(QStringLiteral("DISBURSEMENT"));
        rig.screen->newRequestClicked();
        QCOMPARE(rig.presenter.openAlerts().size(), 1);
        QVERIFY(rig.presenter.openAlerts().first().sheet);
        QCOMPARE(rig.presenter.openAlerts().first().title, QStringLiteral("Select Request Type:"));
        QCOMPARE(rig.presenter.openAlerts().first().actionTitles(),
                 QStringList({"Delivery", "Disbursement", "Cancel"}));
        QVERIFY(rig.presenter.press(choice));
        // The order context is set only after queued work has run. It is the sign that the start
        // is complete, so the globals and the segue are read after it.
        QTRY_VERIFY(rig.screen->orderContext().has_value());
        QCOMPARE(rig.app->globalMode(), mode);
        QCOMPARE(rig.app->globalHcpChosen(), OrderInProgress::kFromHcp);
        // The order takes its recipient from the global dictionary, so the ship-to id of this HCP
        // has to be there before the next screen opens.
        QCOMPARE(rig.app->globalHcpDictionary().value("shiptoaddressid").toString(), QStringLiteral("ADDR-12"));
        QVERIFY(rig.segues().contains(HcpDetailController::kCreateOrderSegue));
    }

    void sheetCancelStartsNothing()
    {
        DetailRig rig(m_server, m_cookie);
        HcpRig::show(*rig.screen);
        rig.screen->newRequestClicked();
        QVERIFY(rig.presenter.press(QStringLiteral("Cancel")));
        // A start would go through the event loop, so the absence of a context and a segue is
        // checked only after a short wait.
        QTest::qWait(50);
        QVERIFY(!rig.screen->orderContext());
        QVERIFY(rig.segues().isEmpty());
        QVERIFY(!rig.screen->isRequestTypeSheetShown());
    }

    // A client that cannot disburse starts at once, a delivery request.
    void noSheetWithoutDisbursements()
    {
        DetailRig rig(m_server, m_cookie, QStringLiteral("40102"), QStringLiteral("NO"));
        HcpRig::show(*rig.screen);
        rig.app->setGlobalMode(QStringLiteral("DISBURSEMENT"));
        rig.screen->newRequestClicked();
        QVERIFY(rig.presenter.openAlerts().isEmpty());
        QTRY_VERIFY(rig.screen->orderContext().has_value());
        // Checks for null, which is stricter than requestTypeSheet: there QCOMPARE treats a null
        // and an empty text as equal.
        QVERIFY(rig.app->globalMode().isNull());
        QCOMPARE(rig.segues(), QStringList({HcpDetailController::kCreateOrderSegue}));
    }

    // A draft to the HCP: "HCP Cannot Be Selected" and no sheet.
    void draftGuard()
    {
        DetailRig rig(m_server, m_cookie);
        // The draft's address is "addr-12" while the HCP has "ADDR-12", so the guard must find it
        // without regard to case.
        rig.insert("Order",
                   {{"projectcode", QStringLiteral("DRAFT")}, {"shipping_addressid", QStringLiteral("addr-12")}});
        // Saved before the screen is shown and the request started, so the draft is in the store
        // when the guard looks for it.
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        rig.screen->newRequestClicked();
        QCOMPARE(rig.alertTitles(), QStringList({"HCP Cannot Be Selected"}));
        // A plain alert takes the place of the request-type sheet; both are recorded in the same
        // list and differ in this flag.
        QVERIFY(!rig.presenter.alerts().first().sheet);
        QTest::qWait(50);
        QVERIFY(rig.segues().isEmpty());
        // The additional details are never guarded.
        QVERIFY(rig.screen->shouldPerformSegueWithIdentifier(HcpDetailController::kAdditionalDetailsSegue, nullptr));
    }

    void pendingOrdersBadge()
    {
        DetailRig rig(m_server, m_cookie);
        // The two OFFLINE orders and the one in ERROR count as pending, which gives the badge "3".
        // DRAFT and TEMP are left out; counting them too would give 5.
        for (const char *code : {"OFFLINE", "OFFLINE", "ERROR", "DRAFT", "TEMP"})
            rig.insert("Order", {{"projectcode", QString::fromLatin1(code)}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        QCOMPARE(rig.presenter.badge(TabTag::Sync), QStringLiteral("3"));
    }

    // The additional details: every label with its item of the array.
    void additionalDetails_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("address type") << 0 << 0 << "Address Type:"
                                      << "Primary";
        QTest::newRow("facility") << 1 << 0 << "Facility Name:"
                                  << "Clinic";
        QTest::newRow("address 1") << 1 << 1 << "Address 1:"
                                   << "1 Elm";
        // On this screen an absent value is a single space, unlike the detail screen's rows, where
        // it is an empty text.
        QTest::newRow("no address 2") << 1 << 2 << "Address 2:"
                                      << " ";
        QTest::newRow("province") << 1 << 4 << "Province:"
                                  << "QC";
        QTest::newRow("city") << 1 << 5 << "City:"
                              << "Laval";
        QTest::newRow("postal") << 1 << 6 << "Postal:"
                                << "H7N 1A1";
        QTest::newRow("email") << 2 << 0 << "Email:"
                               << "sam@example.org";
        QTest::newRow("telephone") << 2 << 1 << "Telephone:"
                                   << "514-555-0100";
        // The extension row takes its value from the HCP's department, which the test sets to
        // "Cardiology".
        QTest::newRow("extension: the department") << 2 << 2 << "Extension:"
                                                   << "Cardiology";
        QTest::newRow("no fax") << 2 << 3 << "Fax:"
                                << " ";
    }

    void additionalDetails()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, value);
        DetailRig rig(m_server, m_cookie);
        rig.hcp->setValue(QStringLiteral("department"), QStringLiteral("Cardiology"));
        // The rig took the info array before the department was set, so it is taken again here.
        // Without this line the extension row would not show the new value.
        rig.screen->setCurrentHCPINFO(HcpRows::currentHcpInfo(*rig.hcp));
        HcpAdditionalDetails details(rig.app.get(), QStringLiteral("QA"));
        // The detail screen hands its HCP's information to the next screen here, so this comes
        // before the show that builds the rows.
        rig.screen->prepareForSegue(HcpDetailController::kAdditionalDetailsSegue, &details);
        HcpRig::show(details);
        QCOMPARE(details.table()->sectionCount(), 3);
        QCOMPARE(details.table()->sectionTitle(0), QString());
        QCOMPARE(details.table()->sectionTitle(1), QStringLiteral("Details"));
        QCOMPARE(details.table()->rowCount(1), 7);
        QCOMPARE(details.table()->rowCount(2), 4);
        QCOMPARE(details.navBarColor(), QColor::fromRgbF(0.15f, 0.45f, 0.13f));
        const TableRow shown = details.table()->row(section, row);
        QCOMPARE(shown.values.value(HcpRows::LabelTag).toString(), label);
        QCOMPARE(shown.values.value(HcpRows::ValueTag).toString(), value);
    }
};

// Supplies main() with an application object, whose event loop the queued calls and network
// answers need. The .moc file is included after the class because a class with Q_OBJECT defined in
// a .cpp file needs its generated code in the same unit.
QTEST_MAIN(tst_hcpdetail)
#include "tst_hcpdetail.moc"
