#include "platform/net/HttpCall.h"

#include "platform/net/HttpSession.h"
#include "platform/net/NetLogging.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <memory>

namespace {

// Error codes Qt gives to a complete answer with an error status (404, 500, ...).
bool isHttpStatusError(QNetworkReply::NetworkError e)
{
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError
            && e != QNetworkReply::ContentReSendError)
           || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

} // namespace

HttpCall::HttpCall(QObject *parent) : QObject(parent)
{
    m_totalTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] { abortWith(&m_timedOut); });
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { abortWith(&m_timedOut); });
}

HttpCall::~HttpCall()
{
    // Destroyed mid-flight: the completion must not run into a half-destroyed object.
    m_done = nullptr;
    if (m_reply && m_reply->isRunning()) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
    // A shared manager would keep the reply until the session goes.
    if (m_reply && m_session)
        m_reply->deleteLater();
}

HttpCall *HttpCall::send(const HttpRequest &request, QObject *context, Completion done)
{
    auto *call = new HttpCall;
    auto contextAlive = std::make_shared<bool>(true);
    if (context) {
        connect(context, &QObject::destroyed, call, [call, contextAlive] {
            *contextAlive = false;
            call->cancel();
        });
    }
    call->start(request, [call, contextAlive, done = std::move(done)](const HttpResponse &response) {
        if (done && *contextAlive)
            done(response);
        call->deleteLater();
    });
    return call;
}

void HttpCall::start(const HttpRequest &request, Completion done)
{
    Q_ASSERT(!m_started);
    if (m_started)
        return;
    m_started = true;
    m_request = request;
    m_done = std::move(done);

    m_manager = m_session ? m_session->manager() : HttpSession::makeManager(this);

    QNetworkRequest req(request.url);
    for (const HttpHeader &h : request.headers) {
        // A null value would remove the field; the empty text must still go on the wire.
        req.setRawHeader(h.first, h.second.isNull() ? QByteArray("") : h.second);
    }
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect carries the request's headers and body (cookie, credentials) to where it points:
    // each one is judged here before it is followed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setSslConfiguration(m_session ? m_session->tlsConfiguration(request.extraCaCertificates)
                                      : HttpSession::baseConfiguration(request.extraCaCertificates));

    // On an open connection of the session the request goes out without a handshake: the first
    // one it meets is already a new connection.
    if (m_session && m_session->hasOpenConnection(request.url))
        m_handshakes = 1;

    const QByteArray body = request.body.value_or(QByteArray());
    m_reply = m_manager->sendCustomRequest(req, request.method, body);

    connect(m_reply, &QNetworkReply::encrypted, this, &HttpCall::onEncrypted);
    connect(m_reply, &QNetworkReply::finished, this, &HttpCall::onFinished);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpCall::onRedirected);
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        // The reason goes to the log; the caller learns only that the identity failed.
        m_certificateFailed = true;
        for (const QSslError &e : errors)
            qCWarning(lcNet) << "the certificate of" << m_request.url.host()
                             << "failed verification:" << e.errorString();
    });
    auto restartIdle = [this] {
        if (m_request.idleTimeoutMs > 0 && !m_finished)
            m_idleTimer.start(m_request.idleTimeoutMs);
    };
    connect(m_reply, &QNetworkReply::downloadProgress, this, restartIdle);
    connect(m_reply, &QNetworkReply::uploadProgress, this, restartIdle);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, restartIdle);
    connect(m_reply, &QNetworkReply::encrypted, this, restartIdle);

    if (request.totalTimeoutMs > 0)
        m_totalTimer.start(request.totalTimeoutMs);
    restartIdle();
}

void HttpCall::cancel()
{
    abortWith(&m_cancelled);
}

void HttpCall::abortWith(bool *flag)
{
    if (m_finished || !m_reply)
        return;
    *flag = true;
    m_reply->abort(); // emits finished at once
}

bool HttpCall::sameOrigin(const QUrl &a, const QUrl &b)
{
    auto defaultPort = [](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    };
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && !a.host().isEmpty()
           && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

void HttpCall::onRedirected(const QUrl &target)
{
    if (m_finished || !m_reply)
        return;
    // Relative locations are resolved by Qt against the request's URL.
    if (!sameOrigin(m_request.url, target)) {
        qCWarning(lcNet) << "refused a redirect from" << m_request.url.host() << "to another origin:" << target.scheme()
                         << target.host() << target.port();
        abortWith(&m_redirectRefused);
        return;
    }
    m_handshakes = 0;
    m_trustChecked = false; // the new connection's leaf is judged again
    emit m_reply->redirectAllowed();
}

bool HttpCall::checkTrust()
{
    if (m_trustChecked)
        return !m_trustRefused;
    m_trustChecked = true;
    m_peerCertificate = m_reply->sslConfiguration().peerCertificate();
    if (!m_request.trustHook)
        return true;
    if (m_peerCertificate.isNull() || !m_request.trustHook(m_peerCertificate, m_request.url.host()))
        m_trustRefused = true;
    return !m_trustRefused;
}

void HttpCall::onEncrypted()
{
    // A second handshake for one request is Qt resending it on a new connection; the service
    // may have acted on the first, so the call ends as the closed connection it was.
    if (++m_handshakes > 1) {
        qCInfo(lcNet) << "not resending the request to" << m_request.url.host();
        m_resendStopped = true;
        m_reply->abort();
        return;
    }
    // Qt has verified chain and host by now; no request data has been exchanged yet.
    if (!checkTrust()) {
        qCWarning(lcNet) << "server trust refused for" << m_request.url.host();
        m_reply->abort();
    }
}

void HttpCall::onFinished()
{
    if (m_finished)
        return;
    m_finished = true;
    m_totalTimer.stop();
    m_idleTimer.stop();

    const bool tls = m_request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // A TLS answer never seen by the hook (no handshake signal) is judged now, before use.
    if (tls && !m_trustChecked && m_reply->error() == QNetworkReply::NoError && !checkTrust())
        qCWarning(lcNet) << "server trust refused for" << m_request.url.host();

    HttpResponse r;
    r.error = m_reply->error();
    r.errorString = m_reply->errorString();
    r.timedOut = m_timedOut;
    r.trustRefused = m_trustRefused;
    r.certificateFailed = m_certificateFailed || m_trustRefused;
    r.peerCertificate = m_peerCertificate.isNull() ? m_reply->sslConfiguration().peerCertificate() : m_peerCertificate;
    if (m_timedOut) {
        r.error = QNetworkReply::TimeoutError;
        r.errorString = QStringLiteral("the request timed out");
    } else if (m_trustRefused) {
        r.error = QNetworkReply::SslHandshakeFailedError;
        r.errorString = QStringLiteral("the server's certificate is not trusted");
    } else if (m_resendStopped) {
        r.error = QNetworkReply::RemoteHostClosedError;
        r.errorString = QStringLiteral("the connection closed before an answer");
    } else if (m_redirectRefused) {
        r.error = QNetworkReply::InsecureRedirectError;
        r.errorString = QStringLiteral("the service redirected the request to another origin");
    } else if (m_cancelled) {
        r.error = QNetworkReply::OperationCanceledError;
    }

    if (!m_timedOut && !m_trustRefused && !m_resendStopped && !m_cancelled && !m_redirectRefused) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        r.statusCode = status.isValid() ? status.toInt() : 0;
        r.transportError = r.error != QNetworkReply::NoError && !(r.statusCode > 0 && isHttpStatusError(r.error));
        if (r.statusCode > 0) {
            for (const auto &[name, value] : m_reply->rawHeaderPairs()) {
                // Qt keeps several Set-Cookie fields as one value split by new lines.
                if (name.compare("set-cookie", Qt::CaseInsensitive) == 0) {
                    for (const QByteArray &one : value.split('\n'))
                        r.headers.append({name, one});
                } else {
                    r.headers.append({name, value});
                }
            }
        }
        if (!r.transportError)
            r.body = m_reply->readAll();
    }
    if (m_session) {
        // The manager keeps the connection of a complete answer unless the service closes it.
        const bool open = !r.transportError && r.header("connection").toLower() != "close";
        m_session->setOpenConnection(m_request.url, open);
    }
    if (r.transportError)
        qCInfo(lcNet) << "request to" << m_request.url.host() << m_request.url.path() << "failed:" << r.errorString;

    Completion done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(r);
}
