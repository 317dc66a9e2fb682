/*
 * Sends real requests through HttpCall to a TestHttpServer in the same process and compares both
 * ends: what the server recorded and what the completion received. Most tests go through post(),
 * which builds a request with default limits, and run(), which sends it, spins the event loop and
 * returns how often the completion ran and with what. Client and server share one thread, so a
 * test has to wait in the event loop and not block. Tests that cancel, delete the context or share
 * a session drive HttpCall directly, because run() hides the call object.
 */
#include "TestHttpServer.h"

#include "platform/net/HttpCall.h"
#include "platform/net/HttpSession.h"
#include "tests/support/DevCerts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

// Lets these types be used as columns of the data tables.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(QList<HttpHeader>)

namespace {

using testsupport::devCertificate;
using testsupport::devCertPath;

// A good run leaves calls at 1: 0 means that no completion came in time, 2 that it ran twice.
struct Outcome
{
    int calls = 0;
    HttpResponse response;
    qint64 elapsedMs = 0;
};

// Sends one request and waits (in the test's event loop) until its completion has run, then a
// little longer so that a second run would show.
Outcome run(const HttpRequest &request, int waitMs = 10000)
{
    // Shared with the completion, which may still run after the wait has given up and this
    // function has returned. The clock is copied after its start, so the copy measures from the
    // same moment.
    auto outcome = std::make_shared<Outcome>();
    QElapsedTimer clock;
    clock.start();
    HttpCall::send(request, nullptr, [outcome, clock](const HttpResponse &r) {
        ++outcome->calls;
        outcome->response = r;
        outcome->elapsedMs = clock.elapsed();
    });
    // No completion within the wait leaves calls at 0, which every caller checks.
    (void)QTest::qWaitFor([&] { return outcome->calls > 0; }, waitMs);
    QTest::qWait(50);
    return *outcome;
}

// Sets no body; a test that needs one adds it. Both limits are 10 s, and the time-out tests
// replace them.
HttpRequest post(const QString &url,
                 QList<HttpHeader> headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}})
{
    HttpRequest r;
    r.url = QUrl(url);
    r.headers = std::move(headers);
    r.totalTimeoutMs = 10000;
    r.idleTimeoutMs = 10000;
    return r;
}

} // namespace

// A test that needs a server creates it locally on a free port, so no recorded request or kept
// connection passes from one row to the next.
class TestHttpCall : public QObject
{
    Q_OBJECT

private slots:
    void sendsExactHeaders_data();
    void sendsExactHeaders();
    void neverKeepsOrAddsCookies();
    void joinsSetCookieValues_data();
    void joinsSetCookieValues();
    void keepsStatusAndBody_data();
    void keepsStatusAndBody();
    void transportFailures_data();
    void transportFailures();
    void timeOuts_data();
    void timeOuts();
    void sendsRawBody_data();
    void sendsRawBody();
    void neverResendsOverTls();
    void cancelEndsOnce();
    void destroyedContextDropsCompletion();
    void tlsTrust_data();
    void tlsTrust();
    void sessionKeepsItsConnection_data();
    void sessionKeepsItsConnection();
    void redirectsStayInTheOrigin_data();
    void redirectsStayInTheOrigin();
    void sameOrigin_data();
    void sameOrigin();
};

void TestHttpCall::sendsExactHeaders_data()
{
    QTest::addColumn<QList<HttpHeader>>("headers");
    QTest::addColumn<bool>("cookieSent");
    QTest::addColumn<QByteArray>("cookie");

    const HttpHeader json{"Content-Type", "application/json"};
    const HttpHeader accept{"Accept", "application/json"};
    // A Cookie field without a value still has to go out as a field, and a null value must look
    // the same on the wire as an empty one. Only a request without the field may arrive without
    // the header, as in the last row.
    QTest::newRow("empty cookie") << QList<HttpHeader>{json, accept, {"Cookie", ""}} << true << QByteArray("");
    QTest::newRow("null cookie value") << QList<HttpHeader>{json, accept, {"Cookie", QByteArray()}} << true
                                       << QByteArray("");
    QTest::newRow("session cookie")
        << QList<HttpHeader>{json, accept, {"Cookie", "ASP.NET_SessionId=abc; Culture=en-CA; .ASPXAUTH=F00"}} << true
        << QByteArray("ASP.NET_SessionId=abc; Culture=en-CA; .ASPXAUTH=F00");
    QTest::newRow("no cookie field") << QList<HttpHeader>{json, accept} << false << QByteArray();
}

void TestHttpCall::sendsExactHeaders()
{
    QFETCH(QList<HttpHeader>, headers);
    QFETCH(bool, cookieSent);
    QFETCH(QByteArray, cookie);

    TestHttpServer server;
    QVERIFY(server.listen());
    const Outcome o = run(post(server.baseUrl() + "/Services/X", headers));
    QCOMPARE(o.calls, 1);
    QCOMPARE(server.requests.size(), 1);
    const TestHttpServer::Request &r = server.requests.first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, QByteArray("/Services/X"));
    // Compares the whole list of values, so a header sent twice fails as surely as a wrong one.
    QCOMPARE(r.values("Content-Type"), QList<QByteArray>{"application/json"});
    QCOMPARE(r.values("Accept"), QList<QByteArray>{"application/json"});
    if (cookieSent)
        QCOMPARE(r.values("Cookie"), QList<QByteArray>{cookie});
    else
        QVERIFY(!r.has("Cookie"));
}

void TestHttpCall::neverKeepsOrAddsCookies()
{
    TestHttpServer server;
    // The sign-in answer sets a cookie that an ordinary network manager with a cookie jar would
    // send back on the next two calls to this host.
    server.setScript(TestHttpServer::reply(200, "ok", {"Set-Cookie: ASP.NET_SessionId=s1; path=/; HttpOnly"}));
    QVERIFY(server.listen());
    QCOMPARE(run(post(server.baseUrl() + "/Account/SignIn")).calls, 1);

    // Neither a later call without a cookie field nor one with its own cookie gets the kept one.
    run(post(server.baseUrl() + "/Services/A"));
    // A request with its own cookie must arrive with just that one: a kept cookie joined to it, or
    // sent as a second field, would break the comparison below.
    run(post(server.baseUrl() + "/Services/B", {{"Content-Type", "application/json"}, {"Cookie", "mine=1"}}));
    // Checked before the indexing below, which needs all three requests to be there.
    QCOMPARE(server.requests.size(), 3);
    QVERIFY(!server.requests[1].has("Cookie"));
    QCOMPARE(server.requests[2].values("Cookie"), QList<QByteArray>{"mine=1"});
}

void TestHttpCall::joinsSetCookieValues_data()
{
    QTest::addColumn<QList<QByteArray>>("fields");
    QTest::addColumn<QByteArray>("joined");
    QTest::addColumn<int>("count");

    QTest::newRow("none") << QList<QByteArray>{"X-Other: 1"} << QByteArray() << 0;
    QTest::newRow("one") << QList<QByteArray>{"Set-Cookie: ASP.NET_SessionId=s1; path=/; HttpOnly"}
                         << QByteArray("ASP.NET_SessionId=s1; path=/; HttpOnly") << 1;
    // The second field name is in lower case, so this row also shows that fields are gathered
    // whatever their spelling. They are joined with a comma and a space, in the order received.
    QTest::newRow("two, in order") << QList<QByteArray>{"Set-Cookie: ASP.NET_SessionId=s1; path=/; HttpOnly",
                                                        "set-cookie: .ASPXAUTH=A1B2; path=/; HttpOnly"}
                                   << QByteArray(
                                          "ASP.NET_SessionId=s1; path=/; HttpOnly, .ASPXAUTH=A1B2; path=/; HttpOnly")
                                   << 2;
}

void TestHttpCall::joinsSetCookieValues()
{
    QFETCH(QList<QByteArray>, fields);
    QFETCH(QByteArray, joined);
    QFETCH(int, count);

    TestHttpServer server;
    server.setScript(TestHttpServer::reply(200, "ok", fields));
    QVERIFY(server.listen());
    const Outcome o = run(post(server.baseUrl() + "/Account/SignIn"));
    QCOMPARE(o.response.header("Set-Cookie"), joined);
    QCOMPARE(o.response.header("SET-COOKIE"), joined);
    // The joined text alone cannot tell two fields from one, since a cookie may hold commas
    // itself; headerValues() keeps them apart.
    QCOMPARE(o.response.headerValues("set-cookie").size(), count);
    // An absent header gives a null value, so a caller can tell "not sent" from "sent".
    QCOMPARE(o.response.header("Set-Cookie").isNull(), count == 0);
}

void TestHttpCall::keepsStatusAndBody_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("200 json") << 200 << QByteArray("[{\"a\":1}]");
    QTest::newRow("200 empty") << 200 << QByteArray();
    QTest::newRow("404 json") << 404 << QByteArray("{\"error\":\"missing\"}");
    QTest::newRow("500 html") << 500 << QByteArray("<html><body>boom</body></html>");
    QTest::newRow("401 text") << 401 << QByteArray("no");
}

void TestHttpCall::keepsStatusAndBody()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    TestHttpServer server;
    server.setScript(TestHttpServer::reply(status, body));
    QVERIFY(server.listen());
    const Outcome o = run(post(server.baseUrl() + "/x"));
    QCOMPARE(o.calls, 1);
    // An HTTP error status is an answer and no transport error: a 404 or 500 must come through
    // with its status and its body, although QNetworkReply reports such statuses as errors.
    QVERIFY2(!o.response.transportError, qPrintable(o.response.errorString));
    QCOMPARE(o.response.statusCode, status);
    QCOMPARE(o.response.body, body);
}

void TestHttpCall::transportFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<int>("status");

    QTest::newRow("connection dropped") << "drop" << QNetworkReply::RemoteHostClosedError << 0;
    // The status line arrived before the connection broke, so 200 is kept while the call still
    // counts as failed. In the other rows no answer arrived, and the status is 0.
    QTest::newRow("body cut short") << "truncate" << QNetworkReply::RemoteHostClosedError << 200;
    QTest::newRow("nobody listening") << "refused" << QNetworkReply::ConnectionRefusedError << 0;
    QTest::newRow("no URL") << "invalid" << QNetworkReply::ProtocolUnknownError << 0;
}

void TestHttpCall::transportFailures()
{
    QFETCH(QString, kind);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(int, status);

    TestHttpServer server;
    if (kind == "drop")
        server.setScript(TestHttpServer::drop());
    if (kind == "truncate") {
        server.setScript([](QTcpSocket *socket, const TestHttpServer::Request &) {
            // Promises 100 bytes and sends 6, so the client can tell that the body is incomplete.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[{\"a\":");
            socket->flush();
            socket->disconnectFromHost();
        });
    }
    QVERIFY(server.listen());
    QString url = server.baseUrl() + "/x";
    if (kind == "refused") {
        // Listens just long enough to be given a free port. The server is destroyed at the end of
        // this block, so nobody answers at the address kept in url.
        TestHttpServer closed;
        QVERIFY(closed.listen());
        url = closed.baseUrl() + "/x";
    }
    // A path alone has no scheme or host, so the request fails before any connection is made.
    if (kind == "invalid")
        url = "/Services/X";

    const Outcome o = run(post(url));
    QCOMPARE(o.calls, 1);
    QVERIFY(o.response.transportError);
    QCOMPARE(o.response.error, error);
    QCOMPARE(o.response.statusCode, status);
    QVERIFY(o.response.body.isEmpty()); // a partial body is never handed on
    // A lost or refused connection must not pass for a time-out.
    QVERIFY(!o.response.timedOut);
}

void TestHttpCall::timeOuts_data()
{
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<bool>("timedOut");

    // A limit of 0 switches that limit off. The trickle lasts about 10 x 150 = 1500 ms: with an
    // idle limit of 400 alone it ends well, because each gap is shorter, while a total limit of
    // 600 cuts it off.
    QTest::newRow("silent server, total") << "stall" << 0 << 400 << true;
    QTest::newRow("silent server, idle") << "stall" << 400 << 0 << true;
    QTest::newRow("slow but steady, idle") << "trickle" << 400 << 0 << false;
    QTest::newRow("slow but steady, total") << "trickle" << 400 << 600 << true;
}

void TestHttpCall::timeOuts()
{
    QFETCH(QString, behaviour);
    QFETCH(int, idleMs);
    QFETCH(int, totalMs);
    QFETCH(bool, timedOut);

    TestHttpServer server;
    if (behaviour == "stall")
        server.setScript(TestHttpServer::stall());
    else {
        // Ten bytes, one every 150 ms: never idle for 400 ms, but longer than 600 ms in all.
        server.setScript([](QTcpSocket *socket, const TestHttpServer::Request &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
            // A child of the socket, so the timer ends with the connection when the client gives
            // up early.
            auto *timer = new QTimer(socket);
            // Shared, because the count has to outlive this call of the script and last through
            // all ten ticks.
            auto sent = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent] {
                socket->write("x");
                if (++*sent == 10) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
            timer->start(150);
        });
    }
    QVERIFY(server.listen());
    HttpRequest request = post(server.baseUrl() + "/x");
    request.idleTimeoutMs = idleMs;
    request.totalTimeoutMs = totalMs;
    const Outcome o = run(request);
    QCOMPARE(o.calls, 1);
    QCOMPARE(o.response.timedOut, timedOut);
    if (timedOut) {
        // The silent server never answers and the trickle would end with the whole body: only the
        // time-out can have ended these. It does not fire before its time (coarse timers may be 5% early).
        QVERIFY(o.response.transportError);
        QCOMPARE(o.response.error, QNetworkReply::TimeoutError);
        // Takes the smaller limit when both are set, otherwise the one that is not 0: (400, 0) and
        // (0, 400) give 400, and so does (400, 600). The call must then have lasted at least 400 *
        // 9 / 10 = 360 ms.
        const int first = idleMs > 0 && totalMs > 0 ? qMin(idleMs, totalMs) : qMax(idleMs, totalMs);
        QVERIFY2(o.elapsedMs >= first * 9 / 10, qPrintable(QString::number(o.elapsedMs)));
    } else {
        QVERIFY2(!o.response.transportError, qPrintable(o.response.errorString));
        // All ten bytes, so the idle limit neither ended the body early nor lost a part of it.
        QCOMPARE(o.response.body, QByteArray("xxxxxxxxxx"));
    }
}

void TestHttpCall::sendsRawBody_data()
{
    QTest::addColumn<std::optional<QByteArray>>("body");

    QTest::newRow("none") << std::optional<QByteArray>();
    QTest::newRow("json") << std::optional<QByteArray>("{\"clientId\":\"k\"}");
    QTest::newRow("xml") << std::optional<QByteArray>("<?xml version=\"1.0\"?><NewMobileOrderModel/>");
    // The length of 6 is needed because of the NUL in second place, which would otherwise end the
    // array after "a". The bytes that follow show that no text conversion or line end handling
    // touches the body.
    QTest::newRow("binary") << std::optional<QByteArray>(QByteArray("a\0b\xff\r\n", 6));
}

void TestHttpCall::sendsRawBody()
{
    QFETCH(std::optional<QByteArray>, body);

    TestHttpServer server;
    QVERIFY(server.listen());
    HttpRequest request = post(server.baseUrl() + "/x");
    request.body = body;
    QCOMPARE(run(request).calls, 1);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].body, body.value_or(QByteArray()));
    const QList<QByteArray> length = server.requests[0].values("Content-Length");
    // The server takes a request without Content-Length as having no body, so the check above
    // already fails for a real body without it. A length that was sent must appear once and be the
    // exact count of bytes.
    QVERIFY(length.isEmpty() || length == QList<QByteArray>{QByteArray::number(body.value_or(QByteArray()).size())});
}

void TestHttpCall::neverResendsOverTls()
{
    // Qt would send the POST again after a connection closed before any answer.
    TestHttpServer server(devCertPath("server.crt"), devCertPath("server.key"));
    // The server drops the connection only after it has read and recorded the whole request, so a
    // second sending would appear as a second entry in requests.
    server.setScript(TestHttpServer::drop());
    QVERIFY(server.listen());
    HttpRequest request = post(server.baseUrl() + "/Services/CreateOrder");
    request.body = QByteArray("<order/>");
    // Without this CA the handshake would fail and no request would reach the server.
    request.extraCaCertificates = {devCertificate("ca.crt")};
    const Outcome o = run(request);
    QCOMPARE(o.calls, 1);
    QVERIFY(o.response.transportError);
    QCOMPARE(o.response.error, QNetworkReply::RemoteHostClosedError);
    // Gives a repeated request time to arrive; counting at once could miss it.
    QTest::qWait(300);
    QCOMPARE(server.requests.size(), 1);
}

void TestHttpCall::cancelEndsOnce()
{
    TestHttpServer server;
    server.setScript(TestHttpServer::stall());
    QVERIFY(server.listen());
    int calls = 0;
    HttpResponse seen;
    HttpCall *call = HttpCall::send(post(server.baseUrl() + "/x"), nullptr, [&](const HttpResponse &r) {
        ++calls;
        seen = r;
    });
    // Waits until the request has reached the server, so that cancel() meets a call that is under
    // way and not one still connecting.
    QTRY_COMPARE(server.requests.size(), 1);
    call->cancel();
    // Compared without going back to the event loop: cancel() has to run the completion before it
    // returns.
    QCOMPARE(calls, 1);
    QVERIFY(seen.transportError);
    QCOMPARE(seen.error, QNetworkReply::OperationCanceledError);
    // Ending the reply may still raise signals later, and these must not run the completion a
    // second time.
    QTest::qWait(100);
    QCOMPARE(calls, 1);
}

void TestHttpCall::destroyedContextDropsCompletion()
{
    TestHttpServer server;
    server.setScript([](QTcpSocket *socket, const TestHttpServer::Request &) {
        // The answer is due 300 ms after the request, so the context is already deleted when it
        // comes. The timer is tied to the socket and does not fire once that is gone.
        QTimer::singleShot(300, socket, [socket] { socket->write(TestHttpServer::answer(200, "late")); });
    });
    QVERIFY(server.listen());
    int calls = 0;
    auto *context = new QObject;
    HttpCall::send(post(server.baseUrl() + "/x"), context, [&](const HttpResponse &) { ++calls; });
    QTRY_COMPARE(server.requests.size(), 1);
    delete context;
    // Twice the server's delay, so a completion that wrongly survived its context would have run
    // by now.
    QTest::qWait(600);
    QCOMPARE(calls, 0);
}

void TestHttpCall::tlsTrust_data()
{
    QTest::addColumn<QString>("serverCert");
    QTest::addColumn<QString>("extraCa");
    QTest::addColumn<int>("hook"); // -1 none, 0 refuses, 1 accepts
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("hookCalled");
    QTest::addColumn<bool>("requestSeen");

    QTest::newRow("dev CA trusted, no hook") << "server"
                                             << "ca.crt" << -1 << true << false << true;
    // The hook is a further check on top of the CA check: with a trusted CA it can still refuse,
    // and then the request must not be sent.
    QTest::newRow("dev CA trusted, hook accepts") << "server"
                                                  << "ca.crt" << 1 << true << true << true;
    QTest::newRow("dev CA trusted, hook refuses") << "server"
                                                  << "ca.crt" << 0 << false << true << false;
    // The hook would accept here but is not even asked: it cannot make up for a certificate that
    // fails the CA check. The next row shows the same when a CA is given but did not issue the
    // certificate.
    QTest::newRow("CA not trusted") << "server"
                                    << "" << 1 << false << false << false;
    QTest::newRow("unrelated CA") << "other-server"
                                  << "ca.crt" << 1 << false << false << false;
    QTest::newRow("unrelated CA, itself trusted") << "other-server"
                                                  << "other-ca.crt" << -1 << true << false << true;
}

void TestHttpCall::tlsTrust()
{
    QFETCH(QString, serverCert);
    QFETCH(QString, extraCa);
    QFETCH(int, hook);
    QFETCH(bool, ok);
    QFETCH(bool, hookCalled);
    QFETCH(bool, requestSeen);

    TestHttpServer server(devCertPath(serverCert + ".crt"), devCertPath(serverCert + ".key"));
    server.setScript(TestHttpServer::reply(200, "[1]"));
    QVERIFY(server.listen());

    HttpRequest request = post(server.baseUrl() + "/x");
    if (!extraCa.isEmpty())
        request.extraCaCertificates = {devCertificate(extraCa)};
    int hookCalls = 0;
    QSslCertificate hookLeaf;
    QString hookHost;
    // With -1 the request keeps an empty hook, and the CA check alone decides.
    if (hook >= 0) {
        request.trustHook = [&, hook](const QSslCertificate &leaf, const QString &host) {
            ++hookCalls;
            hookLeaf = leaf;
            hookHost = host;
            return hook == 1;
        };
    }
    const Outcome o = run(request);
    QCOMPARE(o.calls, 1);
    QCOMPARE(!o.response.transportError, ok);
    // Only whether the hook ran is compared; how often it may run for one connection is left open.
    QCOMPARE(hookCalls > 0, hookCalled);
    // A refusal has to come before anything is sent: the server must not have seen a request, and
    // with it cookies or a body, from a client that does not trust it.
    QCOMPARE(server.requests.size() > 0, requestSeen);
    // Every refusal here is the server's identity, told apart from a lost connection.
    QCOMPARE(o.response.certificateFailed, !ok);
    const QSslCertificate served = devCertificate(serverCert + ".crt");
    if (ok) {
        QCOMPARE(o.response.body, QByteArray("[1]"));
        QCOMPARE(o.response.peerCertificate, served);
    } else {
        QCOMPARE(o.response.statusCode, 0);
        QVERIFY(o.response.body.isEmpty());
    }
    if (hookCalled) {
        QCOMPARE(hookLeaf, served);
        // The hook receives the host of the URL, here the loopback address, without the port.
        QCOMPARE(hookHost, QStringLiteral("127.0.0.1"));
        // Tells a refusal by the hook from a failed CA check; certificateFailed is set for both.
        QCOMPARE(o.response.trustRefused, hook == 0);
    }
}

void TestHttpCall::sessionKeepsItsConnection_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<int>("connections");
    // Three calls each time: one connection in all when they share a session, three when each call
    // brings its own manager.
    QTest::newRow("TLS, one session") << true << true << 1;
    QTest::newRow("TLS, a manager per call") << true << false << 3;
    QTest::newRow("plain, one session") << false << true << 1;
}

void TestHttpCall::sessionKeepsItsConnection()
{
    QFETCH(bool, tls);
    QFETCH(bool, shared);
    QFETCH(int, connections);
    auto owned = tls ? std::make_unique<TestHttpServer>(devCertPath("server.crt"), devCertPath("server.key"))
                     : std::make_unique<TestHttpServer>();
    TestHttpServer &server = *owned;
    // The connection stays open after each answer, as the service's does.
    server.setScript([](QTcpSocket *socket, const TestHttpServer::Request &request) {
        const QByteArray body = "[\"" + request.path + "\"]";
        // Written by hand because answer() adds "Connection: close", which would rule out reuse.
        // Content-Length alone tells the client where the answer ends.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    });
    QVERIFY(server.listen());
    HttpSession session;
    for (const char *path : {"/a", "/b", "/c"}) {
        HttpRequest request = post(server.baseUrl() + path);
        if (tls)
            request.extraCaCertificates = {devCertificate("ca.crt")};
        // A new call for each path, so anything carried over between the turns can only come from
        // the session.
        HttpCall call;
        if (shared)
            call.setSession(&session);
        std::optional<HttpResponse> response;
        call.start(request, [&](const HttpResponse &r) { response = r; });
        QVERIFY(QTest::qWaitFor([&] { return response.has_value(); }, 10000));
        QVERIFY(!response->transportError);
        QCOMPARE(response->body, "[\"" + QByteArray(path) + "\"]");
        // With a shared session the second and third calls make no handshake of their own, yet
        // must still report the certificate of the connection they use.
        if (tls)
            QCOMPARE(response->peerCertificate, devCertificate("server.crt"));
    }
    QCOMPARE(server.requests.size(), 3);
    QCOMPARE(server.connections, connections);
}

void TestHttpCall::redirectsStayInTheOrigin_data()
{
    QTest::addColumn<QString>("target"); // the Location, with HOST and PORT for the other server's
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("followed");

    // PORT becomes the other server's port and SAME the service's own. The first, second and
    // fourth rows thus differ from the origin in one part only: port, host or scheme.
    QTest::newRow("307 to another port") << "http://127.0.0.1:PORT/Services/Next" << 307 << false;
    QTest::newRow("307 to another host, same port") << "http://127.0.0.2:SAME/Services/Next" << 307 << false;
    QTest::newRow("302 to another host") << "http://127.0.0.2:PORT/Services/Next" << 302 << false;
    QTest::newRow("308 to another scheme") << "https://127.0.0.1:SAME/Services/Next" << 308 << false;
    QTest::newRow("307 within the origin") << "http://127.0.0.1:SAME/Services/Next" << 307 << true;
    QTest::newRow("307, relative") << "/Services/Next" << 307 << true;
}

void TestHttpCall::redirectsStayInTheOrigin()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(bool, followed);

    // The service sends every first request elsewhere; the other server answers anything.
    TestHttpServer service;
    QVERIFY(service.listen());
    TestHttpServer elsewhere;
    elsewhere.setScript(TestHttpServer::reply(200, "[\"elsewhere\"]"));
    const bool otherHost = target.contains(QLatin1String("127.0.0.2"));
    // To differ in the host alone, the other server must have the service's port number on
    // 127.0.0.2. Port 0 asks the system for a free one.
    const quint16 elsewherePort = target.contains(QLatin1String("SAME")) ? service.port() : 0;
    if (otherHost || target.contains(QLatin1String("PORT"))) {
        if (!elsewhere.listen(QHostAddress(otherHost ? "127.0.0.2" : "127.0.0.1"), elsewherePort))
            QSKIP("no second loopback address to listen on");
    }
    target.replace(QLatin1String("SAME"), QString::number(service.port()));
    target.replace(QLatin1String("PORT"), QString::number(elsewhere.port()));
    // Set after the replacements above, because the script keeps a copy of the target. Any path
    // but /Services/Next is redirected, so a followed redirect ends at the second request.
    service.setScript([target, status](QTcpSocket *socket, const TestHttpServer::Request &request) {
        if (request.path == "/Services/Next")
            socket->write(TestHttpServer::answer(200, "[\"next\"]"));
        else
            socket->write(TestHttpServer::answer(status, "", {"Location: " + target.toUtf8()}));
    });

    const QByteArray cookie = "ASP.NET_SessionId=s1; Culture=en-CA; .ASPXAUTH=A1";
    const QByteArray credentials = R"({"UserName":"jsmith","Password":"Sample1!","returnUrl":"Mobile"})";
    HttpRequest request =
        post(service.baseUrl() + "/Account/SignIn", {{"Content-Type", "application/json"}, {"Cookie", cookie}});
    request.body = credentials;
    const Outcome o = run(request);
    QCOMPARE(o.calls, 1);

    // Counts connections as well as requests: the client must not even connect to the other
    // address, let alone hand over the cookie or the password.
    QCOMPARE(elsewhere.connections, 0);
    QVERIFY(elsewhere.requests.isEmpty());
    if (followed) {
        QVERIFY2(!o.response.transportError, qPrintable(o.response.errorString));
        QCOMPARE(o.response.statusCode, 200);
        QCOMPARE(o.response.body, QByteArray("[\"next\"]"));
        // The first request and the redirected one, both at the same server.
        QCOMPARE(service.requests.size(), 2);
        // Within the origin the request goes on as it was.
        QCOMPARE(service.requests[1].values("Cookie"), QList<QByteArray>{cookie});
        // 307 keeps the method and the body, so the credentials go along to the new path.
        QCOMPARE(service.requests[1].body, credentials);
    } else {
        // A refused redirect looks like a failed call and not like an answer: the 307, 302 or 308
        // is not passed on, and the status is 0.
        QVERIFY(o.response.transportError);
        QCOMPARE(o.response.error, QNetworkReply::InsecureRedirectError);
        QCOMPARE(o.response.statusCode, 0);
        QVERIFY(o.response.body.isEmpty());
        QCOMPARE(service.requests.size(), 1);
    }
}

void TestHttpCall::sameOrigin_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    // Path and query play no part; scheme, host and port decide.
    QTest::newRow("identical") << "https://h.example/a"
                               << "https://h.example/b?x=1" << true;
    QTest::newRow("host case") << "https://H.Example/a"
                               << "https://h.example/b" << true;
    // A port left out stands for the default of its scheme, so https without a port equals :443.
    QTest::newRow("default port spelled") << "https://h.example/a"
                                          << "https://h.example:443/b" << true;
    QTest::newRow("other port") << "https://h.example/a"
                                << "https://h.example:8443/a" << false;
    QTest::newRow("other host") << "https://h.example/a"
                                << "https://evil.example/a" << false;
    QTest::newRow("subdomain") << "https://h.example/a"
                               << "https://x.h.example/a" << false;
    QTest::newRow("downgrade") << "https://h.example/a"
                               << "http://h.example/a" << false;
    // Both sides come to port 443, so only the scheme tells them apart.
    QTest::newRow("80 is not 443") << "https://h.example/a"
                                   << "http://h.example:443/a" << false;
    QTest::newRow("no host") << "https://h.example/a"
                             << "file:///etc/passwd" << false;
}

void TestHttpCall::sameOrigin()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(HttpCall::sameOrigin(QUrl(a), QUrl(b)), same);
    // The order of the two URLs must not matter, so each row is checked both ways.
    QCOMPARE(HttpCall::sameOrigin(QUrl(b), QUrl(a)), same);
}

QTEST_MAIN(TestHttpCall)
#include "tst_httpcall.moc"
