#pragma once

#include "refservice/Server.h"
#include "tests/support/DevService.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpressionMatch>
#include <QString>

// A small HTTPS client for the reference service's tests: trusts the development CA only, keeps
// no cookies of its own, and waits for each answer in a local event loop.
class TestClient
{
public:
    struct Reply
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray contentType;
        QByteArray body;
        QList<QByteArray> setCookies; // one entry per Set-Cookie field
        qint64 elapsedMs = 0;
        QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    };

    explicit TestClient(QString baseUrl);

    // POST to a path as the app joins it: "Services/X" after base + "/", "/Account/X" after base.
    Reply post(const QString &path, const QByteArray &body = {}, const QString &cookie = {},
               const QByteArray &contentType = "application/json", int timeoutMs = 10000);
    Reply get(const QString &path, int timeoutMs = 10000);

    // Signs in and returns the cookie text the app builds from the answer's Set-Cookie fields.
    QString signIn(const QString &userName, const QString &password);

    QNetworkAccessManager &manager() { return m_manager; }
    QNetworkRequest request(const QString &path, const QByteArray &contentType) const;
    static Reply wait(QNetworkReply *reply, int timeoutMs);

private:
    QString m_baseUrl;
    QNetworkAccessManager m_manager;
};

// The app's rule for the session cookie: the Set-Cookie values joined by ", ", split at ";", the
// session part, then "; Culture=en-CA; " and the authentication part without " HttpOnly,".
QString appCookieText(const QList<QByteArray> &setCookies);

// The development certificates and the service's options on them.
using testsupport::devCertPath;
using testsupport::devServerOptions;

// An order document in the form the order screen writes; `values` override or add elements (an
// empty value leaves the element out) and `lines` are (product id, quantity, lot code) triples.
struct DocumentLine
{
    QString productId;
    QString quantity;
    QString lotCode;
};
QByteArray orderDocument(const QList<QPair<QString, QString>> &values, const QList<DocumentLine> &lines);

// The values of a valid order for the first HCP of `hcps` (an HCP download answer).
QList<QPair<QString, QString>> orderValuesFor(const QJsonObject &hcp, const QString &iPadOrderId);

// An order's values with `name` set to `value` (added when missing).
using Values = QList<QPair<QString, QString>>;
Values with(Values values, const QString &name, const QString &value);

// A new device order id, as the app makes them (an upper-case UUID without braces).
QString newId();

// The reference of an accepted reply, by the app's reading: "[PREFIX:NUMBER]" and no "error".
QRegularExpressionMatch acceptedReference(const QByteArray &reply);

// The order of a download's list with this reference, or an empty object.
QJsonObject findByReference(const QJsonArray &orders, qint64 reference);
