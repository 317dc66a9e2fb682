/*
 * Drives the sign-in screen from load to the end of a sign-in and checks what it leaves behind:
 * requests, alerts, tabs, store rows, user defaults and the credential item. Each test builds its
 * own LoginRig, scripts the replies before load() because loading already posts, then signs in and
 * reads the results. A further rig.fresh() stands for a relaunch: the store, the defaults and the
 * recorded alerts carry over, while the screen, the tab bar and the scripted transport are new, so
 * special replies must be scripted again. Secrets and build settings are process-wide and are set
 * once, before the first test.
 */
#include "LoginRig.h"

#include "app/TabTag.h"
#include "platform/settings/PreferredLanguages.h"
#include "signin/CredentialItem.h"
#include "signin/LoginViewTag.h"
#include "signin/NewUserWipe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// QTest needs a column's type to be known to the meta-type system, and this enum is a column of
// offlineClientData. The macro specialises a template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ClientDataFile::Status)

namespace {
const QString kOk = QStringLiteral("OK");
// Every entity a new rep's sign-in empties (the credentials row is replaced, not emptied).
const QStringList kWipedEntities{
    "ClientInfo",  "Order",   "Product",       "Allocation",        "AllocationHeader",       "TerritoryFSA",
    "Territory",   "Rep",     "OrderTemplate", "OrderTemplateLine", "HealthCareProfessional", "RepInventory",
    "ActiveOrder", "CRS_Hcp", "CRS_Order"};

// Makes a one-byte file and reports false when it cannot be opened or written. The tests use it
// for files a wipe should remove or leave, and for a plain file that blocks the place of a folder.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}
} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot ending in _data
// fills the table for the slot of the same name, which then runs once per row and reads its cells
// with QFETCH.
class tst_loginviewcontroller : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. Test mode comes first, so that paths asked of
    // QStandardPaths from then on point to test locations and not to the user's own data.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Gives "demo" and "bexton" a key that deciphers to kClientPlainId. Tests that need a
        // client without a key use other names, such as "nobody" and "zem".
        useLoginFixture();
    }

    // The environment picks the base URL. "QA" is written in capitals here while the rig's default
    // is "qa", and both lead to the same address, so case does not matter.
    void loadPreparesTheScreen_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("baseUrl");
        QTest::newRow("www") << "www"
                             << "https://prod.example.test";
        QTest::newRow("QA") << "QA"
                            << "https://qa.example.test";
        // An environment with no address of its own leaves the default from an earlier run in
        // place.
        QTest::newRow("other keeps the stored value") << "dev"
                                                      << "https://kept.example.test";
    }
    void loadPreparesTheScreen()
    {
        QFETCH(QString, environment);
        QFETCH(QString, baseUrl);
        LoginRig rig;
        // Stored before the load, so that the "dev" row has a value to keep and the other rows
        // show that a stored value is replaced.
        rig.defaults->setString(LoginViewController::kBaseUrlKey, QStringLiteral("https://kept.example.test"));
        // The load copies this number to the Sync tab's badge, checked below as the text "3".
        rig.app->setNumberOfflineRecords(3);
        // The screen made by the rig's constructor already has the "qa" environment; a new one is
        // needed to try another. The defaults set above belong to the device and stay.
        rig.fresh(QStringLiteral("demo"), environment);
        QVERIFY(rig.load());
        QCOMPARE(rig.defaults->stringForKey(LoginViewController::kBaseUrlKey), baseUrl);
        QCOMPARE(rig.login->globalBaseUrl(), baseUrl);
        QCOMPARE(rig.app->globalClientName(), QStringLiteral("Brenmoor"));
        QCOMPARE(rig.tabs->itemWithTag(TabTag::Home)->title(), QStringLiteral("Home"));
        QCOMPARE(rig.tabs->itemWithTag(TabTag::Help)->title(), QStringLiteral("Help"));
        // The six working tabs stay disabled until a sign-in succeeds; firstSignIn checks the
        // other half.
        for (int tag = 1; tag <= 6; ++tag)
            QVERIFY(!rig.tabs->itemWithTag(tag)->enabled());
        QCOMPARE(rig.presenter.badge(TabTag::Sync), QStringLiteral("3"));
        QVERIFY(rig.tabs->tabBarHidden());
        QVERIFY(rig.tabs->translucent());
        QCOMPARE(rig.login->logoImage(), QStringLiteral("logo_demo.png"));
        QCOMPARE(rig.login->userPlaceholder(), QStringLiteral("user name"));
        QVERIFY(!rig.login->rememberOn());
    }

    // The name is stored enciphered and shown in plain text, because the option is "YES". Where
    // that option is not set, as in rememberSwitchOffThenOn, the masked placeholder stands in the
    // user field instead.
    void loadShowsTheRememberedUser()
    {
        LoginRig rig;
        // Both the stored name and the option have to be there before load(), which is when the
        // placeholders and the switch are worked out.
        rig.defaults->setString(LoginViewController::kUserNameKey, enc(QStringLiteral("jsmith")));
        rig.app->setGlobalClientOptionRememberUsername(QStringLiteral("YES"));
        QVERIFY(rig.load());
        QCOMPARE(rig.login->userPlaceholder(), QStringLiteral("jsmith"));
        QCOMPARE(rig.login->passwordPlaceholder(), QStringLiteral("*************"));
        QVERIFY(rig.login->rememberOn());
    }

    // A null title means that no alert is expected. The rows fall into three groups: a failed
    // exchange gives the connection alert, a JSON null gives the invalid-data alert, and an answer
    // without usable configuration passes in silence.
    void onlineClientData_data()
    {
        QTest::addColumn<bool>("transportError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("applied");
        QTest::newRow("transport error") << true << 0 << QByteArray() << "Error!"
                                         << "Connection is not available" << false;
        // The body is valid JSON on purpose: the HTTP status decides first, and the content of a
        // failed answer is not applied.
        QTest::newRow("status 500") << false << 500 << QByteArray(R"({"Name":"x"})") << "Error!"
                                    << "Connection is not available" << false;
        QTest::newRow("JSON null") << false << 200 << QByteArray("null") << "Invalid data"
                                   << "Invalid client data" << false;
        QTest::newRow("empty array") << false << 200 << QByteArray("[]") << QString() << QString() << false;
        QTest::newRow("empty object") << false << 200 << QByteArray("{}") << QString() << QString() << false;
        // HTML is no JSON, yet it raises no alert. It is also the rig's standard reply, which is
        // why the other tests can load without any client configuration and without an alert in
        // the way.
        QTest::newRow("sign-in page") << false << 200 << QByteArray("<html>Sign in</html>") << QString() << QString()
                                      << false;
        // Here the option is the number 1; the offline table gives it as the string "1". Both end
        // as "YES".
        QTest::newRow("configuration") << false << 200
                                       << QByteArray(R"({"Name":"Brenmoor","ClientOptionDontRememberPwd":1})")
                                       << QString() << QString() << true;
    }
    void onlineClientData()
    {
        QFETCH(bool, transportError);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, applied);
        LoginRig rig;
        // text() sets transportError to false, so the column has to be written after the call.
        SessionReply reply = FakeTransport::text(body, status);
        reply.transportError = transportError;
        // Replaces the rig's standard reply for this path, and has to happen before load() sends
        // the request.
        rig.net->replies.insert(QStringLiteral("Services/GetClientById"), reply);
        QVERIFY(rig.load());

        // value(0) yields an empty Post when nothing was sent, so the path comparison below fails
        // in an orderly way where first() would stop the whole run.
        const FakeTransport::Post post = rig.net->posts.value(0);
        QCOMPARE(post.path, QStringLiteral("Services/GetClientById"));
        // The request carries the deciphered client id, not the enciphered key held in Secrets.
        QCOMPARE(post.body, QJsonObject({{QStringLiteral("clientId"), kClientPlainId}}));
        // The client data request is sent as authenticated, unlike the sign-in request checked in
        // firstSignIn.
        QVERIFY(post.authenticated);
        QCOMPARE(post.baseUrl, QStringLiteral("https://qa.example.test"));
        // One load makes one connectivity check, and asks for it with prove set.
        QCOMPARE(rig.net->proves, QList<bool>{true});
        // The load runs behind the overlay, which always goes away.
        QCOMPARE(rig.presenter.overlays().first().event, RecordingPresenter::OverlayEvent::Show);
        QCOMPARE(rig.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);

        // isNull() is the test for "no alert", matching the QString() cells of the table.
        if (title.isNull()) {
            QVERIFY(rig.presenter.alerts().isEmpty());
        } else {
            QCOMPARE(rig.presenter.alerts().size(), 1);
            QCOMPARE(rig.presenter.alerts().first().title, title);
            QCOMPARE(rig.presenter.alerts().first().message, message);
            QCOMPARE(rig.presenter.alerts().first().actionTitles(), QStringList{kOk});
        }
        // An answer that is not applied leaves the option empty, not "NO", and adds no ClientInfo
        // row.
        QCOMPARE(rig.app->globalClientOptionDontRememberPwd(), applied ? QStringLiteral("YES") : QString());
        QCOMPARE(rig.count(QStringLiteral("ClientInfo")), applied ? 1 : 0);
        QVERIFY(!rig.login->activityRunning());
        QVERIFY(!rig.login->isLoggedIn());
    }

    // The fixture adds no key for "nobody", so there is no client id to put in the request and its
    // body is the empty object.
    void unknownClientAsksWithAnEmptyBody()
    {
        LoginRig rig;
        rig.fresh(QStringLiteral("nobody"));
        QVERIFY(rig.load());
        QCOMPARE(rig.net->posts.value(0).body, QJsonObject());
    }

    // A second applied configuration replaces the first: one ClientInfo row remains, not two, and
    // the Rep rows stored in between are emptied as well.
    void twoLoadsKeepOneClientInfoRow()
    {
        LoginRig rig;
        rig.net->replies.insert(QStringLiteral("Services/GetClientById"), FakeTransport::text(R"({"Name":"A"})"));
        QVERIFY(rig.load());
        // Inserted after the first load and saved, so that the count of 0 at the end can come only
        // from the second load.
        rig.context().insertObject(QStringLiteral("Rep"));
        QVERIFY(rig.context().save());
        // The new screen has a new transport with the standard replies, so the configuration must
        // be scripted again.
        rig.fresh();
        rig.net->replies.insert(QStringLiteral("Services/GetClientById"), FakeTransport::text(R"({"Name":"B"})"));
        QVERIFY(rig.load());
        QCOMPARE(rig.count(QStringLiteral("ClientInfo")), 1);
        QCOMPARE(rig.count(QStringLiteral("Rep")), 0);
    }

    // A null message means that no alert is expected. A file that is missing or cannot be read
    // passes in silence, while one that is there but cannot be deciphered or validated is
    // reported.
    void offlineClientData_data()
    {
        using S = ClientDataFile::Status;
        QTest::addColumn<S>("status");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("applied");
        QTest::newRow("no file") << S::Missing << QByteArray() << QString() << false;
        QTest::newRow("unreadable") << S::Unreadable << QByteArray() << QString() << false;
        QTest::newRow("does not open") << S::Undecipherable << QByteArray() << "Error reading Client's Data from file"
                                       << false;
        QTest::newRow("not a collection")
            << S::Invalid << QByteArray() << "Client's Data from file could not be validated" << false;
        // The reader succeeds here, and the content is still refused: client data must be an
        // object, so an array gets the same message as a file that is no collection at all.
        QTest::newRow("an array") << S::Ok << QByteArray("[1]") << "Client's Data from file could not be validated"
                                  << false;
        QTest::newRow("configuration") << S::Ok << QByteArray(R"({"ClientOptionDontRememberPwd":"1"})") << QString()
                                       << true;
    }
    void offlineClientData()
    {
        QFETCH(ClientDataFile::Status, status);
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QFETCH(bool, applied);
        LoginRig rig;
        // Status 0 means no network, which sends the load to the file on the device instead of the
        // service.
        rig.net->status = 0;
        QStringList asked;
        // Stands in for the real file reader, so that each status can be produced without
        // preparing a file. It also notes what it was asked for, which is checked after the load.
        rig.login->setClientDataFileReader([&](const QString &path, const QString &pass) {
            asked << path << pass;
            ClientDataFile file;
            file.status = status;
            const QJsonDocument doc = QJsonDocument::fromJson(json);
            // The rows without JSON give a null document, which becomes an empty object here; for
            // them the status alone decides the outcome.
            file.value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
            return file;
        });
        QVERIFY(rig.load());
        // Exactly one path and one pass phrase in the list also shows that the file was read once.
        QCOMPARE(asked, QStringList({QDir(rig.app->applicationDocumentsDirectory()).filePath("dataCLIENT.pbdata"),
                                     Secrets::instance().storagePassPhrase}));
        QVERIFY(rig.net->posts.isEmpty());
        if (message.isNull()) {
            QVERIFY(rig.presenter.alerts().isEmpty());
        } else {
            QCOMPARE(rig.presenter.alerts().size(), 1);
            QCOMPARE(rig.presenter.alerts().first().title, QStringLiteral("Error!"));
            QCOMPARE(rig.presenter.alerts().first().message, message);
        }
        QCOMPARE(rig.app->globalClientOptionDontRememberPwd(), applied ? QStringLiteral("YES") : QString());
    }

    // A press of Sign In while the client data is still on its way is neither lost nor sent early:
    // it waits, and goes out after the answer has been handled.
    void signInWaitsForTheClientData()
    {
        LoginRig rig;
        // Must be held before the load starts; the transport looks at this set at the moment of
        // the post.
        rig.net->held.insert(QStringLiteral("Services/GetClientById"));
        // rig.load() cannot be used, since it waits for clientDataLoaded, and that does not come
        // while the reply is held.
        rig.login->viewDidLoad();
        // The connectivity answer arrives through the event loop, so the request appears a little
        // after viewDidLoad() returns.
        QTRY_COMPARE(rig.net->posts.size(), 1);
        QVERIFY(rig.login->loadingClientData());
        rig.login->setUserName(QStringLiteral("jsmith"));
        rig.login->setPassword(QStringLiteral("pw"));
        QSignalSpy ended(rig.login, &LoginViewController::signInEnded);
        rig.login->LoginButton();
        // Lets the event loop run, so that a sign-in request sent too early would show up in the
        // next check.
        QTest::qWait(20);
        QCOMPARE(rig.net->paths(), QStringList{"Services/GetClientById"});
        // The press has been taken: the screen is busy although nothing has been sent for it yet.
        QVERIFY(rig.login->activityRunning());
        // Calls the held reply directly; the rest of the sign-in then goes on through the event
        // loop.
        rig.net->release(QStringLiteral("Services/GetClientById"));
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.first().at(0).toBool(), true);
        QCOMPARE(rig.net->paths(), QStringList({"Services/GetClientById", "/Account/SignIn"}));
    }

    // The button and the return key in the password field both start a sign-in. When the second
    // comes while the first is running, it must add neither a request nor a second signInEnded.
    void oneSignInAtATime()
    {
        LoginRig rig;
        QVERIFY(rig.load());
        rig.login->setUserName(QStringLiteral("jsmith"));
        rig.login->setPassword(QStringLiteral("pw"));
        QSignalSpy ended(rig.login, &LoginViewController::signInEnded);
        rig.login->LoginButton();
        rig.login->textFieldShouldReturn(LoginViewTag::PasswordField);
        QVERIFY(ended.wait(5000));
        // Gives a second sign-in time to show itself before the counts are compared.
        QTest::qWait(20);
        QCOMPARE(rig.net->paths().count(QStringLiteral("/Account/SignIn")), 1);
        QCOMPARE(ended.size(), 1);
    }

    void firstSignIn()
    {
        LoginRig rig;
        QVERIFY(rig.load());
        // Fetched before the sign-in, which takes the tab out. Afterwards the pointer serves only
        // to be compared with the tabs that are left.
        TabItem *own = rig.tabs->itemAt(0);
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));

        // The client data request was the first post, so the sign-in is the last one.
        const FakeTransport::Post post = rig.net->posts.last();
        QCOMPARE(post.path, QStringLiteral("/Account/SignIn"));
        QCOMPARE(post.body, QJsonObject({{"UserName", "jsmith"}, {"Password", "pw"}, {"returnUrl", "Mobile"}}));
        QVERIFY(!post.authenticated);

        QVERIFY(rig.login->isLoggedIn());
        QVERIFY(!rig.login->activityRunning());
        const ManagedObjectPtr row = rig.currentRep();
        QVERIFY(row);
        QCOMPARE(row->value(QStringLiteral("id")).toString(), QStringLiteral("current_rep"));
        // Comparing with a fresh enc() works because enciphering the same text gives the same
        // result each time. Many checks below depend on this.
        QCOMPARE(row->value(QStringLiteral("username")).toString(), enc(QStringLiteral("jsmith")));
        QCOMPARE(row->value(QStringLiteral("clientid")).toString(), enc(kClientPlainId));
        QVERIFY(row->value(QStringLiteral("date_validated")).toDateTime().isValid());
        QCOMPARE(rig.defaults->stringForKey(LoginViewController::kClientIdKey), enc(kClientPlainId));
        // The two Set-Cookie lines of the reply are stored as one cookie text: attributes such as
        // path and HttpOnly are dropped, and a Culture entry stands between the two, as
        // cookieText() spells out.
        QCOMPARE(KeychainItemWrapper::sessionCookie(), cookieText("s1"));

        // The sign-in tab is gone; the working tabs are enabled.
        QCOMPARE(rig.tabs->rowCount(), 6);
        QVERIFY(!rig.tabs->viewControllers().contains(own));
        for (TabItem *item : rig.tabs->viewControllers())
            QVERIFY(item->enabled());
        // No credentials row existed before, so this is not a change of user and the new-user
        // alert does not appear.
        QVERIFY(rig.presenter.alerts().isEmpty());
        // Switch off: nothing is remembered.
        QVERIFY(!rig.defaults->contains(LoginViewController::kUserNameKey));
    }

    // The sign-in screen normally has the first tab. Here it is second, so removing whatever
    // stands at index 0 would take the wrong tab.
    void signInTabIsRemovedByIdentity()
    {
        LoginRig rig;
        // Another tab before the sign-in's own, with a tag (7) no tab of the app has.
        rig.fresh(QStringLiteral("demo"), QStringLiteral("qa"), 7);
        TabItem *start = rig.tabs->itemAt(0);
        TabItem *own = rig.tabs->itemAt(1);
        QCOMPARE(own->controller(), rig.login);
        // The sign-in is not the first tab here, so it is selected by hand before the tab bar
        // becomes the window's root.
        rig.tabs->setSelectedIndex(1);
        QVERIFY(rig.load());
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        // Keeps checking for a while, which leaves room for a removal that comes after
        // signInEnded.
        QTRY_VERIFY(!rig.tabs->viewControllers().contains(own));
        QVERIFY(rig.tabs->viewControllers().contains(start));
    }

    // With no tab bar there is no tab to remove, so a successful sign-in asks the presenter for a
    // new "tabCon" root, opened at tab 1.
    void notInATabBarRebuildsTheRoot()
    {
        LoginRig rig;
        // rig.load() would make the tab bar the root again, so the steps below load the screen
        // without it.
        rig.app->setTabBarController(nullptr);
        // Loaded by itself, in no tab bar.
        QSignalSpy loaded(rig.login, &LoginViewController::clientDataLoaded);
        rig.login->loadViewIfNeeded();
        // The signal may come during loadViewIfNeeded() or later, hence the count before the wait.
        // The spy has to exist before the load for the first case to be noticed.
        QVERIFY(loaded.count() > 0 || loaded.wait(20000));
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        QCOMPARE(rig.presenter.roots().size(), 1);
        QCOMPARE(rig.presenter.roots().first().storyboardIdentifier, QStringLiteral("tabCon"));
        QCOMPARE(rig.presenter.roots().first().selectedTab, 1);
    }

    // Each row breaks one condition of a good answer and, as far as it can, keeps the rest intact,
    // cookies included. A failed exchange gives the connection alert; every other refusal gives
    // the same "User not found".
    void refusedAnswers_data()
    {
        QTest::addColumn<bool>("transportError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cookies");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("transport") << true << 0 << QByteArray() << true << "demo"
                                   << "Error!"
                                   << "Connection is not available";
        QTest::newRow("status 500") << false << 500 << QByteArray("ok") << true << "demo"
                                    << "Error!"
                                    << "Connection is not available";
        // Status 200 and cookies are not enough: the text of the answer counts too, and this one
        // and "Broken" stand for a refusal.
        QTest::newRow("token") << false << 200 << QByteArray("token") << true << "demo"
                               << "Invalid Login"
                               << "User not found";
        QTest::newRow("Broken") << false << 200 << QByteArray("Broken") << true << "demo"
                                << "Invalid Login"
                                << "User not found";
        QTest::newRow("service refusal") << false << 200 << QByteArray("Invalid user name or password.") << false
                                         << "demo"
                                         << "Invalid Login"
                                         << "User not found";
        // The text is the accepted one, but without session cookies there is no session to keep,
        // so the sign-in is refused.
        QTest::newRow("no cookie") << false << 200 << QByteArray("ok") << false << "demo"
                                   << "Invalid Login"
                                   << "User not found";
        // The byte c3 opens a two-byte UTF-8 sequence and needs a byte from 80 to bf after it; 28
        // is not one, so the body is not valid text even though it starts with "ok".
        QTest::newRow("not UTF-8") << false << 200 << QByteArray("ok\xc3\x28") << true << "demo"
                                   << "Invalid Login"
                                   << "User not found";
        // The answer itself is good here. The refusal comes from this side, because the client has
        // no key to decipher.
        QTest::newRow("no client key") << false << 200 << QByteArray("ok") << true << "zem"
                                       << "Invalid Login"
                                       << "User not found";
    }
    void refusedAnswers()
    {
        QFETCH(bool, transportError);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, cookies);
        QFETCH(QString, client);
        QFETCH(QString, title);
        QFETCH(QString, message);
        LoginRig rig;
        // A cookie from an earlier session, to show that a refused sign-in neither clears it nor
        // puts the "s9" cookies in its place.
        KeychainItemWrapper::storeSessionCookie(QStringLiteral("earlier"));
        rig.fresh(client);
        SessionReply reply = FakeTransport::text(body, status, cookies ? sessionCookies("s9") : QList<QByteArray>{});
        // Set after text(), which marks the reply as delivered.
        reply.transportError = transportError;
        // Only the sign-in reply is changed. The load before it gets the standard page and raises
        // no alert, so the single title compared below belongs to the sign-in.
        rig.net->replies.insert(QStringLiteral("/Account/SignIn"), reply);
        QVERIFY(rig.load());
        QVERIFY(!rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        QCOMPARE(rig.alertTitles(), QStringList{title});
        QCOMPARE(rig.presenter.alerts().first().message, message);
        QVERIFY(!rig.login->isLoggedIn());
        QVERIFY(!rig.login->activityRunning());
        // A refused sign-in records no rep and leaves the sign-in tab in place.
        QVERIFY(!rig.currentRep());
        QCOMPARE(KeychainItemWrapper::sessionCookie(), QStringLiteral("earlier"));
        QVERIFY(rig.tabs->viewControllers().first()->controller() == rig.login);
    }

    // Nothing is remembered on a new device, so empty fields have nothing to fall back on. The
    // message depends on the connection: offline it speaks of previous credentials.
    void missingCredentials_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("online, nothing typed") << 1 << ""
                                               << ""
                                               << "Login requires valid User Credentials";
        QTest::newRow("online, no password") << 1 << "jsmith"
                                             << ""
                                             << "Login requires valid User Credentials";
        QTest::newRow("offline, no user") << 0 << ""
                                          << "pw"
                                          << "Offline Login requires previous User Credentials";
    }
    void missingCredentials()
    {
        QFETCH(int, status);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        LoginRig rig;
        QVERIFY(rig.load());
        // The load ran online in every row; the transport reads the status at each check, so the
        // new value applies from the press on.
        rig.net->status = status;
        // Drops the client data request, so that an empty list means the sign-in sent nothing.
        rig.net->posts.clear();
        QVERIFY(!rig.signIn(user, password));
        QVERIFY(rig.net->posts.isEmpty());
        QCOMPARE(rig.alertTitles(), QStringList{"Invalid Login"});
        QCOMPARE(rig.presenter.alerts().first().message, message);
        QVERIFY(!rig.login->activityRunning());
    }

    // The same rep comes back with other capitals and a leading space. The comparison with the
    // recorded name overlooks both, so the data stays and no new-user alert appears.
    void recordedUserSignsInAgain()
    {
        LoginRig rig;
        QVERIFY(rig.load());
        QVERIFY(rig.signIn(QStringLiteral("JSmith"), QStringLiteral("pw")));
        // Two marks to find again: an allocation id on the credentials row and a row that a wipe
        // would empty.
        rig.currentRep()->setValue(QStringLiteral("allocationid"), QStringLiteral("AL-9"));
        rig.context().insertObject(QStringLiteral("HealthCareProfessional"));
        QVERIFY(rig.context().save());

        rig.fresh();
        // Different cookies for the second sign-in, so that the stored cookie tells which session
        // it belongs to.
        rig.net->replies.insert(QStringLiteral("/Account/SignIn"),
                                FakeTransport::text("ok", 200, sessionCookies("s2")));
        QVERIFY(rig.load());
        QVERIFY(rig.signIn(QStringLiteral(" jsmith"), QStringLiteral("pw")));
        // A change of case is the same rep: nothing wiped, no new-user alert.
        QCOMPARE(rig.count(QStringLiteral("HealthCareProfessional")), 1);
        // The credentials row is replaced by each sign-in, so there is still just one.
        QCOMPARE(rig.count(QStringLiteral("Tokenized_Credentials")), 1);
        QVERIFY(rig.presenter.alerts().isEmpty());
        // The allocation id was written to the row only; the sign-in of a known rep puts it into
        // the defaults.
        QCOMPARE(rig.defaults->stringForKey(LoginViewController::kAllocationIdKey), QStringLiteral("AL-9"));
        // The name is recorded as typed, leading space included, although it was compared without
        // it.
        QCOMPARE(rig.currentRep()->value(QStringLiteral("username")).toString(), enc(QStringLiteral(" jsmith")));
        QCOMPARE(KeychainItemWrapper::sessionCookie(), cookieText("s2"));
    }

    // The new-user alert has two wordings. English names, "C", "POSIX" and an empty name get the
    // English one; other languages get the French one, German included. Both the en-US and the
    // en_US spelling are understood.
    void newUserWipe_data()
    {
        // The system's name for the language, as the platform layer hands it on.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        const QString english = QStringLiteral("New User Detected!");
        const QString french = QStringLiteral("Nouveau détecté par l'utilisateur!");
        QTest::newRow("English") << "en-US" << english;
        QTest::newRow("German gets French") << "de-DE" << french;
        QTest::newRow("C locale") << "C" << english;
        QTest::newRow("POSIX locale") << "POSIX" << english;
        QTest::newRow("C.UTF-8 locale") << "C.UTF-8" << english;
        QTest::newRow("fr_CA") << "fr_CA" << french;
        QTest::newRow("en_US") << "en_US" << english;
        QTest::newRow("no language named") << "" << english;
    }
    // Signs in one rep, fills the device with data, then signs in another and checks item by item
    // what the wipe removes and what it leaves.
    void newUserWipe()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        LoginRig rig;
        QVERIFY(rig.load());
        // Remembers the first rep, so that the end of the test can show the second one in both
        // places where a name is kept.
        rig.login->onRememberPassword(true);
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));

        // One row per entity, so that a zero afterwards means something. The Order row has no
        // project code and therefore does not count as pending; otherwise the sign-in would stop
        // at the question tested in pendingOrdersAreAskedAbout.
        for (const QString &entity : kWipedEntities)
            QVERIFY(rig.context().insertObject(entity));
        QVERIFY(rig.context().save());
        const QDir docs(rig.app->applicationDocumentsDirectory());
        QVERIFY(QDir().mkpath(docs.path()));
        // The two .pbdata files must go and the .txt file must stay, so the wipe may not simply
        // clear the folder.
        QVERIFY(touch(docs.filePath("dataHCP.pbdata")));
        QVERIFY(touch(docs.filePath("dataCLIENT.pbdata")));
        QVERIFY(touch(docs.filePath("notes.txt")));
        // Four cases for the defaults: KTR_allocationid goes, ktr_lower goes because the case of
        // the prefix does not matter, KTR_token stays in spite of its prefix, and LAST_USED stays
        // because it has none.
        rig.defaults->setString(QStringLiteral("KTR_allocationid"), QStringLiteral("AL-1"));
        rig.defaults->setString(QStringLiteral("ktr_lower"), QStringLiteral("x"));
        rig.defaults->setString(QStringLiteral("KTR_token"), QStringLiteral("t"));
        rig.defaults->setString(QStringLiteral("LAST_USED"), QStringLiteral("kept"));

        rig.fresh();
        // Set after fresh(), which gives each new screen "en-CA".
        rig.login->setPreferredLanguages(PreferredLanguages::fromSystemNames({language}));
        rig.net->replies.insert(QStringLiteral("/Account/SignIn"),
                                FakeTransport::text("ok", 200, sessionCookies("s2")));
        QVERIFY(rig.load());
        QVERIFY(rig.signIn(QStringLiteral("mtremblay"), QStringLiteral("pw2")));

        QCOMPARE(rig.alertTitles(), QStringList{title});
        // ClientInfo can be part of this list because the second load receives the standard page
        // and adds no row. The message names the entity that still has rows.
        for (const QString &entity : kWipedEntities)
            QVERIFY2(rig.count(entity) == 0, qPrintable(entity));
        QCOMPARE(rig.count(QStringLiteral("Tokenized_Credentials")), 1);
        QCOMPARE(rig.currentRep()->value(QStringLiteral("username")).toString(), enc(QStringLiteral("mtremblay")));
        QVERIFY(!QFile::exists(docs.filePath("dataHCP.pbdata")));
        QVERIFY(!QFile::exists(docs.filePath("dataCLIENT.pbdata")));
        QVERIFY(QFile::exists(docs.filePath("notes.txt")));
        QCOMPARE(rig.defaults->stringForKey(LoginViewController::kBaseUrlKey),
                 QStringLiteral("https://qa.example.test"));
        // The base URL and the client id carry the prefix as well, or are needed from then on, and
        // must hold their values after the wipe.
        QCOMPARE(rig.defaults->stringForKey(LoginViewController::kClientIdKey), enc(kClientPlainId));
        QCOMPARE(rig.defaults->stringForKey(QStringLiteral("KTR_token")), QStringLiteral("t"));
        QCOMPARE(rig.defaults->stringForKey(QStringLiteral("LAST_USED")), QStringLiteral("kept"));
        QVERIFY(!rig.defaults->contains(QStringLiteral("KTR_allocationid")));
        QVERIFY(!rig.defaults->contains(QStringLiteral("ktr_lower")));
        // The remembered rep is now the new one, never the previous one.
        QCOMPARE(rig.defaults->stringForKey(LoginViewController::kUserNameKey), enc(QStringLiteral("mtremblay")));
        // The switch was on when the new screen loaded, so the finishing step writes the second
        // rep over what the wipe cleared.
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecAttrAccount), enc(QStringLiteral("mtremblay")));
        QCOMPARE(KeychainItemWrapper::sessionCookie(), cookieText("s2"));
    }

    // Calls the wipe by itself, without a sign-in that would write new values afterwards, so the
    // cleared state can be seen directly.
    void wipeForgetsTheRememberedRep()
    {
        LoginRig rig;
        // The cookie is kept beside the remembered credentials and must survive when they are
        // blanked.
        KeychainItemWrapper::storeSessionCookie(QStringLiteral("cookie"));
        CredentialItem::storeRemembered(enc(QStringLiteral("jsmith")), enc(QStringLiteral("pw")));
        // Of these two keys with the same prefix, the user id stays and the remembered name goes.
        rig.defaults->setString(QStringLiteral("KTR_userid"), QStringLiteral("u"));
        rig.defaults->setString(QStringLiteral("KTR_usernameKey"), enc(QStringLiteral("jsmith")));
        QVERIFY(NewUserWipe::run(*rig.defaults, &rig.context(), rig.app->applicationDocumentsDirectory()));
        // itemText() gives an empty string for a missing value and for a blank one; either counts
        // as forgotten.
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecAttrAccount), QString());
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecValueData), QString());
        QCOMPARE(KeychainItemWrapper::sessionCookie(), QStringLiteral("cookie"));
        QCOMPARE(rig.defaults->stringForKey(QStringLiteral("KTR_userid")), QStringLiteral("u"));
        QVERIFY(!rig.defaults->contains(QStringLiteral("KTR_usernameKey")));
    }

    // A change of rep would delete orders that have not reached the service, so the screen asks
    // first. Cancel must leave everything as it was; Continue wipes and signs in.
    void pendingOrdersAreAskedAbout()
    {
        LoginRig rig;
        QVERIFY(rig.load());
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        // OFFLINE and ERROR count as pending and DRAFT does not, so the question speaks of 2
        // orders out of the 3.
        for (const char *code : {"OFFLINE", "ERROR", "DRAFT"})
            rig.context()
                .insertObject(QStringLiteral("Order"))
                ->setValue(QStringLiteral("projectcode"), QString::fromLatin1(code));
        QVERIFY(rig.context().save());

        rig.fresh();
        rig.net->replies.insert(QStringLiteral("/Account/SignIn"),
                                FakeTransport::text("ok", 200, sessionCookies("s2")));
        QVERIFY(rig.load());
        rig.login->setUserName(QStringLiteral("mtremblay"));
        rig.login->setPassword(QStringLiteral("pw2"));
        QSignalSpy ended(rig.login, &LoginViewController::signInEnded);
        // rig.signIn() would not do here: it waits for signInEnded, which comes only after the
        // question has been answered.
        rig.login->LoginButton();
        QTRY_COMPARE(rig.presenter.openAlerts().size(), 1);
        const auto question = rig.presenter.openAlerts().first();
        QVERIFY(question.message.contains(QLatin1String("2")));
        QCOMPARE(question.actionTitles(), QStringList({"Cancel", "Continue"}));
        // The sign-in is still under way while the question is open.
        QVERIFY(rig.login->activityRunning());

        QVERIFY(rig.presenter.press(QStringLiteral("Cancel")));
        // Compared without waiting: Cancel ends the sign-in before press() returns.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(0).toBool(), false);
        QVERIFY(!rig.login->activityRunning());
        // All three orders, the recorded rep and the cookie are still those of the first sign-in.
        // The service had already answered with "s2", so that cookie must not be stored before the
        // question is settled.
        QCOMPARE(rig.count(QStringLiteral("Order")), 3);
        QCOMPARE(rig.currentRep()->value(QStringLiteral("username")).toString(), enc(QStringLiteral("jsmith")));
        QCOMPARE(KeychainItemWrapper::sessionCookie(), cookieText("s1"));

        // Asked again, the rep goes on: the wipe runs and the new rep signs in.
        rig.login->LoginButton();
        // The fields kept their text after Cancel, so a second press is enough to get the question
        // again.
        QTRY_COMPARE(rig.presenter.openAlerts().size(), 1);
        QVERIFY(rig.presenter.press(QStringLiteral("Continue")));
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(ended.last().at(0).toBool(), true);
        // The wipe empties the whole entity, so the DRAFT order goes too, although the question
        // did not count it.
        QCOMPARE(rig.count(QStringLiteral("Order")), 0);
        QCOMPARE(rig.currentRep()->value(QStringLiteral("username")).toString(), enc(QStringLiteral("mtremblay")));
    }

    // The device remembers "old" with "oldpw" before each row, and "jsmith" then signs in. The
    // column key is the name in the defaults; account and password are the two fields of the
    // credential item. A null key means the default must be gone, an empty text means the field
    // must be blank.
    void finishingStep_data()
    {
        QTest::addColumn<bool>("rememberOn");
        QTest::addColumn<QString>("rememberUsername");
        QTest::addColumn<QString>("dontRememberPwd");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        // Keeping the password means keeping the name with it, so all three are written although
        // the username option is "NO".
        QTest::newRow("on, password kept") << true << "NO"
                                           << "NO"
                                           << "jsmith"
                                           << "jsmith"
                                           << "pw";
        QTest::newRow("on, both kept") << true << "YES"
                                       << "NO"
                                       << "jsmith"
                                       << "jsmith"
                                       << "pw";
        // Only the name in the defaults is new. The item's account stays "old" and its password is
        // blanked, so "oldpw" does not outlive the sign-in.
        QTest::newRow("on, user only") << true << "YES"
                                       << "YES"
                                       << "jsmith"
                                       << "old"
                                       << "";
        // Neither option allows storing, so both names stay "old", while the password is blanked
        // as in the row before.
        QTest::newRow("on, neither") << true << "NO"
                                     << "YES"
                                     << "old"
                                     << "old"
                                     << "";
        // Turned off before this sign-in: its completion forgets the remembered rep.
        QTest::newRow("off") << false << "YES"
                             << "NO" << QString() << ""
                             << "";
    }
    void finishingStep()
    {
        QFETCH(bool, rememberOn);
        QFETCH(QString, rememberUsername);
        QFETCH(QString, dontRememberPwd);
        QFETCH(QString, key);
        QFETCH(QString, account);
        QFETCH(QString, password);
        LoginRig rig;
        // Both places are filled before the load, which is what turns the switch on without a
        // press.
        rig.defaults->setString(LoginViewController::kUserNameKey, enc(QStringLiteral("old")));
        CredentialItem::storeRemembered(enc(QStringLiteral("old")), enc(QStringLiteral("oldpw")));
        QVERIFY(rig.load());
        QVERIFY(rig.login->rememberOn());
        if (!rememberOn)
            rig.login->onRememberPassword(false);
        // Set after the load, because client data can change these options; the sign-in reads them
        // when it finishes.
        rig.app->setGlobalClientOptionRememberUsername(rememberUsername);
        rig.app->setGlobalClientOptionDontRememberPwd(dontRememberPwd);
        // No credentials row exists yet, so this counts as a first sign-in and no wipe runs. That
        // is why "old" can still be found in the account afterwards.
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));

        // A blanked field holds an empty text, not the enciphered form of one, so empty
        // expectations are compared as they are.
        const auto encOrEmpty = [](const QString &t) { return t.isEmpty() ? t : enc(t); };
        QCOMPARE(rig.defaults->stringForKey(LoginViewController::kUserNameKey), key.isNull() ? QString() : enc(key));
        // stringForKey() alone cannot tell a missing key from an empty one, so its presence is
        // checked separately.
        QCOMPARE(rig.defaults->contains(LoginViewController::kUserNameKey), !key.isNull());
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecAttrAccount), encOrEmpty(account));
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecValueData), encOrEmpty(password));
        // The session cookie survives every form of the finishing step.
        QCOMPARE(KeychainItemWrapper::sessionCookie(), cookieText("s1"));
    }

    // Turning the switch off forgets nothing yet: turned back on before signing in, an empty-field
    // sign-in uses the remembered credentials, online and offline; a relaunch still remembers them.
    void rememberSwitchOffThenOn_data()
    {
        QTest::addColumn<int>("network");
        QTest::newRow("online") << 1;
        QTest::newRow("offline") << 0;
    }
    void rememberSwitchOffThenOn()
    {
        QFETCH(int, network);
        LoginRig rig;
        QVERIFY(rig.load());
        rig.login->onRememberPassword(true);
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));

        // From here on the device is relaunched with a remembered rep, and no one has signed in on
        // the new screen.
        rig.fresh();
        QVERIFY(rig.load());
        rig.login->onRememberPassword(false);
        QVERIFY(!rig.login->rememberOn());
        // Switching off changes what is shown at once, while the stored name and password remain
        // until a sign-in completes.
        QCOMPARE(rig.login->userPlaceholder(), QStringLiteral("user name"));
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecAttrAccount), enc(QStringLiteral("jsmith")));
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecValueData), enc(QStringLiteral("pw")));

        // Left with the switch off and no sign-in: the next launch still remembers the rep.
        rig.fresh();
        QVERIFY(rig.load());
        QVERIFY(rig.login->rememberOn());
        // Off and on again on the same screen: the remembered credentials must come back into use,
        // not just the look of the switch.
        rig.login->onRememberPassword(false);
        rig.login->onRememberPassword(true);
        QVERIFY(rig.login->rememberOn());
        // The username option is not set, so the field shows the mask and not the name.
        QCOMPARE(rig.login->userPlaceholder(), LoginScreenRules::maskedPlaceholder);

        // Changed after the load, so the load is online in both rows and just the sign-in differs.
        rig.net->status = network;
        rig.net->posts.clear();
        // Both fields are empty; the credentials can come only from what was remembered.
        QVERIFY(rig.signIn(QString(), QString()));
        QVERIFY(rig.presenter.alerts().isEmpty());
        if (network) {
            // The remembered values go out deciphered, the same as if they had been typed.
            QCOMPARE(rig.net->paths(), QStringList{"/Account/SignIn"});
            QCOMPARE(rig.net->posts.first().body.value("UserName").toString(), QStringLiteral("jsmith"));
            QCOMPARE(rig.net->posts.first().body.value("Password").toString(), QStringLiteral("pw"));
        } else {
            QVERIFY(rig.net->posts.isEmpty());
        }
        // A sign-in that used the remembered password leaves it remembered.
        QCOMPARE(rig.itemText(KeychainItemWrapper::kSecValueData), enc(QStringLiteral("pw")));
    }

    // Offline, a sign-in has to match both the remembered name and password and the rep recorded
    // in the store. Empty fields use the remembered pair.
    void offlineSignIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("otherRepRecorded");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("match") << "jsmith"
                               << "pw" << false << true << QString();
        QTest::newRow("remembered, nothing typed") << ""
                                                   << "" << false << true << QString();
        QTest::newRow("wrong password") << "jsmith"
                                        << "nope" << false << false << "Invalid User Name or Password";
        QTest::newRow("other rep") << "mtremblay"
                                   << "pw" << false << false << "Invalid User Name or Password";
        // The typed pair matches the remembered one, but the credentials row names another rep, so
        // the sign-in is refused.
        QTest::newRow("device recorded another rep") << "jsmith"
                                                     << "pw" << true << false << "Invalid User Name or Password";
    }
    void offlineSignIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, otherRepRecorded);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        LoginRig rig;
        QVERIFY(rig.load());
        // Without this, the first sign-in would leave nothing behind for the offline one to
        // compare with.
        rig.login->onRememberPassword(true);
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        if (otherRepRecorded) {
            // Changes the row alone and leaves the credential item, so that the two disagree about
            // who used the device last.
            rig.currentRep()->setValue(QStringLiteral("username"), enc(QStringLiteral("mtremblay")));
            QVERIFY(rig.context().save());
        }

        rig.fresh();
        // Set before the load, so the load is offline too. No client data file was put there, and
        // a missing file raises no alert, so the alerts below come from the sign-in.
        rig.net->status = 0;
        QVERIFY(rig.load());
        QVERIFY(rig.login->rememberOn());
        QCOMPARE(rig.signIn(user, password), signedIn);
        QVERIFY(rig.net->posts.isEmpty());
        QVERIFY(!rig.login->activityRunning());
        QCOMPARE(rig.login->isLoggedIn(), signedIn);
        if (signedIn) {
            QVERIFY(rig.presenter.alerts().isEmpty());
            // Six tabs mean the sign-in tab was removed, as after an online sign-in; a refusal
            // leaves all seven.
            QCOMPARE(rig.tabs->rowCount(), 6);
        } else {
            QCOMPARE(rig.alertTitles(), QStringList{"Invalid Login"});
            QCOMPARE(rig.presenter.alerts().first().message, message);
            QCOMPARE(rig.tabs->rowCount(), 7);
        }
    }

    // The store was damaged since the last online sign-in: it is kept aside, and the offline
    // sign-in says that the device's data could not be read, not that the password is wrong.
    void offlineSignInOnADamagedStore()
    {
        // Declared outside both blocks, so that the folder outlives the first rig and the second
        // one finds its files.
        QTemporaryDir documents;
        {
            // The block ends the first rig, and with it the use of the store, before the file is
            // written to.
            LoginRig rig(documents.path());
            QVERIFY(rig.load());
            rig.login->onRememberPassword(true);
            QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        }
        {
            QFile store(documents.filePath(QStringLiteral("Pillbay_iOS.sqlite")));
            // ReadWrite does not truncate, so only the first 32 bytes change. An SQLite file
            // begins with a 16-byte signature; once it is overwritten, the file no longer opens as
            // a database.
            QVERIFY(store.open(QIODevice::ReadWrite));
            store.write(QByteArray(32, 'x'));
        }
        // Has to come before the rig that causes the warning. It also makes the warning a
        // condition: the test fails if the message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the store cannot be opened and is left as it is"));
        LoginRig rig(documents.path());
        rig.net->status = 0;
        QVERIFY(rig.load());
        QVERIFY(!rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        QVERIFY(!rig.login->isLoggedIn());
        // Checks for the presence of one title and the absence of the other, and leaves open which
        // further alerts there are.
        QVERIFY(rig.alertTitles().contains(QStringLiteral("Data on this device damaged")));
        QVERIFY(!rig.alertTitles().contains(QStringLiteral("Invalid Login")));
        // The damaged file is still in the folder under a new name, with a suffix after
        // ".damaged-".
        QVERIFY(!QDir(documents.path()).entryList({QStringLiteral("Pillbay_iOS.sqlite.damaged-*")}).isEmpty());
    }

    // Name and password are typed, but the device has nothing to check them against, so the
    // message asks for an earlier sign-in and does not call the password wrong.
    void offlineWithoutEarlierSignIn()
    {
        LoginRig rig;
        rig.net->status = 0;
        QVERIFY(rig.load());
        QVERIFY(!rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        QCOMPARE(rig.presenter.alerts().first().message,
                 QStringLiteral("Offline Login requires previous User Credentials"));
    }

    // The welcome text comes from the client configuration, in English or French. Unlike the
    // new-user alert, it does not fall back to French for other languages: German gets no alert at
    // all. The names "C", "POSIX" and the empty one count as English.
    void welcomeAlert_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("message");
        QTest::newRow("configured, English") << "demo"
                                             << "en-CA" << true << QStringList{"Welcome!"} << "Hello";
        QTest::newRow("configured, French") << "demo"
                                            << "fr-CA" << true << QStringList{"Bienvenue!"} << "Bonjour";
        QTest::newRow("configured, German") << "demo"
                                            << "de-DE" << true << QStringList{} << QString();
        QTest::newRow("configured, C locale") << "demo"
                                              << "C" << true << QStringList{"Welcome!"} << "Hello";
        QTest::newRow("configured, POSIX locale") << "demo"
                                                  << "POSIX" << true << QStringList{"Welcome!"} << "Hello";
        QTest::newRow("configured, C.UTF-8 locale") << "demo"
                                                    << "C.UTF-8" << true << QStringList{"Welcome!"} << "Hello";
        QTest::newRow("configured, fr_CA") << "demo"
                                           << "fr_CA" << true << QStringList{"Bienvenue!"} << "Bonjour";
        QTest::newRow("configured, no language named") << "demo"
                                                       << "" << true << QStringList{"Welcome!"} << "Hello";
        // "bexton" is welcomed even with no configuration on the device, with an empty message;
        // "demo" is not.
        QTest::newRow("bexton before any configuration") << "bexton"
                                                         << "en-CA" << false << QStringList{"Welcome!"} << "";
        QTest::newRow("demo before any configuration") << "demo"
                                                       << "en-CA" << false << QStringList{} << QString();
    }
    void welcomeAlert()
    {
        QFETCH(QString, client);
        QFETCH(QString, language);
        QFETCH(bool, configured);
        QFETCH(QStringList, titles);
        QFETCH(QString, message);
        LoginRig rig;
        rig.fresh(client);
        if (configured) {
            // Both texts are in the same answer, so the language alone decides which one is shown.
            rig.net->replies.insert(
                QStringLiteral("Services/GetClientById"),
                FakeTransport::text(R"({"login_msg_display":"1","login_msg_en":"Hello","login_msg_fr":"Bonjour"})"));
            QVERIFY(rig.load());
            rig.fresh(client); // the screen takes the messages the earlier load left
        }
        // Comes after the last fresh(), which would set the language back to "en-CA".
        rig.login->setPreferredLanguages(PreferredLanguages::fromSystemNames({language}));
        QVERIFY(rig.load());
        QVERIFY(rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        // The whole list is compared, so a stray alert from the loads or from the sign-in fails
        // the test as well.
        QCOMPARE(rig.alertTitles(), titles);
        if (!titles.isEmpty())
            QCOMPARE(rig.presenter.alerts().first().message, message);
    }

    // The service accepts the sign-in, but the device cannot store it. The sign-in must then end
    // as failed and leave the screen ready for another try.
    void storeFailureEndsTheSignIn()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        QVERIFY(touch(notAFolder));
        // A folder cannot be made below a plain file, so the documents folder of this device
        // cannot exist and nothing can be saved in it.
        LoginRig rig(notAFolder + QStringLiteral("/Documents"));
        QVERIFY(rig.load());
        QVERIFY(!rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        QCOMPARE(rig.alertTitles(), QStringList{"Error!"});
        QCOMPARE(rig.presenter.alerts().first().message,
                 QStringLiteral("Your sign-in could not be stored on this device, please try again"));
        QVERIFY(!rig.login->activityRunning());
        QVERIFY(!rig.login->isLoggedIn());
        // The screen can be used again.
        QVERIFY(!rig.signIn(QStringLiteral("jsmith"), QStringLiteral("pw")));
        // The second alert shows that the second press was really handled and not ignored as a
        // sign-in still under way.
        QCOMPARE(rig.presenter.alerts().size(), 2);
    }

    void keyboardAndRotation()
    {
        LoginRig rig;
        rig.app->setInterfaceOrientation(Qt::PortraitOrientation);
        QVERIFY(rig.load());
        // The test expects the landscape picture right after the load, with the app in portrait;
        // the portrait one comes with the rotation below.
        QCOMPARE(rig.login->backgroundImage(), QStringLiteral("Default-Landscape_qa.png"));
        rig.login->setInterfaceOrientation(Qt::LandscapeOrientation);
        // The argument is the orientation being left, so the new one has to be set before the
        // call.
        rig.login->didRotateFromInterfaceOrientation(Qt::PortraitOrientation);
        rig.login->setInterfaceOrientation(Qt::PortraitOrientation);
        rig.login->didRotateFromInterfaceOrientation(Qt::LandscapeOrientation);
        QCOMPARE(rig.login->backgroundImage(), QStringLiteral("Default-Portrait_qa.png"));
        // An open keyboard moves the sign-in view by -100 and leaves the logo's constant at 0.
        rig.login->keyboardSizeChanged(0, 351);
        QCOMPARE(rig.login->loginViewVerticalConstant(), -100);
        QCOMPARE(rig.login->logotypeVerticalTrailingConstant(), 0);
        // Editing clears the placeholder; leaving the field with nothing typed brings it back.
        rig.login->textFieldDidBeginEditing(LoginViewTag::UserNameField);
        QCOMPARE(rig.login->userPlaceholder(), QString());
        rig.login->textFieldDidEndEditing(LoginViewTag::UserNameField);
        QCOMPARE(rig.login->userPlaceholder(), QStringLiteral("user name"));
    }

    // These actions work on a screen that has not been loaded. The two links are recorded in the
    // order of the calls, while the forgotten password is a segue and so adds no URL.
    void privacyLinks()
    {
        LoginRig rig;
        rig.login->goPrivacyUrl();
        rig.login->goPolitiqueUrl();
        rig.login->forgotPassword();
        QCOMPARE(rig.presenter.urls(), QList<QUrl>({QUrl("https://maker.example.test/en/privacy-policy/"),
                                                    QUrl("https://maker.example.test/fr/privacy-policy/")}));
        QCOMPARE(rig.presenter.segues().first().identifier, LoginViewController::kRecoverySegue);
    }
};

// Starts a QCoreApplication, so the tests need no display. The class with Q_OBJECT is defined in a
// .cpp file, so its moc output is included after it.
QTEST_GUILESS_MAIN(tst_loginviewcontroller)
#include "tst_loginviewcontroller.moc"
