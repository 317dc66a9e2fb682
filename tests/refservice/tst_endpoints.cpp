// Sign-in, password recovery, sessions, the probe and the shape of every JSON answer.
#include "TestClient.h"
#include "refservice/Service.h"
#include "tst_suites.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <climits>

using namespace refservice;

using Availability = QHash<int, int>; // product id -> available allocation

namespace {

// Writes the object without spaces or line breaks, the form in which most requests here are sent;
// the product report tests send indented JSON instead.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The two arguments go in unchanged, so a row can send a wrong case or empty texts; returnUrl is
// the same for all rows.
QByteArray signInBody(const QString &user, const QString &password)
{
    return json({{"UserName", user}, {"Password", password}, {"returnUrl", "Mobile"}});
}

// Tells a service answer from the sign-in page that a call without a session gets. HTML does not
// parse and gives a null document. A bare JSON null is false here too, so this fits calls that
// answer an array or an object.
bool isJsonCollection(const QByteArray &body)
{
    const QJsonDocument d = QJsonDocument::fromJson(body);
    return d.isArray() || d.isObject();
}

} // namespace

// The tests share one server, one client and three signed-in cookies, set up by initTestCase. Qt
// Test runs the slots in the order they are declared, so a test that ends sessions must restore
// the cookies for those after it. Tests that move the clock start a server of their own and leave
// the shared one alone.
class EndpointTests : public QObject
{
    Q_OBJECT
    std::unique_ptr<Server> server;
    // Declared after the server, so it is destroyed first and never outlives the server it talks
    // to.
    std::unique_ptr<TestClient> client;
    // The cookie texts of the three demo reps, kept for the whole run. expireSessions replaces
    // them, so tests read the members when they run and keep no copies.
    QString smith;
    QString tremblay;
    QString gagnon;

    QString cookieOf(const QString &user) const
    {
        // Any name other than the first two gives the third rep's cookie, so a mistyped user in a
        // data row does not fail here.
        return user == "jsmith" ? smith : user == "mtremblay" ? tremblay : gagnon;
    }

private slots:
    // Qt Test calls this before the other slots and skips them if it fails, so the later tests can
    // rely on the server, the client and the three cookies.
    void initTestCase()
    {
        server = std::make_unique<Server>(devServerOptions());
        // Port 0 leaves the choice of a free port to the system, so runs side by side do not
        // collide; the port really taken is read back afterwards.
        QVERIFY2(server->listen(0), qPrintable(server->errorString()));
        QVERIFY(server->port() != 0);
        QCOMPARE(server->host(), QStringLiteral("127.0.0.1:%1").arg(server->port()));
        client = std::make_unique<TestClient>(server->baseUrl());
        // These go through the real sign-in request, unlike createSession, which opens a session
        // on the server directly. An empty text would mean that no session was opened, and every
        // later test would then fail for the wrong reason.
        smith = client->signIn("jsmith", "Sample1!");
        tremblay = client->signIn("mtremblay", "Sample2!");
        gagnon = client->signIn("lgagnon", "Sample3!");
        QVERIFY(!smith.isEmpty());
        QVERIFY(!tremblay.isEmpty());
        QVERIFY(!gagnon.isEmpty());
    }

    // The user name is matched without regard to case, the password with it: "JSmith" gets in with
    // "Sample1!", "jsmith" does not with "sample1!". The last row has the right user and password
    // but sends them as form fields, which are refused because the body must be JSON.
    void signIn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("rep 1") << signInBody("jsmith", "Sample1!") << true;
        QTest::newRow("rep 2") << signInBody("mtremblay", "Sample2!") << true;
        QTest::newRow("rep 3") << signInBody("lgagnon", "Sample3!") << true;
        QTest::newRow("user name in capitals") << signInBody("JSmith", "Sample1!") << true;
        QTest::newRow("wrong password") << signInBody("jsmith", "Sample2!") << false;
        QTest::newRow("password case differs") << signInBody("jsmith", "sample1!") << false;
        QTest::newRow("unknown user") << signInBody("nobody", "Sample1!") << false;
        QTest::newRow("empty") << signInBody("", "") << false;
        QTest::newRow("not JSON") << QByteArray("UserName=jsmith&Password=Sample1!") << false;
    }

    void signIn()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        const TestClient::Reply r = client->post("/Account/SignIn", body);
        QCOMPARE(r.error, QNetworkReply::NoError);
        // A refused sign-in has status 200 as well, so the outcome can be read only from the text
        // and the cookies.
        QCOMPARE(r.status, 200);
        const QString text = QString::fromUtf8(r.body).toLower();
        if (!accepted) {
            // Stricter than the check for success: a refusal may not hold the letters "ok"
            // anywhere, not even inside another word such as "look" or "token", so that a plain
            // search for them cannot take it for a success.
            QVERIFY2(!text.contains("ok"), r.body.constData());
            // A refusal must not hand out a cookie, or the caller would hold a session without
            // having signed in.
            QVERIFY(r.setCookies.isEmpty());
            return;
        }
        // Lower-cased above, so "OK" and "Ok" count as well; here it must stand as a word of its
        // own.
        QVERIFY(text.contains(QRegularExpression("\\bok\\b")));
        // The number and the order are both fixed: first the session id, then the authentication
        // cookie. The size is compared first because the next checks read the list by index.
        QCOMPARE(r.setCookies.size(), 2);
        QVERIFY(r.setCookies[0].startsWith("ASP.NET_SessionId="));
        QVERIFY(r.setCookies[1].startsWith(".ASPXAUTH="));
        // The cookie the app builds from these fields opens the services.
        const QString cookie = appCookieText(r.setCookies);
        // The culture is not among the two cookies that were set; it is put in between them when
        // the cookie text is built.
        QVERIFY(cookie.contains("; Culture=en-CA; "));
        // Proves that the text built from the two fields is accepted as a session, which their
        // names alone do not show.
        QVERIFY(client->post("Services/GetUserById", {}, cookie).json().isObject());
    }

    // Two sign-ins of the same user must give separate sessions, so that they can be told apart
    // and one can run out without the other.
    void sessionsDiffer()
    {
        const TestClient::Reply a = client->post("/Account/SignIn", signInBody("jsmith", "Sample1!"));
        const TestClient::Reply b = client->post("/Account/SignIn", signInBody("jsmith", "Sample1!"));
        QVERIFY(appCookieText(a.setCookies) != appCookieText(b.setCookies));
    }

    // First name, last name and address must all belong to the same rep, and case is ignored in
    // all three. "names of two reps" takes John and the address from one rep and Tremblay from
    // another, so each part exists but the whole matches nobody.
    void forgotPassword_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("found");
        QTest::newRow("rep 1") << QJsonObject{{"FirstName", "John"},
                                              {"LastName", "Smith"},
                                              {"EmailAddress", "jsmith@demo-pharma.example.com"}}
                               << true;
        QTest::newRow("other case") << QJsonObject{{"FirstName", "MARIE"},
                                                   {"LastName", "tremblay"},
                                                   {"EmailAddress", "MTremblay@Demo-Pharma.Example.com"}}
                                    << true;
        QTest::newRow("rep 3") << QJsonObject{{"FirstName", "Luc"},
                                              {"LastName", "Gagnon"},
                                              {"EmailAddress", "lgagnon@demo-pharma.example.com"}}
                               << true;
        // Differs from the address of the first row by the missing ".com" alone.
        QTest::newRow("the former address")
            << QJsonObject{{"FirstName", "John"}, {"LastName", "Smith"}, {"EmailAddress", "jsmith@demo-pharma.example"}}
            << false;
        QTest::newRow("wrong e-mail") << QJsonObject{{"FirstName", "John"},
                                                     {"LastName", "Smith"},
                                                     {"EmailAddress", "john@elsewhere.example.com"}}
                                      << false;
        QTest::newRow("names of two reps") << QJsonObject{{"FirstName", "John"},
                                                          {"LastName", "Tremblay"},
                                                          {"EmailAddress", "jsmith@demo-pharma.example.com"}}
                                           << false;
        QTest::newRow("empty") << QJsonObject{} << false;
    }

    void forgotPassword()
    {
        QFETCH(QJsonObject, body);
        QFETCH(bool, found);
        const TestClient::Reply r = client->post("/Account/ForgotPassword", json(body));
        // Both outcomes have status 200; the message text is what tells them apart.
        QCOMPARE(r.status, 200);
        const QString text = QString::fromUtf8(r.body).toLower();
        // Exactly one of the two messages must appear. Checking both ways round catches an answer
        // that holds both texts or neither.
        QCOMPARE(text.contains("an email has been sent"), found);
        QCOMPARE(text.contains("could not be found"), !found);
    }

    // The recovery form sends an address only when its rule takes the whole text, and the order
    // screen checks notification addresses with its own rule: the demo's addresses pass both, and
    // recovery then finds every demo rep.
    void demoAddressesPassTheFormRules()
    {
        // The pattern is anchored because the whole text has to match and not a part of it. Its
        // last label takes two to four letters: "jsmith@demo-pharma.example.com" ends in "com" and
        // passes, while "jsmith@demo-pharma.example" ends in seven letters and fails.
        const QRegularExpression recoveryRule(
            QRegularExpression::anchoredPattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"));
        // The classes list capitals alone, so without the case option an address in small letters
        // would never match.
        const QRegularExpression orderScreenRule("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$",
                                                 QRegularExpression::CaseInsensitiveOption);
        // A data set built here gives the addresses, while the recovery calls below go to the
        // running server, so the demo data of both has to agree.
        const Dataset demo = demoDataset();
        QCOMPARE(demo.reps.size(), 3);
        for (const Rep &r : demo.reps) {
            QVERIFY2(recoveryRule.match(r.email).hasMatch(), qPrintable(r.email));
            const TestClient::Reply reply =
                client->post("/Account/ForgotPassword",
                             json({{"FirstName", r.firstName}, {"LastName", r.lastName}, {"EmailAddress", r.email}}));
            QVERIFY2(QString::fromUtf8(reply.body).toLower().contains("an email has been sent"),
                     qPrintable(r.userName));
        }
        // Team members' addresses are held to the recovery rule too, though no recovery is asked
        // for them.
        for (const Territory &t : demo.territories)
            for (const QJsonValue &m : t.team)
                QVERIFY2(recoveryRule.match(m.toObject().value("Email").toString()).hasMatch(), qPrintable(t.name));
        // HCP addresses are held to the order screen's rule, which is the one that checks
        // notification addresses.
        for (const QJsonValue &h : demo.hcps)
            QVERIFY2(orderScreenRule.match(h.toObject().value("Email").toString()).hasMatch(),
                     qPrintable(h.toObject().value("Email").toString()));
    }

    // The probe works without a session and by POST, although it asks for an image. The body has
    // to begin with the eight-byte PNG signature, so a page with the right content type but other
    // content would fail.
    void probe()
    {
        const TestClient::Reply r = client->post("/Content/Images/Pillbay.png", {}, {}, "text/html; charset=utf-8");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, QByteArray("image/png"));
        QVERIFY(r.body.startsWith("\x89PNG\r\n\x1a\n"));
    }

    // Each of the 17 paths is tried with a null cookie and with an empty one, 34 rows in all,
    // since a client may leave the header out or send it blank. GetClientById is not listed
    // because it answers without a session; clientWithoutSession covers it.
    void sessionRequired_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cookie");
        const QStringList paths = {"Services/GetActiveHcpsInARepsReach",
                                   "Services/GetOrdersByRepId",
                                   "Services/GetProductByUserId",
                                   "Services/GetAllocationByRepId",
                                   "Services/GetUserById",
                                   "Services/GetTerritoriesByUserId",
                                   "Services/GetFSAByUserId",
                                   "Services/GetDisbursementsByRepId",
                                   "Services/GetRepInventoryByRepId",
                                   "Services/GetAllocationByRepAndHcpId",
                                   "Services/GetOrdersByTerritoryId",
                                   "Services/GetLastPhysiciansOnlineOrders",
                                   "Services/GetUsageReportData",
                                   "Services/GetTeamReport",
                                   "Services/OrderDetailsByProductReport",
                                   "Services/CreateOrder",
                                   "Services/CreateDisbursement"};
        for (const QString &p : paths) {
            QTest::addRow("%s without cookie", qPrintable(p)) << p << QString();
            QTest::addRow("%s empty cookie", qPrintable(p)) << p << QString("");
        }
        QTest::newRow("made-up token") << "Services/GetOrdersByRepId"
                                       << "ASP.NET_SessionId=abc; Culture=en-CA; .ASPXAUTH=0123456789ABCDEF";
        // The cookie stays empty here and is filled in by the test, which knows the row by its
        // tag; the two texts must stay the same.
        QTest::newRow("auth token without its session id") << "Services/GetOrdersByRepId" << QString();
    }

    void sessionRequired()
    {
        QFETCH(QString, path);
        QFETCH(QString, cookie);
        // Cuts the cookie from ".ASPXAUTH" to its end, which drops the session id and the culture.
        // The token left is a real one, so this shows that it does not open the services by
        // itself.
        if (QByteArray(QTest::currentDataTag()) == "auth token without its session id")
            cookie = smith.mid(smith.indexOf(".ASPXAUTH"));
        // The body carries a valid client id for all rows, so a refusal cannot come from an empty
        // body.
        const TestClient::Reply r = client->post(path, json({{"clientId", demoClientId()}}), cookie);
        // A call without a session is not answered with an error status but with 200 and the
        // sign-in page, so a client has to look at the content to notice it.
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("text/html"));
        QVERIFY(r.body.contains("<form"));
        // Nothing in the page may parse as JSON, or a client could take it for data.
        QVERIFY(QJsonDocument::fromJson(r.body).isNull());
    }

    // The sign-in screen asks for the configuration before anyone signs in, with an empty cookie.
    void clientWithoutSession_data()
    {
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<bool>("found");
        QTest::newRow("no cookie") << QString() << demoClientId() << true;
        QTest::newRow("empty cookie") << QString("") << demoClientId() << true;
        QTest::newRow("made-up token") << "ASP.NET_SessionId=abc; Culture=en-CA; .ASPXAUTH=0123456789ABCDEF"
                                       << demoClientId() << true;
        // "ended" is no cookie but a marker: the test replaces it with the cookie of a session
        // that has run out.
        QTest::newRow("ended session") << "ended" << demoClientId() << true;
        QTest::newRow("unknown client") << QString("") << "545B7677-A2D7-4354-864A-640683571C83" << false;
    }

    // Whatever the cookie, the configuration must come back as for a signed-in rep; an unknown
    // client id gives null, and never the sign-in page.
    void clientWithoutSession()
    {
        QFETCH(QString, cookie);
        QFETCH(QString, clientId);
        QFETCH(bool, found);
        // Stay empty in all rows but the ended session. The client is declared after the server
        // and so is destroyed before it.
        std::unique_ptr<Server> own;
        std::unique_ptr<TestClient> ownClient;
        TestClient *to = client.get();
        // This row needs its clock moved on. Doing that on the shared server would end the
        // sessions of the other tests, so it starts a server of its own.
        if (cookie == "ended") {
            own = std::make_unique<Server>(devServerOptions());
            QVERIFY(own->listen());
            ownClient = std::make_unique<TestClient>(own->baseUrl());
            to = ownClient.get();
            cookie = own->createSession("jsmith");
            // One second past the lifetime, so the session has ended whichever side the exact
            // limit belongs to.
            own->advanceClock(own->sessionLifetime() + std::chrono::seconds(1));
            // Makes sure that the session is really over before the client call is tried with it;
            // otherwise the row would only repeat the case of a live session.
            QVERIFY(!isJsonCollection(to->post("Services/GetUserById", {}, cookie).body));
        }
        const TestClient::Reply r = to->post("Services/GetClientById", json({{"clientId", clientId}}), cookie);
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("application/json"));
        if (!found) {
            // The answer is the JSON text null with status 200 and a JSON content type, not an
            // empty body and not an error.
            QCOMPARE(r.body, QByteArray("null"));
            return;
        }
        const QJsonObject o = r.json().object();
        QCOMPARE(o.value("Id").toString(), demoClientId());
        // The client option that adds the disbursement and inventory downloads: its text must be "1".
        const QJsonValue disburse = o.value("Options_FulfillmentType_CanDoDisbursement");
        // Accepts the option as a number or as text, since both read as "1" once turned into a
        // text.
        QCOMPARE(disburse.isDouble() ? QString::number(disburse.toInteger()) : disburse.toString(),
                 QStringLiteral("1"));
        QCOMPARE(o.value("ClientOptionOfflineModeAllowed").toString(), QStringLiteral("YES"));
    }

    // With disbursements on, a first sync downloads ten kinds; each must carry data for every demo
    // rep, or its import reports a file that could not be validated.
    void everyDownloadHasDataForEachDemoRep()
    {
        // The whole temporary data set lives as long as the loop, because the loop's range is
        // bound to a member of it.
        for (const Rep &r : demoDataset().reps) {
            // Opens the session on the server directly, so that the loop works for any rep of the
            // data set without knowing a password.
            const QString cookie = server->createSession(r.userName);
            // The list comes from the service itself, so a path added there is checked here
            // without a change to this test.
            for (const QString &path : Service::preparedPaths()) {
                const TestClient::Reply reply = client->post(path, {}, cookie);
                const QJsonDocument d = reply.json();
                // An answer may be an array or an object. A sign-in page or a null parses to
                // neither and fails as an empty object.
                QVERIFY2(d.isArray() ? !d.array().isEmpty() : !d.object().isEmpty(), qPrintable(r.userName + path));
            }
            // Asked separately because it needs the client id in its body, while the paths above
            // are called with none.
            const QJsonDocument c =
                client->post("Services/GetClientById", json({{"clientId", demoClientId()}}), cookie).json();
            QVERIFY(!c.object().isEmpty());
        }
    }

    // Checks the same cookie before and after, so the change can only come from ending the
    // sessions.
    void expireSessions()
    {
        const QString cookie = client->signIn("jsmith", "Sample1!");
        QVERIFY(client->post("Services/GetUserById", {}, cookie).json().isObject());
        // Ends the sessions of all three reps, not just the one opened above.
        server->expireSessions();
        QVERIFY(!isJsonCollection(client->post("Services/GetUserById", {}, cookie).body));
        // The shared cookies are dead by now. Without these three lines the tests that follow
        // would get the sign-in page instead of data.
        smith = client->signIn("jsmith", "Sample1!");
        tremblay = client->signIn("mtremblay", "Sample2!");
        gagnon = client->signIn("lgagnon", "Sample3!");
    }

    // The service's clock moves instead of the test waiting.
    void sessionLifetime_data()
    {
        QTest::addColumn<QList<int>>("advanceMs"); // the clock moves this much before each call
        QTest::addColumn<QList<bool>>("alive");
        QTest::addColumn<QString>("renewingPath"); // the call made between the moves
        QTest::newRow("a moment before the end") << QList<int>{59999} << QList<bool>{true} << "Services/GetUserById";
        QTest::newRow("at the end") << QList<int>{60000} << QList<bool>{false} << "Services/GetUserById";
        QTest::newRow("each call renews it")
            << QList<int>{50000, 50000, 50000} << QList<bool>{true, true, true} << "Services/GetUserById";
        // The client call needs no session but still renews one that it is given: without that,
        // the second move would bring the age to 100 seconds and the last check would fail.
        QTest::newRow("renewed by the client call")
            << QList<int>{50000, 50000} << QList<bool>{true, true} << "Services/GetClientById";
        QTest::newRow("ended stays ended")
            << QList<int>{61000, 0} << QList<bool>{false, false} << "Services/GetUserById";
    }

    void sessionLifetime()
    {
        QFETCH(QList<int>, advanceMs);
        QFETCH(QList<bool>, alive);
        QFETCH(QString, renewingPath);
        // Only the lifetime and the clock differ from the usual options; the shared server is left
        // as it is.
        Server::Options o = devServerOptions();
        o.sessionLifetimeSecs = 60;
        // A clock that stands still but for the moves below, so the limits are exact.
        o.clock = [] { return QDateTime(QDate(2030, 1, 1), QTime(8, 0), QTimeZone::utc()); };
        Server shortLived(o);
        QVERIFY(shortLived.listen());
        QCOMPARE(shortLived.sessionLifetime(), std::chrono::seconds(60));
        TestClient c(shortLived.baseUrl());
        // The clock stands still during sign-in, so the first move is counted from the very start
        // of the session.
        const QString cookie = c.signIn("mtremblay", "Sample2!");
        // One body serves both paths: the client call needs the id, and the user call is made with
        // it as well.
        const QByteArray body = json({{"clientId", demoClientId()}});
        for (int i = 0; i < advanceMs.size(); ++i) {
            const QDateTime before = shortLived.now();
            shortLived.advanceClock(std::chrono::milliseconds(advanceMs[i]));
            // The move must be exact to the millisecond, since the first two rows lie only one
            // millisecond apart.
            QCOMPARE(before.msecsTo(shortLived.now()), qint64(advanceMs[i]));
            // The last call of a row is the session's test; the ones before renew it.
            const bool last = i == advanceMs.size() - 1;
            const TestClient::Reply r =
                c.post(last ? QStringLiteral("Services/GetUserById") : renewingPath, body, cookie);
            QCOMPARE(r.status, 200);
            // The client call answers with or without a session, so its answer says nothing about
            // whether the session lives. It is left unchecked, and the last call, which goes to
            // GetUserById, decides.
            if (last || renewingPath == "Services/GetUserById")
                QCOMPARE(isJsonCollection(r.body), bool(alive[i]));
        }
    }

    // A test may bring its own time: sessions and the demo's dates follow it.
    void injectedClock()
    {
        // The clock below holds a reference to this variable, so it must be declared before the
        // server and outlive it.
        QDateTime t(QDate(2031, 5, 1), QTime(9, 0), QTimeZone("America/Toronto"));
        Server::Options o = devServerOptions();
        // Captured by reference: setting t moves the server's time at once, with no call to the
        // server.
        o.clock = [&t] { return t; };
        Server s(o);
        QVERIFY(s.listen());
        QCOMPARE(s.now(), t);
        TestClient c(s.baseUrl());
        const QString cookie = c.signIn("jsmith", "Sample1!");
        QDateTime newest;
        // Finds the newest order of the rep. An invalid start value compares below any real date,
        // so the first order replaces it.
        for (const QJsonValue &order : c.post("Services/GetOrdersByRepId", {}, cookie).json().array())
            newest = qMax(newest, QDateTime::fromString(order.toObject().value("datecreated").toString(), Qt::ISODate));
        // The demo's orders are dated back from the server's clock: the newest is not later than t
        // and less than five days old. Dates taken from the computer's real time would fall
        // outside.
        QVERIFY2(newest <= t && newest > t.addDays(-5), qPrintable(newest.toString(Qt::ISODate)));
        // One second short of an hour after sign-in the session still lives, and the call renews
        // it. Another 3600 seconds are then counted from that call and reach the limit, so the
        // session has ended.
        t = t.addSecs(3599);
        QVERIFY(isJsonCollection(c.post("Services/GetUserById", {}, cookie).body));
        t = t.addSecs(3600);
        QVERIFY(!isJsonCollection(c.post("Services/GetUserById", {}, cookie).body));
        const QString fresh = c.signIn("jsmith", "Sample1!");
        // Moves made with advanceClock come on top of the injected time, which stays put here.
        // After 59 minutes the session lives and is renewed; 61 minutes later it is over.
        s.advanceClock(std::chrono::minutes(59));
        QVERIFY(isJsonCollection(c.post("Services/GetUserById", {}, fresh).body));
        s.advanceClock(std::chrono::minutes(61));
        QVERIFY(!isJsonCollection(c.post("Services/GetUserById", {}, fresh).body));
    }

    // The session belongs to the user named, as the name in the answer shows. An unknown user
    // gives an empty text and no session, so a caller can tell the failure from the return value.
    void createSession()
    {
        const QString cookie = server->createSession("mtremblay");
        QVERIFY(!cookie.isEmpty());
        QCOMPARE(client->post("Services/GetUserById", {}, cookie).json().object().value("Name").toString(),
                 QStringLiteral("Marie Tremblay"));
        QVERIFY(server->createSession("nobody").isEmpty());
    }

    // Each row lists keys that an answer must hold; further keys do no harm. The key texts are
    // matched letter for letter, "Deparment" among them, because the app reads the fields by these
    // names. array tells whether the answer is a list or a single object.
    void answerShape_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("array");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("HCPs") << "Services/GetActiveHcpsInARepsReach" << QByteArray() << true
                              << QStringList{"FirstName",    "LastName",     "AddressId", "Id",     "Phone",
                                             "Fax",          "FacilityName", "Deparment", "Suite",  "AddressLine1",
                                             "AddressLine2", "AddressLine3", "Email",     "City",   "Province",
                                             "PostalCode",   "Title",        "Language",  "Gender", "PHLID",
                                             "Specialty",    "Specialty2"};
        QTest::newRow("orders") << "Services/GetOrdersByRepId" << QByteArray() << true
                                << QStringList{"orderId",
                                               "reference",
                                               "refprefix",
                                               "shipping_facilityname",
                                               "shipping_firstname",
                                               "shipping_lastname",
                                               "shipping_line1",
                                               "shipping_line2",
                                               "shipping_line3",
                                               "shipping_postalcode",
                                               "shipping_city",
                                               "shipping_provinces",
                                               "shipping_instructions",
                                               "shipping_carrierType",
                                               "shipping_trackingnumber",
                                               "ShipAcknowledgementType",
                                               "SignatureRequestType",
                                               "shipping_email",
                                               "shipping_phone",
                                               "shipping_fax",
                                               "shipping_phoneextension",
                                               "FormNumber",
                                               "status",
                                               "statusReason",
                                               "shipping_signature64",
                                               "datecreated",
                                               "datesigned",
                                               "dateshipped",
                                               "ParentOrderNumber",
                                               "ChildrenOrders",
                                               "orderLineItems"};
        // The one row with a body: without a client id this call answers null, which has no keys
        // to check.
        QTest::newRow("client") << "Services/GetClientById" << json({{"clientId", demoClientId()}}) << false
                                << QStringList{"Id",
                                               "Name",
                                               "Options_FulfillmentType_CanDoDisbursement",
                                               "ClientOptionOfflineModeAllowed",
                                               "login_msg_en",
                                               "login_msg_fr",
                                               "MaxIdleTime",
                                               "EstimatedDeliveryHour",
                                               "ClientOptionDontRememberPwd",
                                               "ClientOptionRememberUsername",
                                               "ClientOptionCanScheduleOrders"};
        QTest::newRow("products") << "Services/GetProductByUserId" << QByteArray() << true
                                  << QStringList{"Code", "Name",   "Description",    "LowLevelQuantity",
                                                 "Type", "Status", "UnitMultiplier", "Id"};
        QTest::newRow("allocation") << "Services/GetAllocationByRepId" << QByteArray() << false
                                    << QStringList{"Id",      "ClientId", "Name", "Description", "DateStart",
                                                   "DateEnd", "Inactive", "Year", "Territories"};
        QTest::newRow("user") << "Services/GetUserById" << QByteArray() << false << QStringList{"Id", "Name"};
        QTest::newRow("territories") << "Services/GetTerritoriesByUserId" << QByteArray() << true
                                     << QStringList{"Id", "Name"};
        QTest::newRow("postal areas") << "Services/GetFSAByUserId" << QByteArray() << true
                                      << QStringList{"FSA", "FSAGrnShipDays", "FSAAirShipDays", "TerritoryId"};
        QTest::newRow("disbursements") << "Services/GetDisbursementsByRepId" << QByteArray() << true
                                       << QStringList{"orderId",
                                                      "reference",
                                                      "refprefix",
                                                      "shipping_line1",
                                                      "shipping_provinces",
                                                      "FormNumber",
                                                      "shipping_signature64",
                                                      "datecreated",
                                                      "datesigned",
                                                      "orderLineItems"};
        QTest::newRow("inventory") << "Services/GetRepInventoryByRepId" << QByteArray() << true
                                   << QStringList{"LotCode", "ProductId", "QtyAvailable", "ProductName"};
        QTest::newRow("usage") << "Services/GetUsageReportData" << QByteArray() << true
                               << QStringList{"ProductName", "YTDusage", "CurrentAllocationName",
                                              "CurrentAllocationUsage", "MonthUsage"};
        QTest::newRow("team") << "Services/GetTeamReport" << QByteArray() << true
                              << QStringList{"TerritoryName", "Members"};
    }

    // All rows use the first rep's session, so that rep's demo data must give at least one item
    // for each path.
    void answerShape()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, array);
        QFETCH(QStringList, keys);
        const TestClient::Reply r = client->post(path, body, smith);
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("application/json"));
        const QJsonDocument d = r.json();
        QCOMPARE(d.isArray(), array);
        // An empty list would pass the loop below without a single key being looked at.
        QVERIFY(array ? !d.array().isEmpty() : !d.object().isEmpty());
        // A single object is wrapped in a list, so one loop handles both shapes and, for a list,
        // checks all items and not just the first.
        const QJsonArray items = array ? d.array() : QJsonArray{d.object()};
        for (const QJsonValue &item : items)
            for (const QString &k : keys)
                QVERIFY2(item.toObject().contains(k), qPrintable(path + ": " + k));
    }

    // Checks two things that hold for all allocations of the first rep: the full set of keys, and
    // the balance between total, used and available.
    void allocationLines()
    {
        const QJsonArray territories =
            client->post("Services/GetAllocationByRepId", {}, smith).json().object().value("Territories").toArray();
        QVERIFY(!territories.isEmpty());
        int notOffered = 0;
        for (const QJsonValue &t : territories) {
            // Built anew for each territory, because a product offered in one need not be offered
            // in another.
            QSet<int> offered;
            for (const QJsonValue &o : t.toObject().value("AvailableOrderItems").toArray())
                offered.insert(o.toObject().value("ProductId").toInt());
            for (const QJsonValue &a : t.toObject().value("Allocations").toArray()) {
                const QJsonObject o = a.toObject();
                for (const char *k :
                     {"TerritoryId", "EntityName", "ProductId", "ProductName", "ProductDescription", "Max", "TotalMax",
                      "QuantityUsed", "PercentageUsed", "OrderMax", "AvailableAllocation", "AvailableInventory",
                      "LowLevelQuantity", "HasAvailableInventory"})
                    QVERIFY2(o.contains(k), k);
                // What is available is the total less what is used and is not cut off at 0, so an
                // overdrawn allocation shows as a negative number.
                QCOMPARE(o.value("AvailableAllocation").toInt(),
                         o.value("TotalMax").toInt() - o.value("QuantityUsed").toInt());
                notOffered += offered.contains(o.value("ProductId").toInt()) ? 0 : 1;
            }
        }
        // The demo has to keep at least one product that is allocated but not offered, so that
        // this case stays covered.
        QVERIFY2(notOffered > 0, "the demo holds allocations of products that are not offered");
    }

    void repsSeeTheirOwnData()
    {
        // An "FSA" is compared with the first three characters of a postal code: an HCP at "K1A
        // 0B1" would belong to the area "K1A".
        const QJsonArray fsas = client->post("Services/GetFSAByUserId", {}, smith).json().array();
        QSet<QString> own;
        for (const QJsonValue &f : fsas)
            own.insert(f.toObject().value("FSA").toString());
        const QJsonArray hcps = client->post("Services/GetActiveHcpsInARepsReach", {}, smith).json().array();
        for (const QJsonValue &h : hcps)
            QVERIFY(own.contains(h.toObject().value("PostalCode").toString().left(3)));
        const QJsonArray otherHcps = client->post("Services/GetActiveHcpsInARepsReach", {}, tremblay).json().array();
        // Together the first two reps reach 40 HCPs, a fixed number of the demo data; losing or
        // doubling one would change the sum.
        QCOMPARE(hcps.size() + otherHcps.size(), 40);
        QSet<int> smithOrders;
        for (const QJsonValue &o : client->post("Services/GetOrdersByRepId", {}, smith).json().array())
            smithOrders.insert(o.toObject().value("orderId").toInt());
        // No order id may appear for both reps, or one of them would see the other's orders.
        for (const QJsonValue &o : client->post("Services/GetOrdersByRepId", {}, tremblay).json().array())
            QVERIFY(!smithOrders.contains(o.toObject().value("orderId").toInt()));
        QCOMPARE(client->post("Services/GetUserById", {}, tremblay).json().object().value("Name").toString(),
                 QStringLiteral("Marie Tremblay"));
    }

    // Pins down what the demo must offer the first two reps, so that each order status and each
    // kind of record can be seen without setting anything up.
    void demoContent()
    {
        for (const QString &cookie : {smith, tremblay}) {
            QSet<QString> statuses;
            int callReports = 0;
            for (const QJsonValue &o : client->post("Services/GetOrdersByRepId", {}, cookie).json().array()) {
                const QString status = o.toObject().value("status").toString();
                statuses.insert(status);
                // A call report carries no line items; every other order has some.
                const bool callReport = status == QLatin1String("CallReport");
                callReports += callReport ? 1 : 0;
                // Compares two truths in one step: a call report must have no line items and any
                // other order must have some, so it fails in either direction.
                QCOMPARE(o.toObject().value("orderLineItems").toArray().isEmpty(), callReport);
                if (callReport)
                    QCOMPARE(o.toObject().value("refprefix").toString(), QStringLiteral("CR"));
            }
            // The set must match exactly: a missing status fails and so does a new one, so a
            // status added to the demo has to be added here.
            QCOMPARE(statuses, (QSet<QString>{"New", "Active", "ReadyForShipping", "SentToWarehouse", "OnHold",
                                              "Shipped", "Cancelled", "CallReport"}));
            QCOMPARE(callReports, 2);
            const QJsonArray disb = client->post("Services/GetDisbursementsByRepId", {}, cookie).json().array();
            QVERIFY(!disb.isEmpty());
            // A disbursement line names the lot it was taken from, so an empty lot code is an
            // error in the data.
            for (const QJsonValue &d : disb)
                for (const QJsonValue &l : d.toObject().value("orderLineItems").toArray())
                    QVERIFY(!l.toObject().value("LotCode").toString().isEmpty());
            // These two reps have one territory each; the third rep, who has two, is checked in
            // orderStartRep.
            QCOMPARE(client->post("Services/GetTerritoriesByUserId", {}, cookie).json().array().size(), 1);
        }
        QCOMPARE(client->post("Services/GetProductByUserId", {}, smith).json().array().size(), 15);
        // Collected over both reps, so one accented name among all their HCPs is enough. It shows
        // that letters beyond ASCII come through the answer unharmed.
        bool accented = false;
        for (const QString &cookie : {smith, tremblay})
            for (const QJsonValue &h : client->post("Services/GetActiveHcpsInARepsReach", {}, cookie).json().array())
                accented = accented
                           || h.toObject().value("FirstName").toString().contains(QRegularExpression("[éèëïôçÉ]"))
                           || h.toObject().value("LastName").toString().contains(QRegularExpression("[éèëïôçÉ]"));
        QVERIFY(accented);
    }

    // The id is compared without regard to case. An id of the same form that the service does not
    // know, an empty object and an empty body all give null.
    void clientById_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("found");
        QTest::newRow("demo id") << json({{"clientId", demoClientId()}}) << true;
        QTest::newRow("demo id in small letters") << json({{"clientId", demoClientId().toLower()}}) << true;
        QTest::newRow("another development id")
            << json({{"clientId", "545B7677-A2D7-4354-864A-640683571C83"}}) << false;
        QTest::newRow("empty object") << QByteArray("{}") << false;
        QTest::newRow("no body") << QByteArray() << false;
    }

    // Runs with a signed-in rep; the same call without a session is covered by
    // clientWithoutSession.
    void clientById()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, found);
        const TestClient::Reply r = client->post("Services/GetClientById", body, smith);
        QCOMPARE(r.status, 200);
        if (!found) {
            QCOMPARE(r.body, QByteArray("null"));
            return;
        }
        const QJsonObject o = r.json().object();
        QCOMPARE(o.value("Id").toString(), demoClientId());
        // Through a variant both the number 1 and the text "1" become "1", so either form on the
        // wire is accepted.
        QCOMPARE(o.value("Options_FulfillmentType_CanDoDisbursement").toVariant().toString(), QStringLiteral("1"));
    }

    // The third demo rep's allocations, as the order-start tests rely on them.
    void orderStartAllocations_data()
    {
        // Product 1001 stands in both territories with different figures, 60 and 70, so a mix-up
        // of territories shows. The rows also keep the edge cases alive: overdrawn, used up,
        // negative stock, offered without an allocation, and allocated without being offered.
        QTest::addColumn<QString>("territory");
        QTest::addColumn<int>("productId");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("available"); // AvailableAllocation; INT_MIN = no allocation
        QTest::addColumn<int>("stock");
        QTest::newRow("shared product, first territory") << "Ottawa Valley" << 1001 << true << 60 << 500;
        QTest::newRow("shared product, second territory") << "Outaouais" << 1001 << true << 70 << 300;
        QTest::newRow("negative available allocation") << "Ottawa Valley" << 1002 << true << -5 << 200;
        QTest::newRow("available exactly 30") << "Ottawa Valley" << 1003 << true << 30 << 400;
        QTest::newRow("used up") << "Ottawa Valley" << 1004 << true << 0 << 100;
        QTest::newRow("negative stock") << "Ottawa Valley" << 1005 << true << 35 << -3;
        // INT_MIN cannot be a real quantity and marks that the territory must have no allocation
        // of this product; the stock of 0 is then not compared.
        QTest::newRow("offered without allocation") << "Ottawa Valley" << 1007 << true << INT_MIN << 0;
        QTest::newRow("allocated, not offered") << "Ottawa Valley" << 1008 << false << 20 << 80;
        QTest::newRow("no stock") << "Outaouais" << 1009 << true << 60 << 0;
    }

    void orderStartAllocations()
    {
        QFETCH(QString, territory);
        QFETCH(int, productId);
        QFETCH(bool, offered);
        QFETCH(int, available);
        QFETCH(int, stock);
        const QJsonObject answer = client->post("Services/GetAllocationByRepId", {}, gagnon).json().object();
        // Gathers the names of all territories while looking for the wanted one, so their number
        // and order can be checked too.
        QStringList names;
        QJsonObject t;
        for (const QJsonValue &v : answer.value("Territories").toArray()) {
            names.append(v.toObject().value("Name").toString());
            if (names.last() == territory)
                t = v.toObject();
        }
        QCOMPARE(names, (QStringList{"Ottawa Valley", "Outaouais"}));
        bool isOffered = false;
        // Being offered and being allocated are separate lists in the answer, so each is searched
        // for the product by itself.
        for (const QJsonValue &o : t.value("AvailableOrderItems").toArray())
            isOffered = isOffered || o.toObject().value("ProductId").toInt() == productId;
        QCOMPARE(isOffered, offered);
        QJsonObject allocation;
        for (const QJsonValue &a : t.value("Allocations").toArray())
            if (a.toObject().value("ProductId").toInt() == productId)
                allocation = a.toObject();
        // Works both ways: an allocation must be absent when the row says so and present
        // otherwise.
        QCOMPARE(allocation.isEmpty(), available == INT_MIN);
        if (allocation.isEmpty())
            return;
        QCOMPARE(allocation.value("EntityName").toString(), territory);
        QCOMPARE(allocation.value("AvailableAllocation").toInt(), available);
        // The same balance as in allocationLines, here against the fixed figure: for -5 more has
        // been used than the total allows.
        QCOMPARE(allocation.value("TotalMax").toInt() - allocation.value("QuantityUsed").toInt(), available);
        QCOMPARE(allocation.value("AvailableInventory").toInt(), stock);
        // A stock of 0 or below counts as none, so both -3 and 0 must give false.
        QCOMPARE(allocation.value("HasAvailableInventory").toBool(), stock > 0);
    }

    void orderStartRep()
    {
        // Compares the whole list, so a further key, a further territory or another order of the
        // two would fail.
        QCOMPARE(client->post("Services/GetTerritoriesByUserId", {}, gagnon).json().array(),
                 (QJsonArray{QJsonObject{{"Id", 13}, {"Name", "Ottawa Valley"}},
                             QJsonObject{{"Id", 14}, {"Name", "Outaouais"}}}));
        // These are the "AddressId" values and not the "Id" values; the per-HCP allocation call
        // expects the same numbers as its hcpId.
        QSet<QString> ids;
        for (const QJsonValue &h : client->post("Services/GetActiveHcpsInARepsReach", {}, gagnon).json().array())
            ids.insert(QString::number(h.toObject().value("AddressId").toInteger()));
        QCOMPARE(ids, (QSet<QString>{"80101", "80102", "80103", "80104", "80105"}));
        QSet<QString> fsas;
        // Area and territory are joined into one text such as "K1A:13", so an area placed in the
        // wrong territory fails, not just a missing one.
        for (const QJsonValue &f : client->post("Services/GetFSAByUserId", {}, gagnon).json().array())
            fsas.insert(f.toObject().value("FSA").toString() + ':'
                        + QString::number(f.toObject().value("TerritoryId").toInt()));
        QCOMPARE(fsas, (QSet<QString>{"K1A:13", "K1P:13", "K2B:13", "J8T:14", "J8Y:14", "J9H:14"}));
        // The other reps' downloads do not change with the third one.
        QCOMPARE(client->post("Services/GetActiveHcpsInARepsReach", {}, smith).json().array().size()
                     + client->post("Services/GetActiveHcpsInARepsReach", {}, tremblay).json().array().size(),
                 40);
    }

    // The per-HCP allocations answer the HCP's territory only, in the shape of the rep's
    // allocation answer; an HCP's own allocations stand in for the territory's.
    void allocationByHcp_data()
    {
        // The id column holds a JSON value rather than a text, so that a row can send "80101", the
        // number 80101 or no id at all.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QJsonValue>("hcpId");
        QTest::addColumn<QString>("territory");        // empty = the answer is JSON null
        QTest::addColumn<Availability>("differences"); // product -> available, where it differs from the territory's
        // Not an id: the test replaces "first of jsmith" with the address id of the first HCP in
        // that rep's list, so the row does not depend on a generated number.
        QTest::newRow("an HCP of the rep")
            << "jsmith" << QJsonValue("first of jsmith") << "Toronto Central" << Availability{};
        QTest::newRow("an HCP of the other rep")
            << "jsmith" << QJsonValue("first of mtremblay") << QString() << Availability{};
        QTest::newRow("first territory of two")
            << "lgagnon" << QJsonValue("80102") << "Ottawa Valley" << Availability{};
        QTest::newRow("second territory of two") << "lgagnon" << QJsonValue("80104") << "Outaouais" << Availability{};
        // The HCP has 6 of product 1001 where the territory has 60, and 8 of product 1007, for
        // which the territory has no allocation at all. So one entry is replaced and one is added.
        QTest::newRow("HCP with its own allocations")
            << "lgagnon" << QJsonValue("80101") << "Ottawa Valley" << Availability{{1001, 6}, {1007, 8}};
        QTest::newRow("id as a number") << "lgagnon" << QJsonValue(80101) << "Ottawa Valley"
                                        << Availability{{1001, 6}, {1007, 8}};
        // 40101 is this HCP's "Id" and 80101 its "AddressId"; the call knows the second, so the
        // first gives null.
        QTest::newRow("HCP id, not its address") << "lgagnon" << QJsonValue("40101") << QString() << Availability{};
        QTest::newRow("unknown") << "lgagnon" << QJsonValue("99999") << QString() << Availability{};
        QTest::newRow("no hcpId") << "lgagnon" << QJsonValue() << QString() << Availability{};
    }

    void allocationByHcp()
    {
        QFETCH(QString, user);
        QFETCH(QJsonValue, hcpId);
        QFETCH(QString, territory);
        // The alias is needed because the macro would take the comma in QHash<int, int> for the
        // end of its first argument.
        QFETCH(Availability, differences);
        // A number or null gives an empty text here, so only the marked rows are replaced. The
        // marker "first of " is nine characters long, which is what mid(9) cuts off to leave the
        // user name.
        if (hcpId.toString().startsWith("first of ")) {
            const QJsonObject hcp =
                client->post("Services/GetActiveHcpsInARepsReach", {}, cookieOf(hcpId.toString().mid(9)))
                    .json()
                    .array()
                    .first()
                    .toObject();
            hcpId = QString::number(hcp.value("AddressId").toInteger());
        }
        // A null id is sent as an empty object, so the row tests a missing key and not a key with
        // the value null.
        const QByteArray body = hcpId.isNull() ? QByteArray("{}") : json({{"hcpId", hcpId}});
        const TestClient::Reply r = client->post("Services/GetAllocationByRepAndHcpId", body, cookieOf(user));
        QCOMPARE(r.status, 200);
        // An HCP outside the rep's reach, an unknown id and a missing id all look the same to the
        // caller: status 200 and null.
        if (territory.isEmpty()) {
            QCOMPARE(r.body, QByteArray("null"));
            return;
        }
        const QJsonObject answer = r.json().object();
        // The rep's own answer is the measure. It is fetched at the same point of the run, so the
        // comparison needs no fixed figures.
        const QJsonObject rep = client->post("Services/GetAllocationByRepId", {}, cookieOf(user)).json().object();
        QCOMPARE(QStringList(answer.keys()), QStringList(rep.keys()));
        // Apart from the territories, the two answers must agree in all fields, so a client can
        // read both with the same code.
        for (const QString &k : rep.keys())
            if (k != "Territories")
                QCOMPARE(answer.value(k), rep.value(k));
        const QJsonArray t = answer.value("Territories").toArray();
        // The rep may have two territories, but the answer holds just the one the HCP belongs to.
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.first().toObject().value("Name").toString(), territory);
        QJsonObject own;
        for (const QJsonValue &v : rep.value("Territories").toArray())
            if (v.toObject().value("Name").toString() == territory)
                own = v.toObject();
        // What is offered does not depend on the HCP, even if it has allocations of its own.
        QCOMPARE(t.first().toObject().value("AvailableOrderItems"), own.value("AvailableOrderItems"));
        QHash<int, QJsonObject> territoryAllocations;
        for (const QJsonValue &a : own.value("Allocations").toArray())
            territoryAllocations.insert(a.toObject().value("ProductId").toInt(), a.toObject());
        QSet<int> seen;
        for (const QJsonValue &a : t.first().toObject().value("Allocations").toArray()) {
            const QJsonObject o = a.toObject();
            const int productId = o.value("ProductId").toInt();
            seen.insert(productId);
            // An HCP's own product may have no counterpart in the territory, as 1007 has none. Its
            // keys are then compared with those of the territory's first allocation, so the
            // territory must have at least one.
            QCOMPARE(QStringList(o.keys()),
                     QStringList(territoryAllocations.value(productId, territoryAllocations.begin().value()).keys()));
            // For a product the row lists, the available amount must be the HCP's own. All others
            // must equal the territory's entry in every field, and one that is in neither fails,
            // because it is compared with an empty object.
            if (differences.contains(productId))
                QCOMPARE(o.value("AvailableAllocation").toInt(), differences.value(productId));
            else
                QCOMPARE(o, territoryAllocations.value(productId));
        }
        // The HCP's own allocations replace or add entries and must not push out the rest of the
        // territory's.
        for (int productId : territoryAllocations.keys())
            QVERIFY(seen.contains(productId));
    }

    // Works through the rep's HCPs to find one with orders, so that the limit can be tested
    // without a fixed HCP id.
    void orderHistories()
    {
        const QJsonArray orders = client->post("Services/GetOrdersByRepId", {}, smith).json().array();
        QHash<QString, int> perHcp;
        const QJsonArray hcps = client->post("Services/GetActiveHcpsInARepsReach", {}, smith).json().array();
        QString busiest;
        for (const QJsonValue &h : hcps) {
            // This call takes the HCP's "Id", unlike the per-HCP allocation call, which takes the
            // address id.
            const QString id = QString::number(h.toObject().value("Id").toInteger());
            const TestClient::Reply r =
                client->post("Services/GetOrdersByTerritoryId", json({{"hcpId", id}, {"limit", "5"}}), smith);
            const QJsonArray list = r.json().array();
            QVERIFY(list.size() <= 5);
            // Newest first, and equal times are allowed. The dates can be compared as texts
            // because they begin with the year, then month, day and time, all of fixed width.
            for (int i = 1; i < list.size(); ++i)
                QVERIFY(list[i - 1].toObject().value("datecreated").toString()
                        >= list[i].toObject().value("datecreated").toString());
            for (const QJsonValue &o : list)
                for (const char *k : {"datecreated", "refprefix", "reference", "status", "orderLineItems"})
                    QVERIFY(o.toObject().contains(k));
            perHcp[id] = int(list.size());
            // The first HCP is taken as it comes; after that a longer list wins, and a tie keeps
            // the earlier one.
            if (busiest.isEmpty() || list.size() > perHcp[busiest])
                busiest = id;
        }
        // The limit checks below would show nothing if no HCP of this rep had an order.
        QVERIFY(perHcp.value(busiest) > 0);
        // Leaving the limit out means no limit, so the list can only be as long as the limited one
        // or longer.
        const QJsonArray unlimited =
            client->post("Services/GetOrdersByTerritoryId", json({{"hcpId", busiest}}), smith).json().array();
        QVERIFY(unlimited.size() >= perHcp.value(busiest));
        // Here the limit is a number and above it was the text "5"; both forms must work.
        const QJsonArray one =
            client->post("Services/GetOrdersByTerritoryId", json({{"hcpId", busiest}, {"limit", 1}}), smith)
                .json()
                .array();
        QCOMPARE(one.size(), 1);
        // An unknown HCP gives an empty list and not null, unlike the per-HCP allocation call.
        QCOMPARE(
            client->post("Services/GetOrdersByTerritoryId", json({{"hcpId", "999999"}, {"limit", "5"}}), smith).body,
            QByteArray("[]"));
        Q_UNUSED(orders);
    }

    // All orders of this answer must carry the prefix "POL". Not every HCP needs to have one, but
    // at least one of the rep's must, or the prefix would never be checked.
    void onlineOrders()
    {
        int withOrders = 0;
        for (const QJsonValue &h : client->post("Services/GetActiveHcpsInARepsReach", {}, tremblay).json().array()) {
            const QString id = QString::number(h.toObject().value("Id").toInteger());
            const QJsonArray list =
                client->post("Services/GetLastPhysiciansOnlineOrders", json({{"hcpId", id}}), tremblay).json().array();
            for (const QJsonValue &o : list)
                QCOMPARE(o.toObject().value("refprefix").toString(), QStringLiteral("POL"));
            withOrders += list.isEmpty() ? 0 : 1;
        }
        QVERIFY(withOrders > 0);
        // Without an hcpId the answer is an empty list, neither null nor an error.
        QCOMPARE(client->post("Services/GetLastPhysiciansOnlineOrders", QByteArray("{}"), tremblay).body,
                 QByteArray("[]"));
    }

    // Products are passed as one text of ids separated by commas. An empty text picks none, not
    // all, and an unknown id gives no lines and no error.
    void orderDetailsByProduct_data()
    {
        QTest::addColumn<QJsonValue>("prodId");
        QTest::addColumn<bool>("some");
        QTest::newRow("none") << QJsonValue("") << false;
        QTest::newRow("unknown") << QJsonValue("1") << false;
        QTest::newRow("every product") << QJsonValue(
            "1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012,1013,1014,1015")
                                       << true;
    }

    void orderDetailsByProduct()
    {
        QFETCH(QJsonValue, prodId);
        QFETCH(bool, some);
        // Sent with line breaks and indentation, so the service must parse the body as JSON and
        // cannot rely on a compact form.
        const QByteArray body = QJsonDocument(QJsonObject{{"prodId", prodId}}).toJson(QJsonDocument::Indented);
        const QJsonArray lines = client->post("Services/OrderDetailsByProductReport", body, smith).json().array();
        QCOMPARE(!lines.isEmpty(), some);
        // The report has one line for each line item of the rep's orders. With all products asked
        // for, its length must equal the sum of the items over all orders; call reports add 0 to
        // it.
        int expected = 0;
        for (const QJsonValue &o : client->post("Services/GetOrdersByRepId", {}, smith).json().array())
            expected += int(o.toObject().value("orderLineItems").toArray().size());
        // The sum fits only the row that names all products, so the other rows skip it.
        if (some)
            QCOMPARE(int(lines.size()), expected);
        for (const QJsonValue &l : lines)
            for (const char *k :
                 {"DateCreated", "Reference", "Territory", "ProdCode", "ProdName", "ProdDesc", "QuantityOrdered",
                  "ShipName", "FinderID", "Status", "DetailsAddressLine1", "DetailsAddressLine2", "DetailsAddressLine3",
                  "DetailsCity", "DetailsProvince", "DetailsPostalcode", "DetailsFacilityName"})
                QVERIFY2(l.toObject().contains(k), k);
    }

    // The request names the product by its id, 1003, while the report lines carry its code, so the
    // check goes by the code that belongs to this id.
    void oneProductOnly()
    {
        const QByteArray body = QJsonDocument(QJsonObject{{"prodId", "1003"}}).toJson(QJsonDocument::Indented);
        for (const QJsonValue &l : client->post("Services/OrderDetailsByProductReport", body, smith).json().array())
            QCOMPARE(l.toObject().value("ProdCode").toString(), QStringLiteral("RSP-100"));
    }

    // An unknown path gives 404 even with a valid session, and a known path called by GET gives
    // 405 even without one, so the method is refused before the session is asked for.
    void unknownPathAndMethod()
    {
        QCOMPARE(client->post("Services/NoSuchService", {}, smith).status, 404);
        QCOMPARE(client->get("/Services/GetOrdersByRepId").status, 405);
    }

    void requestsAreRecorded()
    {
        // The server has logged the calls of all tests so far; without this the count of two below
        // would not hold.
        server->clearRequests();
        client->post("Services/GetTeamReport", "{\"x\":1}", smith);
        client->post("/Account/ForgotPassword", "{}");
        const QList<ReceivedRequest> all = server->requests();
        // Compared before the entries are read by index, which would be out of range in a shorter
        // list.
        QCOMPARE(all.size(), 2);
        // Logged with a leading slash, although the call was made without one.
        QCOMPARE(all[0].path, QStringLiteral("/Services/GetTeamReport"));
        QCOMPARE(all[0].method, QByteArray("POST"));
        QCOMPARE(all[0].body, QByteArray("{\"x\":1}"));
        // Header names are looked up in small letters, whatever form they were sent in, and the
        // values must arrive unchanged.
        QCOMPARE(all[0].headers.value("cookie"), smith.toLatin1());
        QCOMPARE(all[0].headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(all[1].path, QStringLiteral("/Account/ForgotPassword"));
        // Asking for one path filters the log, and here too the leading slash may be left out.
        QCOMPARE(server->requests("Services/GetTeamReport").size(), 1);
        // The second call was made without a cookie, so nothing of the first may have been carried
        // over by the client.
        QVERIFY(all[1].headers.value("cookie").isEmpty());
    }
};

// The test object lives just for this call, and so do its server and client; when it returns, the
// port is free again for the suites that main runs next.
int runEndpointTests(int argc, char **argv)
{
    EndpointTests t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_endpoints.moc"
