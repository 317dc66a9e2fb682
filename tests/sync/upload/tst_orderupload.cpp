// The upload of pending orders: the loop on its own with fake hooks, then the sync screen's
// upload against the reference service, through the download that follows.
#include "SyncRig.h"
#include "tests/support/MemorySecretBackend.h"

#include "app/TabTag.h"
#include "app/security/KeychainItemWrapper.h"
#include "refservice/DemoData.h"
#include "refservice/Server.h"
#include "sync/download/DataDownload.h"
#include "sync/screen/SyncScreenRules.h"
#include "sync/upload/OrderUpload.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The directory macro must be a string literal, because it is pasted to "/" at compile time inside
// QStringLiteral. With the argument "ca.crt" the result is that directory followed by /ca.crt.
QString devCert(const char *name)
{
    return QStringLiteral(PILLBAY_DEV_CERT_DIR "/") + QLatin1String(name);
}

// Builds an order for the loop tests without any store behind it. An empty unique leaves the
// unique_reference key out altogether instead of storing an empty text, so the order then has
// nothing it could be removed by.
PendingOrder fakeOrder(const QString &unique, const QString &status = QStringLiteral("New"))
{
    PendingOrder order;
    order.values = {{"status", status}, {"shiptoid", "40001"}, {"iPadOrderId", "IPAD-" + unique}};
    if (!unique.isEmpty())
        order.values.insert("unique_reference", unique);
    // Every fake order carries a lot, whatever its status, so documentsCarryTheCopy can show that
    // the lot is written for one kind of order and left out for the other.
    order.lines = {{"1001", 2, "LOT-1"}};
    return order;
}

// What the fake hooks saw, in order.
struct Recorder
{
    // All the hooks append to this one list, which is what lets a test compare the order of events
    // across different hooks.
    QStringList log;
    QList<QPair<QString, QByteArray>> sent;
    // Holds every progress value, also for the overlay calls that log leaves out as repeats.
    QList<double> progress;
    // Overwritten by each purge, so it holds the references of the latest call, while removed
    // grows by one entry per call.
    QStringList purged;
    QStringList removed; // one by one, as the replies came
};

} // namespace

// Qt Test runs initTestCase once and init before each test and before each data row. A slot named
// like a test with _data appended fills the table for that test. The server and the ids below are
// shared by all tests, so a test that counts what the service holds has to compare with the count
// before it began.
class tst_OrderUpload : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<refservice::ServerThread> m_server;
    // The cookie of the session init opened for the running test. The tests compare it with the
    // headers the service received, so it must stay as it was even when a test changes the stored
    // cookie.
    QString m_cookie;
    QString m_hcp;
    QString m_product;
    // The lot and m_lotProduct come from the same inventory row and belong together. A
    // disbursement in these tests must use both.
    QString m_lot;
    QString m_lotProduct;

    refservice::Server *server() { return m_server->server(); }
    // Call it after the sync was started and before the event loop runs again. The spy is only set
    // up inside, so an end that had already been signalled would be missed and the wait would run
    // into its timeout.
    bool waitForSync(SyncRig &rig, int timeoutMs = 60000);

    // Both callbacks get a number counted from 0: reply the number of the send, online the number
    // of the check. The two drift apart once a check fails, since that order is not sent. The
    // recorder is held by reference and must outlive the upload.
    OrderUpload::Hooks fakeHooks(Recorder &rec, std::function<std::optional<QByteArray>(int)> reply,
                                 std::function<bool(int)> online = {});

private slots:
    void initTestCase();
    void init();

    // The loop alone.
    void judgeReply_data();
    void judgeReply();
    void servicePath();
    void loopOrderAndTexts();
    void offlineCheckSkipsOnlyThatOrder();
    void documentsCarryTheCopy();
    void secondStartWhileRunningRefused();
    void destroyedWhileWaitingDoesNotHang();

    // Against the reference service.
    void threeOrdersSecondRefused();
    void disbursementGoesToCreateDisbursement();
    void offlineMidway();
    void replyOutcomes_data();
    void replyOutcomes();
    void refusedReplyShowsInThePendingList();
    void acceptedWithoutUniqueReferenceStays();
    void noOrderAcceptedStillDownloads();
    void duplicateOfAnAcceptedOrderIsRemoved();
    void callReportRowsFollowTheUploadedOrder();
    void pendingWhileOfflineReachServiceOnNextSync();
    void endedSessionKeepsOrdersPending();
    void downloadAfterUploadKeepsTheSyncCookie();
    void progressRunsInHundredSteps();
};

// A failed QVERIFY here makes Qt Test skip all the tests, so missing certificates, keys or demo
// data show up once at the start and not as a row of unclear failures.
void tst_OrderUpload::initTestCase()
{
    // Test mode sends the standard paths to separate test locations, so the run does not touch the
    // user's own files.
    QStandardPaths::setTestModeEnabled(true);
    MemorySecretBackend::install();
    refservice::Server::Options options;
    options.certFile = devCert("server.crt");
    options.keyFile = devCert("server.key");
    m_server = std::make_unique<refservice::ServerThread>(options);
    QVERIFY(m_server->start());

    // This is a local copy: the changes count only once setInstance puts it back. The server runs
    // on a development certificate, so the development CA is added and the pin is emptied before
    // any rig connects.
    BuildSettings settings = BuildSettings::instance();
    settings.extraCaCertificates = {devCert("ca.crt")};
    settings.pinnedCertificate.clear();
    BuildSettings::setInstance(settings);
    QVERIFY2(!SyncRig::clientKey().isEmpty(), "the development secrets hold no demo client key");

    const refservice::Dataset demo = refservice::demoDataset();
    const refservice::Rep *rep = demo.rep(QStringLiteral("jsmith"));
    QVERIFY(rep);
    // The customer is taken from the ones this rep has, because init signs in as the same rep and
    // the orders of the tests are placed for that customer.
    const QJsonArray hcps = demo.hcpsOf(*rep);
    QVERIFY(!hcps.isEmpty());
    m_hcp = refservice::idText(hcps.first().toObject().value("Id"));
    m_product = refservice::idText(demo.products.first().toObject().value("Id"));
    // The lots are asked of the running server and not of the local data set, so the disbursement
    // test names a lot that the service itself holds for the rep.
    const QJsonArray lots = server()->inventoryOf(QStringLiteral("jsmith"));
    QVERIFY(!lots.isEmpty());
    m_lot = lots.first().toObject().value("LotCode").toString();
    m_lotProduct = refservice::idText(lots.first().toObject().value("ProductId"));
}

// Some tests leave things behind that would spoil the next one: faults, recorded requests, expired
// sessions or a replaced cookie. Each run therefore starts with faults and requests cleared and
// with a new session whose cookie is stored for the sync to pick up.
void tst_OrderUpload::init()
{
    server()->clearFaults();
    server()->clearRequests();
    m_cookie = server()->createSession(QStringLiteral("jsmith"));
    QVERIFY(!m_cookie.isEmpty());
    KeychainItemWrapper::storeSessionCookie(m_cookie);
}

// Waits for the end of the download and not of the upload, because the download is the last part
// of a sync. Returns false if either wait runs out, so callers wrap it in QVERIFY.
bool tst_OrderUpload::waitForSync(SyncRig &rig, int timeoutMs)
{
    QSignalSpy finished(rig.screen->download(), &DataDownload::finished);
    if (!finished.wait(timeoutMs))
        return false;
    // The syncing mark goes one turn after the end.
    return QTest::qWaitFor([&] { return rig.app->isInSyncingProcess().isNull(); }, 2000);
}

OrderUpload::Hooks tst_OrderUpload::fakeHooks(Recorder &rec, std::function<std::optional<QByteArray>(int)> reply,
                                              std::function<bool(int)> online)
{
    // The counters live behind shared pointers because a std::function copies its lambda along
    // with it. Plain captured numbers would be counted separately in each copy of the hooks.
    auto checks = std::make_shared<int>(0);
    auto sends = std::make_shared<int>(0);
    OrderUpload::Hooks hooks;
    hooks.deepCheck = [&rec, online, checks](std::function<void(bool)> done) {
        const int n = (*checks)++;
        rec.log << QStringLiteral("check %1").arg(n);
        // The answer is given before the hook returns, so the upload meets a synchronous reply
        // here. destroyedWhileWaitingDoesNotHang replaces this hook to cover an answer that comes
        // late.
        done(online ? online(n) : true);
    };
    hooks.send = [&rec, reply, sends](const QString &path, const QByteArray &document) {
        const int n = (*sends)++;
        rec.sent.append({path, document});
        const std::optional<QByteArray> body = reply(n);
        // A reply of nullopt stands for an exchange that brought nothing back and gets status 0.
        // Every other body, even an empty one, comes with 200.
        return OrderReply::Received{body, body ? 200 : 0};
    };
    // The progress phase calls this once per step. Only the first call of an unbroken run is
    // logged, so 100 steps give one "Updating Data..." entry in the log and 100 values in
    // progress. Reading the last entry relies on something having been logged before, which
    // "Connecting" at the start of a run provides.
    hooks.overlay = [&rec](const QString &label, const QString &detail, double progress) {
        if (label == QLatin1String("Updating Data...")) {
            rec.progress << progress;
            if (rec.log.last() == label)
                return;
        }
        rec.log << (detail.isEmpty() ? label : label + " " + detail);
    };
    hooks.removeAccepted = [&rec](const QString &ref) {
        rec.removed << ref;
        rec.log << "remove " + ref;
    };
    hooks.purge = [&rec](const QStringList &refs) {
        rec.purged = refs;
        rec.log << "purge";
    };
    hooks.handOver = [&rec] { rec.log << "hand over"; };
    hooks.updateBadge = [&rec] { rec.log << "badge"; };
    // A fixed id and a fixed time make the documents the same on every run, so
    // documentsCarryTheCopy can look for exact elements.
    hooks.uuid = [] { return QStringLiteral("FIXED-UUID"); };
    hooks.clock = [] { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); };
    return hooks;
}

void tst_OrderUpload::judgeReply_data()
{
    QTest::addColumn<QByteArray>("body");
    // Marks the rows with no body at all. A QByteArray column cannot tell a missing body from an
    // empty one, and both cases are tested.
    QTest::addColumn<bool>("none");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("status");

    // The plain good case: status 200, no error word, and a reference of letters, a colon and
    // digits in brackets. The refused rows below each break at least one of these conditions.
    QTest::newRow("accepted") << QByteArray("Order created [SR:100041]") << false << int(OrderUpload::Outcome::Accepted)
                              << 200;
    QTest::newRow("refused with error") << QByteArray("Order error: unknown ShipToId") << false
                                        << int(OrderUpload::Outcome::Refused) << 200;
    // A duplicate needs the reference as well as the word. With [SR:7] the service has named the
    // order it already holds, while the bare "DUPLICATE order" further down names none and is
    // refused.
    QTest::newRow("duplicate with reference") << QByteArray("DUPLICATE order, already registered as [SR:7]") << false
                                              << int(OrderUpload::Outcome::Duplicate) << 200;
    // Here the word speaks of a line inside the order and not of the order itself. Taking it for a
    // duplicate would drop an order that the service turned down.
    QTest::newRow("DUPLI in a refusal") << QByteArray("Order error: DUPLICATE line for product 1001") << false
                                        << int(OrderUpload::Outcome::Refused) << 200;
    QTest::newRow("DUPLI without a reference")
        << QByteArray("DUPLICATE order") << false << int(OrderUpload::Outcome::Refused) << 200;
    QTest::newRow("sign-in page") << QByteArray("<html>Sign in</html>") << false << int(OrderUpload::Outcome::Refused)
                                  << 200;
    QTest::newRow("empty body") << QByteArray() << false << int(OrderUpload::Outcome::Refused) << 200;
    QTest::newRow("no body") << QByteArray() << true << int(OrderUpload::Outcome::Refused) << 200;
    // A server's error page is never an acceptance, whatever its body holds, nor is anything but 200.
    const QByteArray exceptionPage("<html><body><h1>Server Error in '/' Application.</h1>"
                                   "<pre>[SqlException (0x80131904): Timeout expired.  The timeout period elapsed]"
                                   "</pre></body></html>");
    QTest::newRow("500 exception page") << exceptionPage << false << int(OrderUpload::Outcome::Refused) << 500;
    QTest::newRow("502 gateway page") << QByteArray("<html>[Gateway: upstream timed out]</html>") << false
                                      << int(OrderUpload::Outcome::Refused) << 502;
    // The same text as in the first row, so the status alone decides: 200 makes it accepted, 500
    // makes it refused.
    QTest::newRow("accepted text with 500")
        << QByteArray("Order created [SR:100041]") << false << int(OrderUpload::Outcome::Refused) << 500;
    QTest::newRow("duplicate text with 503") << QByteArray("DUPLICATE order, already registered as [SR:7]") << false
                                             << int(OrderUpload::Outcome::Refused) << 503;
    QTest::newRow("accepted text, no status")
        << QByteArray("Order created [SR:100041]") << false << int(OrderUpload::Outcome::Refused) << 0;
    // The hard case: status 200, an opening bracket, a colon, a closing bracket, and no word
    // "error" anywhere. A test for those three signs alone would accept it, so the text between
    // the brackets has to look like a reference.
    QTest::newRow("exception text with 200")
        << QByteArray("[SqlException (0x80131904): Timeout expired. The timeout period elapsed prior to completion "
                      "of the operation or the server is not responding.]")
        << false << int(OrderUpload::Outcome::Refused) << 200;
}

void tst_OrderUpload::judgeReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, none);
    QFETCH(int, outcome);
    QFETCH(int, status);
    // When none is set the body column is ignored and the reply is nullopt.
    const std::optional<QByteArray> reply = none ? std::nullopt : std::optional<QByteArray>(body);
    QCOMPARE(int(OrderUpload::judgeReply({reply, status})), outcome);
}

// The status is compared with its exact case: "Disbursement" selects the disbursement service,
// while "disbursement" goes the way of every other status tried here.
void tst_OrderUpload::servicePath()
{
    QCOMPARE(OrderUpload::servicePath(fakeOrder("a", "Disbursement")), QString("Services/CreateDisbursement"));
    QCOMPARE(OrderUpload::servicePath(fakeOrder("a", "New")), QString("Services/CreateOrder"));
    QCOMPARE(OrderUpload::servicePath(fakeOrder("a", "disbursement")), QString("Services/CreateOrder"));
}

// One order for each kind of end, with the whole sequence of hook calls compared. The overlay text
// of an order comes after its reply was dealt with, which is why "remove U1" stands before
// "Sending Order 1 of 4". The purge repeats the references already removed one by one, and the
// hand-over and the badge follow it.
void tst_OrderUpload::loopOrderAndTexts()
{
    Recorder rec;
    // Indexed by the number of the send, so the list needs an entry for each order that goes out.
    // All four checks pass here, and reply n therefore belongs to order n.
    const QList<std::optional<QByteArray>> replies = {QByteArray("Order created [SR:1]"), QByteArray("Order error: x"),
                                                      QByteArray("DUPLICATE order, already registered as [SR:2]"),
                                                      QByteArray("Order error: DUPLICATE line for product 1001")};
    OrderUpload upload(fakeHooks(rec, [&](int n) { return replies.at(n); }));
    // Zero waits keep the test quick. The order of the steps does not depend on them.
    upload.setTiming({0, 0});
    QSignalSpy finished(&upload, &OrderUpload::finished);
    QSignalSpy each(&upload, &OrderUpload::orderFinished);
    QVERIFY(
        upload.start({fakeOrder("U1"), fakeOrder("U2"), fakeOrder("U3"), fakeOrder("U4")}, QStringLiteral("CLIENT")));
    QVERIFY(finished.wait(5000));

    QCOMPARE(upload.outcomes(),
             (QList<OrderUpload::Outcome>{OrderUpload::Outcome::Accepted, OrderUpload::Outcome::Refused,
                                          OrderUpload::Outcome::Duplicate, OrderUpload::Outcome::Refused}));
    QCOMPARE(rec.removed, (QStringList{"U1", "U3"}));
    QCOMPARE(rec.purged, (QStringList{"U1", "U3"}));
    QCOMPARE(finished.first().first().toStringList(), (QStringList{"U1", "U3"}));
    // Each accepted order leaves the store right after its reply, before the next order goes.
    QCOMPARE(rec.log, (QStringList{"Connecting", "check 0", "remove U1", "Sending Order 1 of 4", "check 1",
                                   "Sending Order 2 of 4", "check 2", "remove U3", "Sending Order 3 of 4", "check 3",
                                   "Sending Order 4 of 4", "Updating Data...", "Syncing New Data...", "purge",
                                   "hand over", "badge"}));
    QCOMPARE(each.size(), 4);
    // The third argument of the signal is the text of the reply. Here it is the refusal of the
    // fourth order, index 3, word for word.
    QCOMPARE(each.at(3).at(2).toString(), QString("Order error: DUPLICATE line for product 1001"));
    QVERIFY(!upload.isRunning());
}

// Check 1 fails, so U2 is passed over, yet the loop goes on to check 2 and sends U3. The skipped
// order keeps its place in the outcomes, so index 1 still means the second order.
void tst_OrderUpload::offlineCheckSkipsOnlyThatOrder()
{
    Recorder rec;
    OrderUpload upload(fakeHooks(
        rec, [](int) { return QByteArray("Order created [SR:1]"); }, [](int check) { return check != 1; }));
    upload.setTiming({0, 0});
    QSignalSpy finished(&upload, &OrderUpload::finished);
    QVERIFY(upload.start({fakeOrder("U1"), fakeOrder("U2"), fakeOrder("U3")}, std::nullopt));
    QVERIFY(finished.wait(5000));
    QCOMPARE(rec.sent.size(), 2);
    QCOMPARE(upload.outcomes().at(1), OrderUpload::Outcome::NotSent);
    QCOMPARE(rec.purged, (QStringList{"U1", "U3"}));
    // The loop still ends with the purge and the hand-over.
    QVERIFY(rec.log.contains("hand over"));
}

// Looks at what is handed to the send hook. The replies are all missing, which has no bearing on
// the documents and also shows that an order without a reply is not purged.
void tst_OrderUpload::documentsCarryTheCopy()
{
    Recorder rec;
    OrderUpload upload(fakeHooks(rec, [](int) { return std::nullopt; }));
    upload.setTiming({0, 0});
    QSignalSpy finished(&upload, &OrderUpload::finished);
    QVERIFY(upload.start({fakeOrder("U1"), fakeOrder("U2", "Disbursement")}, QStringLiteral("CLIENT-ID")));
    QVERIFY(finished.wait(5000));
    QCOMPARE(rec.sent.size(), 2);
    QCOMPARE(rec.sent.at(0).first, QString("Services/CreateOrder"));
    QCOMPARE(rec.sent.at(1).first, QString("Services/CreateDisbursement"));
    const QString first = QString::fromUtf8(rec.sent.at(0).second);
    // The document carries the reference with " - Offline" added, while removal and purge work
    // with the plain "U1". The suffix must not find its way into the references used to remove
    // orders.
    QVERIFY(first.contains("<unique_reference>U1 - Offline</unique_reference>"));
    QVERIFY(first.contains("<ClientId>CLIENT-ID</ClientId>"));
    QVERIFY(first.contains("<UserId>FIXED-UUID</UserId>"));
    QVERIFY(first.contains("<DateModified>2024-06-01T09:00:00Z</DateModified>"));
    // Both orders hold LOT-1, so the difference comes from the kind of order and not from its
    // data: only the disbursement document names the lot.
    QVERIFY(!first.contains("LotCode"));
    QVERIFY(QString::fromUtf8(rec.sent.at(1).second).contains("<LotCode>LOT-1</LotCode>"));
    // No body: both stay pending.
    QVERIFY(rec.purged.isEmpty());
    QCOMPARE(upload.lastValuePairs().first(), (QPair<QString, QString>("UserId", "FIXED-UUID")));
}

void tst_OrderUpload::secondStartWhileRunningRefused()
{
    Recorder rec;
    OrderUpload::Hooks hooks = fakeHooks(rec, [](int) { return QByteArray("[SR:1]"); });
    OrderUpload upload(hooks);
    // A first value above zero keeps the first upload running while the second start is tried. The
    // refused start must leave it undisturbed, so exactly one document is sent, that of U1.
    upload.setTiming({50, 0});
    QSignalSpy finished(&upload, &OrderUpload::finished);
    QVERIFY(upload.start({fakeOrder("U1")}, std::nullopt));
    QVERIFY(!upload.start({fakeOrder("U2")}, std::nullopt));
    QVERIFY(finished.wait(5000));
    QCOMPARE(rec.sent.size(), 1);
    // Once ended, the next upload starts afresh.
    QVERIFY(upload.start({fakeOrder("U3")}, std::nullopt));
    QVERIFY(finished.wait(5000));
    // The list holds U3 alone and no longer U1, so a new start empties what the run before it had
    // gathered.
    QCOMPARE(upload.syncOrdersToRemove(), QStringList{"U3"});
}

void tst_OrderUpload::destroyedWhileWaitingDoesNotHang()
{
    Recorder rec;
    OrderUpload::Hooks hooks = fakeHooks(rec, [](int) { return QByteArray("[SR:1]"); });
    // The check is asked and never answers while the upload exists: its worker waits on it, and
    // would wait for good if going away did not end that wait.
    std::function<void(bool)> pendingAnswer;
    hooks.deepCheck = [&pendingAnswer](std::function<void(bool)> done) { pendingAnswer = std::move(done); };
    // Held by pointer so that the test can destroy it in the middle of a run. The recorder and
    // pendingAnswer are declared earlier and outlive it, as the hooks refer to both.
    auto upload = std::make_unique<OrderUpload>(hooks);
    upload->setTiming({0, 0});
    QVERIFY(upload->start({fakeOrder("U1")}, std::nullopt));
    // Runs the event loop until the hook has been called. Only then is the upload really waiting
    // for an answer, and destroying it sooner would not test that wait.
    QTRY_VERIFY(pendingAnswer);
    upload.reset();
    QVERIFY(rec.sent.isEmpty());
    QVERIFY(rec.purged.isEmpty());
    // An answer that comes after the upload went touches nothing of it.
    pendingAnswer(true);
    // Gives the event loop a moment, so that anything the late answer may have queued would run
    // and show up as a sent document.
    QTest::qWait(20);
    QVERIFY(rec.sent.isEmpty());
}

void tst_OrderUpload::threeOrdersSecondRefused()
{
    SyncRig rig(server()->baseUrl());
    // The first two arguments are found again below as reference and projectcode. The first is
    // also part of the shipping name, Ann-A1 here, by which the order is recognised in the request
    // bodies and after the download.
    rig.addOrder("A1", "OFFLINE", "New", m_hcp, {{m_product, 2, {}, {}}});
    rig.addOrder("A2", "ERROR", "New", m_hcp, {{"999999", 1, {}, {}}}); // a product the service does not know
    rig.addOrder("A3", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    rig.show();

    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));

    QCOMPARE(rig.screen->upload()->outcomes(),
             (QList<OrderUpload::Outcome>{OrderUpload::Outcome::Accepted, OrderUpload::Outcome::Refused,
                                          OrderUpload::Outcome::Accepted}));
    const QList<ManagedObjectPtr> pending = rig.pendingOrders();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first()->value("reference").toString(), QString("A2"));
    QCOMPARE(pending.first()->value("projectcode").toString(), QString("ERROR"));

    const QStringList details = rig.overlayDetails();
    // Other overlays may come before and after, so the test finds the first counter and compares
    // the three details from there on. The refused second order is counted like the others.
    const qsizetype one = details.indexOf("1 of 3");
    QVERIFY2(one >= 0, qPrintable(details.join('|')));
    QCOMPARE(details.mid(one, 3), (QStringList{"1 of 3", "2 of 3", "3 of 3"}));

    const auto creates = server()->requests("Services/CreateOrder");
    QCOMPARE(creates.size(), 3);
    for (const auto &request : creates) {
        QCOMPARE(request.headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
        QCOMPARE(request.headers.value("accept"), QByteArray("text/html; charset=utf-8"));
        QCOMPARE(request.headers.value("cookie"), m_cookie.toUtf8());
    }
    // Requests 0 and 2 carry the first and third order, so the orders go out in the order they
    // were added, and the refusal in between moves nothing.
    QVERIFY(creates.at(0).body.contains("<ShippingFirstName>Ann-A1</ShippingFirstName>"));
    QVERIFY(creates.at(2).body.contains("<ShippingFirstName>Ann-A3</ShippingFirstName>"));

    // The download followed the upload and brought the accepted orders back as downloaded ones.
    const QList<refservice::ReceivedRequest> all = server()->requests();
    // The last create is compared with the first download request, which covers every pair in
    // between. If no download had been asked for, firstDownload would stay at -1 and the
    // comparison would fail.
    qsizetype lastCreate = -1, firstDownload = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).path == QLatin1String("/Services/CreateOrder"))
            lastCreate = i;
        if (firstDownload < 0 && all.at(i).path == QLatin1String("/Services/GetOrdersByRepId"))
            firstDownload = i;
    }
    QVERIFY(firstDownload > lastCreate);
    for (const QString name : {"Ann-A1", "Ann-A3"}) {
        const auto back = rig.orders(Predicate::equals("shipping_firstname", name));
        // Exactly one order under this name means the pending one is gone and its downloaded copy
        // has arrived. Two would mean that the accepted order was kept beside its copy. The empty
        // projectcode shows that the one left is not pending.
        QCOMPARE(back.size(), 1);
        QVERIFY(back.first()->value("projectcode").toString().isEmpty());
    }
    QVERIFY(rig.orders(Predicate::equals("shipping_firstname", "Ann-A2")).size() == 1);
    QVERIFY(rig.app->isInSyncingProcess().isNull());
    QVERIFY(!rig.app->defaults().stringForKey("KTR_Last_Sync_Date").isEmpty());
    QCOMPARE(rig.screen->hcpStamp(), rig.app->defaults().stringForKey("KTR_Last_Sync_Date"));
    // One order, A2, is still pending. The badge may be set a little after the sync ends, hence
    // the waiting form.
    QTRY_COMPARE(rig.presenter.badge(TabTag::Sync), QString("1"));
}

void tst_OrderUpload::disbursementGoesToCreateDisbursement()
{
    SyncRig rig(server()->baseUrl());
    rig.addOrder("D1", "OFFLINE", "Disbursement", m_hcp, {{m_lotProduct, 1, m_lot, {}}});
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));

    QCOMPARE(server()->requests("Services/CreateOrder").size(), 0);
    const auto disbursements = server()->requests("Services/CreateDisbursement");
    QCOMPARE(disbursements.size(), 1);
    // The lot must reach the service in the document, since the order line was added with this lot
    // and its product.
    QVERIFY(disbursements.first().body.contains(QStringLiteral("<LotCode>%1</LotCode>").arg(m_lot).toUtf8()));
    QCOMPARE(rig.screen->upload()->outcomes(), QList<OrderUpload::Outcome>{OrderUpload::Outcome::Accepted});
    QVERIFY(rig.pendingOrders().isEmpty());
}

void tst_OrderUpload::offlineMidway()
{
    SyncRig rig(server()->baseUrl());
    rig.addOrder("B1", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    rig.addOrder("B2", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    rig.addOrder("B3", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    // The connection ends with this object. It is declared after the rig and so goes first, and
    // the lambda, which refers to the rig, cannot run once the rig is gone.
    QObject guard;
    // The network goes away as soon as the first order has ended, before the check for the second.
    // B2 and B3 then fail their checks and are never sent, which is why the service sees one
    // request and not three.
    connect(rig.screen->upload(), &OrderUpload::orderFinished, &guard, [&rig](int index) {
        if (index == 0)
            rig.setOnline(false);
    });

    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));

    QCOMPARE(server()->requests("Services/CreateOrder").size(), 1);
    QCOMPARE(rig.screen->upload()->outcomes(),
             (QList<OrderUpload::Outcome>{OrderUpload::Outcome::Accepted, OrderUpload::Outcome::NotSent,
                                          OrderUpload::Outcome::NotSent}));
    const auto pending = rig.pendingOrders();
    QCOMPARE(pending.size(), 2);
    QCOMPARE(pending.at(0)->value("reference").toString(), QString("B2"));
    QCOMPARE(pending.at(1)->value("reference").toString(), QString("B3"));
    // The download that follows stops at once and says so.
    QVERIFY(rig.alertTitles().contains("INTERRUPTED CONNECTION"));
    QVERIFY(server()->requests("Services/GetActiveHcpsInARepsReach").isEmpty());
}

void tst_OrderUpload::replyOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // With drop set the status and body columns have no effect on what comes back, as the
    // connection ends without a reply.
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("removed");

    // Only a status of 200 accepts: the order stays pending whatever an error page's body holds.
    QTest::newRow("status 500, accepted text") << 500 << QByteArray("Order created [SR:9]") << false << false;
    QTest::newRow("status 500, exception page")
        << 500
        << QByteArray("<html><head><title>Runtime Error</title></head><body><pre>[SqlException (0x80131904): "
                      "Timeout expired.  The timeout period elapsed prior to completion]</pre></body></html>")
        << false << false;
    QTest::newRow("status 502, bracketed page")
        << 502 << QByteArray("<html><p>[Proxy: upstream closed]</p></html>") << false << false;
    QTest::newRow("status 200, exception text")
        << 200
        << QByteArray("[SqlException (0x80131904): Timeout expired. The timeout period elapsed prior to completion "
                      "of the operation or the server is not responding.]")
        << false << false;
    // The error word outweighs a well-formed reference. The same holds below when the word for a
    // duplicate is there too.
    QTest::newRow("error beside a reference") << 200 << QByteArray("error [SR:1]") << false << false;
    QTest::newRow("colon but no brackets") << 200 << QByteArray("Created: 5") << false << false;
    QTest::newRow("empty body") << 200 << QByteArray("") << false << false;
    QTest::newRow("sign-in page") << 200 << QByteArray("<html><body>Sign In</body></html>") << false << false;
    // The only row after which the order is gone: status 200, a reference, and no error word.
    QTest::newRow("duplicate") << 200 << QByteArray("DUPLICATE order, already registered as [SR:3]") << false << true;
    QTest::newRow("DUPLI in a refusal") << 200 << QByteArray("Order error: DUPLICATE line for product 1001") << false
                                        << false;
    QTest::newRow("DUPLI without a reference") << 200 << QByteArray("DUPLICATE order") << false << false;
    QTest::newRow("DUPLI beside the error word") << 200 << QByteArray("DUPLICATE [SR:3] error") << false << false;
    QTest::newRow("connection dropped") << 0 << QByteArray() << true << false;
}

// Runs the same kinds of reply through the real connection and store. The fault is set for the
// create service alone, so the download that follows works as usual and waitForSync can see its
// end.
void tst_OrderUpload::replyOutcomes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(bool, removed);

    refservice::Fault fault;
    fault.status = status;
    fault.drop = drop;
    if (!drop) {
        fault.body = body;
        fault.contentType = "text/html; charset=utf-8";
    }
    server()->setFault("Services/CreateOrder", fault);

    SyncRig rig(server()->baseUrl());
    // The order starts out with the projectcode ERROR, and a refusal must leave it so. It then
    // still counts as pending and goes out again with the next sync.
    rig.addOrder("C1", "ERROR", "New", m_hcp, {{m_product, 1, {}, {}}});
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    server()->clearFaults();

    QCOMPARE(rig.pendingOrders().isEmpty(), removed);
    if (!removed)
        QCOMPARE(rig.pendingOrders().first()->value("projectcode").toString(), QString("ERROR"));
}

void tst_OrderUpload::refusedReplyShowsInThePendingList()
{
    refservice::Fault fault;
    // The line break is there on purpose. The list shows the reply as one line, so "line\r\nfor"
    // must come out as "line for".
    fault.body = "Order error: DUPLICATE line\r\nfor product 1001";
    fault.contentType = "text/html; charset=utf-8";
    server()->setFault("Services/CreateOrder", fault);

    SyncRig rig(server()->baseUrl());
    rig.addOrder("K1", "ERROR", "New", m_hcp, {{m_product, 1, {}, {}}, {m_product, 2, {}, {}}});
    rig.show();
    // Row 3 is the last row of the section, the summary that the reply is later added to. Looking
    // before the sync proves that the text comes from the reply.
    QVERIFY(!rig.screen->pendingOrders()->row(0, 3).values.contains(SyncScreenRules::replyTag));
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));

    QCOMPARE(rig.pendingOrders().size(), 1);
    // The pointer is kept over the second sync as well, so the screen has to refill this same
    // model and not put another in its place.
    TableModel *table = rig.screen->pendingOrders();
    QCOMPARE(table->rowCount(0), 4);
    const TableRow summary = table->row(0, 3);
    QCOMPARE(summary.cellIdentifier, SyncScreenRules::summaryCell);
    QCOMPARE(summary.values.value(SyncScreenRules::replyTag).toString(),
             QString("Order error: DUPLICATE line for product 1001"));

    // Accepted at the next sync: the order and its text go.
    server()->clearFaults();
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    QVERIFY(rig.pendingOrders().isEmpty());
    // The section belongs to the pending order and disappears with it. No empty section stays
    // behind.
    QCOMPARE(table->sectionCount(), 0);
}

void tst_OrderUpload::acceptedWithoutUniqueReferenceStays()
{
    SyncRig rig(server()->baseUrl());
    // The last argument leaves the order without a unique reference. The service accepts it, but
    // removal goes by that reference, so there is nothing to find the order by and it stays
    // pending.
    rig.addOrder("E1", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}}, QString());
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    QCOMPARE(rig.screen->upload()->outcomes(), QList<OrderUpload::Outcome>{OrderUpload::Outcome::Accepted});
    QCOMPARE(rig.pendingOrders().size(), 1);
}

// The first order names a customer the service does not know and the second has no lines, so
// neither is taken. The upload must still hand over: the download runs exactly once and no broken
// connection is reported.
void tst_OrderUpload::noOrderAcceptedStillDownloads()
{
    SyncRig rig(server()->baseUrl());
    rig.addOrder("F1", "OFFLINE", "New", "no-such-hcp", {{m_product, 1, {}, {}}});
    rig.addOrder("F2", "ERROR", "New", m_hcp, {});
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    QCOMPARE(rig.pendingOrders().size(), 2);
    QCOMPARE(server()->requests("Services/GetOrdersByRepId").size(), 1);
    QVERIFY(!rig.alertTitles().contains("INTERRUPTED CONNECTION"));
}

void tst_OrderUpload::duplicateOfAnAcceptedOrderIsRemoved()
{
    SyncRig rig(server()->baseUrl());
    // One id is used for both orders below. It is what the service recognises the second one by,
    // although that is a separate entry in the store.
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rig.addOrder("G1", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}}, unique);
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    QVERIFY(rig.pendingOrders().isEmpty());

    // The same order again (a copy kept on another path): the service says it holds it already.
    rig.addOrder("G1", "ERROR", "New", m_hcp, {{m_product, 1, {}, {}}}, unique);
    server()->clearRequests();
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    // A duplicate is treated like an acceptance when it comes to removal. Otherwise an order the
    // service already holds would be sent again with every sync.
    QCOMPARE(rig.screen->upload()->outcomes(), QList<OrderUpload::Outcome>{OrderUpload::Outcome::Duplicate});
    QVERIFY(rig.pendingOrders().isEmpty());
}

// An order attached to a call report while it waited on the device is attached under its device
// reference; once the service has taken it, the row names it by the service's number, the key its
// downloaded copy is found by, so the copy is not taken for another order.
void tst_OrderUpload::callReportRowsFollowTheUploadedOrder()
{
    SyncRig rig(server()->baseUrl());
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rig.addOrder("999999999", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}}, unique);
    ManagedObjectPtr attached = rig.context()->insertObject("CRS_Order");
    // The row points at the order by its unique reference, which is what the upload has at hand
    // when the reply comes in.
    attached->setValue("reference", unique);
    // A control row that names some other order. It must come through unchanged, so only rows that
    // match the uploaded order may be rewritten.
    ManagedObjectPtr other = rig.context()->insertObject("CRS_Order");
    other->setValue("reference", "SR1");
    QVERIFY(rig.context()->save());
    // Orders from earlier tests may still be held by the shared server, so the test checks for one
    // more than before and not for a fixed number.
    const qsizetype before = server()->ordersOf("jsmith").size();
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    QVERIFY(rig.pendingOrders().isEmpty());

    // The one order this sync gave the service.
    const QJsonArray held = server()->ordersOf("jsmith");
    QCOMPARE(held.size(), before + 1);
    const QJsonObject taken = held.last().toObject();
    // The row is expected to hold prefix and number without a separator: SR and 7 give SR7,
    // although the reply text writes them as [SR:7].
    const QString number = taken.value("refprefix").toString() + QString::number(taken.value("reference").toInteger());
    QCOMPARE(attached->value("reference").toString(), number);
    QCOMPARE(other->value("reference").toString(), QStringLiteral("SR1"));
}

void tst_OrderUpload::pendingWhileOfflineReachServiceOnNextSync()
{
    // The second argument starts the rig without a network, so the first attempt must end before
    // any request is made.
    SyncRig rig(server()->baseUrl(), false);
    rig.addOrder("H1", "OFFLINE", "New", m_hcp, {{m_product, 3, {}, {}}});
    rig.addOrder("H2", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    rig.show();

    rig.screen->executeSyncingProcess();
    // This attempt is followed by its alert and not with waitForSync, since no request goes out
    // and the orders simply stay where they are.
    QTRY_VERIFY(rig.alertTitles().contains("No internet connection"));
    QVERIFY(server()->requests().isEmpty());
    QCOMPARE(rig.pendingOrders().size(), 2);

    // The same screen tries again, so the failed attempt must not have left it marked as syncing.
    rig.setOnline(true);
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    QCOMPARE(server()->requests("Services/CreateOrder").size(), 2);
    QVERIFY(rig.pendingOrders().isEmpty());
    QCOMPARE(rig.screen->pendingOrders()->sectionCount(), 0);
    // One order under each name: the copies came back with the download and the pending originals
    // are gone.
    for (const QString name : {"Ann-H1", "Ann-H2"})
        QCOMPARE(rig.orders(Predicate::equals("shipping_firstname", name)).size(), 1);
    QTRY_VERIFY(!rig.presenter.hasBadge(TabTag::Sync) || rig.presenter.badge(TabTag::Sync).isEmpty());
}

void tst_OrderUpload::endedSessionKeepsOrdersPending()
{
    SyncRig rig(server()->baseUrl());
    rig.addOrder("J1", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    // The stored cookie stays as it is, but the service no longer knows its session. The sync
    // therefore sends the order as usual and learns of the ended session from the reply.
    server()->expireSessions();
    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));
    // The service answered its sign-in page: nothing was accepted, nothing is lost.
    QCOMPARE(server()->requests("Services/CreateOrder").size(), 1);
    // The sign-in page holds no reference, so it is judged like any other refusal and the order
    // waits for the next sync.
    QCOMPARE(rig.screen->upload()->outcomes(), QList<OrderUpload::Outcome>{OrderUpload::Outcome::Refused});
    QCOMPARE(rig.pendingOrders().size(), 1);
    QVERIFY(rig.alertTitles().contains("Ended Session"));
}

void tst_OrderUpload::downloadAfterUploadKeepsTheSyncCookie()
{
    SyncRig rig(server()->baseUrl());
    rig.addOrder("L1", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    rig.addOrder("L2", "OFFLINE", "New", m_hcp, {{m_product, 1, {}, {}}});
    // The stored cookie changes while the upload runs (here: to one no session knows).
    QObject guard;
    connect(rig.screen->upload(), &OrderUpload::orderFinished, &guard, [](int index) {
        if (index == 0)
            KeychainItemWrapper::storeSessionCookie(QStringLiteral("ASP.NET_SessionId=gone; .ASPXAUTH=gone"));
    });

    rig.screen->executeSyncingProcess();
    QVERIFY(waitForSync(rig));

    // One sync, one session: the download speaks with the cookie the upload was sent with.
    QVERIFY(!rig.alertTitles().contains("Ended Session"));
    // The second order was sent after the stored cookie had changed. That it was accepted too
    // shows that the upload does not read the cookie again between orders.
    QVERIFY(rig.pendingOrders().isEmpty());
    const auto downloads = server()->requests("Services/GetActiveHcpsInARepsReach");
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first().headers.value("cookie"), m_cookie.toUtf8());
    QCOMPARE(rig.orders(Predicate::equals("shipping_firstname", "Ann-L1")).size(), 1);
}

// The only reply is missing, and the progress phase still runs to its end, so it does not depend
// on an order having been accepted.
void tst_OrderUpload::progressRunsInHundredSteps()
{
    Recorder rec;
    OrderUpload upload(fakeHooks(rec, [](int) { return std::nullopt; }));
    upload.setTiming({0, 1});
    QSignalSpy finished(&upload, &OrderUpload::finished);
    QVERIFY(upload.start({fakeOrder("U1")}, std::nullopt));
    QVERIFY(finished.wait(5000));
    QCOMPARE(rec.progress.size(), 100);
    // The steps count from 1 to 100 and are divided by 100: the first shows 0.01 and not 0, and
    // the last is exactly 1.0.
    QCOMPARE(rec.progress.first(), 0.01);
    QCOMPARE(rec.progress.last(), 1.0);
    // qFuzzyCompare works relative to the size of its arguments. Adding 1.0 to both sides turns
    // that into a nearly fixed tolerance of about one in a million million, so rounding in the
    // small differences does not matter.
    for (int i = 1; i < rec.progress.size(); ++i)
        QVERIFY(qFuzzyCompare(rec.progress.at(i) - rec.progress.at(i - 1) + 1.0, 1.01));
}

// Supplies main with an application object and an event loop, which the spies and waits above
// need. The class is declared in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(tst_OrderUpload)
#include "tst_orderupload.moc"
