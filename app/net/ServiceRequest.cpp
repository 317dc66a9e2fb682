/*
 * Sends a ServiceCall over HTTP and sorts the answer into one of three outcomes: data, no data or
 * an ended session. Both the asynchronous and the waiting form build the request with
 * serviceHttpRequest and judge the reply with serviceResponseHandler, so a call is treated alike
 * whichever way it is sent. ServiceTransport supplies what does not depend on the call: the cookie
 * source, the trust rule and the extra CA certificates.
 */
#include "app/net/ServiceRequest.h"

#include "app/config/BuildSettings.h"
#include "app/security/KeychainItemWrapper.h"
#include "app/security/ServerTrust.h"
#include "platform/net/HttpCall.h"
#include "platform/net/NetLogging.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QThread>

namespace {

enum class BodyKind { NotJson, Empty, Scalar, Filled };

// Sorts a body by its JSON shape: [] and {} are Empty, {"a":1} is Filled, and an HTML page is
// NotJson. A body of no bytes is NotJson too, because wrapping it gives [] with no element.
BodyKind judgeBody(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isArray())
        return doc.array().isEmpty() ? BodyKind::Empty : BodyKind::Filled;
    if (doc.isObject())
        return doc.object().isEmpty() ? BodyKind::Empty : BodyKind::Filled;
    // The parser takes only arrays and objects at the top; a body that is one JSON value when
    // put in an array is a lone scalar (null, 5, "x", true).
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']');
    // Exactly one element is required: 5 becomes [5] and is a Scalar, while 1,2 becomes [1,2] and
    // is rejected, since it was not one JSON value.
    if (wrapped.isArray() && wrapped.array().size() == 1)
        return BodyKind::Scalar;
    return BodyKind::NotJson;
}

} // namespace

ServiceTransport ServiceTransport::fromBuild()
{
    ServiceTransport t;
    // A function and not a stored value, so the cookie is read again for each authenticated
    // request and a new sign-in takes effect without a new transport.
    t.cookieSource = [] { return KeychainItemWrapper::sessionCookie(); };
    t.trustRule = ServerTrust::hook();
    t.extraCaCertificates = buildCertificates();
    return t;
}

QList<QSslCertificate> ServiceTransport::buildCertificates()
{
    static QMutex mutex;
    // Empty until the first load, so even an empty list of files differs from it once and is
    // recorded. Later calls reuse the certificates until the configured list changes.
    static std::optional<QStringList> files;
    static QList<QSslCertificate> certificates;
    const QStringList named = BuildSettings::instance().extraCaCertificates;
    // Held during the comparison, the load and the copy out, so that no thread sees a new file
    // list with the old certificates.
    const QMutexLocker lock(&mutex);
    if (files != named) {
        certificates = loadCertificates(named);
        files = named;
    }
    return certificates;
}

QList<QSslCertificate> ServiceTransport::loadCertificates(const QStringList &pemFiles)
{
    QList<QSslCertificate> certificates;
    for (const QString &file : pemFiles) {
        // One PEM file may hold several certificates, and all of them are taken. A file that
        // yields none is only logged, and the remaining files are still read.
        const QList<QSslCertificate> found = QSslCertificate::fromPath(file, QSsl::Pem);
        if (found.isEmpty())
            qCWarning(lcNet) << "no CA certificate could be read from" << file;
        certificates += found;
    }
    return certificates;
}

// Separates a real failure from a valid answer with nothing in it, as both have the outcome
// NoData. A 200 with [] is not a failure, a 500 is. An ended session returns false here, so
// callers have to test for it separately.
bool serviceCallFailed(const ServiceResponse &response)
{
    if (response.outcome != ServiceOutcome::NoData)
        return false;
    return response.transportError || response.timedOut || response.statusCode != 200;
}

ServiceResponse serviceResponseHandler(const HttpResponse &response)
{
    ServiceResponse s;
    s.body = response.body;
    s.statusCode = response.statusCode;
    s.transportError = response.transportError;
    s.timedOut = response.timedOut;
    s.certificateFailed = response.certificateFailed;
    s.errorString = response.errorString;
    // Copied before the early return below, so the cookie header is available whatever the
    // outcome.
    s.setCookie = response.header("Set-Cookie");

    if (response.transportError || response.statusCode != 200) {
        s.outcome = ServiceOutcome::NoData;
        return s;
    }
    switch (judgeBody(response.body)) {
    case BodyKind::NotJson:
        // A 200 whose body is not JSON is taken as the sign that the session has ended. The raw
        // body is handed on as data.
        s.outcome = ServiceOutcome::EndedSession;
        s.data = response.body;
        break;
    case BodyKind::Empty:
    case BodyKind::Scalar:
        // The data field is not filled for these, but the body copied above still holds what was
        // received.
        s.outcome = ServiceOutcome::NoData;
        break;
    case BodyKind::Filled:
        s.outcome = ServiceOutcome::Answer;
        s.data = response.body;
        break;
    }
    return s;
}

HttpRequest serviceHttpRequest(const QString &baseUrl, const ServiceCall &call, const ServiceTransport &transport)
{
    HttpRequest r;
    r.url = QUrl(call.urlOn(baseUrl));
    r.method = "POST";
    r.headers = {{"Content-Type", call.contentType}, {"Accept", call.contentType}};
    if (call.authenticated) {
        // Without a cookie source the text is empty, yet the header is still added, so an
        // authenticated call always carries a Cookie header.
        const QString cookie = transport.cookieSource ? transport.cookieSource() : QString();
        r.headers.append(HttpHeader{"Cookie", cookie.toUtf8()});
    }
    r.body = call.body;
    // One value serves as both limits, so a call that may take long as a whole may also stay
    // silent for that long.
    r.totalTimeoutMs = call.timeoutMs;
    r.idleTimeoutMs = call.timeoutMs;
    // A call that opts out leaves the request's hook unset, but it still gets the extra CA
    // certificates.
    if (call.trustRule)
        r.trustHook = transport.trustRule;
    r.extraCaCertificates = transport.extraCaCertificates;
    return r;
}

void serviceRequest(const QString &baseUrl, const ServiceCall &call, QObject *context, ServiceCompletion completion,
                    const ServiceTransport &transport)
{
    // The completion moves into the callback, because this function returns before the answer
    // arrives. A null completion is allowed and the answer is then dropped.
    HttpCall::send(serviceHttpRequest(baseUrl, call, transport), context,
                   [completion = std::move(completion)](const HttpResponse &response) {
                       if (completion)
                           completion(serviceResponseHandler(response));
                   });
}

ServiceResponse serviceRequestAndWait(const QString &baseUrl, const ServiceCall &call,
                                      const ServiceTransport &transport)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object the call is refused too. The caller gets a response that
    // carries only an error text, and nothing is sent.
    if (!app || QThread::currentThread() == app->thread()) {
        qCWarning(lcNet) << "blocking service call refused on the UI thread:" << call.path;
        ServiceResponse refused;
        refused.errorString = QStringLiteral("a blocking service call is refused on the UI thread");
        return refused;
    }
    ServiceResponse result;
    QEventLoop loop;
    HttpCall httpCall;
    // Capturing by reference works because the locals stay alive until the answer is in: the
    // function does not return before that.
    httpCall.start(serviceHttpRequest(baseUrl, call, transport), [&](const HttpResponse &response) {
        result = serviceResponseHandler(response);
        loop.quit();
    });
    // If the call has already finished inside start, its quit came before the loop ran and had no
    // effect. Entering exec then would wait forever.
    if (!httpCall.isFinished())
        loop.exec();
    return result;
}
