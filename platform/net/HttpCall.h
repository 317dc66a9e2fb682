#pragma once

#include "platform/net/HttpRequest.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class HttpSession;
class QNetworkAccessManager;

// One HTTP exchange on a network manager of its own (a fresh session per call), or on the one of
// an HttpSession shared by a run of calls: no cookie jar, no cache, TLS 1.2 or later, the request's exact header
// fields, redirects only within the request's origin, and the trust hook consulted after Qt's verification. A request
// is never sent twice: Qt's own resend after a connection closed before any answer is stopped at its new TLS handshake
// (plain HTTP is not guarded). Lives on the thread that makes it; that thread needs an event loop.
class HttpCall : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const HttpResponse &)>;

    explicit HttpCall(QObject *parent = nullptr);
    ~HttpCall() override;

    // Before start: the call goes through the session's manager and its open connections. The
    // session must outlive the call.
    void setSession(HttpSession *session) { m_session = session; }
    // Sends the request. `done` runs exactly once, on this object's thread, at the latest when
    // the total time-out has passed. A call is started once.
    void start(const HttpRequest &request, Completion done);
    // Ends a running call now as a transport error (operation cancelled); `done` still runs once.
    void cancel();
    bool isFinished() const { return m_finished; }

    // Same scheme, host and port (the scheme's own port when none is given). A redirect is followed
    // only within the origin of the request; any other ends the call as a transport error.
    static bool sameOrigin(const QUrl &a, const QUrl &b);

    // Fire and forget: the call deletes itself after `done`. With a context, `done` is dropped
    // (and the request aborted) when the context is destroyed first; the context must live on
    // the calling thread.
    static HttpCall *send(const HttpRequest &request, QObject *context, Completion done);

private:
    void onEncrypted();
    void onFinished();
    void onRedirected(const QUrl &target);
    void abortWith(bool *flag);
    bool checkTrust();

    QNetworkAccessManager *m_manager = nullptr;
    HttpSession *m_session = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_totalTimer;
    QTimer m_idleTimer;
    HttpRequest m_request;
    Completion m_done;
    QSslCertificate m_peerCertificate;
    bool m_started = false;
    bool m_finished = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_trustChecked = false;
    bool m_trustRefused = false;
    bool m_redirectRefused = false;
    bool m_certificateFailed = false;
    int m_handshakes = 0; // TLS handshakes for the current request (redirects start anew)
    bool m_resendStopped = false;
};
