/*
 * Decides what each request is answered, independent of sockets and faults. handle() first deals
 * with the paths that need no session, then looks up the endpoint, finds the rep behind the
 * session cookie and returns a prepared answer or calls the endpoint. Answers that depend on the
 * rep alone are rendered once and kept in m_prepared. The code takes no lock of its own: Server
 * calls handle() under its mutex.
 */
#include "refservice/Service.h"

#include <QHash>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRefService, "pillbay.refservice")

namespace refservice {

// Just arrays and objects are written out; any other value, even a string or a number, becomes
// "null".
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

// Text that is not JSON, or whose top level is not an object, gives an empty object. Callers then
// read missing fields as empty strings instead of handling a parse error.
QJsonObject jsonBody(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// Without a clock the service makes a default one, so m_clock is set either way.
Service::Service(Dataset data, int sessionLifetimeSecs, std::shared_ptr<Clock> clock)
    : m_data(std::move(data)), m_sessions(sessionLifetimeSecs),
      m_clock(clock ? std::move(clock) : std::make_shared<Clock>())
{
}

Answer Service::signInPage()
{
    Answer a;
    a.contentType = "text/html; charset=utf-8";
    a.body =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>Sign in - Pillbay</title></head>\n"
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

// Maps a path to the member function that answers it, for a known rep and the request's body. Keys
// are matched with their exact case. GetClientById is not listed because handle() answers it
// before asking for a session.
const QHash<QString, Service::Endpoint> &Service::routes()
{
    static const QHash<QString, Endpoint> table = {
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
    return table;
}

// Each path here must also be a key of routes(): prepared() calls what it finds there without a
// check.
const QStringList &Service::preparedPaths()
{
    // The downloads that answer the rep's data whatever the body; "GetClientById" depends on its
    // body and is small.
    static const QStringList paths = {
        "/Services/GetActiveHcpsInARepsReach",
        "/Services/GetOrdersByRepId",
        "/Services/GetProductByUserId",
        "/Services/GetAllocationByRepId",
        "/Services/GetUserById",
        "/Services/GetTerritoriesByUserId",
        "/Services/GetFSAByUserId",
        "/Services/GetDisbursementsByRepId",
        "/Services/GetRepInventoryByRepId",
    };
    return paths;
}

namespace {

// Starts from the sign-in page to take over its HTML content type, then replaces status and body.
Answer notFound()
{
    Answer a = Service::signInPage();
    a.status = 404;
    a.body = "<!DOCTYPE html>\n<html><body><h1>404 - Not Found</h1></body></html>\n";
    return a;
}

} // namespace

// Renders on first use and returns the kept answer from then on, without comparing it with the
// data. Code that changes what one of these endpoints answers therefore has to drop the rep's
// entry. The endpoint gets an empty body, so a path whose answer depends on the body must not come
// here. The reference points into m_prepared; copy it before the cache changes.
const Answer &Service::prepared(const QString &path, const Rep &rep)
{
    const QString key = path + QLatin1Char('\n') + rep.userName;
    auto it = m_prepared.find(key);
    if (it == m_prepared.end())
        it = m_prepared.insert(key, (this->*routes().value(path))(rep, QByteArray()));
    return *it;
}

// Fills the cache for each rep and prepared path, so that the first download does not have to wait
// for rendering.
void Service::prepareAnswers()
{
    for (const Rep &r : std::as_const(m_data.reps))
        for (const QString &path : preparedPaths())
            prepared(path, r);
}

// Calls the endpoint directly, with no session check and no cache. An unknown path gives the 404
// page and an unknown user "null".
Answer Service::render(const QString &path, const QString &userName, const QByteArray &body)
{
    const auto route = routes().constFind(path);
    if (route == routes().constEnd())
        return notFound();
    const Rep *rep = m_data.rep(userName);
    if (!rep)
        return jsonAnswer(QJsonValue());
    return (this->**route)(*rep, body);
}

Answer Service::handle(const QByteArray &method, const QString &path, const QByteArray &cookieHeader,
                       const QByteArray &body)
{
    // Comes before the method check, so the image can be fetched with GET.
    if (path.compare(QLatin1String("/Content/Images/Pillbay.png"), Qt::CaseInsensitive) == 0) {
        Answer a;
        a.contentType = "image/png";
        a.body = probeImage();
        return a;
    }
    // Everything past this point takes POST alone; a 405 has to name the accepted methods in
    // Allow.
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
    // The sign-in screen asks for the client's configuration before anyone has signed in.
    if (path == QLatin1String("/Services/GetClientById")) {
        m_sessions.userOf(cookieHeader, now()); // a live session sent along is renewed all the same
        return clientById(body);
    }

    // Looked up before the session, so an unknown path is a 404 even for a client that has not
    // signed in.
    const auto route = routes().constFind(path);
    if (route == routes().constEnd())
        return notFound();
    const std::optional<QString> user = m_sessions.userOf(cookieHeader, now());
    const Rep *rep = user ? m_data.rep(*user) : nullptr;
    // Also reached when the session's user has no rep in the data. The reply is an HTML page
    // instead of JSON, not an error status, so a client has to recognise it by its content.
    if (!rep) {
        qCInfo(lcRefService) << "no live session for" << path << "- answering the sign-in page";
        return signInPage();
    }
    // The request's body is ignored for these paths.
    if (preparedPaths().contains(path))
        return prepared(path, *rep);
    // The first dereference takes the member pointer out of the iterator, the second calls it on
    // this object.
    return (this->**route)(*rep, body);
}

// An unknown user and a wrong password get the same text, and the status is not changed, so the
// client has to tell success ("ok") from refusal by the body. The user name is trimmed, but the
// password must match exactly.
Answer Service::signIn(const QByteArray &body)
{
    const QJsonObject o = jsonBody(body);
    const QString userName = o.value(QLatin1String("UserName")).toString().trimmed();
    const Rep *rep = m_data.rep(userName);
    if (!rep || userName.isEmpty() || o.value(QLatin1String("Password")).toString() != rep->password) {
        qCInfo(lcRefService) << "sign-in refused";
        return textAnswer(QStringLiteral("Invalid user name or password."));
    }
    const Sessions::Cookies cookies = m_sessions.create(rep->userName, now());
    qCInfo(lcRefService) << "signed in" << rep->userName;
    Answer a = textAnswer(QStringLiteral("ok"));
    // Each cookie field gets its own Set-Cookie header, as cookies cannot be combined in one.
    for (const QByteArray &field : Sessions::setCookieFields(cookies))
        a.headers.append(qMakePair(QByteArray("Set-Cookie"), field));
    return a;
}

// All three fields must match the same rep, ignoring case and surrounding blanks in the request.
// The method just answers a text; it sends no mail and changes nothing.
Answer Service::forgotPassword(const QByteArray &body)
{
    const QJsonObject o = jsonBody(body);
    auto same = [&o](const char *key, const QString &value) {
        // An empty value in the data matches nothing; otherwise a rep without an email address
        // would match a request that leaves it out.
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
