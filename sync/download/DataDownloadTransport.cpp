#include "sync/download/DataDownloadTypes.h"

#include "app/config/BuildSettings.h"
#include "app/security/ServerTrust.h"
#include "platform/net/HttpCall.h"
#include "platform/net/HttpSession.h"

#include <QEventLoop>
#include <QSslCertificate>

DownloadReply sendDownloadRequest(const DownloadRequest &request)
{
    HttpRequest http;
    http.url = request.url;
    http.method = "POST";
    http.headers = request.headers;
    http.body = request.body;
    http.totalTimeoutMs = request.timeoutMs;
    http.idleTimeoutMs = request.timeoutMs;
    // The platform's verification of chain and host with the build's extra CAs (read once per run
    // when the run shares its connections), then the build's trust rule, as for every call.
    http.trustHook = ServerTrust::hook();
    const QStringList &caFiles = BuildSettings::instance().extraCaCertificates;
    if (request.session) {
        http.extraCaCertificates = request.session->caFilesCertificates(caFiles);
    } else {
        for (const QString &file : caFiles)
            http.extraCaCertificates += QSslCertificate::fromPath(file, QSsl::Pem);
    }

    // The worker waits here on a loop of its own; the call's completion runs on this thread.
    DownloadReply reply;
    QEventLoop loop;
    HttpCall call;
    call.setSession(request.session);
    call.start(http, [&](const HttpResponse &response) {
        reply.transportError = response.transportError;
        reply.statusCode = response.statusCode;
        reply.body = response.body;
        loop.quit();
    });
    if (!call.isFinished())
        loop.exec();
    return reply;
}
