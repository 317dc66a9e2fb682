/*
 * Tests the path of a service call from its description to its result. ServiceCall factories fix
 * path, body, content type, time-out and authentication; serviceHttpRequest() turns that into an
 * HTTP request, and serviceResponseHandler() sorts the response into Answer, NoData or
 * EndedSession. The table tests check these steps without a network, while the others send through
 * serviceRequest() or serviceRequestAndWait() to a local service and look at both ends. The
 * threading tests cover where completions run and where blocking is refused. init() clears faults
 * and received requests, so request counts start from zero in each row.
 */
#include "NetTestSupport.h"

#include "app/config/BuildSettings.h"
#include "app/net/ServiceCall.h"
#include "app/net/ServiceRequest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

using nettest::transport;

// These types appear as columns of the data tables, and QTest can store a column's value only if
// its type is known to QVariant.
Q_DECLARE_METATYPE(ServiceOutcome)
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(ServiceCall)

namespace {

struct Ended
{
    // Counted rather than flagged, so that a completion that runs twice shows up as 2.
    int calls = 0;
    ServiceResponse response;
    QThread *thread = nullptr;
};

// Sends one call and waits until its completion ran, then a while longer so that a second run
// would be seen.
Ended send(const QString &baseUrl, const ServiceCall &call, const ServiceTransport &t, int waitMs = 15000)
{
    // Shared with the completion, which may still run after a timed-out wait and must then find
    // its target alive.
    auto ended = std::make_shared<Ended>();
    QObject context;
    serviceRequest(
        baseUrl, call, &context,
        [ended](const ServiceResponse &r) {
            ++ended->calls;
            ended->response = r;
            ended->thread = QThread::currentThread();
        },
        t);
    (void)QTest::qWaitFor([&] { return ended->calls > 0; }, waitMs);
    QTest::qWait(100);
    return *ended;
}

// Makes a response as if the transfer had succeeded, so the outcome rule can be tested without a
// network. outcomeRule() overrides transportError afterwards for the row that needs a failure.
HttpResponse answer(int status, const QByteArray &body)
{
    HttpResponse r;
    r.transportError = false;
    r.error = QNetworkReply::NoError;
    r.statusCode = status;
    r.body = body;
    return r;
}

} // namespace

class TestServiceRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void joinsUrls_data();
    void joinsUrls();
    void callTable_data();
    void callTable();
    void outcomeRule_data();
    void outcomeRule();
    void outcomeAgainstService_data();
    void outcomeAgainstService();
    void headersReceived_data();
    void headersReceived();
    void sessionAnswersAndEnds();
    void trustRuleRefusesBeforeSending_data();
    void trustRuleRefusesBeforeSending();
    void completionOnCallersThread();
    void blockingFormOnWorker();
    void blockingFormRefusedOnUiThread();
    void buildCertificatesFollowTheSettings();

private:
    std::unique_ptr<refservice::ServerThread> m_service;
    refservice::Server *server() { return m_service->server(); }
};

void TestServiceRequest::initTestCase()
{
    m_service = testsupport::startDevService();
    QVERIFY(m_service);
}

// Runs before each data row as well, which is what lets the tests expect exactly one received
// request.
void TestServiceRequest::init()
{
    server()->clearFaults();
    server()->clearRequests();
}

// Some paths begin with a slash and some do not; the joined URL must have exactly one slash after
// the host in both cases.
void TestServiceRequest::joinsUrls_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("url");

    QTest::newRow("service") << "Services/GetTeamReport"
                             << "https://h.example/Services/GetTeamReport";
    QTest::newRow("call report") << "CreateCallReport"
                                 << "https://h.example/CreateCallReport";
    QTest::newRow("account") << "/Account/SignIn"
                             << "https://h.example/Account/SignIn";
    QTest::newRow("forgot password") << "/Account/ForgotPassword"
                                     << "https://h.example/Account/ForgotPassword";
}

void TestServiceRequest::joinsUrls()
{
    QFETCH(QString, path);
    QFETCH(QString, url);
    ServiceCall call;
    call.path = path;
    QCOMPARE(call.urlOn("https://h.example"), url);
}

// Fixes what each factory produces. A body of B() means that the call has no body at all, which is
// different from an empty one. Most calls get 60000 ms, the usage report 180000 and downloads
// 600000.
void TestServiceRequest::callTable_data()
{
    QTest::addColumn<ServiceCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<QByteArray>>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("trustRule");

    const QByteArray json = "application/json";
    const QByteArray text = "text/html; charset=utf-8";
    using B = std::optional<QByteArray>;
    // QJsonObject keeps its keys sorted, and capitals sort before small letters, so returnUrl
    // comes last. The quote in the password must arrive escaped. No cookie belongs to this call,
    // hence authenticated is false.
    QTest::newRow("sign-in") << ServiceCall::signIn("jsmith", "pw\"1") << "/Account/SignIn"
                             << B(R"({"Password":"pw\"1","UserName":"jsmith","returnUrl":"Mobile"})") << json << false
                             << 60000 << true;
    QTest::newRow("forgot password") << ServiceCall::forgotPassword("Jo", "Smith", "j@x.ca")
                                     << "/Account/ForgotPassword"
                                     << B(R"({"EmailAddress":"j@x.ca","FirstName":"Jo","LastName":"Smith"})") << json
                                     << false << 60000 << true;
    QTest::newRow("client") << ServiceCall::getClientById("K1") << "Services/GetClientById" << B(R"({"clientId":"K1"})")
                            << json << true << 60000 << true;
    // A null key leaves the field out altogether: the body is {} and not a clientId of null or an
    // empty string.
    QTest::newRow("client without key") << ServiceCall::getClientById(QString()) << "Services/GetClientById" << B("{}")
                                        << json << true << 60000 << true;
    QTest::newRow("download") << ServiceCall::dataDownload("Services/GetProductByUserId")
                              << "Services/GetProductByUserId" << B() << json << true << 600000 << true;
    // Upload and submit both pass the caller's bytes through unchanged. They differ in the content
    // type: text for the upload, JSON for the submit.
    QTest::newRow("order upload") << ServiceCall::orderUpload("Services/CreateOrder", "<x/>") << "Services/CreateOrder"
                                  << B("<x/>") << text << true << 60000 << true;
    QTest::newRow("order submit") << ServiceCall::orderSubmit("Services/CreateDisbursement", "<x/>")
                                  << "Services/CreateDisbursement" << B("<x/>") << json << true << 60000 << true;
    QTest::newRow("call report") << ServiceCall::createCallReport("raw") << "CreateCallReport" << B("raw") << json
                                 << true << 60000 << true;
    QTest::newRow("allocation") << ServiceCall::getAllocationByRepId() << "Services/GetAllocationByRepId" << B() << json
                                << true << 60000 << true;
    QTest::newRow("allocation by HCP") << ServiceCall::getAllocationByRepAndHcpId("77")
                                       << "Services/GetAllocationByRepAndHcpId" << B(R"({"hcpId":"77"})") << json
                                       << true << 60000 << true;
    QTest::newRow("inventory") << ServiceCall::getRepInventoryByRepId() << "Services/GetRepInventoryByRepId" << B()
                               << json << true << 60000 << true;
    // The limit travels as a JSON string, "5" with quotes, and not as a number.
    QTest::newRow("order history") << ServiceCall::getOrdersByTerritoryId("P9", "5")
                                   << "Services/GetOrdersByTerritoryId" << B(R"({"hcpId":"P9","limit":"5"})") << json
                                   << true << 60000 << true;
    QTest::newRow("online history") << ServiceCall::getLastPhysiciansOnlineOrders("P9")
                                    << "Services/GetLastPhysiciansOnlineOrders" << B(R"({"hcpId":"P9"})") << json
                                    << true << 60000 << true;
    QTest::newRow("usage report") << ServiceCall::getUsageReportData() << "Services/GetUsageReportData" << B() << json
                                  << true << 180000 << true;
    QTest::newRow("team report") << ServiceCall::getTeamReport() << "Services/GetTeamReport" << B() << json << true
                                 << 60000 << true;
    // This body is indented, unlike the compact ones above, so the expected bytes come from the
    // same Qt formatter instead of a literal. The product list stays one string, "1,2".
    QTest::newRow("orders by facility")
        << ServiceCall::orderDetailsByProductReport("1,2") << "Services/OrderDetailsByProductReport"
        << B(QJsonDocument(QJsonObject{{"prodId", "1,2"}}).toJson(QJsonDocument::Indented)) << json << true << 60000
        << true;
}

void TestServiceRequest::callTable()
{
    QFETCH(ServiceCall, call);
    QFETCH(QString, path);
    QFETCH(std::optional<QByteArray>, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, authenticated);
    QFETCH(int, timeoutMs);
    QFETCH(bool, trustRule);

    QCOMPARE(call.path, path);
    QCOMPARE(call.body, body);
    QCOMPARE(call.contentType, contentType);
    QCOMPARE(call.authenticated, authenticated);
    QCOMPARE(call.timeoutMs, timeoutMs);
    QCOMPARE(call.trustRule, trustRule);

    // The request carries exactly that: both time-outs, the header set, the trust rule or none.
    const HttpRequest r = serviceHttpRequest("https://h.example", call, transport("C=1"));
    // Calls without a body are sent as POST too.
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.totalTimeoutMs, timeoutMs);
    QCOMPARE(r.idleTimeoutMs, timeoutMs);
    // Accept repeats the content type, so the text upload also asks for text. The list comparison
    // below covers the order of the headers as well as their values.
    QList<HttpHeader> expected{{"Content-Type", contentType}, {"Accept", contentType}};
    // The transport holds a cookie in each row, so the sign-in and password recovery rows show
    // that it is left out there and not merely absent.
    if (authenticated)
        expected.append(HttpHeader{"Cookie", "C=1"});
    QCOMPARE(r.headers, expected);
    // The hook is a callable; converted to bool it tells whether one was set.
    QCOMPARE(bool(r.trustHook), trustRule);
    QCOMPARE(r.body, body);
}

// The status comes first: a transport error or anything but 200 gives NoData. With 200, a filled
// array or object is an Answer, valid JSON without content is NoData, and a body that is not JSON
// means that the session has ended.
void TestServiceRequest::outcomeRule_data()
{
    QTest::addColumn<bool>("transportError");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<ServiceOutcome>("outcome");

    QTest::newRow("array") << false << 200 << QByteArray("[{\"a\":1}]") << ServiceOutcome::Answer;
    QTest::newRow("object with spaces") << false << 200 << QByteArray(" \n{\"a\":1}\n ") << ServiceOutcome::Answer;
    // The space inside shows that emptiness is judged on the parsed value and not by comparing the
    // text with "[]".
    QTest::newRow("empty array") << false << 200 << QByteArray("[ ]") << ServiceOutcome::NoData;
    QTest::newRow("empty object") << false << 200 << QByteArray("{}") << ServiceOutcome::NoData;
    QTest::newRow("null") << false << 200 << QByteArray("null") << ServiceOutcome::NoData;
    // A bare value is valid JSON, so it must not be taken for a sign-in page, but it carries no
    // records either.
    QTest::newRow("number") << false << 200 << QByteArray("5") << ServiceOutcome::NoData;
    QTest::newRow("text") << false << 200 << QByteArray("\"x\"") << ServiceOutcome::NoData;
    QTest::newRow("boolean") << false << 200 << QByteArray(" true ") << ServiceOutcome::NoData;
    // Guards the reading of bare values: a parser that wraps the body in brackets would turn this
    // into the valid array [1,2] and miss that it is not one JSON value.
    QTest::newRow("two values") << false << 200 << QByteArray("1,2") << ServiceOutcome::EndedSession;
    // A valid beginning is not enough; the whole body has to be JSON.
    QTest::newRow("json then garbage") << false << 200 << QByteArray("[1] x") << ServiceOutcome::EndedSession;
    QTest::newRow("html") << false << 200 << QByteArray("<html></html>") << ServiceOutcome::EndedSession;
    // No bytes at all is not valid JSON, so an empty 200 falls on the side of the ended session
    // and not of NoData.
    QTest::newRow("empty body") << false << 200 << QByteArray() << ServiceOutcome::EndedSession;
    QTest::newRow("blank body") << false << 200 << QByteArray("  ") << ServiceOutcome::EndedSession;
    QTest::newRow("ok text") << false << 200 << QByteArray("ok") << ServiceOutcome::EndedSession;
    // The same body is an Answer with status 200, so this row shows that the status wins over
    // usable content.
    QTest::newRow("404 json") << false << 404 << QByteArray("[{\"a\":1}]") << ServiceOutcome::NoData;
    QTest::newRow("500 html") << false << 500 << QByteArray("<html></html>") << ServiceOutcome::NoData;
    // Success means 200 itself; other 2xx codes do not count.
    QTest::newRow("201 json") << false << 201 << QByteArray("[1]") << ServiceOutcome::NoData;
    QTest::newRow("transport error") << true << 0 << QByteArray() << ServiceOutcome::NoData;
}

void TestServiceRequest::outcomeRule()
{
    QFETCH(bool, transportError);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(ServiceOutcome, outcome);

    HttpResponse r = answer(status, body);
    r.transportError = transportError;
    // A repeated header must not lose its first value: both are joined in order with a comma and a
    // space, giving "a=1, b=2".
    r.headers = {{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}};
    const ServiceResponse s = serviceResponseHandler(r);
    QCOMPARE(s.outcome, outcome);
    // Data is present for an ended session too and then holds the page that came back. The raw
    // body, the status and the cookies are kept for each outcome, including NoData.
    QCOMPARE(s.data.has_value(), outcome != ServiceOutcome::NoData);
    if (s.data)
        QCOMPARE(*s.data, body);
    QCOMPARE(s.body, body);
    QCOMPARE(s.statusCode, status);
    QCOMPARE(s.setCookie, QByteArray("a=1, b=2"));
}

// The same rule as above, now with real transfers. The misbehaviour column names the one fault
// that a row switches on, and empty means that the service behaves.
void TestServiceRequest::outcomeAgainstService_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<std::optional<QByteArray>>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("misbehaviour");
    QTest::addColumn<ServiceOutcome>("outcome");

    using B = std::optional<QByteArray>;
    const QByteArray json = "application/json";
    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray page = "<!DOCTYPE html><html><body><form action=\"/Account/SignIn\"></form></body></html>";
    QTest::newRow("200 array") << 200 << B("[{\"a\":1}]") << json << "" << ServiceOutcome::Answer;
    QTest::newRow("200 empty object") << 200 << B("{}") << json << "" << ServiceOutcome::NoData;
    QTest::newRow("200 empty array") << 200 << B("[]") << json << "" << ServiceOutcome::NoData;
    QTest::newRow("200 null") << 200 << B("null") << json << "" << ServiceOutcome::NoData;
    QTest::newRow("200 scalar") << 200 << B("5") << json << "" << ServiceOutcome::NoData;
    QTest::newRow("200 html") << 200 << B(page) << html << "" << ServiceOutcome::EndedSession;
    // B("") is a body that exists and is empty, unlike the B() of the dropped row.
    QTest::newRow("200 empty body") << 200 << B("") << json << "" << ServiceOutcome::EndedSession;
    QTest::newRow("404 json") << 404 << B("{\"Message\":\"missing\"}") << json << "" << ServiceOutcome::NoData;
    QTest::newRow("500 html") << 500 << B(page) << html << "" << ServiceOutcome::NoData;
    QTest::newRow("dropped") << 0 << B() << json << "drop" << ServiceOutcome::NoData;
    // The status is 200 and the cut text is no longer valid JSON. If the broken transfer were not
    // noticed first, this would be taken for an ended session.
    QTest::newRow("cut short") << 200 << B("[{\"a\":1},{\"b\":2},{\"c\":3}]") << json << "truncate"
                               << ServiceOutcome::NoData;
    QTest::newRow("time-out") << 200 << B("[{\"a\":1}]") << json << "delay" << ServiceOutcome::NoData;
}

void TestServiceRequest::outcomeAgainstService()
{
    QFETCH(int, status);
    QFETCH(std::optional<QByteArray>, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, misbehaviour);
    QFETCH(ServiceOutcome, outcome);

    refservice::Fault fault;
    fault.status = status;
    fault.body = body;
    fault.contentType = contentType;
    fault.drop = misbehaviour == "drop";
    fault.truncate = misbehaviour == "truncate";
    // A delayed answer would come long after the wait of send(): only the call's time-out ends it.
    fault.delayMs = misbehaviour == "delay" ? 600000 : 0;
    server()->setFault("Services/GetTeamReport", fault);

    ServiceCall call = ServiceCall::getTeamReport();
    // Short enough to keep the time-out row quick, and far below both its 600000 ms delay and the
    // 15000 ms that send() waits.
    call.timeoutMs = 500;
    const Ended e = send(server()->baseUrl(), call, transport());
    QCOMPARE(e.calls, 1);
    QCOMPARE(e.response.outcome, outcome);
    QCOMPARE(e.response.data.has_value(), outcome != ServiceOutcome::NoData);
    if (outcome != ServiceOutcome::NoData)
        QCOMPARE(*e.response.data, *body);
    // A dropped or truncated transfer is also NoData, but just the delayed row may report a
    // time-out.
    QCOMPARE(e.response.timedOut, misbehaviour == "delay");
    // One request even after a failure: the call does not retry by itself.
    QCOMPARE(server()->requests("Services/GetTeamReport").size(), 1);
}

void TestServiceRequest::headersReceived_data()
{
    QTest::addColumn<ServiceCall>("call");
    QTest::addColumn<QString>("cookie");
    QTest::addColumn<QString>("receivedPath");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("cookieField");

    const QByteArray json = "application/json";
    const QByteArray text = "text/html; charset=utf-8";
    // A cookie is on offer in this row and the next, so they show that these two calls hold it
    // back.
    QTest::newRow("sign-in, never a cookie") << ServiceCall::signIn("nobody", "x") << "S=1"
                                             << "/Account/SignIn" << json << false;
    QTest::newRow("recovery, never a cookie") << ServiceCall::forgotPassword("a", "b", "c@d.ef") << "S=1"
                                              << "/Account/ForgotPassword" << json << false;
    // Without a cookie the header is still sent, with an empty value, so the field is expected
    // here too.
    QTest::newRow("before any sign-in") << ServiceCall::getClientById("K") << ""
                                        << "/Services/GetClientById" << json << true;
    // Several cookie pairs have to pass through as one unchanged string.
    QTest::newRow("download") << ServiceCall::dataDownload("Services/GetUserById") << "S=1; Culture=en-CA; A=2"
                              << "/Services/GetUserById" << json << true;
    QTest::newRow("order upload") << ServiceCall::orderUpload("Services/CreateOrder", "<o/>") << "S=1"
                                  << "/Services/CreateOrder" << text << true;
    QTest::newRow("call report") << ServiceCall::createCallReport("bytes") << "S=1"
                                 << "/CreateCallReport" << json << true;
    QTest::newRow("usage report") << ServiceCall::getUsageReportData() << ""
                                  << "/Services/GetUsageReportData" << json << true;
}

// What the service answers does not matter here; the checks are on the request as it arrived. This
// covers what callTable() cannot see, namely headers changed or added on the way out.
void TestServiceRequest::headersReceived()
{
    QFETCH(ServiceCall, call);
    QFETCH(QString, cookie);
    QFETCH(QString, receivedPath);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, cookieField);

    const Ended e = send(server()->baseUrl(), call, transport(cookie));
    QCOMPARE(e.calls, 1);
    const QList<refservice::ReceivedRequest> received = server()->requests();
    QCOMPARE(received.size(), 1);
    const refservice::ReceivedRequest &r = received.first();
    QCOMPARE(r.path, receivedPath);
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.headers.value("content-type"), contentType);
    QCOMPARE(r.headers.value("accept"), contentType);
    QCOMPARE(r.headers.contains("cookie"), cookieField);
    if (cookieField)
        QCOMPARE(r.headers.value("cookie"), cookie.toUtf8());
    // A call without a body arrives as an empty one, hence the fallback to an empty array.
    QCOMPARE(r.body, call.body.value_or(QByteArray()));
}

void TestServiceRequest::sessionAnswersAndEnds()
{
    // The session is made directly on the service, so the test needs no sign-in call and the
    // cookie is valid from the start.
    const QString cookie = server()->createSession("jsmith");
    QVERIFY(!cookie.isEmpty());
    Ended e = send(server()->baseUrl(), ServiceCall::getAllocationByRepId(), transport(cookie));
    QCOMPARE(e.calls, 1);
    QCOMPARE(e.response.outcome, ServiceOutcome::Answer);
    QVERIFY(QJsonDocument::fromJson(*e.response.data).isObject()
            || QJsonDocument::fromJson(*e.response.data).isArray());

    // Once the session is over the service answers with its sign-in page.
    server()->expireSessions();
    // Call and cookie are the same as before, so the expired session is the one thing that can
    // change the outcome.
    e = send(server()->baseUrl(), ServiceCall::getAllocationByRepId(), transport(cookie));
    QCOMPARE(e.calls, 1);
    QCOMPARE(e.response.outcome, ServiceOutcome::EndedSession);
    // The page itself is handed on as data and not dropped.
    QVERIFY(e.response.data->contains("<"));
}

// A sample of unauthenticated, download, order, live and report calls, so that a factory that went
// around the trust rule would stand out.
void TestServiceRequest::trustRuleRefusesBeforeSending_data()
{
    QTest::addColumn<ServiceCall>("call");
    QTest::newRow("sign-in") << ServiceCall::signIn("jsmith", "Sample1!");
    QTest::newRow("client") << ServiceCall::getClientById("K");
    QTest::newRow("download") << ServiceCall::dataDownload("Services/GetProductByUserId");
    QTest::newRow("order submit") << ServiceCall::orderSubmit("Services/CreateOrder", "<x/>");
    QTest::newRow("order upload") << ServiceCall::orderUpload("Services/CreateOrder", "<x/>");
    QTest::newRow("live allocation") << ServiceCall::getAllocationByRepId();
    QTest::newRow("online history") << ServiceCall::getLastPhysiciansOnlineOrders("P9");
    QTest::newRow("team report") << ServiceCall::getTeamReport();
}

void TestServiceRequest::trustRuleRefusesBeforeSending()
{
    // Every call answers to the one rule: refused, nothing reaches the service.
    QFETCH(ServiceCall, call);
    // With a canned answer in place, each call would succeed without a session, so a NoData below
    // can only come from the refusal.
    server()->setFault(call.path, {0, 200, QByteArray("[1]"), {}, false, false, -1});

    // The false makes the transport's trust rule refuse the server's certificate.
    const Ended refused = send(server()->baseUrl(), call, transport(QString(), false));
    QCOMPARE(refused.calls, 1);
    QCOMPARE(refused.response.outcome, ServiceOutcome::NoData);
    QVERIFY(refused.response.transportError);
    QVERIFY(server()->requests().isEmpty());

    // The counter-check: the same call to the same service succeeds once the rule accepts, which
    // shows that the refusal was the cause and not the set-up.
    const Ended accepted = send(server()->baseUrl(), call, transport(QString(), true));
    QCOMPARE(accepted.response.outcome, ServiceOutcome::Answer);
}

// Starts a call from a worker thread and checks that its completion runs there and not on the
// test's thread. The context object lives on the worker and ties both the start and the completion
// to it.
void TestServiceRequest::completionOnCallersThread()
{
    server()->setFault("Services/GetTeamReport", {0, 200, QByteArray("[1]"), {}, false, false, -1});
    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    // Written on the worker and polled from the test's thread, hence atomic.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto seenThread = std::make_shared<std::atomic<QThread *>>(nullptr);
    // Read here, so that the worker gets a copy and does not touch the fixture.
    const QString base = server()->baseUrl();
    QMetaObject::invokeMethod(&context, [&context, calls, seenThread, base] {
        serviceRequest(
            base, ServiceCall::getTeamReport(), &context,
            [calls, seenThread](const ServiceResponse &r) {
                // The thread is stored before the counter goes up. The test waits for the counter,
                // so once it reads 1 the thread is already there to compare. An outcome other than
                // Answer leaves the thread null and fails that comparison.
                if (r.outcome == ServiceOutcome::Answer)
                    seenThread->store(QThread::currentThread());
                ++*calls;
            },
            transport());
    });
    QTRY_COMPARE(calls->load(), 1);
    QCOMPARE(seenThread->load(), &worker);
    // A QObject can be pushed to another thread only from the one it lives in, so the worker does
    // it. This has to come before quit(): without a running loop there, the blocking call would
    // never return.
    QMetaObject::invokeMethod(
        &context, [&context] { context.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    worker.quit();
    // A QThread must not be destroyed while it is still running, so the test waits for it to end.
    worker.wait();
}

void TestServiceRequest::blockingFormOnWorker()
{
    // The delay of 300 ms makes the first call really wait for its answer. The second service is
    // delayed far beyond its caller's time-out of 400 ms.
    server()->setFault("Services/GetTeamReport", {300, 200, QByteArray("[{\"a\":1}]"), {}, false, false, -1});
    server()->setFault("Services/GetUserById", {600000, 200, QByteArray("[1]"), {}, false, false, -1});
    ServiceResponse answered;
    ServiceResponse timedOut;
    const QString base = server()->baseUrl();
    // The worker writes to these locals by reference, and the test reads them after the thread has
    // finished, so they need no lock. Both calls run one after the other on this thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answered = serviceRequestAndWait(base, ServiceCall::getTeamReport(), transport());
        ServiceCall slow = ServiceCall::dataDownload("Services/GetUserById");
        slow.timeoutMs = 400;
        timedOut = serviceRequestAndWait(base, slow, transport());
    }));
    worker->start();
    // The UI thread keeps running its loop all the while.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    QCOMPARE(answered.outcome, ServiceOutcome::Answer);
    QCOMPARE(*answered.data, QByteArray("[{\"a\":1}]"));
    QCOMPARE(timedOut.outcome, ServiceOutcome::NoData);
    // Tells the time-out apart from other causes of NoData.
    QVERIFY(timedOut.timedOut);
}

void TestServiceRequest::blockingFormRefusedOnUiThread()
{
    server()->setFault("Services/GetTeamReport", {0, 200, QByteArray("[1]"), {}, false, false, -1});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("blocking service call refused"));
    // Blocking would mean turning an event loop here: the zero timer would run inside the call.
    bool loopTurned = false;
    QTimer::singleShot(0, this, [&] { loopTurned = true; });
    const ServiceResponse r = serviceRequestAndWait(server()->baseUrl(), ServiceCall::getTeamReport(), transport());
    // Checked before anything else can turn the loop, since the zero timer would fire at the first
    // chance.
    QVERIFY(!loopTurned);
    QCOMPARE(r.outcome, ServiceOutcome::NoData);
    // The refusal still returns a complete response, with a text that says why, so callers can
    // treat it like another failed call.
    QVERIFY(!r.errorString.isEmpty());
    // Gives a request that had been sent after all the time to arrive, so the empty list below
    // means something. The zero timer also fires here, while loopTurned, which it holds by
    // reference, still exists.
    QTest::qWait(200);
    QVERIFY(server()->requests().isEmpty());
}

// The build's CAs are read once, but always for the files the settings name now: a test or the
// demo that names other files gets theirs, not the first ones read.
void TestServiceRequest::buildCertificatesFollowTheSettings()
{
    // A copy of the settings, put back at the end so that the changed CA list does not stay in the
    // shared instance.
    const BuildSettings before = BuildSettings::instance();
    BuildSettings settings = before;
    // Installs a new file list and reads the certificates right away, so each check below is a
    // change of settings followed by a fresh request.
    const auto trusting = [&settings](const QStringList &files) {
        settings.extraCaCertificates = files;
        BuildSettings::setInstance(settings);
        return ServiceTransport::buildCertificates();
    };
    const QSslCertificate ca = testsupport::devCertificate(QStringLiteral("ca.crt"));
    const QSslCertificate other = testsupport::devCertificate(QStringLiteral("other-server.crt"));
    // The two must differ, or a stale list could not be told from the right one.
    QVERIFY(!ca.isNull() && !other.isNull() && ca != other);

    QCOMPARE(trusting({testsupport::devCertPath(QStringLiteral("ca.crt"))}), QList<QSslCertificate>{ca});
    QCOMPARE(ServiceTransport::fromBuild().extraCaCertificates, QList<QSslCertificate>{ca});
    // The step where a cache that ignored the file names would still return the first certificate.
    // fromBuild() is asked each time as well, because it has to follow the same list.
    QCOMPARE(trusting({testsupport::devCertPath(QStringLiteral("other-server.crt"))}), QList<QSslCertificate>{other});
    QCOMPARE(ServiceTransport::fromBuild().extraCaCertificates, QList<QSslCertificate>{other});
    // An empty list means no extra CAs and must not fall back on those read before.
    QVERIFY(trusting({}).isEmpty());
    BuildSettings::setInstance(before);
}

// Supplies the application object, whose event loop the waits and completions depend on. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestServiceRequest)
#include "tst_servicerequest.moc"
