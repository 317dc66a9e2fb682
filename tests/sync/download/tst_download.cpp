/*
 * Runs DataDownload against a service started in this process and checks requests, data files,
 * imported rows, progress texts and alerts. The service is started once and shared; before each
 * test its faults and recorded requests are cleared and a new session is made. A Run holds one
 * store and one download with hooks the test controls. The usual path is to create a Run, set a
 * fault or old data, start it, wait in finish, then compare what the service received with what
 * the store, files and presenter hold. One run at a time is allowed per process, so a test that
 * starts another waits for the syncing mark to go.
 */
#include "ImportFixture.h"

#include "app/config/BuildSettings.h"
#include "app/net/ServiceRequest.h"
#include "refservice/Server.h"
#include "sync/download/DataDownload.h"
#include "sync/upload/OrderDocument.h"
#include "sync/upload/OrderReply.h"
#include "tests/support/DevService.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <SQLiteCpp/Database.h>

using refservice::Fault;
using refservice::ReceivedRequest;

namespace {

// The enciphered form of kDemoClientId. Runs get this one in their settings and decipher it, and
// completeRun expects the plain id in the request body.
const QString kDemoClientKey = QStringLiteral("qmcCMmzkeSf1xTA0rTk3QS5cw8fLbBAQECNjs6UShV5N5MjUlaK2HHMZGEP66jP2");
const QString kDemoClientId = QStringLiteral("448B88DA-7C31-4056-9EC9-CC4C5B3C4924");

// The order is part of what is tested: a run sends these one after another, and the faults table
// derives its request counts from the positions. Received paths start with a slash, while setFault
// takes them without it.
const QStringList kEightPaths{
    "/Services/GetActiveHcpsInARepsReach", "/Services/GetOrdersByRepId",     "/Services/GetClientById",
    "/Services/GetProductByUserId",        "/Services/GetAllocationByRepId", "/Services/GetUserById",
    "/Services/GetTerritoriesByUserId",    "/Services/GetFSAByUserId"};

QString cert(const char *file)
{
    return testsupport::devCertPath(QLatin1String(file));
}

// Keeps the order in which the service recorded the requests, so comparing the lists checks both
// sequence and number.
QStringList paths(const QList<ReceivedRequest> &requests)
{
    QStringList out;
    for (const ReceivedRequest &r : requests)
        out.append(r.path);
    return out;
}

// A file that cannot be opened gives an empty array, the same as an empty file. The callers
// compare bytes from before and after a run, so they need the file to exist beforehand.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Lets a Fault be a column of the faults table, since Qt Test passes column values as QVariants.
Q_DECLARE_METATYPE(refservice::Fault)

class TestDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<refservice::ServerThread> m_thread;
    // Obtained from m_thread and not deleted here, so it must not be used once the thread object
    // is gone.
    refservice::Server *m_server = nullptr;
    // Replaced before each test. Runs copy it when they are built, so a later change does not
    // reach them.
    QString m_cookie;

    // One sync screen's worth: the store, the download and what its hooks saw.
    struct Run
    {
        // Declared before the download so that it is destroyed after it: members go in reverse
        // order, and the download works with this fixture's services.
        ImportFixture f;
        // Read when the connection check answers and not when the Run is built, so a test can
        // still set it to false before starting.
        bool online = true;
        int rechecks = 0;
        QList<QPair<QString, QString>> progress;
        // Its hooks and the progress connection capture this Run's address, so a Run must stay
        // where it was built and not be moved.
        std::unique_ptr<DataDownload> download;
        DownloadSettings settings;

        Run(const QString &baseUrl, const QString &cookie, bool canDisburse)
        {
            DataDownload::Hooks hooks;
            // The answer comes on a later turn of the event loop, like that of a real network
            // check. A start therefore returns before the first request is sent, and tests can
            // look at the state in between.
            hooks.deepCheck = [this](std::function<void(bool)> done) {
                QTimer::singleShot(0, [this, done] { done(online); });
            };
            hooks.interruptedConnectionOk = [this] { ++rechecks; };
            hooks.sessionCookie = [cookie] { return cookie; };
            const KTRCrypter c(QStringLiteral("pb7k2m9xq4"), QStringLiteral("5F1A93C04E7D2B6188A0C3F5D9E2714B"));
            hooks.decipher = [c](const QString &t) { return c.decipher(t); };
            download = std::make_unique<DataDownload>(f.services(), hooks);
            QObject::connect(download.get(), &DataDownload::progressChanged,
                             [this](const QString &l, const QString &d) {
                                 progress.append({l, d});
                             });
            settings.globalBaseUrl = baseUrl;
            settings.globalClientId = kDemoClientKey;
            // The option is a text, "YES" or "NO". With "YES" a run asks for disbursements and
            // inventory too, which makes ten requests instead of eight.
            settings.globalClientOptionCanDisburse = canDisburse ? "YES" : "NO";
            // The pass the fixture uses as well, so tests can read the files a run wrote and a run
            // can read the files a test wrote.
            settings.storagePivot = kFixturePass;
            settings.documentsDirectory = f.documents();
            settings.requestTimeoutMs = 10000;
        }

        // Call this right after starting, before the event loop turns again: the spy is created
        // here and would miss a finished signal sent earlier. Returns false if the time runs out.
        bool finish(int timeoutMs = 30000)
        {
            QSignalSpy done(download.get(), &DataDownload::finished);
            return done.count() > 0 || done.wait(timeoutMs);
        }
        QString file(const char *kind) const { return f.dir.filePath(EncryptedDataFile::fileName(kind)); }
    };

private slots:
    // The certificate must be in the build settings before the first download, so that connections
    // to the service are accepted. The service then stays up for the whole class.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        BuildSettings settings = BuildSettings::instance();
        settings.extraCaCertificates = {cert("ca.crt")};
        BuildSettings::setInstance(settings);
        m_thread = testsupport::startDevService();
        QVERIFY(m_thread);
        m_server = m_thread->server();
    }

    // The service outlives the single test. Without this, a fault left by one test would hit the
    // next one, and the exact request counts would include earlier requests.
    void init()
    {
        m_server->clearFaults();
        m_server->clearRequests();
        m_cookie = m_server->createSession(QStringLiteral("jsmith"));
        QVERIFY(!m_cookie.isEmpty());
    }

    void completeRun_data()
    {
        QTest::addColumn<bool>("canDisburse");
        QTest::newRow("no disbursement: eight requests") << false;
        QTest::newRow("disbursement: ten requests") << true;
    }

    void completeRun()
    {
        QFETCH(bool, canDisburse);
        Run run(m_server->baseUrl(), m_cookie, canDisburse);
        // An order waiting to be sent exists only on the device. It is looked up again after the
        // import, which must not remove it along with the downloaded orders.
        run.f.insert("Order", {{"orderid", "pending"}, {"projectcode", "OFFLINE"}});
        QVERIFY(run.f.save());
        // The counter belongs to the process and keeps what earlier tests added, so only the
        // difference counts. Two per file makes 2 * 8 = 16, or 2 * 10 = 20 with disbursements.
        const int derivationsBefore = EncryptedDataFile::keyDerivations();
        QVERIFY(run.download->manualReload(run.settings));
        // Checked before the event loop turns, so manualReload itself must set the mark and not
        // the first answer.
        QCOMPARE(run.f.state.isInSyncingProcess(), QStringLiteral("YES"));
        QVERIFY(run.finish());
        // Each file's keys are derived once, while its answer comes: its write and its import's
        // read find them made.
        QCOMPARE(EncryptedDataFile::keyDerivations() - derivationsBefore, 2 * (canDisburse ? 10 : 8));

        QStringList expected = kEightPaths;
        if (canDisburse)
            expected << "/Services/GetDisbursementsByRepId"
                     << "/Services/GetRepInventoryByRepId";
        const QList<ReceivedRequest> requests = m_server->requests();
        // Compares the order as well as the set: the disbursement requests have to follow the
        // eight others.
        QCOMPARE(paths(requests), expected);
        for (const ReceivedRequest &r : requests) {
            QCOMPARE(r.method, QByteArray("POST"));
            QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
            QCOMPARE(r.headers.value("accept"), QByteArray("application/json"));
            QCOMPARE(r.headers.value("cookie"), m_cookie.toUtf8());
            // The client request alone carries a body. The others name no user, so the session
            // cookie is what tells the service whose data to send.
            if (r.path == "/Services/GetClientById")
                QCOMPARE(r.body, QByteArray("{\"clientId\":\"" + kDemoClientId.toUtf8() + "\"}"));
            else
                QVERIFY2(r.body.isEmpty(), qPrintable(r.path));
        }

        const DownloadSummary &summary = run.download->lastSummary();
        QVERIFY(!summary.interrupted);
        QVERIFY(summary.loadErrorMsg.isEmpty());
        // Counted from the file the run wrote, which ties three numbers together: entries in the
        // file, the summary's counter and rows in the store.
        const int hcpsAnswered = int(readDataFileAt(run.file("HCP"), kFixturePass).value.toArray().size());
        QVERIFY(hcpsAnswered > 0);
        QCOMPARE(summary.counters.tot_hcp, hcpsAnswered);
        QCOMPARE(run.f.count("HealthCareProfessional"), hcpsAnswered);
        QCOMPARE(summary.counters.tot_orders, int(m_server->ordersOf("jsmith").size()));
        QCOMPARE(summary.counters.tot_disb, canDisburse ? int(m_server->disbursementsOf("jsmith").size()) : 0);
        QCOMPARE(run.f.count("RepInventory"), canDisburse ? int(m_server->inventoryOf("jsmith").size()) : 0);
        QVERIFY(run.f.count("Allocation") > 0);
        QCOMPARE(run.f.rows("Order", Predicate::equals("projectcode", "OFFLINE")).size(), 1);
        QVERIFY(!run.f.defaults->stringForKey("KTR_allocationid").isEmpty());
        QVERIFY(QFile::exists(run.file("FSA")));
        // Without disbursements the inventory is not requested, so no file of that kind may
        // appear.
        QCOMPARE(QFile::exists(run.file("REPINV")), canDisburse);

        // Overlay: connecting, one "Loading" per entry, the import, then the elapsed time.
        QCOMPARE(run.progress.first(), (QPair<QString, QString>{"Connecting...", ""}));
        QCOMPARE(run.progress.at(1), (QPair<QString, QString>{"Loading", "hcp"}));
        QVERIFY(run.progress.contains({"Downloading info", "populating client"}));
        QCOMPARE(run.progress.last().first, QStringLiteral("Reload Initiated"));
        QVERIFY(QRegularExpression("^\\d+\\.\\d{6} sec$").match(run.progress.last().second).hasMatch());
        // The conversion to int drops the fraction, so a run of 2.7 seconds reports 2.
        QCOMPARE(run.download->tot_time(), int(summary.elapsedSeconds));
        // An empty or differently formatted text gives an invalid date, so this checks both that a
        // stamp was written and its format.
        QVERIFY(
            QDateTime::fromString(run.f.defaults->stringForKey("KTR_Last_Sync_Date"), "yyyy-MM-dd HH:mm:ss").isValid());
        QVERIFY(run.f.presenter.alerts().isEmpty());
        QCOMPARE(run.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::SyncHide);

        // The syncing mark goes on the next turn of the UI thread; a new run may start after.
        QTRY_VERIFY(run.f.state.isInSyncingProcess().isNull());
    }

    // What the rep sent with an order comes back with the next download: the service answers it
    // in the orders and the import keeps it, so the order shows the same after a sync as before.
    void anOrderKeepsWhatWasSentThroughASync()
    {
        // The first run is there to get real ids: the order below needs a professional, an
        // address, a territory and a product that the service knows.
        Run first(m_server->baseUrl(), m_cookie, false);
        QVERIFY(first.download->manualReload(first.settings));
        QVERIFY(first.finish());
        const QList<ManagedObjectPtr> hcps = first.f.rows("HealthCareProfessional");
        const QList<ManagedObjectPtr> allocations = first.f.rows("Allocation");
        QVERIFY(!hcps.isEmpty() && !allocations.isEmpty());

        // New random ids each time, so that the service has no reason to take this for an order it
        // already holds.
        const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(" - Offline");
        // The keys are attribute names of the stored order, which lets the loop at the end look up
        // the sent and the imported value by the same name.
        const QVariantMap sent{{"status", "New"},
                               {"unique_reference", unique},
                               {"iPadOrderId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                               {"shiptoid", hcps.first()->value("identitymanagerid")},
                               {"shipping_addressid", hcps.first()->value("shiptoaddressid")},
                               {"territoryid", allocations.first()->value("territoryid")},
                               {"shipping_firstname", "Ada"},
                               {"shipping_lastname", "Lovelace"},
                               {"shipping_suite", "Suite 210"},
                               {"shipping_addressline1", "1 Main Street"},
                               {"shipping_city", "Toronto"},
                               {"shipping_province", "ON"},
                               {"shipping_postalcode", "M5H 2N2"},
                               {"shipping_email", "notify@clinic.example"},
                               {"shipping_phone", "416-555-0100"},
                               {"shipping_fax", "416-555-0199"},
                               {"ship_acknowledgement_type", "email"},
                               {"signature_request_type", "email"},
                               {"shipping_status", "Urgent"},
                               {"shipping_partner", "P-7"},
                               {"shipping_type", "Ground"},
                               {"scheduled_order_months", "6"},
                               {"scheduled_order_times", "3"}};
        PendingOrder order;
        order.values = sent;
        order.lines.append({allocations.first()->value("productid"), 2, QVariant()});
        OrderDocument::SyncContext context;
        context.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        context.now = QDateTime::currentDateTime();
        context.clientId = kDemoClientId;

        // This request does not go through a Run, so it needs its own cookie source and
        // certificate.
        ServiceTransport transport;
        const QString cookie = m_cookie;
        transport.cookieSource = [cookie] { return cookie; };
        transport.extraCaCertificates = ServiceTransport::loadCertificates({cert("ca.crt")});
        std::optional<ServiceResponse> answer;
        serviceRequest(
            m_server->baseUrl(),
            ServiceCall::orderUpload(QStringLiteral("Services/CreateOrder"),
                                     OrderDocument::syncDocument(order, context)),
            this, [&answer](const ServiceResponse &r) { answer = r; }, transport);
        // The answer arrives through the event loop, which this macro keeps turning until the
        // callback has filled the optional or 20 seconds are over.
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        const OrderReply reply = OrderReply::parseOrderReplyBody(answer->body);
        // On a refusal the service's own answer is printed, which names the cause better than a
        // failed check would.
        QVERIFY2(reply.accepted, answer->body.constData());

        // A new Run has a new store, so an order found in it can only have come from the service.
        Run second(m_server->baseUrl(), m_cookie, false);
        QVERIFY(second.download->manualReload(second.settings));
        QVERIFY(second.finish());
        const QList<ManagedObjectPtr> imported = second.f.rows("Order", Predicate::equals("reference", reply.number));
        QCOMPARE(imported.size(), 1);
        // Compared as text, so a value such as "6" still matches if the import stores it as a
        // number.
        for (const char *attribute :
             {"shipping_suite", "shipping_email", "shipping_phone", "shipping_fax", "ship_acknowledgement_type",
              "signature_request_type", "shipping_status", "shipping_partner", "shipping_type",
              "scheduled_order_months", "scheduled_order_times", "shipping_addressline1", "shipping_postalcode"})
            QVERIFY2(imported.first()->value(QLatin1String(attribute)).toString()
                         == sent.value(QLatin1String(attribute)).toString(),
                     qPrintable(QStringLiteral("%1: %2").arg(
                         QLatin1String(attribute), imported.first()->value(QLatin1String(attribute)).toString())));
        // One line was sent, so one detail must hang on the order. Rows left out or imported twice
        // would show here.
        QCOMPARE(imported.first()->objects(QStringLiteral("toOrderDetails")).size(), 1);
    }

    void secondRunCannotStart()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        Run other(m_server->baseUrl(), m_cookie, false);
        // Holds back the first answer, which keeps this run busy while the other starts are tried.
        m_server->setFault("Services/GetActiveHcpsInARepsReach", Fault{300, 0, {}, {}, false, false, 1});
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(!run.download->manualReload(run.settings));
        // Both ways to start are refused while a run is going, not just the one that started it.
        QVERIFY(!run.download->btnLoadHCPsClick(run.settings));
        // This Run has its own state object without a syncing mark, so the refusal has to come
        // from something shared by the whole process.
        QVERIFY(!other.download->manualReload(other.settings)); // one run per process
        QVERIFY(DataDownload::anyRunning());
        QVERIFY(run.finish());
        QTRY_VERIFY(run.f.state.isInSyncingProcess().isNull());
        // Exactly one run's requests arrived, so the refused starts sent nothing.
        QCOMPARE(m_server->requests().size(), 8);
        QVERIFY(other.download->manualReload(other.settings));
        QVERIFY(other.finish());
    }

    // The mark is set by hand and no download is running, so the mark alone must stop
    // manualReload. startAfterUpload passes it, because there the upload that set the mark is the
    // one asking.
    void anotherSyncGoing()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        run.f.state.setIsInSyncingProcess("YES"); // an upload is running
        QVERIFY(!run.download->manualReload(run.settings));
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(run.download->startAfterUpload(run.settings)); // the upload's own download
        QVERIFY(run.finish());
        // A run that follows an upload opens with its own text instead of "Connecting...".
        QCOMPARE(run.progress.first().first, QStringLiteral("Updating"));
        // The download that ends an upload stamps the sync when it has kept what it got.
        QVERIFY(
            QDateTime::fromString(run.f.defaults->stringForKey("KTR_Last_Sync_Date"), "yyyy-MM-dd HH:mm:ss").isValid());
        QTRY_VERIFY(run.f.state.isInSyncingProcess().isNull());
    }

    // Every save of the import fails (a store that takes nothing more): the rep is told, and the
    // last sync date stays as it was, as does the profile's.
    void failedImportLeavesTheLastSyncDate()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        // A known old date. A run that stamped the sync in spite of the failure would overwrite
        // it.
        run.f.defaults->setString("KTR_Last_Sync_Date", "2024-01-02 03:04:05");
        QVERIFY(run.f.save());
        {
            // A second connection to the same database file adds triggers that abort each insert
            // into these tables. The names are quoted because Order is a keyword in SQL.
            SQLite::Database db(run.f.stack->storePath().toStdString(), SQLite::OPEN_READWRITE);
            for (const char *table : {"HealthCareProfessional", "Order", "Allocation", "Product", "ClientInfo"})
                db.exec(QStringLiteral("CREATE TRIGGER \"full_%1\" BEFORE INSERT ON \"%1\" BEGIN SELECT "
                                       "RAISE(ABORT, 'database or disk is full'); END")
                            .arg(QLatin1String(table))
                            .toStdString());
        }
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        const DownloadSummary summary = run.download->lastSummary();
        // The two flags tell the causes apart: the requests went through, so the run was not
        // interrupted, but its rows could not be kept.
        QVERIFY(summary.storeFailed);
        QVERIFY(!summary.interrupted);
        QCOMPARE(run.f.defaults->stringForKey("KTR_Last_Sync_Date"), QStringLiteral("2024-01-02 03:04:05"));
        // Waited for, since the alert may come on a later turn of the event loop than the finished
        // signal.
        QTRY_VERIFY(!run.f.presenter.alerts().isEmpty());
        QVERIFY(run.f.presenter.alerts().first().message.contains("could not be saved on this device"));
        QCOMPARE(run.f.count("HealthCareProfessional"), 0);
    }

    // A run stops at the first kind that fails, so the expected number of requests is the position
    // of the failing path, counted from one. The allocations are fifth in kEightPaths, so their
    // 404 gives 5.
    void faults_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("endedSession");

        // Failures of the connection or the status do not mean that the session ended. The rows
        // from the HTML ones on do: there an answer arrives, but it is neither a JSON object nor a
        // list.
        QTest::newRow("500 on the first kind")
            << "Services/GetActiveHcpsInARepsReach" << Fault{0, 500, QByteArray("{\"error\":1}"), {}, false, false, -1}
            << 1 << false;
        QTest::newRow("404 on the allocations")
            << "Services/GetAllocationByRepId" << Fault{0, 404, QByteArray("[]"), {}, false, false, -1} << 5 << false;
        QTest::newRow("dropped connection")
            << "Services/GetProductByUserId" << Fault{0, 0, {}, {}, false, true, -1} << 4 << false;
        QTest::newRow("truncated answer")
            << "Services/GetUserById" << Fault{0, 0, {}, {}, true, false, -1} << 6 << false;
        // The answer would come long after the run's own wait: only the request's time-out ends it.
        QTest::newRow("time-out") << "Services/GetOrdersByRepId" << Fault{600000, 0, {}, {}, false, false, -1} << 2
                                  << false;
        const QStringList kinds{"HCP", "ORDER", "CLIENT", "PRODUCT", "ALLOC", "USER", "TERR", "FSA"};
        // Tries the sign-in page at each of the eight positions. For ALLOC, i is 4, so five
        // requests are expected; mid(1) removes the leading slash for setFault.
        for (int i = 0; i < kEightPaths.size(); ++i)
            QTest::newRow(qPrintable("HTML on " + kinds[i]))
                << kEightPaths[i].mid(1)
                << Fault{0, 0, QByteArray("<html><body>Sign in</body></html>"), "text/html", false, false, -1} << i + 1
                << true;
        // Valid JSON is not enough: null and a plain number parse or read as values but hold no
        // data, so they are handled like the sign-in page.
        QTest::newRow("null") << "Services/GetClientById" << Fault{0, 0, QByteArray("null"), {}, false, false, -1} << 3
                              << true;
        QTest::newRow("a number") << "Services/GetTerritoriesByUserId"
                                  << Fault{0, 0, QByteArray("12"), {}, false, false, -1} << 7 << true;
        QTest::newRow("empty body") << "Services/GetFSAByUserId" << Fault{0, 0, QByteArray(""), {}, false, false, -1}
                                    << 8 << true;
    }

    void faults()
    {
        QFETCH(QString, path);
        QFETCH(Fault, fault);
        QFETCH(int, requests);
        QFETCH(bool, endedSession);
        Run run(m_server->baseUrl(), m_cookie, false);
        // Shortens the wait of the time-out row, which would otherwise last the ten seconds a Run
        // sets by default.
        run.settings.requestTimeoutMs = 1000;
        const QString kinds[] = {"HCP", "ORDER", "CLIENT", "PRODUCT", "ALLOC", "USER", "TERR", "FSA"};
        // Files of an earlier run: the failing kind's stays, those fetched before it are replaced.
        for (const QString &k : kinds)
            run.f.writeRawFile(k, "[{\"earlier\":1}]");
        // The raw bytes are kept after writing, so the later comparison sees whether a file was
        // replaced without having to read its contents.
        QHash<QString, QByteArray> earlier;
        for (const QString &k : kinds)
            earlier.insert(k, fileBytes(run.file(qPrintable(k))));
        m_server->setFault(path, fault);

        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QCOMPARE(m_server->requests().size(), requests);
        // With five requests, the files at 0 to 3 must have changed. Number 4, whose answer
        // failed, and those after it must still hold the earlier bytes.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(fileBytes(run.file(qPrintable(kinds[i]))) != earlier.value(kinds[i]), i < requests - 1);

        const DownloadSummary &summary = run.download->lastSummary();
        QVERIFY(summary.interrupted);
        QCOMPARE(summary.endedSession, endedSession);
        QCOMPARE(run.download->stop_process_motion(), QStringLiteral("STOP"));
        QCOMPARE(run.progress.last(), (QPair<QString, QString>{"ERROR", "INTERRUPTED CONNECTION"}));
        // This text belongs to the import, so its absence shows that the run ended before that
        // stage.
        QVERIFY(!run.progress.contains({"Downloading info", "populating client"}));
        QCOMPARE(run.f.count("HealthCareProfessional"), 0); // no import
        QCOMPARE(run.f.presenter.alerts().size(), 1);
        const RecordingPresenter::Alert alert = run.f.presenter.alerts().first();
        // An ended session leaves the rep one way on, to log in again. Any other failure offers
        // OK, and pressing it has to call the recheck hook once.
        if (endedSession) {
            QCOMPARE(alert.title, QStringLiteral("Ended Session"));
            QCOMPARE(alert.actionTitles(), QStringList{"Login"});
        } else {
            QCOMPARE(alert.title, QStringLiteral("INTERRUPTED CONNECTION"));
            QCOMPARE(alert.message, QStringLiteral("Data sync could not complete - Please try again"));
            QCOMPARE(alert.styleOf("OK"), Presenter::ActionStyle::Destructive);
            QVERIFY(run.f.presenter.press("OK"));
            QCOMPARE(run.rechecks, 1);
        }
        QTRY_VERIFY(run.f.state.isInSyncingProcess().isNull());
    }

    // A good answer that cannot be stored counts as a failure of the run. Products are fourth in
    // the order, so four requests go out and the later kinds are not asked for.
    void unwritableFileStopsTheRun()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        // The products' file cannot be replaced (a folder stands at its name).
        QVERIFY(QDir().mkpath(run.file("PRODUCT")));
        // Must be set before the run, and the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*could not be written.*"));
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QCOMPARE(m_server->requests().size(), 4);
        QVERIFY(run.download->lastSummary().interrupted);
        QCOMPARE(run.f.count("HealthCareProfessional"), 0); // nothing stale is imported
        QCOMPARE(run.f.presenter.alerts().size(), 1);
        QCOMPARE(run.f.presenter.alerts().first().title, QStringLiteral("INTERRUPTED CONNECTION"));
        QTRY_VERIFY(run.f.state.isInSyncingProcess().isNull());
    }

    void expiredSession()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        // The Run already holds the cookie, so it sends one the service no longer accepts. The
        // first answer shows this, and no second request follows.
        m_server->expireSessions();
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(run.download->lastSummary().endedSession);
        QCOMPARE(run.download->ended_session_stop(), QStringLiteral("STOP"));
        QCOMPARE(run.f.presenter.alerts().first().title, QStringLiteral("Ended Session"));
    }

    void undecipherableClientKeySendsAnEmptyObject()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        // This text cannot be deciphered. The run does not stop before the request but sends it
        // without a client id.
        run.settings.globalClientId = QStringLiteral("not a cipher text");
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        const auto client = m_server->requests("Services/GetClientById");
        QCOMPARE(client.size(), 1);
        QCOMPARE(client.first().body, QByteArray("{}"));
        QVERIFY(run.download->lastSummary().endedSession); // the service answers null for no client
    }

    // An empty list passes the download's check, unlike null, so all eight requests go out and the
    // file is written. The import then refuses it with a message and leaves the products as they
    // were.
    void emptyAnswerIsWrittenAndReported()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        run.f.insert("Product", {{"id", "kept"}});
        QVERIFY(run.f.save());
        m_server->setFault("Services/GetProductByUserId", Fault{0, 0, QByteArray("[]"), {}, false, false, -1});
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QCOMPARE(m_server->requests().size(), 8);
        const DownloadSummary &summary = run.download->lastSummary();
        // A refused kind is reported through the messages and does not count as an interruption;
        // the run still ends with its usual last text.
        QVERIFY(!summary.interrupted);
        QCOMPARE(summary.loadErrorMsg, QStringList{"dataPRODUCT.pbdata File From Server Could Not Be Validated"});
        QCOMPARE(run.f.rows("Product").size(), 1);
        QCOMPARE(run.f.presenter.alerts().size(), 1);
        QCOMPARE(run.f.presenter.alerts().first().title, QStringLiteral("Error"));
        QCOMPARE(run.f.presenter.alerts().first().message,
                 QStringLiteral("An error has ocurred: dataPRODUCT.pbdata File From Server Could Not Be Validated"));
        QCOMPARE(run.progress.last().first, QStringLiteral("Reload Initiated"));
    }

    void offlineMidway()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        int sent = 0;
        DataDownload *download = run.download.get();
        // Wraps the real sending so that the network seems to go after the third answer has
        // arrived. That answer is still written, which is why the client file exists, but the
        // fourth request is not sent.
        run.download->setTransport([&sent, download](const DownloadRequest &request) {
            const DownloadReply reply = sendDownloadRequest(request);
            if (++sent == 3)
                download->setGotInternet(false); // the screen's reachability check saw the network go
            return reply;
        });
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QCOMPARE(paths(m_server->requests()), kEightPaths.mid(0, 3));
        QVERIFY(QFile::exists(run.file("CLIENT")));
        QVERIFY(!QFile::exists(run.file("PRODUCT")));
        QVERIFY(run.download->lastSummary().interrupted);
        QCOMPARE(run.f.presenter.alerts().first().title, QStringLiteral("INTERRUPTED CONNECTION"));
        QCOMPARE(run.f.count("HealthCareProfessional"), 0);
    }

    void runSharesOneSession()
    {
        // Each run's requests go through one session (one connection to the service); the next
        // run has its own.
        Run run(m_server->baseUrl(), m_cookie, true);
        // Collects the session used by each request. The pointers are compared and not followed,
        // since a session may be gone once its run has ended.
        QList<HttpSession *> sessions;
        run.download->setTransport([&sessions](const DownloadRequest &request) {
            sessions.append(request.session);
            return sendDownloadRequest(request);
        });
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QVERIFY(!run.download->lastSummary().interrupted);
        QCOMPARE(sessions.size(), 10);
        QVERIFY(sessions.first());
        // A set drops duplicates, so a size of 1 means that the ten requests shared one session.
        QCOMPARE(QSet<HttpSession *>(sessions.begin(), sessions.end()).size(), 1);
        QVERIFY(run.f.count("HealthCareProfessional") > 0);
    }

    // manualReload accepts the start and marks the run before the check answers, so being offline
    // ends it as an interruption. The reload button behaves differently: it asks for a connection
    // and starts no run.
    void offlineAtTheStart()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        run.online = false;
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(run.download->lastSummary().interrupted);
        QCOMPARE(run.f.presenter.alerts().first().title, QStringLiteral("INTERRUPTED CONNECTION"));
    }

    void reloadButton_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }

    void reloadButton()
    {
        QFETCH(bool, online);
        Run run(m_server->baseUrl(), m_cookie, false);
        run.online = online;
        // Created before the click, because the run does not begin until the connection check has
        // answered.
        QSignalSpy done(run.download.get(), &DataDownload::finished);
        QVERIFY(run.download->btnLoadHCPsClick(run.settings));
        if (!online) {
            // The click returned true although the device is offline, since the check had not
            // answered yet. The refusal shows up later as an alert, with no run, no mark and no
            // request.
            QTRY_COMPARE(run.f.presenter.alerts().size(), 1);
            QCOMPARE(run.f.presenter.alerts().first().title, QStringLiteral("Connection Required"));
            QCOMPARE(run.f.presenter.alerts().first().message,
                     QStringLiteral("Internet connection is required to use this app!"));
            QVERIFY(!run.download->isRunning());
            QVERIFY(run.f.state.isInSyncingProcess().isNull());
            QVERIFY(m_server->requests().isEmpty());
            return;
        }
        // Waited for and not read at once: the button sets the mark after the check, whereas
        // manualReload sets it before returning.
        QTRY_COMPARE(run.f.state.isInSyncingProcess(), QStringLiteral("YES")); // every run marks the sync
        QVERIFY(done.wait(30000));
        QCOMPARE(m_server->requests().size(), 8);
        QVERIFY(!run.f.defaults->stringForKey("KTR_Last_Sync_Date").isEmpty());
    }

    void messagesAreEmptiedAtEachStart()
    {
        Run run(m_server->baseUrl(), m_cookie, false);
        // The last field of 1 limits the fault to the first run, so the second gets the real
        // products and has nothing to report.
        m_server->setFault("Services/GetProductByUserId", Fault{0, 0, QByteArray("[]"), {}, false, false, 1});
        QVERIFY(run.download->manualReload(run.settings));
        QVERIFY(run.finish());
        QCOMPARE(run.download->loadErrorMsg().size(), 1);
        // The mark goes a turn after the finished signal, and until then a new start would be
        // refused.
        QTRY_VERIFY(run.f.state.isInSyncingProcess().isNull());
        QVERIFY(run.download->manualReload(run.settings));
        // Read before the event loop turns, so the start itself must have emptied the list. The
        // check after the run shows that nothing was added since.
        QVERIFY(run.download->loadErrorMsg().isEmpty());
        QVERIFY(run.finish());
        QVERIFY(run.download->loadErrorMsg().isEmpty());
    }
};

// No display is needed: the presenter records alerts and overlays instead of showing them, and a
// QCoreApplication supplies the event loop for timers and replies.
QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
