// The downloads answered from bytes prepared once per data set: the same bytes as a fresh
// rendering, and rendered anew once an order or disbursement changes the data.
#include "TestClient.h"
#include "refservice/Service.h"
#include "tst_suites.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

using namespace refservice;

namespace {

QString cookieFor(Service &service, const QString &userName)
{
    return Sessions::cookieText(service.sessions().create(userName, service.now()));
}

Answer post(Service &service, const QString &path, const QString &cookie, const QByteArray &body = {})
{
    return service.handle("POST", path, cookie.toLatin1(), body);
}

} // namespace

class PreparedTests : public QObject
{
    Q_OBJECT
    const QDateTime now = QDateTime::currentDateTime();

private slots:
    void sameBytesAsRendered()
    {
        Service service(demoDataset(now), 3600);
        service.prepareAnswers();
        for (const Rep &r : demoDataset(now).reps) {
            const QString cookie = cookieFor(service, r.userName);
            for (const QString &path : Service::preparedPaths()) {
                const Answer served = post(service, path, cookie);
                const Answer again = post(service, path, cookie);
                const Answer fresh = service.render(path, r.userName);
                QCOMPARE(served.status, 200);
                QCOMPARE(served.contentType, fresh.contentType);
                QVERIFY2(served.body == fresh.body, qPrintable(r.userName + path));
                QVERIFY(!served.body.isEmpty());
                // Served from the bytes made once, not rendered per request.
                QCOMPARE(served.body.constData(), again.body.constData());
                QVERIFY(served.body.constData() != fresh.body.constData());
            }
        }
    }

    // Answers prepared lazily (no prepareAnswers) are the same bytes too.
    void preparedOnFirstRequest()
    {
        Service service(demoDataset(now), 3600);
        const QString cookie = cookieFor(service, "mtremblay");
        const Answer first = post(service, "/Services/GetActiveHcpsInARepsReach", cookie);
        QCOMPARE(first.body, service.render("/Services/GetActiveHcpsInARepsReach", "mtremblay").body);
        QCOMPARE(post(service, "/Services/GetActiveHcpsInARepsReach", cookie).body.constData(), first.body.constData());
    }

    void changedByCreation_data()
    {
        QTest::addColumn<QString>("createPath");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("order") << "/Services/CreateOrder"
                               << QStringList{"/Services/GetOrdersByRepId", "/Services/GetAllocationByRepId"};
        QTest::newRow("disbursement") << "/Services/CreateDisbursement"
                                      << QStringList{"/Services/GetDisbursementsByRepId",
                                                     "/Services/GetRepInventoryByRepId"};
    }

    void changedByCreation()
    {
        QFETCH(QString, createPath);
        QFETCH(QStringList, changed);
        Service service(demoDataset(now), 3600);
        service.prepareAnswers();
        const QString cookie = cookieFor(service, "jsmith");
        QHash<QString, QByteArray> before;
        for (const QString &path : Service::preparedPaths())
            before.insert(path, post(service, path, cookie).body);

        // A refused document changes nothing: the prepared bytes stay.
        const QByteArray orders = before.value("/Services/GetOrdersByRepId");
        QVERIFY(post(service, createPath, cookie, "not an order").body.contains("error"));
        QCOMPARE(post(service, "/Services/GetOrdersByRepId", cookie).body.constData(), orders.constData());

        const QJsonObject hcp =
            QJsonDocument::fromJson(before.value("/Services/GetActiveHcpsInARepsReach")).array().first().toObject();
        const QJsonObject lot = service.data().rep("jsmith")->inventory.first().toObject();
        const bool disbursement = createPath.endsWith("CreateDisbursement");
        const int product = disbursement ? lot.value("ProductId").toInt()
                                         : service.allocationOf("jsmith")
                                               .value("Territories")
                                               .toArray()
                                               .first()
                                               .toObject()
                                               .value("Allocations")
                                               .toArray()
                                               .first()
                                               .toObject()
                                               .value("ProductId")
                                               .toInt();
        const QByteArray doc = orderDocument(
            orderValuesFor(hcp, QUuid::createUuid().toString()),
            {{QString::number(product), "1", disbursement ? lot.value("LotCode").toString() : QString()}});
        const Answer created = post(service, createPath, cookie, doc);
        QVERIFY2(created.body.contains("created"), created.body.constData());

        for (const QString &path : Service::preparedPaths()) {
            const QByteArray after = post(service, path, cookie).body;
            QVERIFY2(after == service.render(path, "jsmith").body, qPrintable(path));
            QCOMPARE(after != before.value(path), changed.contains(path));
        }
        // The other rep's answers are unchanged in content.
        const QString other = cookieFor(service, "mtremblay");
        QCOMPARE(post(service, "/Services/GetOrdersByRepId", other).body,
                 service.render("/Services/GetOrdersByRepId", "mtremblay").body);
    }

    // The HCP download finds each HCP's territory by its postal area in one pass; it must keep the
    // rule of territoryOfPostalCode (first territory holding the area, letter case ignored).
    void hcpsFollowThePostalRule()
    {
        GeneratorCounts c;
        c.hcps = 400;
        c.territories = 6;
        c.fsas = 25;
        c.seed = 41;
        Dataset d = generateDataset(c, now);
        // A postal area held by two territories, in small letters in the second, and postal codes
        // with blanks and small letters.
        const QJsonObject shared = d.territories[0].fsas.first().toObject();
        QJsonObject copy = shared;
        copy.insert("FSA", shared.value("FSA").toString().toLower());
        copy.insert("TerritoryId", d.territories[1].id);
        d.territories[1].fsas.append(copy);
        for (int i = 0; i < d.hcps.size(); i += 7) {
            QJsonObject h = d.hcps[i].toObject();
            h.insert("PostalCode", "  " + h.value("PostalCode").toString().toLower());
            d.hcps[i] = h;
        }
        QJsonObject stray = d.hcps.first().toObject();
        stray.insert("PostalCode", "X0A 1H0");
        d.hcps.append(stray);
        for (const Rep &r : d.reps) {
            QJsonArray expected;
            for (const QJsonValue &h : d.hcps) {
                const int t = d.territoryOfPostalCode(h.toObject().value("PostalCode").toString());
                if (t != 0 && r.territoryIds.contains(t))
                    expected.append(h);
            }
            QVERIFY(!expected.isEmpty());
            QCOMPARE(d.hcpsOf(r), expected);
        }
    }
};

int runPreparedTests(int argc, char **argv)
{
    PreparedTests t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_prepared.moc"
