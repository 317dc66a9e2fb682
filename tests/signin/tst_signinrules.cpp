/*
 * Pins down the rules behind the sign-in screen by calling them directly, without a window or a
 * network. Most tests come in pairs: a _data slot fills a table of inputs and expected values, and
 * the slot of the same name runs once per row. The rules cover the table of clients, the
 * placeholders and layout of the screen, the choice of credentials, the reading of the service's
 * answer and cookies, and the alerts. Tests that need an AppState build their own, so no row sees
 * what another has set.
 */
#include "SessionFixture.h"

#include "app/AppState.h"
#include "signin/ClientTable.h"
#include "signin/LoginScreenRules.h"
#include "signin/LoginViewTag.h"
#include "signin/SignInRules.h"

#include <QtTest>

using namespace SignInRules;
// Registers the enum so that it can be a column of the answer table. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(SignInRules::AnswerVerdict)

class tst_signinrules : public QObject
{
    Q_OBJECT
private slots:
    // The fixture's settings come first, since the client keys compared below are read through
    // Secrets.
    void initTestCase() { useSessionFixtureSettings(); }

    // One row per client. The build column is what apply() is given; the others are what it has to
    // leave in the state.
    void clientTable_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("multi");
        QTest::addColumn<bool>("disbursement");
        // Shows two things at once: the build is matched whatever its case, and the client's name
        // need not equal its code, as DEMO becomes Brenmoor.
        QTest::newRow("DEMO in capitals") << "DEMO"
                                          << "Brenmoor"
                                          << "abcdeijklm"
                                          << "YES" << false;
        QTest::newRow("veloran") << "veloran"
                                 << "veloran"
                                 << "abcdeijklm"
                                 << "NO" << false;
        // One of the rows with the other set of letters: it has f, g and h but no j, where the
        // first two rows have j and none of those three.
        QTest::newRow("pelmora") << "pelmora"
                                 << "pelmora"
                                 << "abcdefghiklm"
                                 << "YES" << false;
        QTest::newRow("quill") << "quill"
                               << "quill"
                               << "abcdeijklm"
                               << "YES" << false;
        QTest::newRow("tamsor") << "tamsor"
                                << "tamsor"
                                << "abcdeijklm"
                                << "NO" << false;
        // One of the three rows, with corvitane and derevin, that switch the mode to DISBURSEMENT.
        // The capital in the build again has to make no difference, and the name comes out in
        // lower case.
        QTest::newRow("rulvex") << "Rulvex"
                                << "rulvex"
                                << "abcdeijklm"
                                << "YES" << true;
        QTest::newRow("bexton") << "bexton"
                                << "bexton"
                                << "abcdeijklm"
                                << "NO" << false;
        QTest::newRow("ridadazorizevora") << "ridadazorizevora"
                                          << "ridadazorizevora"
                                          << "abcdeijklm"
                                          << "NO" << false;
        QTest::newRow("zem") << "zem"
                             << "zem"
                             << "abcdeijklm"
                             << "NO" << false;
        QTest::newRow("corvitane") << "corvitane"
                                   << "corvitane"
                                   << "abcdeijklm"
                                   << "YES" << true;
        QTest::newRow("plimer") << "plimer"
                                << "plimer"
                                << "abcdeijklm"
                                << "NO" << false;
        QTest::newRow("wextor") << "wextor"
                                << "wextor"
                                << "abcdefghiklm"
                                << "YES" << false;
        QTest::newRow("fyrdale") << "fyrdale"
                                 << "fyrdale"
                                 << "abcdefghiklm"
                                 << "YES" << false;
        QTest::newRow("nolabrix") << "nolabrix"
                                  << "nolabrix"
                                  << "abcdefghiklm"
                                  << "NO" << false;
        QTest::newRow("ublor") << "ublor"
                               << "ublor"
                               << "abcdefghiklm"
                               << "NO" << false;
        QTest::newRow("derevin") << "derevin"
                                 << "derevin"
                                 << "abcdeijklm"
                                 << "YES" << true;
        QTest::newRow("mekhal") << "mekhal"
                                << "mekhal"
                                << "abcdeijklm"
                                << "NO" << false;
    }
    // Applies one client to a state that already holds values, so that both what is overwritten
    // and what is left alone can be seen.
    void clientTable()
    {
        QFETCH(QString, build);
        QFETCH(QString, name);
        QFETCH(QString, letters);
        QFETCH(QString, multi);
        QFETCH(bool, disbursement);
        AppState state;
        // Neither starting value is what a disbursement row ends with. DRAFT has to survive in the
        // other rows, and YES has to become NO in every row.
        state.setGlobalMode(QStringLiteral("DRAFT"));
        state.setGlobalLocationTrack(QStringLiteral("YES"));
        QVERIFY(ClientTable::apply(build, state));
        QCOMPARE(state.globalClientName(), name);
        QCOMPARE(state.globalClientHomePage(), letters);
        QCOMPARE(state.globalClientOptionDspMultCarrier(), multi);
        // These options have no column because the same value is expected for every client.
        QCOMPARE(state.globalClientOptionMaskShipIns(), QStringLiteral("NO"));
        QCOMPARE(state.globalClientOptionAllocationByHcp(), QStringLiteral("NO"));
        QCOMPARE(state.globalLocationTrack(), QStringLiteral("NO"));
        // The mode is written for disbursement clients alone: rulvex turns DRAFT into
        // DISBURSEMENT, while quill leaves DRAFT in place.
        QCOMPARE(state.globalMode(), disbursement ? QStringLiteral("DISBURSEMENT") : QStringLiteral("DRAFT"));
        // The key comes from the secrets file, by the row's code.
        QCOMPARE(state.globalClientId(), Secrets::instance().clientKeys.value(build.toLower()));
    }

    // The two counts work together: 17 distinct codes in a list of 17 leave no room for a
    // duplicate. A new client changes both numbers and needs a row in the table above.
    void clientTableHasEveryRowOnce()
    {
        QSet<QString> codes;
        for (const ClientRow &row : ClientTable::rows())
            codes.insert(row.code);
        QCOMPARE(codes.size(), 17);
        QCOMPARE(ClientTable::rows().size(), 17);
    }

    // Checks the keys against a literal, where the table test compares them with the secrets
    // themselves. A client without a key is still applied: apply() returns true and the key stays
    // null.
    void clientKeyFromSecrets()
    {
        AppState state;
        QVERIFY(ClientTable::apply(QStringLiteral("demo"), state));
        QCOMPARE(state.globalClientId(), QStringLiteral("fixture-key-demo"));
        AppState other;
        QVERIFY(ClientTable::apply(QStringLiteral("zem"), other));
        QVERIFY(other.globalClientId().isNull()); // the fixture file has no key for it
    }

    // For an unknown code apply() returns false and leaves the state as it was. The checks ask for
    // null, which is stricter than empty: a field set to an empty text would fail.
    void unknownClientSetsNothing()
    {
        AppState state;
        QVERIFY(!ClientTable::apply(QStringLiteral("nobody"), state));
        QVERIFY(state.globalClientId().isNull());
        QVERIFY(state.globalClientName().isNull());
        QVERIFY(state.globalClientHomePage().isNull());
        QVERIFY(state.globalClientOptionMaskShipIns().isNull());
    }

    // What the fields show when the screen opens, depending on what was remembered and on the two
    // options.
    void placeholdersAtLoad_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QString>("rememberUsername");
        QTest::addColumn<QString>("dontRememberPwd");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("switchOn");
        // fieldsAtLoad() is not given the password, so the length of this mask says nothing about
        // it.
        const QString mask = QStringLiteral("*************");
        QTest::newRow("nothing remembered") << false << "YES"
                                            << "YES"
                                            << "user name"
                                            << "password" << false;
        // Unset options act like NO: the name is remembered but masked, and the password counts as
        // kept.
        QTest::newRow("remembered, options unset") << true << QString() << QString() << mask << mask << true;
        // The name is shown in clear for YES alone; NO masks it, though the user is still
        // remembered.
        QTest::newRow("remembered, username NO") << true << "NO"
                                                 << "NO" << mask << mask << true;
        QTest::newRow("remembered, username YES") << true << "YES"
                                                  << "NO"
                                                  << "jsmith" << mask << true;
        // The two options are independent: the name is masked, while the password falls back to
        // its prompt because it was not kept.
        QTest::newRow("remembered, no password kept") << true << "NO"
                                                      << "YES" << mask << "password" << true;
        QTest::newRow("remembered, both") << true << "YES"
                                          << "YES"
                                          << "jsmith"
                                          << "password" << true;
    }
    void placeholdersAtLoad()
    {
        QFETCH(bool, remembered);
        QFETCH(QString, rememberUsername);
        QFETCH(QString, dontRememberPwd);
        // A row with nothing remembered passes a null name, as there is no user to pass.
        const LoginFields f = LoginScreenRules::fieldsAtLoad(
            remembered, remembered ? QStringLiteral("jsmith") : QString(), rememberUsername, dontRememberPwd);
        // QTEST compares with the column named in its second argument, so these names have to
        // match those in the _data slot.
        QTEST(f.userPlaceholder, "user");
        QTEST(f.passwordPlaceholder, "password");
        QTEST(f.rememberOn, "switchOn");
    }

    // What the fields show after the remember switch is moved. This rule does not receive the
    // option about keeping the password.
    void rememberRule_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QString>("rememberUsername");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("rememberOn");
        const QString mask = QStringLiteral("*************");
        // Differs from the rule at load: with the name in clear, the password field shows its
        // prompt, not the mask.
        QTest::newRow("on, remembered, username YES") << true << true << "YES"
                                                      << "jsmith"
                                                      << "password" << true;
        QTest::newRow("on, remembered, username NO") << true << true << "NO" << mask << mask << true;
        // With nobody remembered the switch stays on and the prompts stay as they are.
        QTest::newRow("on, nothing remembered") << true << false << "YES"
                                                << "user name"
                                                << "password" << true;
        // Switching off hides the remembered name at once, even where the option would show it.
        QTest::newRow("off, remembered") << false << true << "YES"
                                         << "user name"
                                         << "password" << false;
        QTest::newRow("off, nothing remembered") << false << false << "NO"
                                                 << "user name"
                                                 << "password" << false;
    }
    void rememberRule()
    {
        QFETCH(bool, switchOn);
        QFETCH(bool, remembered);
        QFETCH(QString, rememberUsername);
        const LoginFields f =
            LoginScreenRules::fieldsOnRemember(switchOn, remembered, QStringLiteral("jsmith"), rememberUsername);
        QTEST(f.userPlaceholder, "user");
        QTEST(f.passwordPlaceholder, "password");
        QTEST(f.rememberOn, "rememberOn");
    }

    // The text a field gets back when editing ends. The flag matters for the password field, where
    // it selects the mask in place of the prompt; a tag of neither field gives null.
    void placeholderAfterEditing()
    {
        QCOMPARE(LoginScreenRules::placeholderAfterEditing(LoginViewTag::UserNameField, false),
                 QStringLiteral("user name"));
        QCOMPARE(LoginScreenRules::placeholderAfterEditing(LoginViewTag::PasswordField, false),
                 QStringLiteral("password"));
        QCOMPARE(LoginScreenRules::placeholderAfterEditing(LoginViewTag::PasswordField, true),
                 QStringLiteral("*************"));
        // 13: a tag of neither field.
        QVERIFY(LoginScreenRules::placeholderAfterEditing(13, false).isNull());
    }

    // The limit is strict: a height of 351 moves the login view by -100 and sets the trailing to
    // 0, while 350 leaves the view at 0 and the trailing at 80.
    void keyboardRule_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("trailing");
        QTest::newRow("351 is tall") << 351.0 << -100 << 0;
        QTest::newRow("350 is not") << 350.0 << 0 << 80;
        // A negative height takes the same branch as a low keyboard, so hiding it restores the
        // resting layout.
        QTest::newRow("hidden") << -400.0 << 0 << 80;
    }
    void keyboardRule()
    {
        QFETCH(double, height);
        const auto layout = LoginScreenRules::keyboardLayout(height);
        QTEST(layout.loginViewVertical, "vertical");
        QTEST(layout.logotypeVerticalTrailing, "trailing");
    }

    // The two rules answer differently for the same orientation: at load a portrait screen gets
    // the landscape picture, and after a rotation it gets the portrait one. Code that swaps or
    // merges them fails here.
    void backgrounds_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("atLoad");
        QTest::addColumn<QString>("afterRotation");
        QTest::newRow("portrait www") << int(Qt::PortraitOrientation) << "www"
                                      << "Default-Landscape.png"
                                      << "Default-Portrait.png";
        QTest::newRow("landscape www") << int(Qt::LandscapeOrientation) << "www"
                                       << "Default-Portrait.png"
                                       << "Default-Landscape.png";
        // An inverted portrait counts as portrait, and the environment is matched whatever its
        // case: QA adds the same _qa suffix as qa.
        QTest::newRow("upside down QA") << int(Qt::InvertedPortraitOrientation) << "QA"
                                        << "Default-Landscape_qa.png"
                                        << "Default-Portrait_qa.png";
        // Neither portrait nor landscape: loading settles on the portrait picture, while a
        // rotation names no picture.
        QTest::newRow("unknown qa") << int(Qt::PrimaryOrientation) << "qa"
                                    << "Default-Portrait_qa.png" << QString();
    }
    void backgrounds()
    {
        QFETCH(int, orientation);
        QFETCH(QString, environment);
        // The table carries the orientation as an int, which is turned back into the enum here.
        const auto o = Qt::ScreenOrientation(orientation);
        QTEST(LoginScreenRules::backgroundAtLoad(o, environment), "atLoad");
        QTEST(LoginScreenRules::backgroundAfterRotation(o, environment), "afterRotation");
    }

    // The order of choice is: a complete typed pair, then the remembered user if the switch is on,
    // then nothing. The stored password goes with the remembered user unless the option says YES,
    // in which case the typed one is used.
    void credentialChoice_data()
    {
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("rememberOn");
        QTest::addColumn<bool>("hasRemembered");
        QTest::addColumn<QString>("dontRememberPwd");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The typed pair wins even with the switch on and a user remembered.
        QTest::newRow("both typed win") << "typed"
                                        << "pw" << true << true << "NO"
                                        << "typed"
                                        << "pw";
        QTest::newRow("remembered user and password") << ""
                                                      << "" << true << true << "NO"
                                                      << "kept"
                                                      << "keptpw";
        // A name without a password is not a complete pair, so the remembered user replaces it;
        // the typed name is not combined with the stored password.
        QTest::newRow("typed user ignored") << "typed"
                                            << "" << true << true << "NO"
                                            << "kept"
                                            << "keptpw";
        // The reverse case: the name comes from memory and the password from the field, because
        // the password was not kept.
        QTest::newRow("password not kept: typed one") << ""
                                                      << "pw" << true << true << "YES"
                                                      << "kept"
                                                      << "pw";
        // The stored password is still among the inputs here, yet it must not be used: the result
        // is a name with an empty password.
        QTest::newRow("password not kept, none typed") << ""
                                                       << "" << true << true << "YES"
                                                       << "kept"
                                                       << "";
        // With the switch off an incomplete pair gives nothing at all; even the typed name is
        // dropped.
        QTest::newRow("switch off") << "typed"
                                    << "" << false << true << "NO"
                                    << ""
                                    << "";
        // The typed password is not passed on without a name. The result is an empty pair.
        QTest::newRow("nothing remembered") << ""
                                            << "pw" << true << false << "NO"
                                            << ""
                                            << "";
    }
    void credentialChoice()
    {
        QFETCH(QString, typedUser);
        QFETCH(QString, typedPassword);
        QFETCH(bool, rememberOn);
        QFETCH(bool, hasRemembered);
        QFETCH(QString, dontRememberPwd);
        CredentialInputs in;
        in.typedUserName = typedUser;
        in.typedPassword = typedPassword;
        in.rememberOn = rememberOn;
        // Without a remembered user the name keeps its default, while the stored password is set
        // in every row. The rows thus show that the name decides whether memory is used.
        if (hasRemembered)
            in.rememberedUserName = QStringLiteral("kept");
        in.rememberedPassword = QStringLiteral("keptpw");
        in.dontRememberPwd = dontRememberPwd;
        const User u = chooseCredentials(in);
        QTEST(u.userName, "user");
        QTEST(u.password, "password");
    }

    // Sorts an answer into three verdicts. A transport error or a status of 500 is a connection
    // error whatever else is present; after that, success needs an accepted body, a client key and
    // a session cookie together.
    void answerRule_data()
    {
        QTest::addColumn<bool>("transportError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("clientKey");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<AnswerVerdict>("verdict");
        // A complete cookie, used wherever the row is about something else.
        const QString c = QStringLiteral("ASP.NET_SessionId=a; Culture=en-CA; .ASPXAUTH=b");
        QTest::newRow("ok") << false << 200 << QByteArray("ok") << true << c << AnswerVerdict::Success;
        QTest::newRow("OK in capitals") << false << 200 << QByteArray("OK") << true << c << AnswerVerdict::Success;
        // Quotation marks, a closing full stop and the case of the letters do not matter: "Ok."
        // counts as ok.
        QTest::newRow("quoted Ok.") << false << 200 << QByteArray("\"Ok.\"") << true << c << AnswerVerdict::Success;
        // The body has to be ok as a whole. The words token and Broken contain those two letters
        // in a row, as does Booking in the page below, and a mere search for them would let the
        // user in.
        QTest::newRow("token") << false << 200 << QByteArray("token") << true << c << AnswerVerdict::UserNotFound;
        QTest::newRow("Broken") << false << 200 << QByteArray("Broken") << true << c << AnswerVerdict::UserNotFound;
        QTest::newRow("Success") << false << 200 << QByteArray("Success") << true << c << AnswerVerdict::UserNotFound;
        QTest::newRow("sign-in page") << false << 200
                                      << QByteArray("<html><title>Sign in</title><a href='/Book'>Booking</a></html>")
                                      << true << c << AnswerVerdict::UserNotFound;
        // The bytes ff and fe cannot occur in UTF-8, so the body is refused although it begins
        // with ok.
        QTest::newRow("not UTF-8") << false << 200 << QByteArray("ok \xff\xfe") << true << c
                                   << AnswerVerdict::UserNotFound;
        // A good body is not enough: without a cookie there is no session to go on with. The next
        // row asks the same of the client key.
        QTest::newRow("no cookie") << false << 200 << QByteArray("ok") << true << QString()
                                   << AnswerVerdict::UserNotFound;
        QTest::newRow("no client key") << false << 200 << QByteArray("ok") << false << c << AnswerVerdict::UserNotFound;
        // The body says ok, but the status is judged first.
        QTest::newRow("status 500") << false << 500 << QByteArray("ok") << true << c << AnswerVerdict::ConnectionError;
        // No answer came at all, hence status 0 and an empty body; the verdict is the same as for
        // a failing status.
        QTest::newRow("transport") << true << 0 << QByteArray() << true << c << AnswerVerdict::ConnectionError;
    }
    void answerRule()
    {
        QFETCH(bool, transportError);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, clientKey);
        QFETCH(QString, cookie);
        QTEST(classifyAnswer(transportError, status, body, clientKey, cookie), "verdict");
    }

    // Builds one cookie text from the values of the service's cookie headers. The session id comes
    // first, then a fixed Culture field, then the authentication field.
    void cookieBuilder_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<QString>("cookie");
        // The two blanks before .ASPXAUTH are part of the expected text: one follows the Culture
        // field, the other comes with the authentication part. Path and HttpOnly are dropped.
        QTest::newRow("service's two fields")
            << QList<QByteArray>{"ASP.NET_SessionId=abc; path=/; HttpOnly", ".ASPXAUTH=XYZ; path=/; HttpOnly"}
            << "ASP.NET_SessionId=abc; Culture=en-CA;  .ASPXAUTH=XYZ";
        // The same two cookies joined by a comma in one value have to give the same result as two
        // separate values.
        QTest::newRow("one joined text")
            << QList<QByteArray>{"ASP.NET_SessionId=abc; path=/; HttpOnly, .ASPXAUTH=XYZ; path=/; HttpOnly"}
            << "ASP.NET_SessionId=abc; Culture=en-CA;  .ASPXAUTH=XYZ";
        // The order of the output does not follow the input. The path that stood between the two
        // cookies stays attached to the session id, with its leading blank and its comma.
        QTest::newRow("auth first") << QList<QByteArray>{".ASPXAUTH=XYZ; path=/", "ASP.NET_SessionId=abc; path=/"}
                                    << " path=/, ASP.NET_SessionId=abc; Culture=en-CA; .ASPXAUTH=XYZ";
        // Names are found in any case and copied as they were written. Here the leftover path
        // precedes the authentication field, since that cookie came second.
        QTest::newRow("names in any case")
            << QList<QByteArray>{"asp.net_sessionid=abc; path=/", ".aspxauth=XYZ; path=/"}
            << "asp.net_sessionid=abc; Culture=en-CA;  path=/, .aspxauth=XYZ";
        // Without an authentication cookie the text ends after the Culture field, with its
        // semicolon and blank.
        QTest::newRow("session only") << QList<QByteArray>{"ASP.NET_SessionId=abc; path=/"}
                                      << "ASP.NET_SessionId=abc; Culture=en-CA; ";
        // The session id is required: an authentication cookie alone gives null, as does an empty
        // list.
        QTest::newRow("no session id") << QList<QByteArray>{".ASPXAUTH=XYZ; path=/"} << QString();
        QTest::newRow("nothing") << QList<QByteArray>{} << QString();
    }
    void cookieBuilder()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(QString, cookie);
        const QString built = buildSessionCookie(values);
        QCOMPARE(built, cookie);
        // QString compares null and empty as equal, so this second check is what tells "no cookie"
        // from an empty one.
        QCOMPARE(built.isNull(), cookie.isNull());
    }

    // Blanks around the name are ignored, but those inside it count: " jsmith " is jsmith, "j
    // smith" is someone else.
    void sameUserIgnoresCaseAndBlanks()
    {
        QVERIFY(sameUser(QStringLiteral("JSmith"), QStringLiteral("jsmith")));
        QVERIFY(sameUser(QStringLiteral(" jsmith "), QStringLiteral("jsmith")));
        QVERIFY(!sameUser(QStringLiteral("jsmith"), QStringLiteral("mtremblay")));
        QVERIFY(!sameUser(QStringLiteral("jsmith"), QStringLiteral("j smith")));
    }

    // The first preferred language decides, and its region is cut off: en-CA followed by fr-CA
    // gives en. An empty list gives an empty text.
    void languages_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("language");
        QTest::newRow("en-CA") << QStringList{"en-CA", "fr-CA"} << "en";
        QTest::newRow("fr-CA") << QStringList{"fr-CA"} << "fr";
        QTest::newRow("de") << QStringList{"de-DE"} << "de";
        QTest::newRow("none") << QStringList{} << "";
    }
    void languages()
    {
        QFETCH(QStringList, preferred);
        QTEST(languageOf(preferred), "language");
    }

    // English is the special case here; German gets the French title and message, so French serves
    // as the fallback.
    void newUserAlertLanguages()
    {
        QCOMPARE(newUserAlert(QStringLiteral("en")).title, QStringLiteral("New User Detected!"));
        QCOMPARE(newUserAlert(QStringLiteral("fr")).title, QStringLiteral("Nouveau détecté par l'utilisateur!"));
        QCOMPARE(newUserAlert(QStringLiteral("de")).title, QStringLiteral("Nouveau détecté par l'utilisateur!"));
        QVERIFY(newUserAlert(QStringLiteral("de")).message.startsWith(QStringLiteral("Vous essayez")));
    }

    // The alert appears when the language is English or French and the display setting is 1. The
    // client bexton does not need that setting.
    void welcomeAlert_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("client");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("en, display 1") << "en"
                                       << "1"
                                       << "demo" << true << "Welcome!"
                                       << "hello";
        QTest::newRow("fr, display 1") << "fr"
                                       << "1"
                                       << "demo" << true << "Bienvenue!"
                                       << "bonjour";
        // Unlike the new user alert, this one has no fallback: another language shows nothing.
        QTest::newRow("de, display 1") << "de"
                                       << "1"
                                       << "demo" << false << ""
                                       << "";
        QTest::newRow("en, display 0") << "en"
                                       << "0"
                                       << "demo" << false << ""
                                       << "";
        // The display setting is unset, and the alert is shown for the client's name alone,
        // whatever its case.
        QTest::newRow("bexton without display") << "en" << QString() << "Bexton" << true << "Welcome!"
                                                << "hello";
    }
    void welcomeAlert()
    {
        QFETCH(QString, language);
        QFETCH(QString, display);
        QFETCH(QString, client);
        QFETCH(bool, shown);
        // The namespace has to be spelled out, because this slot has the same name and would hide
        // the function.
        const auto alert =
            SignInRules::welcomeAlert(language, display, client, QStringLiteral("hello"), QStringLiteral("bonjour"));
        // The optional is compared first, and its contents are read only if it holds an alert; in
        // rows without one the title and message columns are not used.
        QCOMPARE(alert.has_value(), shown);
        if (alert) {
            QTEST(alert->title, "title");
            QTEST(alert->message, "message");
        }
    }

    void welcomeAlertBeforeAnyConfiguration()
    {
        // First sign-in after launch: the screen's copies are unset; only bexton sees an empty welcome.
        const auto alert =
            SignInRules::welcomeAlert(QStringLiteral("en"), QString(), QStringLiteral("bexton"), QString(), QString());
        // The optional has to hold a value before the next line may look into it. The same unset
        // inputs with another client's name give no alert.
        QVERIFY(alert);
        QVERIFY(alert->message.isEmpty());
        QVERIFY(!SignInRules::welcomeAlert(QStringLiteral("en"), QString(), QStringLiteral("Brenmoor"), QString(),
                                           QString()));
    }
};

// The rules need no window, so this main creates a core application without a GUI.
QTEST_GUILESS_MAIN(tst_signinrules)
#include "tst_signinrules.moc"
