// Order and disbursement creation: the reply, duplicates, refusals and the next downloads.
#include "TestClient.h"
#include "tst_suites.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <climits>

using namespace refservice;

namespace {

int allocationUsed(const QJsonObject &allocation, int productId)
{
    for (const QJsonValue &t : allocation.value("Territories").toArray())
        for (const QJsonValue &a : t.toObject().value("Allocations").toArray())
            if (a.toObject().value("ProductId").toInt() == productId)
                return a.toObject().value("QuantityUsed").toInt();
    return -1;
}

} // namespace

class OrderTests : public QObject
{
    Q_OBJECT
    std::unique_ptr<Server> server;
    std::unique_ptr<TestClient> client;
    QString cookie;
    QJsonObject hcp;
    int product = 0;

    TestClient::Reply send(const QByteArray &doc, const char *path = "Services/CreateOrder")
    {
        return client->post(QString::fromLatin1(path), doc, cookie, "application/json");
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<Server>(devServerOptions());
        QVERIFY(server->listen());
        client = std::make_unique<TestClient>(server->baseUrl());
        cookie = client->signIn("jsmith", "Sample1!");
        hcp = client->post("Services/GetActiveHcpsInARepsReach", {}, cookie).json().array().first().toObject();
        const QJsonObject firstAllocation = client->post("Services/GetAllocationByRepId", {}, cookie)
                                                .json()
                                                .object()
                                                .value("Territories")
                                                .toArray()
                                                .first()
                                                .toObject()
                                                .value("Allocations")
                                                .toArray()
                                                .first()
                                                .toObject();
        product = firstAllocation.value("ProductId").toInt();
        QVERIFY(product != 0);
    }

    void createOrder()
    {
        const QString ipadId = newId();
        const int usedBefore = allocationUsed(server->allocationOf("jsmith"), product);
        const qsizetype before = server->ordersOf("jsmith").size();
        const TestClient::Reply r =
            send(orderDocument(orderValuesFor(hcp, ipadId), {{QString::number(product), "4", {}}}));
        QCOMPARE(r.status, 200);
        const QRegularExpressionMatch m = acceptedReference(r.body);
        QVERIFY2(m.hasMatch(), r.body.constData());
        QCOMPARE(m.captured(1), QStringLiteral("SR"));

        // The next download holds it, with the service's number and the document's values.
        const QJsonArray orders = client->post("Services/GetOrdersByRepId", {}, cookie).json().array();
        QCOMPARE(orders.size(), before + 1);
        const QJsonObject o = findByReference(orders, m.captured(2).toLongLong());
        QCOMPARE(o.value("refprefix").toString(), QStringLiteral("SR"));
        QCOMPARE(o.value("status").toString(), QStringLiteral("New"));
        QCOMPARE(o.value("shipping_lastname").toString(), hcp.value("LastName").toString());
        QCOMPARE(o.value("shipping_postalcode").toString(), hcp.value("PostalCode").toString());
        QCOMPARE(o.value("shipping_carrierType").toString(), QStringLiteral("Ground"));
        QCOMPARE(o.value("datecreated").toString(), QStringLiteral("2024-03-05T10:15:00"));
        const QJsonArray lines = o.value("orderLineItems").toArray();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].toObject().value("ProductId").toInt(), product);
        QCOMPARE(lines[0].toObject().value("quantityordered").toInt(), 4);
        QVERIFY(!lines[0].toObject().value("Stored_Product_Name").toString().isEmpty());
        QCOMPARE(allocationUsed(server->allocationOf("jsmith"), product), usedBefore + 4);
        // The HCP's order history holds it.
        const QJsonArray history =
            client
                ->post("Services/GetOrdersByTerritoryId",
                       QJsonDocument(QJsonObject{{"hcpId", QString::number(hcp.value("Id").toInteger())}}).toJson(),
                       cookie)
                .json()
                .array();
        QVERIFY(!findByReference(history, m.captured(2).toLongLong()).isEmpty());
        // The other rep does not see it.
        QVERIFY(findByReference(server->ordersOf("mtremblay"), m.captured(2).toLongLong()).isEmpty());
    }

    void duplicate_data()
    {
        QTest::addColumn<QString>("sameKey");
        QTest::newRow("same iPadOrderId") << "iPadOrderId";
        QTest::newRow("same unique_reference") << "unique_reference";
        QTest::newRow("same Creference") << "Creference";
    }

    void duplicate()
    {
        QFETCH(QString, sameKey);
        // The sync upload names an order by unique_reference, the order screen by Creference.
        Values first = orderValuesFor(hcp, newId());
        if (sameKey == "unique_reference")
            first = with(first, "unique_reference", newId() + " - Offline");
        const TestClient::Reply accepted = send(orderDocument(first, {{QString::number(product), "1", {}}}));
        const QRegularExpressionMatch m = acceptedReference(accepted.body);
        QVERIFY(m.hasMatch());
        const qsizetype held = server->ordersOf("jsmith").size();

        Values second = orderValuesFor(hcp, newId());
        for (const auto &[n, v] : first)
            if (n == sameKey)
                second = with(second, n, v);
        const TestClient::Reply again = send(orderDocument(second, {{QString::number(product), "1", {}}}));
        QVERIFY2(again.body.contains("DUPLI"), again.body.constData());
        // The reply names the order already held, so an upload that lost its reply can purge it.
        QVERIFY(again.body.contains(QStringLiteral("[SR:%1]").arg(m.captured(2)).toUtf8()));
        QCOMPARE(server->ordersOf("jsmith").size(), held);
    }

    void differentOrdersAreNotDuplicates()
    {
        const TestClient::Reply a =
            send(orderDocument(orderValuesFor(hcp, newId()), {{QString::number(product), "1", {}}}));
        const TestClient::Reply b =
            send(orderDocument(orderValuesFor(hcp, newId()), {{QString::number(product), "1", {}}}));
        QVERIFY(acceptedReference(a.body).hasMatch());
        QVERIFY(acceptedReference(b.body).hasMatch());
        QVERIFY(acceptedReference(a.body).captured(2) != acceptedReference(b.body).captured(2));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("document");
        const QString p = QString::number(product);
        const Values ok = orderValuesFor(hcp, newId());
        QTest::newRow("not XML") << QByteArray("{\"iPadOrderId\":\"x\"}");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other root") << QByteArray(
            orderDocument(ok, {{p, "1", {}}}).replace("NewMobileOrderModel", "Order"));
        QTest::newRow("cut short") << orderDocument(ok, {{p, "1", {}}}).left(300);
        QTest::newRow("no iPadOrderId") << orderDocument(with(ok, "iPadOrderId", ""), {{p, "1", {}}});
        QTest::newRow("blank iPadOrderId") << orderDocument(with(ok, "iPadOrderId", " "), {{p, "1", {}}});
        QTest::newRow("no ClientId") << orderDocument(with(ok, "ClientId", ""), {{p, "1", {}}});
        QTest::newRow("enciphered ClientId")
            << orderDocument(with(ok, "ClientId", "qmcCMmzkeSf1xTA0rTk3QS5cw8fLbBAQ"), {{p, "1", {}}});
        QTest::newRow("no ShipToId") << orderDocument(with(ok, "ShipToId", ""), {{p, "1", {}}});
        QTest::newRow("unknown ShipToId") << orderDocument(with(ok, "ShipToId", "1"), {{p, "1", {}}});
        QTest::newRow("no line") << orderDocument(ok, {});
        QTest::newRow("quantity 0") << orderDocument(ok, {{p, "0", {}}});
        QTest::newRow("quantity not a number") << orderDocument(ok, {{p, "two", {}}});
        QTest::newRow("unknown product") << orderDocument(ok, {{"42", "1", {}}});
        QTest::newRow("entity declaration")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE NewMobileOrderModel [<!ENTITY x \"y\">]>\n")
                   + orderDocument(ok, {{p, "1", {}}}).mid(22);
        QTest::newRow("no OrderLineItems")
            << QByteArray(orderDocument(ok, {}).replace("<OrderLineItems>\n</OrderLineItems>\n", ""));
    }

    void refused()
    {
        QFETCH(QByteArray, document);
        const qsizetype held = server->ordersOf("jsmith").size();
        const TestClient::Reply r = send(document);
        QCOMPARE(r.status, 200);
        QVERIFY2(QString::fromUtf8(r.body).contains("error"), r.body.constData());
        QVERIFY(!acceptedReference(r.body).hasMatch());
        QVERIFY(!r.body.contains("DUPLI"));
        QCOMPARE(server->ordersOf("jsmith").size(), held);
    }

    void escapedValuesAreRead()
    {
        const Values v = with(orderValuesFor(hcp, newId()), "Shipping_FacilityName", "Smith & Jones <Clinic> Côté");
        const QRegularExpressionMatch m =
            acceptedReference(send(orderDocument(v, {{QString::number(product), "2", {}}})).body);
        QVERIFY(m.hasMatch());
        QCOMPARE(findByReference(server->ordersOf("jsmith"), m.captured(2).toLongLong())
                     .value("shipping_facilityname")
                     .toString(),
                 QStringLiteral("Smith & Jones <Clinic> Côté"));
    }

    // The sync upload's form: unique_reference, blanks for absent values, both schedule elements
    // and a second DateSigned after the values.
    void syncUploadForm()
    {
        Values v = with(orderValuesFor(hcp, newId()), "unique_reference", newId() + " - Offline");
        v = with(v, "Shipping_Fax", " ");
        QByteArray doc = orderDocument(v, {{QString::number(product), "3", {}}});
        doc.replace("<OrderLineItems>",
                    "<ScheduledOrderMonths>0</ScheduledOrderMonths>\n<ScheduledOrderTimes>0</ScheduledOrderTimes>\n"
                    "<DateSigned xsi:nil=\"true\" />\n<OrderLineItems>");
        const TestClient::Reply r = client->post("Services/CreateOrder", doc, cookie, "text/html; charset=utf-8");
        const QRegularExpressionMatch m = acceptedReference(r.body);
        QVERIFY2(m.hasMatch(), r.body.constData());
        QCOMPARE(
            findByReference(server->ordersOf("jsmith"), m.captured(2).toLongLong()).value("shipping_fax").toString(),
            QString());
    }

    void createDisbursement()
    {
        const QJsonObject lot = server->inventoryOf("jsmith").first().toObject();
        const int productId = lot.value("ProductId").toInt();
        const QString lotCode = lot.value("LotCode").toString();
        const int available = lot.value("QtyAvailable").toInt();
        const qsizetype ordersBefore = server->ordersOf("jsmith").size();
        const TestClient::Reply r =
            send(orderDocument(orderValuesFor(hcp, newId()), {{QString::number(productId), "1", lotCode}}),
                 "Services/CreateDisbursement");
        const QRegularExpressionMatch m = acceptedReference(r.body);
        QVERIFY2(m.hasMatch(), r.body.constData());
        QCOMPARE(m.captured(1), QStringLiteral("DB"));
        const QJsonObject d = findByReference(
            client->post("Services/GetDisbursementsByRepId", {}, cookie).json().array(), m.captured(2).toLongLong());
        const QJsonObject line = d.value("orderLineItems").toArray().first().toObject();
        QCOMPARE(line.value("LotCode").toString(), lotCode);
        QCOMPARE(line.value("QuantityDisbursed").toInt(), 1);
        QCOMPARE(server->ordersOf("jsmith").size(), ordersBefore);
        const QJsonArray lots = client->post("Services/GetRepInventoryByRepId", {}, cookie).json().array();
        for (const QJsonValue &l : lots)
            if (l.toObject().value("LotCode").toString() == lotCode
                && l.toObject().value("ProductId").toInt() == productId)
                QCOMPARE(l.toObject().value("QtyAvailable").toInt(), qMax(0, available - 1));
    }

    void disbursementRefused_data()
    {
        QTest::addColumn<QString>("lotCode");
        QTest::newRow("no LotCode") << QString();
        QTest::newRow("empty LotCode") << QString("");
        QTest::newRow("lot the rep does not hold") << QString("LT00-0000");
    }

    void disbursementRefused()
    {
        QFETCH(QString, lotCode);
        const QJsonObject lot = server->inventoryOf("jsmith").first().toObject();
        const qsizetype held = server->disbursementsOf("jsmith").size();
        const TestClient::Reply r =
            send(orderDocument(orderValuesFor(hcp, newId()),
                               {{QString::number(lot.value("ProductId").toInt()), "1", lotCode}}),
                 "Services/CreateDisbursement");
        QVERIFY2(r.body.contains("error"), r.body.constData());
        QCOMPARE(server->disbursementsOf("jsmith").size(), held);
    }

    // An order uses up the allocation of the territory it is booked on, and the HCP's own
    // allocation of the product when the HCP has one there; the downloads show it at once.
    void perHcpAllocationUsed_data()
    {
        QTest::addColumn<QString>("sentTerritory");
        QTest::addColumn<int>("hcpDelta");
        QTest::addColumn<int>("ottawaDelta");
        QTest::addColumn<int>("outaouaisDelta");
        QTest::newRow("the HCP's territory") << "" << -2 << -2 << 0;
        QTest::newRow("the rep's other territory") << "14" << 0 << 0 << -2;
    }

    void perHcpAllocationUsed()
    {
        QFETCH(QString, sentTerritory);
        const QString gagnon = client->signIn("lgagnon", "Sample3!");
        auto available = [&](const QString &path, const QByteArray &body, const QString &territory) {
            for (const QJsonValue &t : client->post(path, body, gagnon).json().object().value("Territories").toArray())
                if (t.toObject().value("Name").toString() == territory)
                    for (const QJsonValue &a : t.toObject().value("Allocations").toArray())
                        if (a.toObject().value("ProductId").toInt() == 1001)
                            return a.toObject().value("AvailableAllocation").toInt();
            return INT_MIN;
        };
        const QByteArray kowalski = QJsonDocument(QJsonObject{{"hcpId", "80101"}}).toJson(QJsonDocument::Compact);
        const int hcpBefore = available("Services/GetAllocationByRepAndHcpId", kowalski, "Ottawa Valley");
        const int ottawaBefore = available("Services/GetAllocationByRepId", {}, "Ottawa Valley");
        const int outaouaisBefore = available("Services/GetAllocationByRepId", {}, "Outaouais");
        QVERIFY(hcpBefore != ottawaBefore);

        QJsonObject hcp;
        for (const QJsonValue &h : client->post("Services/GetActiveHcpsInARepsReach", {}, gagnon).json().array())
            if (h.toObject().value("AddressId").toInteger() == 80101)
                hcp = h.toObject();
        QVERIFY(!hcp.isEmpty());
        const Values v = with(orderValuesFor(hcp, newId()), "TerritoryId", sentTerritory);
        const TestClient::Reply r = client->post("Services/CreateOrder", orderDocument(v, {{"1001", "2", {}}}), gagnon);
        QVERIFY2(acceptedReference(r.body).hasMatch(), r.body.constData());

        QTEST(available("Services/GetAllocationByRepAndHcpId", kowalski, "Ottawa Valley") - hcpBefore, "hcpDelta");
        QTEST(available("Services/GetAllocationByRepId", {}, "Ottawa Valley") - ottawaBefore, "ottawaDelta");
        QTEST(available("Services/GetAllocationByRepId", {}, "Outaouais") - outaouaisBefore, "outaouaisDelta");
    }

    void usageCountsNewOrders()
    {
        auto ytd = [this] {
            int sum = 0;
            for (const QJsonValue &p : client->post("Services/GetUsageReportData", {}, cookie).json().array())
                sum += p.toObject().value("YTDusage").toInt();
            return sum;
        };
        const int before = ytd();
        Values v = with(orderValuesFor(hcp, newId()), "DateCreated",
                        QDate::currentDate().toString("yyyy-MM-dd") + "T08:00:00Z");
        QVERIFY(acceptedReference(send(orderDocument(v, {{QString::number(product), "6", {}}})).body).hasMatch());
        QCOMPARE(ytd(), before + 6);
    }
};

int runOrderTests(int argc, char **argv)
{
    OrderTests t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_orders.moc"
