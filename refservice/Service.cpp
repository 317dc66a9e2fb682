#include "refservice/Service.h"

#include <QHash>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRefService, "pillbay.refservice")

namespace refservice {

Answer jsonAnswer(const QJsonValue &value)
{
    Answer a;
    if (value.isArray())
        a.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        a.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        a.body = "null";
    return a;
}

Answer textAnswer(const QString &text)
{
    Answer a;
    a.contentType = "text/plain; charset=utf-8";
    a.body = text.toUtf8();
    return a;
}

QJsonObject jsonBody(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

Service::Service(Dataset data, int sessionLifetimeSecs)
    : m_data(std::move(data)), m_sessions(sessionLifetimeSecs)
{
}

Answer Service::signInPage()
{
    Answer a;
    a.contentType = "text/html; charset=utf-8";
    a.body = "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>Sign in - Pillbay</title></head>\n"
             "<body>\n<h1>Sign in</h1>\n<form method=\"post\" action=\"/Account/SignIn\">\n"
             "<label>User name <input name=\"UserName\"></label>\n"
             "<label>Password <input name=\"Password\" type=\"password\"></label>\n"
             "<button type=\"submit\">Sign in</button>\n</form>\n</body>\n</html>\n";
    return a;
}

QByteArray Service::probeImage()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000400000004080200000026930929000000104944"
                               "415478da63908f5f01470cc47100d5731261e35f541b0000000049454e44ae426082");
}

Answer Service::handle(const QByteArray &method, const QString &path, const QByteArray &cookieHeader,
                       const QByteArray &body)
{
    static const QHash<QString, Endpoint> routes = {
        {"/Services/GetClientById", &Service::clientById},
        {"/Services/GetActiveHcpsInARepsReach", &Service::hcps},
        {"/Services/GetOrdersByRepId", &Service::orders},
        {"/Services/GetProductByUserId", &Service::products},
        {"/Services/GetAllocationByRepId", &Service::allocation},
        {"/Services/GetAllocationByRepAndHcpId", &Service::allocationByHcp},
        {"/Services/GetUserById", &Service::user},
        {"/Services/GetTerritoriesByUserId", &Service::territories},
        {"/Services/GetFSAByUserId", &Service::fsas},
        {"/Services/GetDisbursementsByRepId", &Service::disbursements},
        {"/Services/GetRepInventoryByRepId", &Service::inventory},
        {"/Services/GetOrdersByTerritoryId", &Service::ordersOfHcp},
        {"/Services/GetLastPhysiciansOnlineOrders", &Service::onlineOrdersOfHcp},
        {"/Services/GetUsageReportData", &Service::usageReport},
        {"/Services/GetTeamReport", &Service::teamReport},
        {"/Services/OrderDetailsByProductReport", &Service::orderDetailsByProduct},
        {"/Services/CreateOrder", &Service::createOrder},
        {"/Services/CreateDisbursement", &Service::createDisbursement},
    };

    if (path.compare(QLatin1String("/Content/Images/Pillbay.png"), Qt::CaseInsensitive) == 0) {
        Answer a;
        a.contentType = "image/png";
        a.body = probeImage();
        return a;
    }
    if (method != "POST") {
        Answer a = textAnswer(QStringLiteral("Method not allowed"));
        a.status = 405;
        a.headers.append(qMakePair(QByteArray("Allow"), QByteArray("POST")));
        return a;
    }
    if (path.compare(QLatin1String("/Account/SignIn"), Qt::CaseInsensitive) == 0)
        return signIn(body);
    if (path.compare(QLatin1String("/Account/ForgotPassword"), Qt::CaseInsensitive) == 0)
        return forgotPassword(body);

    const auto route = routes.constFind(path);
    if (route == routes.constEnd()) {
        Answer a = signInPage();
        a.status = 404;
        a.body = "<!DOCTYPE html>\n<html><body><h1>404 - Not Found</h1></body></html>\n";
        return a;
    }
    const std::optional<QString> user = m_sessions.userOf(cookieHeader);
    const Rep *rep = user ? m_data.rep(*user) : nullptr;
    if (!rep) {
        qCInfo(lcRefService) << "no live session for" << path << "- answering the sign-in page";
        return signInPage();
    }
    return (this->**route)(*rep, body);
}

Answer Service::signIn(const QByteArray &body)
{
    const QJsonObject o = jsonBody(body);
    const QString userName = o.value(QLatin1String("UserName")).toString().trimmed();
    const Rep *rep = m_data.rep(userName);
    if (!rep || userName.isEmpty() || o.value(QLatin1String("Password")).toString() != rep->password) {
        qCInfo(lcRefService) << "sign-in refused";
        return textAnswer(QStringLiteral("Invalid user name or password."));
    }
    const Sessions::Cookies cookies = m_sessions.create(rep->userName);
    qCInfo(lcRefService) << "signed in" << rep->userName;
    Answer a = textAnswer(QStringLiteral("ok"));
    for (const QByteArray &field : Sessions::setCookieFields(cookies))
        a.headers.append(qMakePair(QByteArray("Set-Cookie"), field));
    return a;
}

Answer Service::forgotPassword(const QByteArray &body)
{
    const QJsonObject o = jsonBody(body);
    auto same = [&o](const char *key, const QString &value) {
        return !value.isEmpty()
            && o.value(QLatin1String(key)).toString().trimmed().compare(value, Qt::CaseInsensitive) == 0;
    };
    for (const Rep &r : m_data.reps) {
        if (same("FirstName", r.firstName) && same("LastName", r.lastName) && same("EmailAddress", r.email))
            return textAnswer(QStringLiteral("An email has been sent to your account to complete your request."));
    }
    return textAnswer(QStringLiteral("The user could not be found."));
}

} // namespace refservice
