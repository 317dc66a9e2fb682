#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

// Decides on the server's leaf certificate once Qt's own verification of chain and host passed.
// False refuses the connection before any request data is read by the caller.
using TrustHook = std::function<bool(const QSslCertificate &leaf, const QString &host)>;

using HttpHeader = std::pair<QByteArray, QByteArray>;

// One request as it goes on the wire: exactly these header fields (an empty value is still sent),
// the raw body (none = no body), and two time-outs. Cookies are never added or kept by the client.
struct HttpRequest
{
    QUrl url;
    QByteArray method = "POST";
    QList<HttpHeader> headers;
    std::optional<QByteArray> body;
    int totalTimeoutMs = 60000; // the whole exchange; 0 = none
    int idleTimeoutMs = 60000;  // no byte moved for this long; 0 = none
    TrustHook trustHook;        // empty: Qt's verification alone decides
    // Trusted besides the system's CAs (the development CA only).
    QList<QSslCertificate> extraCaCertificates;
};

// What came back. A transport error is anything but a complete HTTP answer; an answer with an
// error status (404, 500) is not a transport error.
struct HttpResponse
{
    bool transportError = true;
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QString errorString;
    bool timedOut = false;
    bool trustRefused = false;
    // The server's identity could not be verified: its certificate failed Qt's verification (chain,
    // expiry, host name) or the trust hook refused it.
    bool certificateFailed = false;
    int statusCode = 0;        // 0 without an HTTP answer
    QList<HttpHeader> headers; // as received, one entry per field (each Set-Cookie on its own)
    QByteArray body;
    QSslCertificate peerCertificate; // the leaf the server showed; null without TLS

    // A header's value by name, any case; several fields of one name are joined with ", "
    // (all "Set-Cookie" values become one text). Null when absent.
    QByteArray header(const QByteArray &name) const;
    QList<QByteArray> headerValues(const QByteArray &name) const;
};
