/*
 * Sends HTTPS requests to the service and blocks until each is answered or times out, handing back
 * plain values instead of a live network reply. Every request of post() and get() is prepared by
 * request() and finished by wait(), and signIn() turns the cookies of its answer into text that
 * can be passed to later posts. The free functions prepare and read the data: order values are
 * assembled, altered with with() and written as XML, and replies and order lists are searched for
 * a reference.
 */
#include "TestClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUuid>

TestClient::TestClient(QString baseUrl) : m_baseUrl(std::move(baseUrl))
{
    // Without a jar the manager neither stores nor adds cookies, so a test sends exactly the
    // cookie text it passes.
    m_manager.setCookieJar(nullptr);
}

QNetworkRequest TestClient::request(const QString &path, const QByteArray &contentType) const
{
    // Exactly one slash is added when the path has none, so the base URL must not end in one.
    const QString url = path.startsWith(QLatin1Char('/')) ? m_baseUrl + path : m_baseUrl + QLatin1Char('/') + path;
    QNetworkRequest r{QUrl(url)};
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Replaces the system's certificate authorities rather than adding to them, so a server
    // certificate signed by another authority fails the handshake.
    ssl.setCaCertificates(QSslCertificate::fromPath(devCertPath("ca.crt")));
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    r.setSslConfiguration(ssl);
    r.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    r.setRawHeader("Accept", contentType);
    // Manual loading leaves a Cookie header set by post() untouched, and manual saving leaves
    // Set-Cookie to be read from the reply.
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A redirect comes back as its own answer, with its own status and cookies. If it were
    // followed, the caller would see those of the target page instead.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return r;
}

// Takes over the reply: it is scheduled for deletion at the end, so the caller must not use the
// pointer afterwards.
TestClient::Reply TestClient::wait(QNetworkReply *reply, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timer still pending when this function returns
    // is dropped along with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, and entering the loop would
    // then last the whole timeout.
    if (!reply->isFinished())
        loop.exec();
    Reply out;
    if (!reply->isFinished()) {
        reply->abort();
        // Aborting would report a cancelled operation, so the timeout is recorded explicitly. The
        // status stays 0 if no response header had arrived.
        out.error = QNetworkReply::TimeoutError;
    } else {
        out.error = reply->error();
    }
    out.elapsedMs = clock.elapsed();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = reply->rawHeader("Content-Type");
    out.body = reply->readAll();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            out.setCookies += value.split('\n');
    reply->deleteLater();
    return out;
}

TestClient::Reply TestClient::post(const QString &path, const QByteArray &body, const QString &cookie,
                                   const QByteArray &contentType, int timeoutMs)
{
    QNetworkRequest r = request(path, contentType);
    // The test is for null, not empty: the default argument sends no Cookie header, and neither
    // does the null text signIn() returns when there is no session cookie.
    if (!cookie.isNull())
        r.setRawHeader("Cookie", cookie.toLatin1());
    return wait(m_manager.post(r, body), timeoutMs);
}

TestClient::Reply TestClient::get(const QString &path, int timeoutMs)
{
    return wait(m_manager.get(request(path, "text/html")), timeoutMs);
}

// The answer's status is not checked. An answer without a session cookie shows only as an empty
// result.
QString TestClient::signIn(const QString &userName, const QString &password)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{"UserName", userName}, {"Password", password}, {"returnUrl", "Mobile"}})
            .toJson(QJsonDocument::Compact);
    return appCookieText(post(QStringLiteral("/Account/SignIn"), body).setCookies);
}

QString appCookieText(const QList<QByteArray> &setCookies)
{
    QStringList values;
    for (const QByteArray &v : setCookies)
        values.append(QString::fromLatin1(v));
    // Joining first means a part can span two fields. From "ASP.NET_SessionId=a; HttpOnly" and
    // ".ASPXAUTH=b; path=/" the second part is " HttpOnly, .ASPXAUTH=b", which is why that prefix
    // is removed below. The first match of each kind wins.
    const QStringList parts = values.join(QStringLiteral(", ")).split(QLatin1Char(';'));
    QString session;
    QString auth;
    for (const QString &p : parts) {
        if (session.isEmpty() && p.contains(QLatin1String("ASP.NET_SessionId"), Qt::CaseInsensitive))
            session = p;
        if (auth.isEmpty() && p.contains(QLatin1String("ASPXAUTH="), Qt::CaseInsensitive))
            auth = QString(p).remove(QStringLiteral(" HttpOnly,"));
    }
    if (session.isEmpty())
        return {};
    return session + QStringLiteral("; Culture=en-CA; ") + auth;
}

// Elements appear in the order of the list and names are not merged, so a name listed twice is
// written twice. Use with() to change a value instead of appending it again.
QByteArray orderDocument(const QList<QPair<QString, QString>> &values, const QList<DocumentLine> &lines)
{
    // Quotes may stand unescaped in element text, so they are turned back. A literal "&quot;" in
    // the input is not harmed, because its ampersand has already become "&amp;".
    auto esc = [](const QString &s) { return s.toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\"")); };
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<NewMobileOrderModel xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n");
    for (const auto &[name, value] : values)
        if (!value.isEmpty())
            xml += QStringLiteral("<%1>%2</%1>\n").arg(name, esc(value));
    xml += QStringLiteral("<IsDraft xsi:nil=\"true\" />\n<DateSigned xsi:nil=\"true\" />\n<OrderLineItems>\n");
    for (const DocumentLine &l : lines) {
        xml += QStringLiteral(
                   "<NewMobileOrderLineItem>\n<ProductId>%1</ProductId>\n<QuantityOrdered>%2</QuantityOrdered>\n")
                   .arg(esc(l.productId), esc(l.quantity));
        // Unlike the values above, an empty lot code that is not null still writes its element;
        // only a null one leaves it out.
        if (!l.lotCode.isNull())
            xml += QStringLiteral("<LotCode>%1</LotCode>\n").arg(esc(l.lotCode));
        xml += QStringLiteral("</NewMobileOrderLineItem>\n");
    }
    xml += QStringLiteral("</OrderLineItems>\n</NewMobileOrderModel>\n");
    return xml.toUtf8();
}

QList<QPair<QString, QString>> orderValuesFor(const QJsonObject &hcp, const QString &iPadOrderId)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Numbers are written as whole integers, so 1234567 does not turn into exponent form. A
    // missing key gives an empty text, and orderDocument() then leaves out that element.
    auto text = [&hcp](const char *key) {
        const QJsonValue v = hcp.value(QLatin1String(key));
        return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
    };
    // One UUID serves the four user fields, while Creference gets a fresh one. The empty
    // TerritoryId is not written unless with() fills it, but the single space of the phone
    // extension counts as a value and is.
    return {
        {"UserId", uuid},
        {"Token", uuid},
        {"OwnerId", uuid},
        {"CreatorId", uuid},
        {"AppVersion", "v3.4.1b1"},
        {"iPadOrderId", iPadOrderId},
        {"TerritoryId", ""},
        {"AllocationId", "3101"},
        {"ShipToId", text("Id")},
        {"ClientId", refservice::demoClientId()},
        {"ApplicationSource", "MobilePillbay"},
        {"Creference", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {"ShippingAddressId", text("AddressId")},
        {"DateEntered", "2024-03-05T10:15:00Z"},
        {"DateCreated", "2024-03-05T10:15:00Z"},
        {"DateModified", "2024-03-05T10:15:00Z"},
        {"Shipping_FacilityName", text("FacilityName")},
        {"ShippingFirstName", text("FirstName")},
        {"ShippingLastName", text("LastName")},
        {"Shipping_AddressLine1", text("AddressLine1")},
        {"Shipping_City", text("City")},
        {"Shipping_PostalCode", text("PostalCode")},
        {"Shipping_Province", text("Province")},
        {"Shipping_PhoneExtension", " "},
        {"Shipping_Partner", "RVX"},
        {"Shipping_Type", "Ground"},
        {"ShipAcknowledgementType", "email"},
        {"Shipping_Email", text("Email")},
        {"Signature", "W3siaXNTdGFydCI6IHRydWUsICJ4IjogMSwgInkiOiAyfV0="},
    };
}

// Works on its own copy, so one base list can serve many variants. A match is replaced in place
// and keeps its position, and setting an empty value makes orderDocument() drop the element.
Values with(Values values, const QString &name, const QString &value)
{
    for (auto &[n, v] : values)
        if (n == name) {
            v = value;
            return values;
        }
    values.append({name, value});
    return values;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// In "[ABC:123]" the first capture is "ABC" and the second "123". The word "error" in lower case
// anywhere in the reply gives a match object without a match, even if a reference is present.
QRegularExpressionMatch acceptedReference(const QByteArray &reply)
{
    static const QRegularExpression re("\\[([A-Z]+):(\\d+)\\]");
    const QString text = QString::fromUtf8(reply);
    return text.contains("error") ? QRegularExpressionMatch() : re.match(text);
}

// Returns the first match. An order without a numeric reference reads as 0, so searching for 0
// would find it.
QJsonObject findByReference(const QJsonArray &orders, qint64 reference)
{
    for (const QJsonValue &o : orders)
        if (o.toObject().value("reference").toInteger() == reference)
            return o.toObject();
    return {};
}
