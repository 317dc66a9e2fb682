// The service request's judgement of an answer's body: an answer is a JSON array or object with an
// element, no data is a failed call or an empty or scalar JSON body, anything else after a 200 is
// the service's sign-in page (an ended session). The body handed on is the one received.

#include "FuzzSupport.h"

#include "app/net/ServiceRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    HttpResponse http;
    http.transportError = false;
    http.error = QNetworkReply::NoError;
    http.statusCode = 200;
    http.body = body;
    const ServiceResponse r = serviceResponseHandler(http);

    const QJsonDocument document = QJsonDocument::fromJson(body);
    const bool filled =
        (document.isArray() && !document.array().isEmpty()) || (document.isObject() && !document.object().isEmpty());
    FUZZ_CHECK((r.outcome == ServiceOutcome::Answer) == filled, QString::fromUtf8(body));
    if (r.outcome == ServiceOutcome::NoData) {
        FUZZ_CHECK(!r.data, QString());
        // Only a JSON value without elements is no data after a 200 (a leading byte-order mark
        // is read past, as the parser does).
        const QByteArray bare = body.startsWith("\xEF\xBB\xBF") ? body.mid(3) : body;
        FUZZ_CHECK(QJsonDocument::fromJson("[" + bare + "]").isArray(), QString::fromUtf8(body));
        FUZZ_CHECK(!serviceCallFailed(r), QString::fromUtf8(body));
    } else {
        FUZZ_CHECK(r.data && *r.data == body, QString());
        FUZZ_CHECK(!serviceCallFailed(r), QString());
    }
    if (document.isArray() || document.isObject())
        FUZZ_CHECK(r.outcome != ServiceOutcome::EndedSession, QString::fromUtf8(body));

    // Whatever the body, a failed call is no data and says it failed.
    for (const int status : {0, 302, 404, 500}) {
        HttpResponse failed = http;
        failed.statusCode = status;
        failed.transportError = status == 0;
        const ServiceResponse f = serviceResponseHandler(failed);
        FUZZ_CHECK(f.outcome == ServiceOutcome::NoData && !f.data && serviceCallFailed(f), QString::number(status));
    }
    return 0;
}
