// Faults per path: delay, status, body, truncation, dropped connection, counts; and the server
// running on its own thread for callers that block.
#include "TestClient.h"
#include "tst_suites.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>
#include <QUuid>

using namespace refservice;

// Starts a server in the test process and sends it real requests, checking how a fault set for one
// path changes what the client receives. Most tests follow the same path: set a fault, post,
// compare the reply, then check that another path, or the same one after the fault is cleared,
// answers normally. They share one server, one client and one signed-in session, so faults have to
// be removed between tests while stored orders stay. The order tests also read the server's own
// store, the spec tests exercise the text parser without any request, and the last test uses a
// separate server on its own thread with a plain blocking socket.
Q_DECLARE_METATYPE(refservice::Fault)

namespace {

// Leaves the body unset, so the endpoint's own answer goes out under the changed status: with 500,
// the orders array still arrives as JSON.
Fault statusFault(int status)
{
    Fault f;
    f.status = status;
    return f;
}

// Leaves the status at its default, so the replaced body arrives with 200. With no type given, the
// tests expect application/json.
Fault bodyFault(const QByteArray &body, const QByteArray &type = {})
{
    Fault f;
    f.body = body;
    f.contentType = type;
    return f;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot named with the suffix _data
// supplies the rows for the slot without it. Each row is a separate run of the test, yet all rows
// work on the same server.
class FaultTests : public QObject
{
    Q_OBJECT
    std::unique_ptr<Server> server;
    // Declared after the server, so it is destroyed first and the server outlives its client.
    std::unique_ptr<TestClient> client;
    // Session of mtremblay, sent as the Cookie header by most tests. The order tests read the
    // store under that same user name.
    QString cookie;

private slots:
    // A failed check here makes Qt Test skip the test functions, so they can rely on the server
    // and client being set.
    void initTestCase()
    {
        server = std::make_unique<Server>(devServerOptions());
        QVERIFY(server->listen());
        client = std::make_unique<TestClient>(server->baseUrl());
        cookie = client->signIn("mtremblay", "Sample2!");
    }

    // Called after each test function and each data row, also when a check has failed and returned
    // early, so a fault can't leak into the next run.
    void cleanup() { server->clearFaults(); }

    void answerChanged_data()
    {
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty = the endpoint's own JSON array
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("status 500, own body")
            << "Services/GetOrdersByRepId" << statusFault(500) << 500 << QByteArray() << QByteArray("application/json");
        // The fault is set with a leading slash while the request is posted without one; both
        // forms must name the same path.
        QTest::newRow("status 404, path with slash") << "/Services/GetOrdersByRepId" << statusFault(404) << 404
                                                     << QByteArray() << QByteArray("application/json");
        QTest::newRow("empty array") << "Services/GetOrdersByRepId" << bodyFault("[]") << 200 << QByteArray("[]")
                                     << QByteArray("application/json");
        QTest::newRow("JSON null") << "Services/GetOrdersByRepId" << bodyFault("null") << 200 << QByteArray("null")
                                   << QByteArray("application/json");
        QTest::newRow("HTML page") << "Services/GetOrdersByRepId" << bodyFault("<html>x</html>", "text/html") << 200
                                   << QByteArray("<html>x</html>") << QByteArray("text/html");
        // One fault may carry several changes: here the status, the body and the type all have to
        // show in a single reply.
        Fault both = bodyFault("oops", "text/plain");
        both.status = 503;
        QTest::newRow("status and body") << "Services/GetOrdersByRepId" << both << 503 << QByteArray("oops")
                                         << QByteArray("text/plain");
    }

    void answerChanged()
    {
        QFETCH(QString, faultPath);
        QFETCH(Fault, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        server->setFault(faultPath, fault);
        const TestClient::Reply r = client->post("Services/GetOrdersByRepId", {}, cookie);
        QCOMPARE(r.status, status);
        // Only the start is compared, so a parameter such as a charset may follow the type.
        QVERIFY2(r.contentType.startsWith(type), r.contentType.constData());
        // An empty column means the body wasn't replaced, and the endpoint must then return a
        // filled array. The "empty array" row holds the two bytes [] and so takes the exact
        // comparison instead.
        if (body.isEmpty())
            QVERIFY(!r.json().array().isEmpty());
        else
            QCOMPARE(r.body, body);
        // Other paths keep their answers.
        QCOMPARE(client->post("Services/GetTerritoriesByUserId", {}, cookie).status, 200);
        // Cleared here and not left to cleanup(), because the next line checks that the same path
        // recovers at once.
        server->clearFaults();
        QCOMPARE(client->post("Services/GetOrdersByRepId", {}, cookie).status, 200);
    }

    // What the order start meets on the per-HCP allocations; the rep-wide call keeps its answer.
    void perHcpAllocationFaults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("delay") << Fault::delayed(300) << 200 << QByteArray("application/json");
        QTest::newRow("status 500") << Fault::withStatus(500) << 500 << QByteArray("application/json");
        QTest::newRow("empty array") << Fault::answering("[]") << 200 << QByteArray("application/json");
        QTest::newRow("JSON null") << Fault::answering("null") << 200 << QByteArray("application/json");
        QTest::newRow("null Territories")
            << Fault::answering(R"({"Territories":null})") << 200 << QByteArray("application/json");
        QTest::newRow("sign-in page") << Fault::signInPage() << 200 << QByteArray("text/html");
        QTest::newRow("plain text") << Fault::answering("Server Error", "text/plain") << 200
                                    << QByteArray("text/plain");
        // A dropped connection gives no status line, hence status 0. The empty type makes the
        // startsWith() check pass whatever the header holds.
        QTest::newRow("dropped") << Fault::dropped() << 0 << QByteArray();
    }

    void perHcpAllocationFaults()
    {
        QFETCH(Fault, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        const QString gagnon = client->signIn("lgagnon", "Sample3!");
        const QByteArray body = "{\"hcpId\":\"80101\"}";
        // The undisturbed answer has to be fetched before the fault is set, as it is the expected
        // body for rows that change only the delay or the status.
        const QByteArray own = client->post("Services/GetAllocationByRepAndHcpId", body, gagnon).body;
        QVERIFY(QJsonDocument::fromJson(own).isObject());
        server->setFault("Services/GetAllocationByRepAndHcpId", fault);
        const TestClient::Reply r = client->post("Services/GetAllocationByRepAndHcpId", body, gagnon);
        QCOMPARE(r.status, status);
        QVERIFY2(r.contentType.startsWith(type), r.contentType.constData());
        if (fault.drop) {
            QCOMPARE(r.error, QNetworkReply::RemoteHostClosedError);
            QVERIFY(r.body.isEmpty());
        } else {
            // A fault with a body must deliver exactly that body; otherwise the reply must equal
            // the answer fetched earlier, byte for byte.
            QCOMPARE(r.body, fault.body.value_or(own));
        }
        if (fault.delayMs > 0)
            QVERIFY(r.elapsedMs >= fault.delayMs);
        // Applies to the sign-in row alone: the reply has status 200 but holds an HTML form, so a
        // caller that looks only at the status would go on to parse something that isn't JSON.
        if (fault.body == Fault::signInPage().body)
            QVERIFY(r.body.contains("<form") && QJsonDocument::fromJson(r.body).isNull());
        // This path differs from the faulted one only in its ending, so the check also shows that
        // a fault on one doesn't spill over to the other.
        const TestClient::Reply repWide = client->post("Services/GetAllocationByRepId", {}, gagnon);
        QCOMPARE(repWide.status, 200);
        QCOMPARE(repWide.json().object().value("Territories").toArray().size(), 2);
    }

    void faultOnSignIn()
    {
        // Sign-in is posted without a cookie, so faults must also work on a path used before any
        // session exists.
        server->setFault("/Account/SignIn", statusFault(500));
        const TestClient::Reply r = client->post(
            "/Account/SignIn", "{\"UserName\":\"jsmith\",\"Password\":\"Sample1!\",\"returnUrl\":\"Mobile\"}");
        QCOMPARE(r.status, 500);
    }

    void remainingCount()
    {
        // The count falls with each faulted answer: the first two posts get 500, and the third
        // finds the fault used up and gets 200.
        Fault f = statusFault(500);
        f.remaining = 2;
        server->setFault("Services/GetUserById", f);
        QCOMPARE(client->post("Services/GetUserById", {}, cookie).status, 500);
        QCOMPARE(client->post("Services/GetUserById", {}, cookie).status, 500);
        QCOMPARE(client->post("Services/GetUserById", {}, cookie).status, 200);
    }

    void delayDoesNotBlock()
    {
        // Long enough that the second connection, slow as a sanitizer build may make it, is
        // answered first.
        const int delayMs = 4000;
        Fault f;
        f.delayMs = delayMs;
        server->setFault("Services/GetTeamReport", f);
        // Built by hand because the client's own post() returns a finished reply, while this test
        // needs the request left pending.
        QNetworkRequest request = client->request("Services/GetTeamReport", "application/json");
        request.setRawHeader("Cookie", cookie.toLatin1());
        QElapsedTimer clock;
        clock.start();
        QNetworkReply *slow = client->manager().post(request, QByteArray());
        // A second connection is answered while the first waits.
        TestClient other(server->baseUrl());
        const TestClient::Reply quick = other.post("Services/GetUserById", {}, cookie);
        QCOMPARE(quick.status, 200);
        // Has to come before the wait below. If the delay held up the whole server, the quick
        // answer would arrive only once the slow one was due.
        QVERIFY(!slow->isFinished());
        const TestClient::Reply late = TestClient::wait(slow, 20000);
        QCOMPARE(late.error, QNetworkReply::NoError);
        // Not before its delay (coarse timers may be 5% early).
        QVERIFY2(clock.elapsed() >= delayMs * 95 / 100, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(late.status, 200);
        QVERIFY(late.json().isArray());
    }

    void truncated()
    {
        Fault f;
        f.truncate = true;
        server->setFault("Services/GetActiveHcpsInARepsReach", f);
        const TestClient::Reply r = client->post("Services/GetActiveHcpsInARepsReach", {}, cookie);
        // Both signs of a cut answer are required: the client reports an error, and what did
        // arrive doesn't parse as JSON.
        QVERIFY2(r.error != QNetworkReply::NoError, qPrintable(QString::number(r.error)));
        QVERIFY(QJsonDocument::fromJson(r.body).isNull());
    }

    void dropped()
    {
        Fault f;
        f.drop = true;
        server->setFault("Services/GetProductByUserId", f);
        // Empties the request log so that the check further down can only be met by the request
        // sent next.
        server->clearRequests();
        const TestClient::Reply r = client->post("Services/GetProductByUserId", {}, cookie);
        QCOMPARE(r.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(r.status, 0);
        QVERIFY(r.body.isEmpty());
        // Shows that the request reached the server and was logged before the connection was
        // dropped, which a failed connect would not do.
        QVERIFY(!server->requests("Services/GetProductByUserId").isEmpty());
        server->clearFaults();
        const TestClient::Reply next = client->post("Services/GetProductByUserId", {}, cookie);
        QCOMPARE(next.status, 200);
        QVERIFY(next.json().isArray());
    }

    // A failed service stores nothing; an answer lost on the way comes after the order was kept.
    void orderFaults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("stored");
        // A replaced body stands in for the service, so no order is kept. A changed status or a
        // cut reply affects only the answer, after the service has stored the order.
        QTest::newRow("error body") << bodyFault("Server Error", "text/html") << false;
        Fault drop;
        drop.drop = true;
        QTest::newRow("dropped") << drop << false;
        Fault cut;
        cut.truncate = true;
        QTest::newRow("truncated reply") << cut << true;
        QTest::newRow("status 500 only") << statusFault(500) << true;
    }

    void orderFaults()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, stored);
        const QJsonObject hcp =
            client->post("Services/GetActiveHcpsInARepsReach", {}, cookie).json().array().first().toObject();
        // Takes a product from the rep's own first allocation, so the order names something this
        // rep has been allocated.
        const int product = server->allocationOf("mtremblay")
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
        // A new UUID for each row keeps its order from being taken for one stored by an earlier
        // row. The same document is sent twice below, which is what makes the second a repeat.
        const QByteArray doc =
            orderDocument(orderValuesFor(hcp, QUuid::createUuid().toString()), {{QString::number(product), "1", {}}});
        // Orders pile up on the shared server from row to row, so the checks compare with this
        // count and not with a fixed number.
        const qsizetype before = server->ordersOf("mtremblay").size();
        server->setFault("Services/CreateOrder", fault);
        // The reply is ignored because it differs with each fault; the server's store decides the
        // result.
        client->post("Services/CreateOrder", doc, cookie);
        server->clearFaults();
        QCOMPARE(server->ordersOf("mtremblay").size(), before + (stored ? 1 : 0));
        // Sent again, the order is taken now, or recognised as the one already held.
        const TestClient::Reply again = client->post("Services/CreateOrder", doc, cookie);
        // For "dropped" the count goes from n to n, then n+1 with no duplicate notice. For
        // "truncated reply" it is n+1 after the first post, and the second is reported as a
        // duplicate and leaves it there.
        QCOMPARE(again.body.contains("DUPLI"), stored);
        QCOMPARE(server->ordersOf("mtremblay").size(), before + 1);
    }

    void parseFaultSpec_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("truncate");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("body");
        // Without a count the parser must leave remaining at -1, and a null string in the last
        // column means that no body was given.
        QTest::newRow("status") << "Services/GetOrdersByRepId:status=500" << true << "Services/GetOrdersByRepId" << 500
                                << 0 << false << false << -1 << QString();
        QTest::newRow("delay and count") << "/Account/SignIn:delay=250,count=3" << true << "/Account/SignIn" << 0 << 250
                                         << false << false << 3 << QString();
        // A flag may stand alone or be written with =1.
        QTest::newRow("flags") << "Services/X:truncate,drop=1" << true << "Services/X" << 0 << 0 << true << true << -1
                               << QString();
        // The body takes the rest of the spec, commas included, so other keys have to come before
        // it.
        QTest::newRow("body with commas") << "Services/X:status=200,body=[1,2,3]" << true << "Services/X" << 200 << 0
                                          << false << false << -1 << QString("[1,2,3]");
        // In the rejected rows the columns after valid are only fillers, since the test returns
        // before reading them.
        QTest::newRow("no path") << ":status=500" << false << QString() << 0 << 0 << false << false << -1 << QString();
        QTest::newRow("no colon") << "Services/X" << false << QString() << 0 << 0 << false << false << -1 << QString();
        QTest::newRow("status out of range")
            << "Services/X:status=42" << false << QString() << 0 << 0 << false << false << -1 << QString();
        QTest::newRow("negative delay") << "Services/X:delay=-5" << false << QString() << 0 << 0 << false << false << -1
                                        << QString();
        QTest::newRow("unknown key") << "Services/X:speed=2" << false << QString() << 0 << 0 << false << false << -1
                                     << QString();
        // A count of 0 is refused and not read as "no limit" or "no fault".
        QTest::newRow("count 0") << "Services/X:status=500,count=0" << false << QString() << 0 << 0 << false << false
                                 << -1 << QString();
    }

    void parseFaultSpec()
    {
        QFETCH(QString, spec);
        QFETCH(bool, valid);
        QString path;
        Fault f;
        QCOMPARE(refservice::parseFaultSpec(spec, &path, &f), valid);
        if (!valid)
            return;
        QFETCH(QString, body);
        QTEST(path, "path");
        QTEST(f.status, "status");
        QTEST(f.delayMs, "delay");
        QTEST(f.truncate, "truncate");
        QTEST(f.drop, "drop");
        QTEST(f.remaining, "remaining");
        // Compares presence first, so a missing body and an empty one stay distinct: a null
        // QString stands for none.
        QCOMPARE(f.body.has_value(), !body.isNull());
        if (f.body)
            QCOMPARE(QString::fromUtf8(*f.body), body);
    }

    // A caller that blocks its own thread (no event loop) still gets its answer from a server on
    // its own thread.
    void serverThread()
    {
        // A separate server with its own request log, which the count at the end relies on.
        ServerThread thread(devServerOptions());
        QVERIFY(thread.start());
        Server *s = thread.server();
        QVERIFY(s->port() != 0);
        // Only the status changes, so the reply must still carry the user's name from the
        // endpoint's own answer.
        s->setFault("Services/GetUserById", statusFault(418));
        // The session is made directly on the server and not by a sign-in request, which would add
        // a second entry to the log.
        const QString session = s->createSession("jsmith");
        QSslSocket socket;
        QSslConfiguration ssl = socket.sslConfiguration();
        // Replaces the socket's CA list with the development one; without it the handshake would
        // fail on a certificate the system doesn't know.
        ssl.setCaCertificates(QSslCertificate::fromPath(devCertPath("ca.crt")));
        socket.setSslConfiguration(ssl);
        socket.connectToHostEncrypted("127.0.0.1", s->port());
        QVERIFY2(socket.waitForEncrypted(5000), qPrintable(socket.errorString()));
        // Connection: close makes the server end the connection after its answer, so the read loop
        // below stops then and doesn't sit out its 5 seconds.
        socket.write("POST /Services/GetUserById HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + session.toLatin1()
                     + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(5000))
            answer += socket.readAll();
        answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 418 "), answer.constData());
        QVERIFY(answer.contains("\"Name\":\"John Smith\""));
        QCOMPARE(s->requests().size(), 1);
    }
};

// Returns qExec()'s result, which is 0 when all tests pass and otherwise the number of failures.
int runFaultTests(int argc, char **argv)
{
    FaultTests t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_faults.moc"
