/*
 * Describes each request to the web service as a plain value, without sending anything. The
 * factories start from the shared helper, which leaves the struct's defaults in place, and then
 * change only what differs for their call. serviceHttpRequest later reads these values to build
 * the HTTP request.
 */
#include "app/net/ServiceCall.h"

#include <QJsonDocument>

namespace {

// A body of nullopt means no body at all, which is not the same as an empty one. Callers that pass
// nothing get the former.
ServiceCall call(const QString &path, std::optional<QByteArray> body = std::nullopt)
{
    ServiceCall c;
    c.path = path;
    c.body = std::move(body);
    return c;
}

} // namespace

// On a base B, "/Account/SignIn" gives B/Account/SignIn and "Services/GetTeamReport" gives
// B/Services/GetTeamReport. The base should not end in a slash, or it would be doubled.
QString ServiceCall::urlOn(const QString &baseUrl) const
{
    if (path.startsWith(QLatin1String("/Account/")))
        return baseUrl + path;
    return baseUrl + QLatin1Char('/') + path;
}

// QJsonObject keeps its keys sorted, so the order in the bytes need not follow the order in a
// factory: signIn sends Password, UserName, returnUrl.
QByteArray ServiceCall::compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray ServiceCall::pretty(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

ServiceCall ServiceCall::signIn(const QString &userName, const QString &password)
{
    ServiceCall c = call(QStringLiteral("/Account/SignIn"),
                         compact({{"UserName", userName}, {"Password", password}, {"returnUrl", "Mobile"}}));
    // Signing in comes before there is a session, so no Cookie header is added.
    c.authenticated = false;
    return c;
}

ServiceCall ServiceCall::forgotPassword(const QString &firstName, const QString &lastName, const QString &emailAddress)
{
    ServiceCall c = call(QStringLiteral("/Account/ForgotPassword"),
                         compact({{"FirstName", firstName}, {"LastName", lastName}, {"EmailAddress", emailAddress}}));
    c.authenticated = false;
    return c;
}

ServiceCall ServiceCall::getClientById(const QString &clientId)
{
    // An empty id still sends a body, {}, and not a clientId with an empty text.
    return call(QStringLiteral("Services/GetClientById"),
                compact(clientId.isEmpty() ? QJsonObject() : QJsonObject{{"clientId", clientId}}));
}

ServiceCall ServiceCall::dataDownload(const QString &path, std::optional<QByteArray> body)
{
    ServiceCall c = call(path, std::move(body));
    // 600000 ms is ten minutes, ten times the default, and serves as both the total and the idle
    // limit.
    c.timeoutMs = kDownloadTimeoutMs;
    return c;
}

// The document's bytes are sent as given. The text type set here goes into both Content-Type and
// Accept, and it is the only difference from orderSubmit.
ServiceCall ServiceCall::orderUpload(const QString &path, const QByteArray &orderDocument)
{
    ServiceCall c = call(path, orderDocument);
    c.contentType = kText;
    return c;
}

ServiceCall ServiceCall::orderSubmit(const QString &path, const QByteArray &orderDocument)
{
    return call(path, orderDocument);
}

// The path has no "Services/" prefix, and the stored bytes are passed on without being parsed or
// rebuilt.
ServiceCall ServiceCall::createCallReport(const QByteArray &storedBytes)
{
    return call(QStringLiteral("CreateCallReport"), storedBytes);
}

ServiceCall ServiceCall::getAllocationByRepId()
{
    return call(QStringLiteral("Services/GetAllocationByRepId"));
}

// Unlike getClientById, an empty id is not left out: the body is then {"hcpId":""}.
ServiceCall ServiceCall::getAllocationByRepAndHcpId(const QString &hcpId)
{
    return call(QStringLiteral("Services/GetAllocationByRepAndHcpId"), compact({{"hcpId", hcpId}}));
}

ServiceCall ServiceCall::getRepInventoryByRepId()
{
    return call(QStringLiteral("Services/GetRepInventoryByRepId"));
}

// The limit travels as a JSON string: "20" is sent as "limit":"20", not as a number.
ServiceCall ServiceCall::getOrdersByTerritoryId(const QString &hcpId, const QString &limit)
{
    return call(QStringLiteral("Services/GetOrdersByTerritoryId"), compact({{"hcpId", hcpId}, {"limit", limit}}));
}

ServiceCall ServiceCall::getLastPhysiciansOnlineOrders(const QString &hcpId)
{
    return call(QStringLiteral("Services/GetLastPhysiciansOnlineOrders"), compact({{"hcpId", hcpId}}));
}

ServiceCall ServiceCall::getUsageReportData()
{
    ServiceCall c = call(QStringLiteral("Services/GetUsageReportData"));
    // 180000 ms, three minutes in place of the default one.
    c.timeoutMs = kUsageReportTimeoutMs;
    return c;
}

ServiceCall ServiceCall::getTeamReport()
{
    return call(QStringLiteral("Services/GetTeamReport"));
}

// The only factory with an indented body. It is the same JSON value as the compact form, but
// spread over several lines.
ServiceCall ServiceCall::orderDetailsByProductReport(const QString &prodId)
{
    return call(QStringLiteral("Services/OrderDetailsByProductReport"), pretty({{"prodId", prodId}}));
}
