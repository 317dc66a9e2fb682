/*
 * Runs the complete sign-in against a real server thread and checks both ends: what the service
 * received and what the device has stored. One service is shared by all tests, while each test
 * gets its own device from device(). The usual order is load() for the configuration and then
 * signIn(), and fresh() starts a new sign-in screen on the same device, so that data left by the
 * earlier sign-in takes part. Switching the monitor to unreachable before load() selects the
 * offline path.
 */
#include "LoginRig.h"

#include "app/config/BuildSettings.h"
#include "app/datafile/EncryptedDataFile.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "refservice/DemoData.h"
#include "refservice/Server.h"
#include "signin/ClientDataFileReader.h"
#include "tests/support/DevService.h"

#include <QDir>
#include <QtTest>

// The sign-in against the reference service over HTTPS, with the development CA trusted.
class tst_session_e2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<refservice::ServerThread> m_service;

    // Usable once initTestCase() has started the service. If that fails, Qt Test runs no test
    // function, so the null pointer isn't reached.
    refservice::Server *server() { return m_service->server(); }

    // The store's files (the store, its journal and its index) that hold any of the texts, as
    // "file: text".
    static QStringList storeFilesHolding(const QString &documents, const QStringList &texts)
    {
        QStringList found;
        const QDir dir(documents);
        // The wildcard also takes in the files SQLite keeps beside the store, whose names add a
        // suffix to that of the store.
        const QStringList files = dir.entryList({QStringLiteral("Pillbay_iOS.sqlite*")}, QDir::Files);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            // A file that can't be opened adds nothing to the result, so an empty list means that
            // no readable file held the texts.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QString &text : texts) {
                // SQLite can keep text as UTF-8 or UTF-16, so both forms are searched for. This
                // takes the string's own 16-bit units as bytes, two for each unit, in the byte
                // order of the machine.
                const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
                if (bytes.contains(text.toUtf8()) || bytes.contains(utf16))
                    found << name + QStringLiteral(": ") + text;
            }
        }
        return found;
    }

    std::unique_ptr<LoginRig> device()
    {
        auto rig = std::make_unique<LoginRig>(QString(), true);
        // The device starts online, and tests of the offline path change that later.
        rig->monitor->setStatus(ReachabilityMonitor::ReachableViaWiFi);
        rig->fresh(QStringLiteral("demo"), QStringLiteral("qa"));
        return rig;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        useLoginFixture();
        // The set of secrets is changed as a local object, and setInstance() below puts it in
        // force for the code under test.
        Secrets s = Secrets::instance();
        // The service's demo client id is stored enciphered, under the client name that device()
        // uses for its sign-in screen.
        s.clientKeys.insert(
            QStringLiteral("demo"),
            KTRCrypter(s.storagePassPhrase, s.cipherIV).encipher(refservice::demoClientId()).value_or(QString()));
        Secrets::setInstance(s);

        m_service = testsupport::startDevService();
        // Without this check a service that failed to start would be dereferenced in the next
        // line.
        QVERIFY(m_service);
        // This needs the running server, so it comes after the start. From here on the
        // application's addresses lead to the local service.
        testsupport::pointBuildSettingsAt(*server());
    }

    // Qt Test calls this before each test and each data row. The service outlives them, so without
    // it the request counts would include those of earlier tests.
    void init() { server()->clearRequests(); }

    void firstSignInThenAnAuthenticatedCall()
    {
        auto rig = device();
        QVERIFY(rig->load());
        QCOMPARE(rig->login->globalBaseUrl(), server()->baseUrl());
        // Before any sign-in the service answers its sign-in page: no configuration, no alert.
        QVERIFY(rig->presenter.alerts().isEmpty());
        // The choice to remember is made before the sign-in, which is when it takes effect.
        rig->login->onRememberPassword(true);
        QVERIFY(rig->signIn(QStringLiteral("jsmith"), QStringLiteral("Sample1!")));

        const QString cookie = KeychainItemWrapper::sessionCookie();
        // The stored cookie is one string with several parts. It begins with the session id, has
        // the culture between separators, and holds the authentication part that a signed-in
        // request needs.
        QVERIFY(cookie.startsWith(QLatin1String("ASP.NET_SessionId=")));
        QVERIFY(cookie.contains(QLatin1String("; Culture=en-CA; ")));
        QVERIFY(cookie.contains(QLatin1String(".ASPXAUTH=")));
        QCOMPARE(rig->defaults->stringForKey(LoginViewController::kClientIdKey), enc(refservice::demoClientId()));
        QCOMPARE(rig->tabs->rowCount(), 6);

        // A new sign-in screen loads the configuration with that cookie.
        rig->fresh();
        QVERIFY(rig->load());
        // The first load also called this service, before there was a cookie, so the last request
        // is the one to look at.
        const auto calls = server()->requests(QStringLiteral("Services/GetClientById"));
        QCOMPARE(calls.last().headers.value("cookie"), cookie.toUtf8());
        // The body is compared byte for byte. The raw string ends just after the opening quote of
        // the value, then come the id and the closing quote with the brace, so added spaces or
        // fields would fail.
        QCOMPARE(calls.last().body, QByteArray(R"({"clientId":")") + refservice::demoClientId().toUtf8() + "\"}");
        QCOMPARE(rig->app->globalClientOptionRememberUsername(), QStringLiteral("YES"));
        QCOMPARE(rig->app->offlineModeAllowed(), QStringLiteral("YES"));
        QCOMPARE(rig->count(QStringLiteral("ClientInfo")), 1);
        // The request body of the sign-in is the service's form.
        const auto signIns = server()->requests(QStringLiteral("/Account/SignIn"));
        // Loading the new screen must not sign in again by itself, so the one request is that of
        // signIn(). It went out without a cookie, as there was no session yet.
        QCOMPARE(signIns.size(), 1);
        QVERIFY(!signIns.first().headers.contains("cookie"));
    }

    void wrongPasswordIsRefused()
    {
        auto rig = device();
        QVERIFY(rig->load());
        QVERIFY(!rig->signIn(QStringLiteral("jsmith"), QStringLiteral("wrong")));
        // The whole list is compared, so a second alert would fail too. The name exists and just
        // the password is wrong, yet the message is that the user was not found.
        QCOMPARE(rig->alertTitles(), QStringList{"Invalid Login"});
        QCOMPARE(rig->presenter.alerts().first().message, QStringLiteral("User not found"));
        // A refused sign-in must leave no current rep behind.
        QVERIFY(!rig->currentRep());
    }

    void secondRepSignsInOnTheSameDevice()
    {
        auto rig = device();
        QVERIFY(rig->load());
        rig->login->onRememberPassword(true);
        QVERIFY(rig->signIn(QStringLiteral("jsmith"), QStringLiteral("Sample1!")));
        // This row stands for the first rep's data. It's saved so that it is in the store, and not
        // just in memory, when the second rep signs in.
        rig->context().insertObject(QStringLiteral("HealthCareProfessional"));
        QVERIFY(rig->context().save());

        rig->fresh();
        QVERIFY(rig->load());
        QVERIFY(rig->signIn(QStringLiteral("mtremblay"), QStringLiteral("Sample2!")));
        // Other alerts may appear along with this one, so the list is searched and not compared.
        QVERIFY(rig->alertTitles().contains(QStringLiteral("New User Detected!")));
        QCOMPARE(rig->count(QStringLiteral("HealthCareProfessional")), 0);
        // The user name is stored enciphered, so the expected value goes through enc() as well.
        QCOMPARE(rig->currentRep()->value(QStringLiteral("username")).toString(), enc(QStringLiteral("mtremblay")));

        // The first rep can no longer sign in offline on this device.
        rig->fresh();
        // The monitor changes before load(), so the whole attempt is offline. The password is
        // right and was remembered earlier, but the second rep's sign-in has replaced what it
        // would be checked against.
        rig->monitor->setStatus(ReachabilityMonitor::NotReachable);
        QVERIFY(rig->load());
        QVERIFY(!rig->signIn(QStringLiteral("jsmith"), QStringLiteral("Sample1!")));
        QCOMPARE(rig->presenter.alerts().last().message, QStringLiteral("Invalid User Name or Password"));
    }

    void aNewRepsSignInLeavesNothingOfThePreviousRepInTheStoreFiles_data()
    {
        QTest::addColumn<bool>("checkpointed");
        // SQLite writes new rows to its journal first and moves them to the store file at a
        // checkpoint. The two rows put the old data in one place or the other before the wipe,
        // because clearing one of them doesn't clear the other.
        QTest::newRow("rows still in the journal") << false;
        QTest::newRow("rows already in the store file") << true;
    }

    void aNewRepsSignInLeavesNothingOfThePreviousRepInTheStoreFiles()
    {
        QFETCH(bool, checkpointed);
        auto rig = device();
        QVERIFY(rig->load());
        QVERIFY(rig->signIn(QStringLiteral("jsmith"), QStringLiteral("Sample1!")));

        // The first rep's HCPs, an order with its instructions, lines and signature: enough rows
        // to fill many pages, with names found nowhere else.
        const QString hcpName = QStringLiteral("Quillfeatherington");
        const QString instructions = QStringLiteral("Leave with Marguerite Vandersloot at reception");
        // The signature is 224 characters long, a readable beginning of 24 and then 200 sevens.
        // The search uses the beginning alone, which is enough to recognise it.
        const QString signature = QStringLiteral("SIGNATURE-OF-DR-OKONKWO-") + QString(200, QLatin1Char('7'));
        ManagedObjectContext &context = rig->context();
        for (int i = 0; i < 400; ++i) {
            ManagedObjectPtr hcp = context.insertObject(QStringLiteral("HealthCareProfessional"));
            hcp->setValue(QStringLiteral("id"), QStringLiteral("P%1").arg(i));
            // The number makes each name different, but the marker is its beginning and so matches
            // all 400.
            hcp->setValue(QStringLiteral("lastname"), hcpName + QString::number(i));
            hcp->setValue(QStringLiteral("firstname"), QStringLiteral("Philippa"));
        }
        for (int i = 0; i < 20; ++i) {
            ManagedObjectPtr order = context.insertObject(QStringLiteral("Order"));
            order->setValue(QStringLiteral("orderid"), QStringLiteral("O%1").arg(i));
            order->setValue(QStringLiteral("status"), QStringLiteral("Shipped"));
            order->setValue(QStringLiteral("shipping_instructions"), instructions);
            order->setValue(QStringLiteral("signature"), signature);
            ManagedObjectPtr line = context.insertObject(QStringLiteral("OrderLineItem"));
            // The same marker goes into a second kind of object. It counts as gone when the order
            // lines have been cleared along with the HCPs.
            line->setValue(QStringLiteral("stored_product_name"), hcpName + QStringLiteral(" tablets"));
            line->setObject(QStringLiteral("toOrderHeader"), order);
        }
        // Before the save the objects exist in the context alone, and the files would hold none of
        // the texts.
        QVERIFY(context.save());
        const QStringList markers{hcpName, instructions, QStringLiteral("SIGNATURE-OF-DR-OKONKWO")};
        // Before the wipe the store's files hold them, or the scan below would prove nothing.
        QVERIFY(!storeFilesHolding(rig->app->applicationDocumentsDirectory(), markers).isEmpty());
        if (checkpointed) {
            QVERIFY(context.persistentStoreCoordinator()->checkpointAndTruncateJournal());
            // The colon in the filter picks the entries of the store file itself, since the names
            // of its companions have a suffix before the colon. All three markers must be there,
            // which shows that the checkpoint really moved the rows.
            QVERIFY(storeFilesHolding(rig->app->applicationDocumentsDirectory(), markers)
                        .filter(QStringLiteral("Pillbay_iOS.sqlite:"))
                        .size()
                    == markers.size());
        }

        rig->fresh();
        QVERIFY(rig->load());
        QVERIFY(rig->signIn(QStringLiteral("mtremblay"), QStringLiteral("Sample2!")));
        QVERIFY(rig->alertTitles().contains(QStringLiteral("New User Detected!")));
        // This is the view through the context, where deleted rows are gone. SQLite can leave
        // their bytes in free pages, which is why the files themselves are read next.
        QCOMPARE(rig->count(QStringLiteral("HealthCareProfessional")), 0);

        // Nothing of them in the store file, its journal or its index, in either text encoding.
        const QStringList left = storeFilesHolding(rig->app->applicationDocumentsDirectory(), markers);
        // On failure the message lists which text was left in which file.
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1String(", "))));
    }

    void offlineSignInAfterARememberedOne()
    {
        auto rig = device();
        QVERIFY(rig->load());
        rig->login->onRememberPassword(true);
        QVERIFY(rig->signIn(QStringLiteral("jsmith"), QStringLiteral("Sample1!")));

        rig->fresh();
        rig->monitor->setStatus(ReachabilityMonitor::NotReachable);
        // The online sign-in has already made requests. Clearing them lets the check at the end
        // cover the offline part alone.
        server()->clearRequests();
        QVERIFY(rig->load());
        // The new screen has to bring back the choice to remember from what the device stored, as
        // nothing sets it again here.
        QVERIFY(rig->login->rememberOn());
        QVERIFY(rig->signIn(QStringLiteral("jsmith"), QStringLiteral("Sample1!")));
        // Not one request may reach the service, so the name and password were checked on the
        // device. The table then has the same six rows as after an online sign-in.
        QVERIFY(server()->requests().isEmpty());
        QCOMPARE(rig->tabs->rowCount(), 6);
    }

    void offlineConfigurationFromTheDownloadedFile()
    {
        auto rig = device();
        // Offline there is no service to ask, so the configuration has to come from the file
        // written below.
        rig->monitor->setStatus(ReachabilityMonitor::NotReachable);
        const QByteArray body = R"({"Name":"Demo Pharma","ClientOptionDontRememberPwd":"1","MaxIdleTime":"45"})";
        // This device has not signed in, so its documents directory may not exist yet. mkpath()
        // also succeeds when it does.
        QVERIFY(QDir().mkpath(rig->app->applicationDocumentsDirectory()));
        // The file is sealed with the application's own pass phrase and has to be in place before
        // load() looks for it.
        QVERIFY(writeDataFile(rig->app->applicationDocumentsDirectory(), QStringLiteral("CLIENT"), body,
                              rig->app->storagePivot()));
        QVERIFY(rig->load());
        QVERIFY(rig->presenter.alerts().isEmpty());
        // The option "1" in the file becomes "YES" in the application's state, while the idle time
        // is taken over as the text "45".
        QCOMPARE(rig->app->globalClientOptionDontRememberPwd(), QStringLiteral("YES"));
        QCOMPARE(rig->app->globalClientTimeOut(), QStringLiteral("45"));

        // A file sealed with another pass phrase does not open.
        QVERIFY(writeDataFile(rig->app->applicationDocumentsDirectory(), QStringLiteral("CLIENT"), body,
                              QStringLiteral("otherpass1")));
        rig->fresh();
        // Loading still succeeds with a file that can't be opened. The trouble shows as a single
        // alert, so the sign-in screen comes up either way.
        QVERIFY(rig->load());
        QCOMPARE(rig->alertTitles(), QStringList{"Error!"});
        QCOMPARE(rig->presenter.alerts().first().message, QStringLiteral("Error reading Client's Data from file"));
    }
};

QTEST_GUILESS_MAIN(tst_session_e2e)
#include "tst_session_e2e.moc"
