// The allocation answer's "Max" as the most that can be ordered now, and the usage report built in
// one pass over the rep's orders.
#include "TestClient.h"
#include "refservice/Service.h"
#include "tst_suites.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

using namespace refservice;

namespace {

// Opens the session straight in the service's store, stamped with the service's own time, so no
// sign-in request and no password are needed here.
QString cookieFor(Service &service, const QString &userName)
{
    return Sessions::cookieText(service.sessions().create(userName, service.now()));
}

// Calls the service inside this process, with no server or socket between, so a time measured
// around it leaves the network out.
Answer post(Service &service, const QString &path, const QString &cookie, const QByteArray &body = {})
{
    return service.handle("POST", path, cookie.toLatin1(), body);
}

// "Max" of each allocation of an allocation answer, by "territory/product".
QHash<QString, int> maxima(const QJsonObject &answer)
{
    // A missing or empty answer gives an empty hash, and value() gives 0 for a key that is not
    // there, which is why answeredMax checks contains() before it compares with an expected 0.
    QHash<QString, int> out;
    for (const QJsonValue &t : answer.value("Territories").toArray())
        for (const QJsonValue &a : t.toObject().value("Allocations").toArray()) {
            const QJsonObject o = a.toObject();
            out.insert(QStringLiteral("%1/%2").arg(o.value("TerritoryId").toInt()).arg(o.value("ProductId").toInt()),
                       o.value("Max").toInt());
        }
    return out;
}

// A body that is not a JSON object, such as an HTML page, parses to an empty object, so a refused
// call shows up as missing keys.
QJsonObject json(const Answer &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

// Searches the rep's list by "Id", which is not the "AddressId" that the allocation request takes
// as hcpId: in these tests 40101 and 80101 are the same HCP. Gives an empty object when the list
// does not hold the id.
QJsonObject hcpOf(Service &service, const QString &cookie, qint64 id)
{
    for (const QJsonValue &h :
         QJsonDocument::fromJson(post(service, "/Services/GetActiveHcpsInARepsReach", cookie).body).array())
        if (h.toObject().value("Id").toInteger() == id)
            return h.toObject();
    return {};
}

void allowBackOrders(Dataset &d)
{
    // toObject() returns a copy, so the changed client has to be written back into the array. The
    // change must be made before the data set is moved into a service.
    for (qsizetype i = 0; i < d.clients.size(); ++i) {
        QJsonObject c = d.clients[i].toObject();
        c.insert("Options_OrderType_AllowsBackOrder", "1");
        d.clients[i] = c;
    }
}

} // namespace

// All data sets of a run are built from the one time held in now. A test that needs a service
// builds its own, so orders taken in one test never change the figures another test starts from.
class AllocationMaxTests : public QObject
{
    Q_OBJECT
    const QDateTime now = QDateTime::currentDateTime();

private slots:
    // The rows spell out the rule: the least of the available allocation, the order maximum if it
    // is above 0, and the stock unless back orders are allowed, and never less than 0. For 27, 13
    // and 9 that is 9; with back orders and a stock of -3 it is 13, because the stock drops out.
    void orderableNow_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("orderMax");
        QTest::addColumn<int>("inventory");
        QTest::addColumn<bool>("backOrders");
        QTest::addColumn<int>("expected");
        QTest::newRow("allocation least") << 27 << 40 << 100 << false << 27;
        QTest::newRow("order maximum least") << 27 << 13 << 100 << false << 13;
        QTest::newRow("inventory least") << 27 << 13 << 9 << false << 9;
        QTest::newRow("order maximum 0 is none") << 27 << 0 << 100 << false << 27;
        QTest::newRow("negative order maximum is none") << 27 << -1 << 100 << false << 27;
        QTest::newRow("allocation overdrawn") << -5 << 10 << 100 << false << 0;
        QTest::newRow("used up") << 0 << 10 << 100 << false << 0;
        QTest::newRow("no stock") << 27 << 13 << 0 << false << 0;
        QTest::newRow("stock below 0") << 27 << 13 << -3 << false << 0;
        QTest::newRow("back orders: stock left out") << 27 << 13 << -3 << true << 13;
        QTest::newRow("back orders: allocation still counts") << 7 << 13 << 0 << true << 7;
        QTest::newRow("back orders: overdrawn allocation") << -5 << 0 << 50 << true << 0;
    }

    void orderableNow()
    {
        QFETCH(int, available);
        QFETCH(int, orderMax);
        QFETCH(int, inventory);
        QFETCH(bool, backOrders);
        // "TotalMax" and "Max" are set to 1000, far above the expected values, so a result that
        // took either of them into account in place of the three real limits would stand out.
        const QJsonObject a{{"AvailableAllocation", available},
                            {"OrderMax", orderMax},
                            {"AvailableInventory", inventory},
                            {"TotalMax", 1000},
                            {"Max", 1000}};
        // The namespace is spelled out because inside this class the slot of the same name hides
        // the function.
        QTEST(refservice::orderableNow(a, backOrders), "expected");
    }

    // The third rep's fixed numbers, as the rep's allocation download and the HCP's answer give them.
    void answeredMax_data()
    {
        // A key is "territory/product", or "hcp territory/product" when the HCP's own answer is to
        // be asked. The numbers behind each row are fixed in the demo data, so changing them there
        // changes what is expected here.
        QTest::addColumn<bool>("backOrders");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        // territory/product: available, order maximum, stock
        QTest::newRow("13/1001: order maximum") << false << "13/1001" << 20;          // 60, 20, 500
        QTest::newRow("13/1002: overdrawn") << false << "13/1002" << 0;               // -5
        QTest::newRow("13/1003: allocation") << false << "13/1003" << 30;             // 30, 60, 400
        QTest::newRow("13/1004: used up") << false << "13/1004" << 0;                 // 0
        QTest::newRow("13/1005: stock below 0") << false << "13/1005" << 0;           // 35, 10, -3
        QTest::newRow("14/1009: no stock") << false << "14/1009" << 0;                // 60, 10, 0
        QTest::newRow("back orders: 13/1005") << true << "13/1005" << 10;             // stock left out
        QTest::newRow("back orders: 14/1009") << true << "14/1009" << 10;             // stock left out
        QTest::newRow("back orders: 13/1002") << true << "13/1002" << 0;              // still overdrawn
        // The HCP has 6 of its own left and an order maximum of 5, so 5 is the least; the
        // territory's figures for the same product would give 20.
        QTest::newRow("HCP 80101: 1001 of its own") << false << "80101 13/1001" << 5; // 6, 5, 500
        QTest::newRow("HCP 80101: 1007 of its own") << false << "80101 13/1007" << 4; // 8, 4, 60
        QTest::newRow("HCP 80101: the territory's 1003") << false << "80101 13/1003" << 30;
    }

    void answeredMax()
    {
        QFETCH(bool, backOrders);
        QFETCH(QString, key);
        Dataset d = demoDataset(now);
        // Has to happen before the move below, after which d no longer holds the data set.
        if (backOrders)
            allowBackOrders(d);
        Service service(std::move(d), 3600);
        const QString cookie = cookieFor(service, "lgagnon");
        QString allocation = key;
        QJsonObject answer;
        // A space marks a row about one HCP: "80101 13/1001" is split into the hcpId 80101 and the
        // allocation 13/1001, and the request goes to the per-HCP path instead of the rep's.
        if (key.contains(' ')) {
            allocation = key.section(' ', 1);
            const QByteArray body = QJsonDocument(QJsonObject{{"hcpId", key.section(' ', 0, 0)}}).toJson();
            answer = json(post(service, "/Services/GetAllocationByRepAndHcpId", cookie, body));
        } else {
            answer = json(post(service, "/Services/GetAllocationByRepId", cookie));
        }
        const QHash<QString, int> max = maxima(answer);
        // Without this check an allocation missing from the answer would read as 0 and pass the
        // rows that expect 0.
        QVERIFY2(max.contains(allocation), qPrintable(allocation));
        QTEST(max.value(allocation), "expected");
        // The period's total is still there, apart from what can be ordered now.
        QVERIFY(answer.value("Territories")
                    .toArray()
                    .first()
                    .toObject()
                    .value("Allocations")
                    .toArray()
                    .first()
                    .toObject()
                    .contains("TotalMax"));
    }

    // Every allocation of the generated reps is capped the same way, never above what is left.
    void generatedMaxNeverAboveWhatIsLeft()
    {
        Service service(demoDataset(now), 3600);
        // These two reps' allocations are checked by rule and not by fixed figures, so the test
        // still holds when the demo's numbers change.
        for (const char *rep : {"jsmith", "mtremblay"}) {
            const QJsonObject answer = json(post(service, "/Services/GetAllocationByRepId", cookieFor(service, rep)));
            int checked = 0;
            for (const QJsonValue &t : answer.value("Territories").toArray())
                for (const QJsonValue &v : t.toObject().value("Allocations").toArray()) {
                    const QJsonObject a = v.toObject();
                    const int max = a.value("Max").toInt();
                    QVERIFY(max >= 0);
                    // What is left may be below 0, as for an overdrawn allocation, while Max stops
                    // at 0; the limit is therefore raised to 0 before comparing.
                    QVERIFY(max <= qMax(0, a.value("AvailableAllocation").toInt()));
                    QVERIFY(max <= qMax(0, a.value("AvailableInventory").toInt()));
                    // An order maximum of 0 or less sets no limit, so it is compared only when it
                    // is above 0.
                    if (a.value("OrderMax").toInt() > 0)
                        QVERIFY(max <= a.value("OrderMax").toInt());
                    // Recomputes Max from the other fields of the same answer, so the answer and
                    // the function cannot drift apart. Back orders are off here, as the data set
                    // is used as it comes.
                    QCOMPARE(max, refservice::orderableNow(a, false));
                    ++checked;
                }
            // An answer without allocations would skip the loops and pass with nothing checked.
            QVERIFY(checked > 0);
        }
    }

    // An order taken lowers the Max of the next answers, the HCP's own allocation as well.
    void maxFallsAsOrdersAreTaken()
    {
        Service service(demoDataset(now), 3600);
        const QString cookie = cookieFor(service, "lgagnon");
        const QByteArray kowalski = QJsonDocument(QJsonObject{{"hcpId", "80101"}}).toJson();
        // Both lambdas ask the service anew each time, so the figures before and after an order
        // come from separate answers.
        auto rep = [&] { return maxima(json(post(service, "/Services/GetAllocationByRepId", cookie))); };
        auto own = [&] {
            return maxima(json(post(service, "/Services/GetAllocationByRepAndHcpId", cookie, kowalski)));
        };
        // The starting points: 30 of product 1003 left in the territory, and 5 of product 1001 for
        // the HCP, which has 6 left under an order maximum of 5.
        QCOMPARE(rep().value("13/1003"), 30);
        QCOMPARE(own().value("13/1001"), 5);

        const QJsonObject other = hcpOf(service, cookie, 40102);
        QVERIFY(!other.isEmpty());
        const Answer first =
            post(service, "/Services/CreateOrder", cookie,
                 orderDocument(orderValuesFor(other, QUuid::createUuid().toString()), {{"1003", "12", {}}}));
        QVERIFY2(first.body.contains("created"), first.body.constData());
        // 30 - 12 = 18, still under the order maximum of 60 and the stock.
        QCOMPARE(rep().value("13/1003"), 18);

        const QJsonObject andrew = hcpOf(service, cookie, 40101);
        const Answer second =
            post(service, "/Services/CreateOrder", cookie,
                 orderDocument(orderValuesFor(andrew, QUuid::createUuid().toString()), {{"1001", "4", {}}}));
        QVERIFY2(second.body.contains("created"), second.body.constData());
        QCOMPARE(own().value("13/1001"), 2); // 6 - 4 left, under the order maximum of 5

        // Taken beyond what was left, it stays at 0.
        const Answer third =
            post(service, "/Services/CreateOrder", cookie,
                 orderDocument(orderValuesFor(other, QUuid::createUuid().toString()), {{"1003", "25", {}}}));
        // The order for 25 is accepted although 18 are left: Max informs the rep and does not
        // refuse an order. The balance becomes 18 - 25 = -7, which is answered as 0.
        QVERIFY2(third.body.contains("created"), third.body.constData());
        QCOMPARE(rep().value("13/1003"), 0);
    }

    // The usage report gives, per allocated product, the rep's own non-cancelled orders of this
    // year by month: the figures a scan of every order for every product gives.
    void usageReportAsAScanGives()
    {
        GeneratorCounts c;
        c.orders = 300;
        c.lines = 4;
        c.seed = 77;
        // Passed to the service without a move, because the test scans the same orders itself
        // below.
        const Dataset d = generateDataset(c, now);
        Service service(d, 3600);
        // Taken from the service's clock, so the test and the report agree on the year and on how
        // many months have begun.
        const QDate today = service.now().toLocalTime().date();
        for (const Rep &r : d.reps) {
            const QJsonArray report =
                QJsonDocument::fromJson(
                    post(service, "/Services/GetUsageReportData", cookieFor(service, r.userName)).body)
                    .array();
            QVERIFY(!report.isEmpty());
            int nonZero = 0;
            for (const QJsonValue &row : report) {
                const QString name = row.toObject().value("ProductName").toString();
                // A report row names its product but is read here without an id, so the id is
                // looked up by name; 0 means that the name was not found.
                int productId = 0;
                for (const QJsonValue &p : d.products)
                    if (p.toObject().value("Name").toString() == name)
                        productId = p.toObject().value("Id").toInt();
                QVERIFY(productId != 0);
                // One slot for each month up to the current one, January at index 0: in March the
                // list holds three zeros to start with.
                QList<int> months(today.month(), 0);
                int ytd = 0;
                for (const HeldOrder &o : d.orders) {
                    // Call reports and other kinds, other reps' orders and cancelled orders do not
                    // count as usage.
                    if (o.kind != HeldOrder::Kind::Order || o.repUserName != r.userName
                        || o.wire.value("status").toString() == "Cancelled")
                        continue;
                    const QDate created =
                        QDateTime::fromString(o.wire.value("datecreated").toString(), "yyyy-MM-dd'T'HH:mm:ss").date();
                    // Also keeps the index below in range: a date in this year and not after today
                    // has a month no later than the list's last.
                    if (created.year() != today.year() || created > today)
                        continue;
                    // A product may stand on more than one line of an order, so the lines are all
                    // added up.
                    for (const QJsonValue &l : o.wire.value("orderLineItems").toArray())
                        if (l.toObject().value("ProductId").toInt() == productId) {
                            ytd += l.toObject().value("quantityordered").toInt();
                            months[created.month() - 1] += l.toObject().value("quantityordered").toInt();
                        }
                }
                QCOMPARE(row.toObject().value("YTDusage").toInt(), ytd);
                const QJsonArray monthList = row.toObject().value("MonthUsage").toArray();
                // Compared before the loop, which reads the report's list by the index of the
                // test's own.
                QCOMPARE(monthList.size(), months.size());
                for (int m = 0; m < months.size(); ++m)
                    QCOMPARE(monthList[m].toObject().value("MonthUsage").toInt(), months[m]);
                nonZero += ytd > 0 ? 1 : 0;
            }
            // At least one product must have usage, or the comparisons above would only have
            // matched zeros with zeros.
            QVERIFY(nonZero > 0);
        }
    }

    // A busy rep's report: many products and thousands of orders answer well inside the app's
    // time-out.
    void usageReportOfABusyRep()
    {
        GeneratorCounts c;
        c.hcps = 2000;
        c.orders = 5000;
        c.lines = 3;
        c.products = 300;
        c.allocations = 300;
        c.seed = 5;
        Service service(generateDataset(c, now), 3600);
        const QString cookie = cookieFor(service, "jsmith");
        QElapsedTimer timer;
        // Started after the data is generated and the session opened, so the report alone is
        // timed.
        timer.start();
        const Answer report = post(service, "/Services/GetUsageReportData", cookie);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(report.status, 200);
        // Makes sure that the time belongs to a report of real size and not to an empty or refused
        // answer.
        QVERIFY(QJsonDocument::fromJson(report.body).array().size() >= 100);
        QVERIFY2(elapsed < 5000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }
};

// Hands back the result of qExec, 0 when all tests pass, which main adds to that of the other
// suites.
int runAllocationMaxTests(int argc, char **argv)
{
    AllocationMaxTests t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_allocationmax.moc"
