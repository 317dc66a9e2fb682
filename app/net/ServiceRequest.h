#pragma once

#include "app/net/ServiceCall.h"
#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// The three ends of a service call.
enum class ServiceOutcome { Answer, NoData, EndedSession };

// What a call hands its caller. `data` follows the outcome rule (the body of an answer or of an
// ended session, nothing for no data); the raw fields serve the calls whose answers are text
// (sign-in, password recovery, order uploads) and whose screens read them themselves.
struct ServiceResponse
{
    ServiceOutcome outcome = ServiceOutcome::NoData;
    std::optional<QByteArray> data;
    QByteArray body;    // as received; empty after a transport error
    int statusCode = 0; // 0 without an HTTP answer
    bool transportError = true;
    bool timedOut = false;
    bool certificateFailed = false; // the service's identity could not be verified
    QString errorString;
    QByteArray setCookie; // every "Set-Cookie" value joined with ", "; null when none
};

// Where a call gets what is not part of the call: the session cookie, the trust rule of the
// calling screens and the extra trusted CAs (development only).
struct ServiceTransport
{
    std::function<QString()> cookieSource; // empty: no cookie, the empty text is sent
    TrustHook trustRule;                   // the one server-trust rule of every call
    QList<QSslCertificate> extraCaCertificates;

    // The credential item's cookie, the build's trust rule and the build settings' extra CAs.
    static ServiceTransport fromBuild();
    // PEM files read into certificates; unreadable files are skipped with a warning.
    static QList<QSslCertificate> loadCertificates(const QStringList &pemFiles);
    // The build settings' extra CAs, read once for the files they name (again when the settings
    // name other files): every screen and call asks for them, many on the UI thread.
    static QList<QSslCertificate> buildCertificates();
};

using ServiceCompletion = std::function<void(const ServiceResponse &)>;

// The outcome rule: a transport error or a status other than 200 is no data; a 200 body that is
// not JSON (an empty body included, such as the service's sign-in page) is an ended session;
// JSON null, any other lone scalar, or an empty array or object is no data; anything else is an
// answer.
ServiceResponse serviceResponseHandler(const HttpResponse &response);

// Whether the call failed on its way: no answer (no connection, a refused trust, a dropped or cut
// answer, a time-out) or a status other than 200. A screen tells the rep so, and never says
// "nothing found" for it: only an answer that is an empty collection or null is that.
bool serviceCallFailed(const ServiceResponse &response);

// The POST for a call: URL join, the exact header set, body, both time-outs, trust and CAs.
HttpRequest serviceHttpRequest(const QString &baseUrl, const ServiceCall &call, const ServiceTransport &transport);

// Sends a call. The completion runs exactly once on the calling thread (which needs an event
// loop), at the latest when the call's time-out has passed; it is dropped when `context` (living
// on the calling thread) is destroyed first. Never blocks.
void serviceRequest(const QString &baseUrl, const ServiceCall &call, QObject *context, ServiceCompletion completion,
                    const ServiceTransport &transport = ServiceTransport::fromBuild());

// The blocking form for the sync worker thread: waits in a local event loop on that thread.
// Refused on the UI thread (no data at once, with a warning), where a wait would freeze the screen.
ServiceResponse serviceRequestAndWait(const QString &baseUrl, const ServiceCall &call,
                                      const ServiceTransport &transport = ServiceTransport::fromBuild());
