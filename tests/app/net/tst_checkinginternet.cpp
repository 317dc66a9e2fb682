/*
 * Checks how the system decides whether it is online, against a reference service started by the
 * test, a monitor whose status is set by hand and a presenter that records its overlays. The
 * service runs for the whole suite, while init clears its faults and requests and builds a new
 * state, monitor, presenter and checker for each test. A test sets the state and a fault, asks the
 * checker, then compares the status, the requests the service saw, the offline flag and the
 * overlays. The callback form is used on the UI thread and the waiting form on a worker.
 */
#include "NetTestSupport.h"

#include "app/AppState.h"
#include "app/config/BuildSettings.h"
#include "app/net/CheckingInternet.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/RecordingPresenter.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

const QString kProbePath = QStringLiteral("/Content/Images/Pillbay.png");
using Overlay = RecordingPresenter::OverlayEvent;

} // namespace

class TestCheckingInternet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void decision_data();
    void decision();
    void probeRequest();
    void overlayGoesAfterProbe();
    void callersOwnOverlayStays();
    void overlayGoesWithItsScreen_data();
    void overlayGoesWithItsScreen();
    void joinedProbesRunOnce();
    void laterCallsStayOfflineWithoutProbe();
    void executeChekingRequestKeepsMonitorStatus();
    void waitingFormOnWorker();
    void waitingFormRefusedOnUiThread();
    void probeFromBuildSettings();

private:
    int decide(bool prove);
    CheckingInternet::Probe probe(bool trustAccepts = true, int timeoutMs = 5000) const;
    void make(const CheckingInternet::Probe &p);
    refservice::Server *server() { return m_service->server(); }
    // Counts what reached the service since init cleared its list; a probe that fails before its
    // request is sent is not counted.
    int probesSeen() { return server()->requests(kProbePath).size(); }

    // Members are destroyed in reverse order: the checker first, then the objects it was given raw
    // pointers to, and the service last. Anything new that the checker points to belongs above it.
    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ReachabilityMonitor> m_monitor;
    std::unique_ptr<RecordingPresenter> m_presenter;
    std::unique_ptr<CheckingInternet> m_checking;
};

void TestCheckingInternet::initTestCase()
{
    m_service = testsupport::startDevService();
    // If this fails, Qt Test skips the tests, so they use m_service without checking it.
    QVERIFY(m_service);
}

CheckingInternet::Probe TestCheckingInternet::probe(bool trustAccepts, int timeoutMs) const
{
    CheckingInternet::Probe p;
    p.url = QUrl(m_service->server()->baseUrl() + kProbePath);
    p.timeoutMs = timeoutMs;
    p.trustRule = [trustAccepts](const QSslCertificate &, const QString &) { return trustAccepts; };
    p.extraCaCertificates = {testsupport::devCertificate("ca.crt")};
    return p;
}

void TestCheckingInternet::make(const CheckingInternet::Probe &p)
{
    // Replaces the checker made by init but keeps its state, monitor and presenter, so settings
    // already made on them still hold.
    m_checking = std::make_unique<CheckingInternet>(m_state.get(), m_monitor.get(), m_presenter.get(), p);
}

void TestCheckingInternet::init()
{
    // The service outlives each test, so what the one before left there has to go first.
    server()->clearFaults();
    server()->clearRequests();
    m_state = std::make_unique<AppState>();
    m_state->setOfflineModeAllowed("YES");
    m_monitor =
        std::make_unique<ReachabilityMonitor>(QUrl(server()->baseUrl()), nullptr, ReachabilityMonitor::Mode::Manual);
    // This is status 1, the answer a good probe gives in tests that set no other.
    m_monitor->setStatus(ReachabilityMonitor::ReachableViaWiFi);
    m_presenter = std::make_unique<RecordingPresenter>();
    make(probe());
}

void TestCheckingInternet::cleanup()
{
    // The checker has to go before init replaces the objects it points to. The short wait lets
    // queued events run before the next test.
    m_checking.reset();
    QTest::qWait(20);
}

int TestCheckingInternet::decide(bool prove)
{
    int calls = 0;
    int status = -1;
    m_checking->doDeepCheckingInternetService(prove, this, [&](int s) {
        ++calls;
        status = s;
    });
    (void)QTest::qWaitFor([&] { return calls > 0; }, 10000);
    // The extra 50 ms catch a second callback. One call returns its status; none returns -100 and
    // two return -102, which no test expects.
    QTest::qWait(50);
    return calls == 1 ? status : -100 - calls;
}

void TestCheckingInternet::decision_data()
{
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<bool>("working");
    QTest::addColumn<int>("reachability");
    QTest::addColumn<bool>("prove");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("workingAfter");
    QTest::addColumn<bool>("probed");

    // The rows follow the order of the rules. Unless the option is YES, the monitor's status
    // stands. Then the offline flag gives 0, and so does an offline device. Without proof the
    // monitor's status stands again, and only the remaining cases are probed. A failed probe gives
    // 0 and sets the flag.
    QTest::newRow("option off: the monitor decides") << "NO" << false << 1 << true << "ok" << 1 << false << false;
    QTest::newRow("option off: flag ignored") << "NO" << true << 2 << true << "ok" << 2 << true << false;
    QTest::newRow("option off, offline") << "NO" << false << 0 << true << "ok" << 0 << false << false;
    QTest::newRow("option unset") << "" << true << 1 << true << "ok" << 1 << true << false;
    QTest::newRow("working offline") << "YES" << true << 1 << true << "ok" << 0 << true << false;
    QTest::newRow("device offline: no probe") << "YES" << false << 0 << true << "drop" << 0 << false << false;
    QTest::newRow("no proof while service down") << "YES" << false << 1 << false << "drop" << 1 << false << false;
    QTest::newRow("probe answers") << "YES" << false << 1 << true << "ok" << 1 << false << true;
    QTest::newRow("probe on cellular") << "YES" << false << 2 << true << "ok" << 2 << false << true;
    // An answer with a body proves the connection even when it is a 404, while the 200 without a
    // body further down does not.
    QTest::newRow("probe 404 with body") << "YES" << false << 1 << true << "404" << 1 << false << true;
    QTest::newRow("probe dropped") << "YES" << false << 1 << true << "drop" << 0 << true << true;
    QTest::newRow("probe without body") << "YES" << false << 1 << true << "empty" << 0 << true << true;
    QTest::newRow("probe times out") << "YES" << false << 1 << true << "slow" << 0 << true << true;
    // The certificate is refused before the request is sent, so the service sees nothing although
    // the probe ran.
    QTest::newRow("probe untrusted") << "YES" << false << 1 << true << "untrusted" << 0 << true << false;
}

void TestCheckingInternet::decision()
{
    QFETCH(QString, allowed);
    QFETCH(bool, working);
    QFETCH(int, reachability);
    QFETCH(bool, prove);
    QFETCH(QString, probe);
    QFETCH(int, status);
    QFETCH(bool, workingAfter);
    QFETCH(bool, probed);

    m_state->setOfflineModeAllowed(allowed);
    m_state->setWorkingInOfflineMode(working);
    // No row yields 7, so finding it afterwards shows that networkStatus was left alone.
    m_state->setNetworkStatus(7);
    m_monitor->setStatus(reachability);
    refservice::Fault fault;
    if (probe == "drop")
        fault.drop = true;
    if (probe == "404")
        fault = {0, 404, QByteArray("<html>not found</html>"), "text/html", false, false, -1};
    if (probe == "empty")
        fault = {0, 200, QByteArray(), "image/png", false, false, -1};
    // A slow probe answers long after the decision's wait: only the probe's time-out can end it.
    // The other probes keep the build's time-out, so that a slow machine does not time them out.
    if (probe == "slow")
        fault.delayMs = 600000;
    if (probe != "ok")
        server()->setFault(kProbePath, fault);
    // this-> is needed because the fetched column named probe hides the method.
    make(this->probe(probe != "untrusted", probe == "slow" ? 400 : 5000));

    QCOMPARE(decide(prove), status);
    QCOMPARE(m_state->workingInOfflineMode(), workingAfter);
    QCOMPARE(probesSeen() > 0, probed);
    // This differs from probed in the untrusted row: the overlay shows and networkStatus becomes
    // 0, yet no request arrives.
    const bool ran = prove && reachability != 0 && allowed == "YES" && !working;
    // A probe sets networkStatus (the monitor's status, or 0 when it failed); no probe leaves it.
    QCOMPARE(m_state->networkStatus(), ran ? status : 7);
    QCOMPARE(!m_presenter->overlays().isEmpty(), ran);
    // The decision without proof never waits.
    QCOMPARE(m_checking->doDeepCheckingInternetService(), (allowed == "YES" && workingAfter) ? 0 : reachability);
}

void TestCheckingInternet::probeRequest()
{
    QCOMPARE(decide(true), 1);
    const QList<refservice::ReceivedRequest> seen = server()->requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].path, kProbePath);
    QCOMPARE(seen[0].method, QByteArray("POST"));
    QVERIFY(seen[0].body.isEmpty());
    QCOMPARE(seen[0].headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(seen[0].headers.value("accept"), QByteArray("text/html; charset=utf-8"));
    QVERIFY(!seen[0].headers.contains("cookie"));
}

void TestCheckingInternet::overlayGoesAfterProbe()
{
    // The delay keeps the probe unanswered during the checks right after the call, which want the
    // overlay up as soon as the call returns.
    server()->setFault(kProbePath, {200, 0, std::nullopt, {}, false, false, -1});
    QElapsedTimer clock;
    int status = -1;
    qint64 answeredAt = -1;
    clock.start();
    m_checking->doDeepCheckingInternetService(true, this, [&](int s) {
        status = s;
        answeredAt = clock.elapsed();
        // The overlay is still up when the caller goes on; it leaves 0.4 s later.
        QCOMPARE(m_presenter->overlays().size(), 1);
    });
    QCOMPARE(m_presenter->overlays().size(), 1);
    QCOMPARE(m_presenter->overlays()[0].event, Overlay::Show);
    QCOMPARE(m_presenter->overlays()[0].text, QStringLiteral("Updating network status"));
    QTRY_VERIFY(answeredAt >= 0);
    QCOMPARE(status, 1);
    QTRY_COMPARE(m_presenter->overlays().size(), 2);
    QCOMPARE(m_presenter->overlays()[1].event, Overlay::Dismiss);
    // The 20 ms allow for a timer that fires slightly early.
    QVERIFY2(clock.elapsed() - answeredAt >= CheckingInternet::kDismissDelayMs - 20,
             qPrintable(QString::number(clock.elapsed() - answeredAt)));
}

// The caller that goes on puts up its own overlay ("Saving order..."): the probe's late dismissal
// takes down only its own, never the one that replaced it.
void TestCheckingInternet::callersOwnOverlayStays()
{
    server()->setFault(kProbePath, {200, 0, std::nullopt, {}, false, false, -1});
    bool called = false;
    m_checking->doDeepCheckingInternetService(true, this, [&](int) {
        called = true;
        m_presenter->showProgress(QStringLiteral("Saving order..."));
    });
    QTRY_VERIFY(called);
    QTest::qWait(CheckingInternet::kDismissDelayMs + 100);
    QCOMPARE(m_presenter->overlays().last().event, Overlay::Show);
    QCOMPARE(m_presenter->overlays().last().text, QStringLiteral("Saving order..."));
    // Destroying the checker takes down an overlay of its own, so this shows that it leaves the
    // caller's alone as well.
    m_checking.reset();
    QCOMPARE(m_presenter->overlays().last().text, QStringLiteral("Saving order..."));
}

void TestCheckingInternet::overlayGoesWithItsScreen_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("probe running") << false;
    QTest::newRow("dismissal pending") << true;
}

// A screen that goes (the sign-in tab after a quick sign-in) while its overlay shows, or before the
// delayed dismissal, must not leave "Updating network status" over the window for good.
void TestCheckingInternet::overlayGoesWithItsScreen()
{
    QFETCH(bool, answered);
    // With 3000 ms the probe is still running when the checker goes. With 0 the callback comes
    // first, and the reset falls before the delayed dismissal.
    server()->setFault(kProbePath, refservice::Fault::delayed(answered ? 0 : 3000));
    bool called = false;
    m_checking->doDeepCheckingInternetService(true, this, [&](int) { called = true; });
    QCOMPARE(m_presenter->overlays().size(), 1);
    if (answered)
        QTRY_VERIFY(called);
    m_checking.reset();
    // The dismissal comes from the reset itself, before the event loop turns again. The second
    // count, taken after the delay, shows that the pending one adds nothing.
    QCOMPARE(m_presenter->overlays().size(), 2);
    QCOMPARE(m_presenter->overlays()[1].event, Overlay::Dismiss);
    QTest::qWait(CheckingInternet::kDismissDelayMs + 100);
    QCOMPARE(m_presenter->overlays().size(), 2);
}

void TestCheckingInternet::joinedProbesRunOnce()
{
    server()->setFault(kProbePath, {300, 0, std::nullopt, {}, false, false, -1});
    QList<int> statuses;
    // The calls all come while the first probe waits its 300 ms, so they join it: three callbacks
    // but one request, one overlay shown and one dismissed.
    for (int i = 0; i < 3; ++i)
        m_checking->doDeepCheckingInternetService(true, this, [&](int s) { statuses << s; });
    QVERIFY(m_checking->isProbing());
    QTRY_COMPARE(statuses.size(), 3);
    QCOMPARE(statuses, (QList<int>{1, 1, 1}));
    QCOMPARE(probesSeen(), 1);
    QTRY_COMPARE(m_presenter->overlays().size(), 2);
    QTest::qWait(500);
    QCOMPARE(m_presenter->overlays().size(), 2);
}

void TestCheckingInternet::laterCallsStayOfflineWithoutProbe()
{
    // This fault drops one request and is then used up, so the service answers again without
    // clearFaults.
    server()->setFault(kProbePath, {0, 0, std::nullopt, {}, false, true, 1});
    QCOMPARE(decide(true), 0);
    QCOMPARE(probesSeen(), 1);
    // The service is back, but the flag keeps the system offline without asking it.
    QCOMPARE(decide(true), 0);
    QCOMPARE(decide(false), 0);
    QCOMPARE(probesSeen(), 1);
    // Once the flag is cleared, proof is sought again and the second request goes out.
    m_state->setWorkingInOfflineMode(false);
    QCOMPARE(decide(true), 1);
    QCOMPARE(probesSeen(), 2);
}

void TestCheckingInternet::executeChekingRequestKeepsMonitorStatus()
{
    m_monitor->setStatus(ReachabilityMonitor::ReachableViaWWAN);
    // Set beforehand to show that this call clears the flag, where doDeepCheckingInternetService
    // would answer 0 and leave it.
    m_state->setWorkingInOfflineMode(true);
    bool done = false;
    m_checking->executeChekingRequest([&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(m_state->networkStatus(), int(ReachabilityMonitor::ReachableViaWWAN));
    QVERIFY(!m_state->workingInOfflineMode());
    QVERIFY(m_presenter->overlays().isEmpty());
}

void TestCheckingInternet::waitingFormOnWorker()
{
    server()->setFault(kProbePath, {200, 0, std::nullopt, {}, false, false, -1});
    int proved = -1;
    int plain = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        proved = m_checking->doDeepCheckingInternetServiceAndWait(true);
        plain = m_checking->doDeepCheckingInternetServiceAndWait(false);
    }));
    worker->start();
    // QTRY keeps this thread's event loop turning while the worker is blocked. The checker lives
    // on this thread, so a plain wait() here would hold up its events.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    QCOMPARE(proved, 1);
    QCOMPARE(plain, 1);
    QCOMPARE(probesSeen(), 1);
    QCOMPARE(m_presenter->overlays().value(0).event, Overlay::Show);
}

void TestCheckingInternet::waitingFormRefusedOnUiThread()
{
    // This also demands the warning: the test fails if it is never logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused on the UI thread"));
    // Waiting would mean turning an event loop here: the zero timer would run inside the call.
    bool loopTurned = false;
    QTimer::singleShot(0, this, [&] { loopTurned = true; });
    // The refused call still answers, with the monitor's status 1 and no proof.
    QCOMPARE(m_checking->doDeepCheckingInternetServiceAndWait(true), 1);
    QVERIFY(!loopTurned);
    // Lets the zero timer fire while loopTurned still exists, and gives a probe started by mistake
    // time to arrive.
    QTest::qWait(200);
    QCOMPARE(probesSeen(), 0);
    QVERIFY(m_presenter->overlays().isEmpty());
}

void TestCheckingInternet::probeFromBuildSettings()
{
    BuildSettings settings = BuildSettings::instance();
    settings.productionWebHost = server()->baseUrl();
    settings.probePath = kProbePath;
    settings.extraCaCertificates = {testsupport::devCertPath("ca.crt")};
    settings.pinnedCertificate = testsupport::devCertPath("server.der");
    // fromBuild reads the shared instance, so the changed copy has to be set first. It stays set
    // after this test, the last to run.
    BuildSettings::setInstance(settings);
    const CheckingInternet::Probe p = CheckingInternet::Probe::fromBuild();
    QCOMPARE(p.url, QUrl(server()->baseUrl() + kProbePath));
    QCOMPARE(p.timeoutMs, 5000);
    make(p);
    // The pinned development leaf passes the build's rule in any environment.
    QCOMPARE(decide(true), 1);
    QCOMPARE(probesSeen(), 1);
}

// The slots run on the thread of the application object, the UI thread on which the waiting form
// is refused.
QTEST_MAIN(TestCheckingInternet)
#include "tst_checkinginternet.moc"
