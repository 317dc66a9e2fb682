// Orders as the app sends them, through the HTTP front: every element kept for the next download,
// the child orders of a repeat order, duplicates in both reference forms, and the order rules.
#include "TestClient.h"
#include "tst_suites.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUuid>

using namespace refservice;

namespace {

// The sync upload's form of the same values: "unique_reference" "<uuid> - Offline" instead of
// "Creference", and the schedule as the tail after the values.
QByteArray syncForm(Values values, const QString &uuid, const QList<DocumentLine> &lines, const QString &months = "0",
                    const QString &times = "0")
{
    // Creference is set to an empty string, not left at its old value, so the reference travels in
    // one form only. Values is taken by copy, so the caller's own list still holds the Creference
    // it set; keepsEveryElement has to allow for that when it compares.
    values = with(values, "Creference", "");
    values = with(values, "unique_reference", uuid + " - Offline");
    QByteArray doc = orderDocument(values, lines);
    // The opening tag serves as the insertion point and is put back at the end of the replacement,
    // so the tail lands between the values and the lines. If orderDocument stopped writing exactly
    // this tag, nothing would be replaced and the document would go out without a schedule and
    // without any error here.
    doc.replace("<OrderLineItems>", QStringLiteral("<ScheduledOrderMonths>%1</ScheduledOrderMonths>\n"
                                                   "<ScheduledOrderTimes>%2</ScheduledOrderTimes>\n"
                                                   "<DateSigned xsi:nil=\"true\" />\n<OrderLineItems>")
                                        .arg(months, times)
                                        .toUtf8());
    return doc;
}

// Child dates are worked out from this moment, so it must equal the creation time that
// orderValuesFor puts in the document. The 5th exists in each month, so addMonths never has to
// shorten a date: 2 months on gives 2024-05-05T10:15:00.
const QDateTime kCreated(QDate(2024, 3, 5), QTime(10, 15));

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, and pairs a slot with
// the "_data" slot of the same name. The tests send orders over HTTP as the app does, then check
// the outcome both in what a download answers and by asking the Server object directly.
class HeldOrderTests : public QObject
{
    Q_OBJECT
    std::unique_ptr<Server> server;
    // Declared after the server, so it is also destroyed before the server if cleanup has not run.
    std::unique_ptr<TestClient> client;
    // The session from the sign-in in init, sent with the requests of the helpers below. It is
    // valid only for the server of the current test.
    QString cookie;

    // The hand-written rep: each allocation, maximum and lot has a known number.
    QJsonObject hcp(qint64 id)
    {
        // The list is fetched again on each call and searched by number. toInteger gives 0 for an
        // Id that is not a JSON number, so such an entry would not be found.
        for (const QJsonValue &h : client->post("Services/GetActiveHcpsInARepsReach", {}, cookie).json().array())
            if (h.toObject().value("Id").toInteger() == id)
                return h.toObject();
        // No caller checks for this empty object, so a wrong id shows up only later, in what the
        // order built from it does.
        return {};
    }

    TestClient::Reply send(const QString &path, const QByteArray &doc)
    {
        // The document is made of XML elements, yet it is posted with a JSON content type.
        return client->post(path, doc, cookie, "application/json");
    }

    // A reply that is not a JSON array turns into an empty array, so a failed download appears in
    // the tests as an order that cannot be found.
    QJsonArray download(const QString &path) { return client->post(path, {}, cookie).json().array(); }

private slots:
    void init()
    {
        // A service of its own per test: the rules and allocations of one never leak into another.
        server = std::make_unique<Server>(devServerOptions());
        // The server has to be listening before its address is handed to the client. A failed
        // check in init keeps the test function from running, so no test starts without a server
        // and a session.
        QVERIFY(server->listen());
        client = std::make_unique<TestClient>(server->baseUrl());
        cookie = client->signIn("lgagnon", "Sample3!");
        QVERIFY(!cookie.isEmpty());
    }

    // The client goes first, while the server it talks to still exists.
    void cleanup()
    {
        client.reset();
        server.reset();
    }

    // Two paths times two document forms. The test derives everything else that differs, such as
    // the lot and the blank values, from these two columns.
    void keepsEveryElement_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sync");
        QTest::newRow("order, online") << "Services/CreateOrder" << false;
        QTest::newRow("order, held and uploaded") << "Services/CreateOrder" << true;
        QTest::newRow("disbursement, online") << "Services/CreateDisbursement" << false;
        QTest::newRow("disbursement, held and uploaded") << "Services/CreateDisbursement" << true;
    }

    // Each element gets a value that is easy to recognise. The reference in the reply then leads
    // to the same order twice: in the download, where many elements have other names, and in the
    // elements the server kept under their own names.
    void keepsEveryElement()
    {
        QFETCH(QString, path);
        QFETCH(bool, sync);
        const bool disbursement = path.endsWith("Disbursement");
        const QString uuid = newId();
        // This second id becomes the iPadOrderId and differs from uuid on purpose, so the two
        // kinds of identity cannot be mixed up unnoticed.
        Values v = orderValuesFor(hcp(40101), newId());
        v = with(v, "Creference", uuid);
        v = with(v, "Shipping_Suite", "Suite 210");
        v = with(v, "Shipping_Status", "Active");
        v = with(v, "Shipping_Phone", "613-555-2101");
        v = with(v, "Shipping_Fax", "613-555-2199");
        v = with(v, "Shipping_Email", "front.desk@clinic-40101.example.com");
        // The ampersand has to be escaped in the document and turned back by the service; both the
        // download and the kept elements are compared with the plain character.
        v = with(v, "ShippingInstructions", "Leave at the front desk & ring");
        // A disbursement carries a single space here. It counts as blank in the loop at the end,
        // which trims before it decides.
        v = with(v, "Shipping_Type", disbursement ? " " : "Air");
        v = with(v, "SignatureRequestType", "both");
        v = with(v, "ShipAcknowledgementType", disbursement ? "" : "email");
        v = with(v, "Longitude", "-75.695000");
        v = with(v, "Latitude", "45.424722");
        // Only a disbursement names a lot, because it hands out stock the rep holds; an order
        // leaves the lot empty.
        const QList<DocumentLine> lines = {{"1001", "2", disbursement ? "LT-OV-1001" : QString()}};
        const QByteArray doc = sync ? syncForm(v, uuid, lines) : orderDocument(v, lines);
        const TestClient::Reply r = send(path, doc);
        // Group 1 is the prefix and group 2 the number. The download is searched by the number
        // alone, while elementsOf needs both joined by a colon, for example "SR:100001".
        const QRegularExpressionMatch m = acceptedReference(r.body);
        QVERIFY2(m.hasMatch(), r.body.constData());

        // The next download answers the elements the app imports.
        const QJsonObject o =
            findByReference(download(disbursement ? "Services/GetDisbursementsByRepId" : "Services/GetOrdersByRepId"),
                            m.captured(2).toLongLong());
        // Checked before the fields, so a missing order fails here and not as a wrong suite.
        QVERIFY(!o.isEmpty());
        QCOMPARE(o.value("shipping_suite").toString(), QStringLiteral("Suite 210"));
        QCOMPARE(o.value("shipping_status").toString(), QStringLiteral("Active"));
        QCOMPARE(o.value("shipping_phone").toString(), QStringLiteral("613-555-2101"));
        QCOMPARE(o.value("shipping_fax").toString(), QStringLiteral("613-555-2199"));
        QCOMPARE(o.value("shipping_email").toString(), QStringLiteral("front.desk@clinic-40101.example.com"));
        QCOMPARE(o.value("SignatureRequestType").toString(), QStringLiteral("both"));
        QCOMPARE(o.value("shipping_signature64").toString(),
                 QStringLiteral("W3siaXNTdGFydCI6IHRydWUsICJ4IjogMSwgInkiOiAyfV0="));
        // The test sets neither the signature nor the partner itself, so these two expected values
        // must stay in step with data set up outside it.
        QCOMPARE(o.value("shipping_partner").toString(), QStringLiteral("RVX"));
        if (!disbursement) {
            QCOMPARE(o.value("ShipAcknowledgementType").toString(), QStringLiteral("email"));
            QCOMPARE(o.value("shipping_instructions").toString(), QStringLiteral("Leave at the front desk & ring"));
            QCOMPARE(o.value("shipping_carrierType").toString(), QStringLiteral("Air"));
            // The default of -1 makes an absent or non-numeric field fail; with the usual default
            // of 0 it would pass as "no repeat".
            QCOMPARE(o.value("ScheduledOrderTimes").toInt(-1), 0);
            QCOMPARE(o.value("ScheduledOrderMonths").toInt(-1), 0);
        } else {
            QCOMPARE(o.value("orderLineItems").toArray().first().toObject().value("LotCode").toString(),
                     QStringLiteral("LT-OV-1001"));
        }

        // And every value element of the document is kept as it came.
        const QJsonObject elements = server->elementsOf(m.captured(1) + ':' + m.captured(2));
        // Blank values are left out, so nothing is claimed about how they are kept. In the sync
        // form Creference is left out too: v still holds the uuid, but syncForm blanked it in the
        // copy it sent. The comparison uses trimmed values, so blanks around a value need not
        // survive.
        for (const auto &[name, value] : v) {
            if (value.trimmed().isEmpty() || (sync && name == "Creference"))
                continue;
            QCOMPARE(elements.value(name).toString(), value.trimmed());
        }
        // The suffix must be kept as well: the service may strip it to find duplicates, but the
        // stored element stays as sent.
        if (sync)
            QCOMPARE(elements.value("unique_reference").toString(), uuid + " - Offline");
    }

    // childMonths lists the months after the parent's date at which a child is expected: the
    // multiples of the interval up to and including the horizon. Interval 2 with horizon 6 gives
    // 2, 4 and 6. An empty list means the order is still accepted, but as a single order.
    void repeatOrder_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("horizon");
        QTest::addColumn<QList<int>>("childMonths");
        QTest::newRow("every 2 months for 6") << false << "2"
                                              << "6" << QList<int>{2, 4, 6};
        QTest::newRow("every month for 3") << false << "1"
                                           << "3" << QList<int>{1, 2, 3};
        // Interval equal to horizon is the edge: the horizon itself counts, so there is exactly
        // one child.
        QTest::newRow("every 6 months for 6") << false << "6"
                                              << "6" << QList<int>{6};
        QTest::newRow("uploaded: every 3 months for 6") << true << "3"
                                                        << "6" << QList<int>{3, 6};
        QTest::newRow("uploaded: every 5 months for 5") << true << "5"
                                                        << "5" << QList<int>{5};
        QTest::newRow("no repeat") << false << "0"
                                   << "0" << QList<int>{};
        QTest::newRow("uploaded: no repeat") << true << "0"
                                             << "0" << QList<int>{};
        QTest::newRow("interval without horizon") << false << "2"
                                                  << "0" << QList<int>{};
        // The first multiple, 4, already lies past the horizon of 2, so no child is made.
        QTest::newRow("horizon shorter than the interval") << false << "4"
                                                           << "2" << QList<int>{};
        // Text that is no number must not cause a refusal; the order is taken as one without a
        // repeat.
        QTest::newRow("not numbers") << false << "two"
                                     << "six" << QList<int>{};
        QTest::newRow("negative") << false << "-1"
                                  << "6" << QList<int>{};
        // Taken literally this would make 100000 children. The expected result is none at all, not
        // a list cut off at some limit.
        QTest::newRow("beyond any rep's choice") << false << "1"
                                                 << "100000" << QList<int>{};
    }

    void repeatOrder()
    {
        QFETCH(bool, sync);
        QFETCH(QString, interval);
        QFETCH(QString, horizon);
        QFETCH(QList<int>, childMonths);
        // The rep may hold orders before the test starts, so only the growth of the list is
        // compared.
        const qsizetype heldBefore = server->ordersOf("lgagnon").size();
        // The order screen: interval as ScheduledOrderTimes, horizon as ScheduledOrderMonths.
        Values v = orderValuesFor(hcp(40102), newId());
        // In the sync form the schedule must not be set among the values, since syncForm appends
        // it as its own tail.
        if (!sync) {
            v = with(v, "ScheduledOrderTimes", interval);
            v = with(v, "ScheduledOrderMonths", horizon);
            // toInt gives 0 for "two", so the rows with text, zero or a negative number go without
            // this element. The 4/2 and 1/100000 rows do carry it although they get no children.
            if (interval.toInt() >= 1 && horizon.toInt() >= 1)
                v = with(v, "RelatedOrders", "Wait until next sync");
        }
        // Two lines with different quantities, so that a child with a lost, swapped or merged line
        // is noticed.
        const QList<DocumentLine> lines = {{"1001", "3", {}}, {"1003", "2", {}}};
        // syncForm takes the months before the times, so the horizon comes first here and the
        // interval second.
        const QByteArray doc = sync ? syncForm(v, newId(), lines, horizon, interval) : orderDocument(v, lines);
        const TestClient::Reply r = send("Services/CreateOrder", doc);
        const QRegularExpressionMatch m = acceptedReference(r.body);
        QVERIFY2(m.hasMatch(), r.body.constData());
        const qint64 parentReference = m.captured(2).toLongLong();

        const QJsonArray orders = download("Services/GetOrdersByRepId");
        // One parent plus its children: with interval 2 and horizon 6 the rep holds four orders
        // more than before.
        QCOMPARE(server->ordersOf("lgagnon").size(), heldBefore + 1 + childMonths.size());
        const QJsonObject parent = findByReference(orders, parentReference);
        // isNull is true only for an explicit JSON null. A missing key reads as undefined and
        // fails, and so does a parent that was not found.
        QVERIFY(parent.value("ParentOrderNumber").isNull());
        const QJsonArray children = parent.value("ChildrenOrders").toArray();
        // This must hold before the loop, which uses the same index for the children and for
        // childMonths. It also means the children have to be listed from the earliest to the
        // latest.
        QCOMPARE(children.size(), childMonths.size());
        // Starting with the parent's number catches a child that reuses it, as well as two
        // children that share one.
        QSet<qint64> seen{parentReference};
        for (qsizetype i = 0; i < children.size(); ++i) {
            const qint64 ref = children[i].toInteger();
            QVERIFY2(!seen.contains(ref), "each child has a reference of its own");
            seen.insert(ref);
            // The children are looked up in the same download as the parent, so they must exist as
            // soon as the order is accepted.
            const QJsonObject child = findByReference(orders, ref);
            QVERIFY(!child.isEmpty());
            // What the app's import turns into "PARENT: <n> " on the child, "CHILDS: ..." on the parent.
            QCOMPARE(child.value("ParentOrderNumber").toInteger(), parentReference);
            // Repeats go one level deep: a child that kept the schedule and made children of its
            // own would fail here.
            QVERIFY(child.value("ChildrenOrders").toArray().isEmpty());
            QCOMPARE(child.value("refprefix").toString(), QStringLiteral("SR"));
            QCOMPARE(child.value("status").toString(), QStringLiteral("New"));
            // For interval 2 and horizon 6 the second child has offset 4: 2024-03-05 10:15 becomes
            // 2024-07-05T10:15:00. The time of day does not change.
            QCOMPARE(child.value("datecreated").toString(),
                     kCreated.addMonths(childMonths[i]).toString("yyyy-MM-dd'T'HH:mm:ss"));
            QCOMPARE(child.value("shipping_lastname").toString(), parent.value("shipping_lastname").toString());
            const QJsonArray childLines = child.value("orderLineItems").toArray();
            QCOMPARE(childLines.size(), 2);
            for (const QJsonValue &l : childLines)
                QCOMPARE(l.toObject().value("Orderid").toInt(), child.value("orderId").toInt());
            // Each child repeats the full quantities, 3 and 2; they are not shared out over the
            // schedule.
            QCOMPARE(childLines[0].toObject().value("quantityordered").toInt(), 3);
            QCOMPARE(childLines[1].toObject().value("quantityordered").toInt(), 2);
        }
        // The schedule the parent carries, as received (none when it makes no children).
        QCOMPARE(parent.value("ScheduledOrderTimes").toInt(), childMonths.isEmpty() ? 0 : interval.toInt());
        // The 4/2 row sends a schedule but expects 0 for both fields, since no child comes of it.
        // Here a missing field also reads as 0 and passes.
        QCOMPARE(parent.value("ScheduledOrderMonths").toInt(), childMonths.isEmpty() ? 0 : horizon.toInt());
    }

    // Only the parent uses allocation; the children ship later.
    void repeatOrderUsesAllocationOnce()
    {
        // Asks the server directly for what is left of product 1001 in one territory, so the
        // figure does not depend on a download.
        auto available = [this] {
            for (const QJsonValue &t : server->allocationOf("lgagnon").value("Territories").toArray())
                if (t.toObject().value("Name").toString() == "Ottawa Valley")
                    for (const QJsonValue &a : t.toObject().value("Allocations").toArray())
                        if (a.toObject().value("ProductId").toInt() == 1001)
                            return a.toObject().value("AvailableAllocation").toInt();
            // Available amounts can be below zero, so a small negative number could be mistaken
            // for a real one. If the product is missing both times, the final check compares -1000
            // with -1004 and fails.
            return -1000;
        };
        const int before = available();
        // Every month for 6 months makes six children. If they used allocation too, 7 times 4, or
        // 28, would be gone in place of 4.
        Values v =
            with(with(orderValuesFor(hcp(40102), newId()), "ScheduledOrderTimes", "1"), "ScheduledOrderMonths", "6");
        QVERIFY(acceptedReference(send("Services/CreateOrder", orderDocument(v, {{"1001", "4", {}}})).body).hasMatch());
        QCOMPARE(available(), before - 4);
    }

    void repeatOrderIsNotADuplicateOfItsChildren()
    {
        // Interval 2 and horizon 4 leave two children on file, at months 2 and 4, before the next
        // order arrives.
        Values v =
            with(with(orderValuesFor(hcp(40102), newId()), "ScheduledOrderTimes", "2"), "ScheduledOrderMonths", "4");
        QVERIFY(acceptedReference(send("Services/CreateOrder", orderDocument(v, {{"1001", "1", {}}})).body).hasMatch());
        // Children carry no device reference: an upload without one is still a new order.
        const TestClient::Reply r =
            send("Services/CreateOrder", syncForm(orderValuesFor(hcp(40102), newId()), " ", {{"1001", "1", {}}}));
        // With a blank in place of the uuid, unique_reference holds only the suffix. If that
        // matched the children's empty reference, this order would come back as a duplicate and be
        // lost.
        QVERIFY2(acceptedReference(r.body).hasMatch(), r.body.constData());
    }

    // The first and second columns name document forms that the test's document lambda turns into
    // a body; a name it does not know is sent as a plain upload.
    void duplicate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("duplicate");
        const QString order = "Services/CreateOrder";
        const QString disb = "Services/CreateDisbursement";
        // The order screen sends "Creference" <uuid>; the upload of the same order, held after a
        // lost reply, "unique_reference" "<uuid> - Offline".
        QTest::newRow("online, then uploaded") << order << "online"
                                               << "sync" << true;
        QTest::newRow("uploaded twice") << order << "sync"
                                        << "sync" << true;
        QTest::newRow("uploaded, then online") << order << "sync"
                                               << "online" << true;
        QTest::newRow("online twice") << order << "online"
                                      << "online" << true;
        // The same uuid in another letter case has to count as the same order.
        QTest::newRow("upload in lower case") << order << "online"
                                              << "sync lower" << true;
        QTest::newRow("disbursement online, then uploaded") << disb << "online"
                                                            << "sync" << true;
        QTest::newRow("disbursement uploaded twice") << disb << "sync"
                                                     << "sync" << true;
        // What remains without a uuid is the same text in both uploads. It must not serve as a
        // key, or each such upload after the first would be dropped as a duplicate.
        QTest::newRow("uploads without a reference") << order << "sync blank"
                                                     << "sync blank" << false;
        QTest::newRow("other reference") << order << "online"
                                         << "other" << false;
    }

    void duplicate()
    {
        QFETCH(QString, path);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, duplicate);
        const bool disbursement = path.endsWith("Disbursement");
        const QString uuid = newId();
        // Quantity 1 keeps both orders small, so a second order that is accepted is not held back
        // by its amount.
        const QList<DocumentLine> lines = {{"1001", "1", disbursement ? "LT-OV-1001" : QString()}};
        const QJsonObject h = hcp(40102);
        // A new iPadOrderId each time: only the reference can tell it is the same order.
        auto document = [&](const QString &form) {
            const Values v = orderValuesFor(h, newId());
            if (form == "online")
                return orderDocument(with(v, "Creference", uuid), lines);
            if (form == "other")
                return orderDocument(with(v, "Creference", newId()), lines);
            if (form == "sync lower")
                return syncForm(v, uuid.toLower(), lines);
            if (form == "sync blank")
                return syncForm(v, " ", lines);
            // Plain "sync" ends up here.
            return syncForm(v, uuid, lines);
        };
        // Reads the list that matches the path, fresh on each call, so counts before and after can
        // be compared.
        auto held = [&] { return disbursement ? server->disbursementsOf("lgagnon") : server->ordersOf("lgagnon"); };

        const TestClient::Reply accepted = send(path, document(first));
        const QRegularExpressionMatch m = acceptedReference(accepted.body);
        QVERIFY2(m.hasMatch(), accepted.body.constData());
        // The snapshots are taken after the first order was accepted. What it used up is already
        // in them, so any later difference comes from the second document.
        const qsizetype count = held().size();
        const QJsonArray lots = server->inventoryOf("lgagnon");
        const QJsonObject allocation = server->allocationOf("lgagnon");

        const TestClient::Reply again = send(path, document(second));
        // One comparison covers both directions: the mark must be there for a duplicate and absent
        // for a new order.
        QCOMPARE(again.body.contains("DUPLI"), duplicate);
        if (!duplicate) {
            QVERIFY2(acceptedReference(again.body).hasMatch(), again.body.constData());
            QCOMPARE(held().size(), count + 1);
            return;
        }
        // The reply names the order held, so the upload purges its copy; nothing else changes.
        QVERIFY(again.body.contains(QStringLiteral("[%1:%2]").arg(m.captured(1), m.captured(2)).toUtf8()));
        // "error" is how a refusal reads, as the rules test checks. A duplicate must not carry it,
        // since the order is in fact held.
        QVERIFY(!again.body.contains("error"));
        QCOMPARE(held().size(), count);
        QCOMPARE(server->inventoryOf("lgagnon"), lots);
        QCOMPARE(server->allocationOf("lgagnon"), allocation);
        QVERIFY(server->refusedOrders().isEmpty());
    }

    // The text before the colon names what a row is about. Most rows switch on a single rule, so a
    // refusal can come only from that one and a neighbouring limit cannot hide the result. Limits
    // are inclusive: exactly 30 of 30 passes and 31 fails.
    void rules_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("hcpId");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QList<int>>("quantities"); // one line per entry
        QTest::addColumn<QString>("signing");       // "drawn", "request" or "none"
        QTest::addColumn<QString>("refusedBy");     // empty: accepted
        const QString order = "Services/CreateOrder";
        const QString disb = "Services/CreateDisbursement";
        using Q = QList<int>;
        // Territory 13: 1001 available 60 (order maximum 20), 1002 -5, 1003 30 (maximum 60),
        // 1007 offered without an allocation; HCP 40101 has 1001 of its own: 6 (maximum 5).
        QTest::newRow("allocation: within") << "allocation" << order << 40102 << "1003"
                                            << "" << Q{30} << "drawn"
                                            << "";
        QTest::newRow("allocation: beyond") << "allocation" << order << 40102 << "1003"
                                            << "" << Q{31} << "drawn"
                                            << "allocation";
        // Each line fits on its own, but 16 + 15 = 31 is more than 30: lines for the same product
        // are added up before the check.
        QTest::newRow("allocation: beyond on two lines") << "allocation" << order << 40102 << "1003"
                                                         << "" << Q{16, 15} << "drawn"
                                                         << "allocation";
        // The amount available is already -5, so even a quantity of 1 is refused.
        QTest::newRow("allocation: used beyond its total") << "allocation" << order << 40102 << "1002"
                                                           << "" << Q{1} << "drawn"
                                                           << "allocation";
        // A product without an allocation counts as having nothing to give, not as unlimited.
        QTest::newRow("allocation: none") << "allocation" << order << 40102 << "1007"
                                          << "" << Q{1} << "drawn"
                                          << "allocation";
        // The HCP's own 6 is the limit here. The order also exceeds the HCP's maximum of 5, but
        // that rule is off.
        QTest::newRow("allocation: the HCP's own, within") << "allocation" << order << 40101 << "1001"
                                                           << "" << Q{6} << "drawn"
                                                           << "";
        // 7 would fit easily in the territory's 60, so this refusal shows that the HCP's own
        // allocation takes precedence.
        QTest::newRow("allocation: the HCP's own, beyond") << "allocation" << order << 40101 << "1001"
                                                           << "" << Q{7} << "drawn"
                                                           << "allocation";
        QTest::newRow("allocation: rule off") << "signature" << order << 40102 << "1003"
                                              << "" << Q{31} << "drawn"
                                              << "";
        QTest::newRow("maximum: within") << "maximum" << order << 40102 << "1001"
                                         << "" << Q{20} << "drawn"
                                         << "";
        QTest::newRow("maximum: beyond") << "maximum" << order << 40102 << "1001"
                                         << "" << Q{21} << "drawn"
                                         << "maximum";
        // 6 is far below the territory's order maximum of 20; the HCP's own 5 decides.
        QTest::newRow("maximum: the HCP's own") << "maximum" << order << 40101 << "1001"
                                                << "" << Q{6} << "drawn"
                                                << "maximum";
        QTest::newRow("maximum: beyond on two lines") << "maximum" << order << 40102 << "1001"
                                                      << "" << Q{10, 11} << "drawn"
                                                      << "maximum";
        // Lots: LT-OV-1001 20 (Max 10), LT-OV-1003 0, LT-OV-1006 8 (no Max), LT-OV-1005 12 (Max 0).
        QTest::newRow("lot maximum: within") << "maximum" << disb << 40102 << "1001"
                                             << "LT-OV-1001" << Q{10} << "drawn"
                                             << "";
        // The lot still holds 20, so it is the lot's maximum of 10 that refuses 11 and not its
        // stock.
        QTest::newRow("lot maximum: beyond") << "maximum" << disb << 40102 << "1001"
                                             << "LT-OV-1001" << Q{11} << "drawn"
                                             << "maximum";
        // Read as a limit, 0 would refuse any quantity. All rules are on, and 12 is exactly the
        // stock, so the row also shows that a full lot may be handed out.
        QTest::newRow("lot maximum 0 is none") << "all" << disb << 40102 << "1005"
                                               << "LT-OV-1005" << Q{12} << "drawn"
                                               << "";
        QTest::newRow("stock: within") << "stock" << disb << 40102 << "1006"
                                       << "LT-OV-1006" << Q{8} << "drawn"
                                       << "";
        QTest::newRow("stock: beyond") << "stock" << disb << 40102 << "1006"
                                       << "LT-OV-1006" << Q{9} << "drawn"
                                       << "stock";
        // 5 + 4 = 9 against a stock of 8: lines that name the same lot are added up too.
        QTest::newRow("stock: beyond on two lines") << "stock" << disb << 40102 << "1006"
                                                    << "LT-OV-1006" << Q{5, 4} << "drawn"
                                                    << "stock";
        QTest::newRow("stock: empty lot") << "stock" << disb << 40102 << "1003"
                                          << "LT-OV-1003" << Q{1} << "drawn"
                                          << "stock";
        QTest::newRow("stock: rule off") << "maximum" << disb << 40102 << "1006"
                                         << "LT-OV-1006" << Q{9} << "drawn"
                                         << "";
        QTest::newRow("signature: drawn") << "signature" << order << 40102 << "1001"
                                          << "" << Q{1} << "drawn"
                                          << "";
        QTest::newRow("signature: requested") << "signature" << order << 40102 << "1001"
                                              << "" << Q{1} << "request"
                                              << "";
        QTest::newRow("signature: neither") << "signature" << order << 40102 << "1001"
                                            << "" << Q{1} << "none"
                                            << "signature";
        QTest::newRow("signature: disbursement with neither") << "signature" << disb << 40102 << "1006"
                                                              << "LT-OV-1006" << Q{1} << "none"
                                                              << "signature";
        // Product 1007 has no allocation, 500 is a huge quantity and there is no signature, yet
        // without rules the order is accepted.
        QTest::newRow("no rules") << "" << order << 40102 << "1007"
                                  << "" << Q{500} << "none"
                                  << "";
    }

    void rules()
    {
        QFETCH(QString, rules);
        QFETCH(QString, path);
        QFETCH(int, hcpId);
        QFETCH(QString, product);
        QFETCH(QString, lot);
        QFETCH(QList<int>, quantities);
        QFETCH(QString, signing);
        QFETCH(QString, refusedBy);
        const bool disbursement = path.endsWith("Disbursement");
        // An empty text is not a valid set of rules for parse, as the parseRules test shows, so
        // this row leaves the server with the rules it started with.
        if (!rules.isEmpty()) {
            const std::optional<OrderRules> parsed = OrderRules::parse(rules);
            QVERIFY(parsed);
            server->setOrderRules(*parsed);
        }
        const QString ipadId = newId();
        Values v = orderValuesFor(hcp(hcpId), ipadId);
        // "request" and "none" both drop the drawn signature; "request" then names a way to ask
        // for one. For "none" the default values must not contain a signature request.
        if (signing != "drawn")
            v = with(v, "Signature", "");
        if (signing == "request")
            v = with(v, "SignatureRequestType", "email");
        QList<DocumentLine> lines;
        // All lines name the same product and lot, which is what lets the two-line rows test the
        // sum.
        for (int q : quantities)
            lines.append({product, QString::number(q), disbursement ? lot : QString()});
        auto held = [&] { return disbursement ? server->disbursementsOf("lgagnon") : server->ordersOf("lgagnon"); };
        // Taken before sending, unlike in the duplicate test, because here the first document is
        // the one that may be refused.
        const qsizetype count = held().size();
        const QJsonArray lots = server->inventoryOf("lgagnon");
        const QJsonObject allocation = server->allocationOf("lgagnon");

        const TestClient::Reply r = send(path, orderDocument(v, lines));
        if (refusedBy.isEmpty()) {
            QVERIFY2(acceptedReference(r.body).hasMatch(), r.body.constData());
            QCOMPARE(held().size(), count + 1);
            QVERIFY(server->refusedOrders().isEmpty());
            return;
        }
        // A refusal the app reads as not accepted and not a duplicate; nothing is kept or used up.
        QCOMPARE(r.status, 200);
        // The refusal arrives with HTTP status 200, so only the body tells the app that the order
        // was not taken.
        QVERIFY2(r.body.contains("error"), r.body.constData());
        QVERIFY(!acceptedReference(r.body).hasMatch());
        QVERIFY(!r.body.contains("DUPLI"));
        QCOMPARE(held().size(), count);
        QCOMPARE(server->inventoryOf("lgagnon"), lots);
        QCOMPARE(server->allocationOf("lgagnon"), allocation);
        const QList<RefusedOrder> refused = server->refusedOrders();
        // QCOMPARE leaves the test when it fails, so refused[0] below is reached only when there
        // is an entry.
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0].rule, refusedBy);
        // The server records the path with a leading slash, while the test's paths are written
        // without one.
        QCOMPARE(refused[0].path, "/" + path);
        QCOMPARE(refused[0].iPadOrderId, ipadId);
        // The reason on record is the one the app was given, so a test of the app can look up the
        // text it showed.
        QVERIFY(QString::fromUtf8(r.body).contains(refused[0].reason));
        server->clearRefusedOrders();
        QVERIFY(server->refusedOrders().isEmpty());
    }

    // The rules from the service's options, as the command line sets them.
    void rulesFromOptions()
    {
        // A second server runs beside the one from init. It needs its own client and sign-in,
        // because the session belongs to the other server.
        Server::Options options = devServerOptions();
        options.orderRules = OrderRules::all();
        Server strict(options);
        QVERIFY(strict.listen());
        TestClient c(strict.baseUrl());
        const QString gagnon = c.signIn("lgagnon", "Sample3!");
        // hcp() still asks the server from init. Both start from the same options apart from the
        // rules, so the HCP fits; 31 of product 1003 is one more than its allocation of 30.
        const TestClient::Reply r = c.post(
            "Services/CreateOrder", orderDocument(orderValuesFor(hcp(40102), newId()), {{"1003", "31", {}}}), gagnon);
        QVERIFY2(r.body.contains("error"), r.body.constData());
        QCOMPARE(strict.refusedOrders().size(), 1);
        // Refusals are kept per server: the one from init has seen no order at all.
        QVERIFY(server->refusedOrders().isEmpty());
    }

    // A document the service cannot take is recorded too, so a test of the app sees any refusal.
    void refusedDocumentIsRecorded()
    {
        const QString ipadId = newId();
        // No order rule is switched on here, so the refusal comes from reading the document, which
        // names product 42.
        const TestClient::Reply r =
            send("Services/CreateOrder", orderDocument(orderValuesFor(hcp(40102), ipadId), {{"42", "1", {}}}));
        QVERIFY(r.body.contains("error"));
        const QList<RefusedOrder> refused = server->refusedOrders();
        QCOMPARE(refused.size(), 1);
        // "document" stands where a rule's name would be, which lets a reader of the list tell an
        // unusable document from a broken rule.
        QCOMPARE(refused[0].rule, QStringLiteral("document"));
        QCOMPARE(refused[0].iPadOrderId, ipadId);
        QVERIFY(refused[0].body.contains("<ProductId>42</ProductId>"));
    }

    // An accepted order sent again after it used up the allocation reads as a duplicate, never as
    // refused: the upload can then purge its copy.
    void duplicateComesBeforeTheRules()
    {
        // The first order takes all 30 that are available. Checked against the rules, the second
        // could only be refused for allocation, so the order of the two checks decides the answer.
        server->setOrderRules(OrderRules::all());
        const QString uuid = newId();
        const Values v = with(orderValuesFor(hcp(40102), newId()), "Creference", uuid);
        const TestClient::Reply accepted = send("Services/CreateOrder", orderDocument(v, {{"1003", "30", {}}}));
        QVERIFY2(acceptedReference(accepted.body).hasMatch(), accepted.body.constData());
        // The upload has a new iPadOrderId and the other reference form, so only the uuid ties it
        // to the order already held.
        const TestClient::Reply again =
            send("Services/CreateOrder", syncForm(orderValuesFor(hcp(40102), newId()), uuid, {{"1003", "30", {}}}));
        QVERIFY2(again.body.contains("DUPLI"), again.body.constData());
        QVERIFY(server->refusedOrders().isEmpty());
    }

    // A data file keeps what a held order was made from.
    void elementsSurviveTheDataFile()
    {
        // No request is sent here: the data set is written to JSON text and read back, so a field
        // missing on either side is noticed.
        Dataset d;
        HeldOrder o;
        o.repUserName = "lgagnon";
        o.wire = QJsonObject{{"orderId", 1}, {"reference", 100001}, {"refprefix", "SR"}};
        // The values are strings even where they look like numbers, because they are kept as the
        // document had them.
        o.elements = QJsonObject{{"Shipping_Suite", "Suite 210"}, {"ScheduledOrderTimes", "2"}};
        d.orders.append(o);
        const std::optional<Dataset> read = Dataset::fromJson(QJsonDocument(d.toJson()).toJson());
        QVERIFY(read);
        QCOMPARE(read->orders.size(), 1);
        QCOMPARE(read->orders[0].elements, o.elements);
    }

    void parseRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The order of the flags must match the list built in parseRules.
        QTest::addColumn<QList<bool>>("flags"); // allocation, maximum, stock, signature
        QTest::newRow("all") << "all" << true << QList<bool>{true, true, true, true};
        QTest::newRow("one") << "stock" << true << QList<bool>{false, false, true, false};
        QTest::newRow("several, blanks") << "allocation, signature" << true << QList<bool>{true, false, false, true};
        QTest::newRow("maximum") << "maximum" << true << QList<bool>{false, true, false, false};
        // One unknown name makes the whole text invalid; the known "allocation" before it is not
        // applied alone.
        QTest::newRow("unknown name") << "allocation,lots" << false << QList<bool>{};
        // An empty text is an error and not a way to say "no rules".
        QTest::newRow("empty") << "" << false << QList<bool>{};
    }

    void parseRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<bool>, flags);
        const std::optional<OrderRules> r = OrderRules::parse(text);
        QCOMPARE(r.has_value(), valid);
        // The invalid rows end here, before the optional is read.
        if (!r)
            return;
        // The outer parentheses are needed: without them the preprocessor would split the braced
        // list at its commas and pass QCOMPARE too many arguments.
        QCOMPARE((QList<bool>{r->allocation, r->orderMax, r->lotStock, r->signature}), flags);
    }
};

// Returns what qExec returns: 0 when every test passed and otherwise a nonzero value, so a caller
// that runs several suites can combine the results.
int runHeldOrderTests(int argc, char **argv)
{
    HeldOrderTests t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_heldorders.moc"
