/*
 * Checks OfflineToolbar against a local dev service, with a reachability monitor whose status the
 * tests set by hand. init() builds fresh state, monitor, presenter and checker for each run, and
 * each toolbar is created on top of that checker. A test changes the flag, the monitor or a server
 * fault, triggers the toolbar through updated(), and then reads its status, its look and the
 * number of probes the server received. Status 0 means offline, 1 WiFi and 2 WWAN.
 */
#include "NetTestSupport.h"

#include "app/AppState.h"
#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/RecordingPresenter.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Lets the enum travel in a QVariant, which the addColumn() and QFETCH of the data-driven tests
// need.
Q_DECLARE_METATYPE(OfflineToolbar::Variant)

namespace {

// The probe URL, the injected faults and the request count share this path; if they differed, a
// fault would miss the probe and the count would stay at 0.
const QString kProbePath = QStringLiteral("/Content/Images/Pillbay.png");
using Variant = OfflineToolbar::Variant;

// Alpha is left at the default of 1, so the expected colours are opaque.
QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

class TestOfflineToolbar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void looks_data();
    void looks();
    void updateWithoutProofNeverProbes();
    void reportsMenuAlwaysProves();
    void reachabilityChangeClearsFlag_data();
    void reachabilityChangeClearsFlag();
    void homeOfflineSwitch();
    void failedProbeShowsToolbarUntilChange();
    void tellsChanges();

private:
    // Runs an update and waits until its toolbar step has run.
    void updated(OfflineToolbar &toolbar, const std::function<void()> &action);
    refservice::Server *server() { return m_service->server(); }
    // Counts from the last clearRequests() in init(), so a test that triggers two probes expects 2
    // at its end, not 1 for each step.
    int probesSeen() { return server()->requests(kProbePath).size(); }

    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ReachabilityMonitor> m_monitor;
    std::unique_ptr<RecordingPresenter> m_presenter;
    // Declared last so that it is destroyed first: it was given plain pointers to the state, the
    // monitor and the presenter above.
    std::unique_ptr<CheckingInternet> m_checking;
};

void TestOfflineToolbar::initTestCase()
{
    m_service = testsupport::startDevService();
    QVERIFY(m_service);
}

// Runs before each test function and each data row, so neither the offline flag nor a fault leaks
// from one row into the next.
void TestOfflineToolbar::init()
{
    server()->clearFaults();
    server()->clearRequests();
    // The old checker goes before the objects it points to are replaced below.
    m_checking.reset();
    m_state = std::make_unique<AppState>();
    m_state->setOfflineModeAllowed("YES");
    m_monitor =
        std::make_unique<ReachabilityMonitor>(QUrl(server()->baseUrl()), nullptr, ReachabilityMonitor::Mode::Manual);
    // The common starting point: online through WiFi, which the toolbar reports as status 1.
    m_monitor->setStatus(ReachabilityMonitor::ReachableViaWiFi);
    m_presenter = std::make_unique<RecordingPresenter>();
    CheckingInternet::Probe probe;
    probe.url = QUrl(server()->baseUrl() + kProbePath);
    // Well below the 5000 ms that updated() waits, so a probe that gets no answer still ends
    // within the wait.
    probe.timeoutMs = 1000;
    probe.extraCaCertificates = {testsupport::devCertificate("ca.crt")};
    m_checking = std::make_unique<CheckingInternet>(m_state.get(), m_monitor.get(), m_presenter.get(), probe);
}

// The spy's wait() counts signals that arrive after it has started. The toolbar therefore has to
// emit statusUpdated from the event loop; an emission inside action() itself would not end the
// wait. A failed QVERIFY leaves just this helper and marks the test as failed.
void TestOfflineToolbar::updated(OfflineToolbar &toolbar, const std::function<void()> &action)
{
    QSignalSpy spy(&toolbar, &OfflineToolbar::statusUpdated);
    action();
    QVERIFY(spy.wait(5000));
}

void TestOfflineToolbar::looks_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QColor>("barTint");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<bool>("syncItem");

    const QColor offlineBar = rgb(0.92, 0.6, 0.6);
    const QColor offlineTint = rgb(0.4, 0, 0);
    // These variants share one look and differ from the sync toolbar in that being online hides
    // them: status 1 expects hidden, status 0 expects shown. Colours and image stay the offline
    // ones even while hidden.
    for (auto [name, v] : {std::pair{"canonical", Variant::Canonical}, std::pair{"reports menu", Variant::ReportsMenu},
                           std::pair{"home", Variant::Home}}) {
        QTest::addRow("%s online", name) << v << 1 << true << offlineBar << offlineTint << "no_cloud.png" << false
                                         << false;
        QTest::addRow("%s offline", name)
            << v << 0 << false << offlineBar << offlineTint << "no_cloud.png" << false << false;
    }
    // The sync toolbar is shown in both states, so its colours and image have to tell them apart.
    // Its offline tint also differs from that of the other variants.
    QTest::newRow("sync online") << Variant::Sync << 1 << false << rgb(0.67, 0.96, 0.54) << rgb(0.06, 0.39, 0.68)
                                 << "cloud_connect.png" << true << true;
    QTest::newRow("sync offline") << Variant::Sync << 0 << false << offlineBar << rgb(0.56, 0.04, 0.04)
                                  << "no_cloud.png" << true << true;
}

void TestOfflineToolbar::looks()
{
    QFETCH(Variant, variant);
    QFETCH(int, status);
    QFETCH(bool, hidden);
    QFETCH(QColor, barTint);
    QFETCH(QColor, tint);
    QFETCH(QString, image);
    QFETCH(bool, interaction);
    QFETCH(bool, syncItem);

    // Start from the opposite status so that every property has to change.
    m_monitor->setStatus(status ? 0 : 1);
    OfflineToolbar toolbar(m_checking.get(), variant);
    m_state->setOfflineModeAllowed("NO"); // no probe: the monitor alone decides
    // With signals blocked, the new status can reach the toolbar through update() alone and not
    // through a notification.
    m_monitor->blockSignals(true);
    m_monitor->setStatus(status);
    m_monitor->blockSignals(false);
    updated(toolbar, [&] { toolbar.update(false); });

    QCOMPARE(toolbar.status(), status);
    QCOMPARE(toolbar.hidden(), hidden);
    QCOMPARE(toolbar.barTint(), barTint);
    QCOMPARE(toolbar.tint(), tint);
    QCOMPARE(toolbar.image(), image);
    QCOMPARE(toolbar.userInteraction(), interaction);
    QCOMPARE(toolbar.showsSyncItem(), syncItem);
    // The toolbar's bar colour was found equal to this one above, so this shows that it is opaque
    // too.
    QCOMPARE(barTint.alphaF(), 1.f);
}

void TestOfflineToolbar::updateWithoutProofNeverProbes()
{
    OfflineToolbar toolbar(m_checking.get(), Variant::Canonical);
    // The last field is how often the fault applies, -1 meaning without limit. A probe would fail
    // and turn the status to 0, so status 1 and a count of 0 both show that none was sent.
    server()->setFault(kProbePath, {0, 0, std::nullopt, {}, false, true, -1});
    updated(toolbar, [&] { toolbar.update(false); });
    QCOMPARE(toolbar.status(), 1);
    QVERIFY(toolbar.hidden());
    QCOMPARE(probesSeen(), 0);
}

// Same call and same fault as in the test before, but this variant probes even when no proof is
// asked for. The failed probe sets the offline flag and brings the status to 0, although the
// monitor still says WiFi.
void TestOfflineToolbar::reportsMenuAlwaysProves()
{
    OfflineToolbar toolbar(m_checking.get(), Variant::ReportsMenu);
    server()->setFault(kProbePath, {0, 0, std::nullopt, {}, false, true, -1});
    updated(toolbar, [&] { toolbar.update(false); });
    QCOMPARE(probesSeen(), 1);
    QCOMPARE(toolbar.status(), 0);
    QVERIFY(!toolbar.hidden());
    QVERIFY(m_state->workingInOfflineMode());
}

void TestOfflineToolbar::reachabilityChangeClearsFlag_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("canonical") << Variant::Canonical << true;
    QTest::newRow("reports menu") << Variant::ReportsMenu << true;
    QTest::newRow("sync") << Variant::Sync << true;
    // The home toolbar has its own offline switch that sets this flag, see homeOfflineSwitch(), so
    // a network change must not undo it.
    QTest::newRow("home keeps the flag") << Variant::Home << false;
}

void TestOfflineToolbar::reachabilityChangeClearsFlag()
{
    QFETCH(Variant, variant);
    QFETCH(bool, cleared);

    // The flag outranks the monitor: WiFi alone would give 1, yet the new toolbar starts at 0.
    m_state->setWorkingInOfflineMode(true);
    OfflineToolbar toolbar(m_checking.get(), variant);
    QCOMPARE(toolbar.status(), 0);
    // Before its screen has loaded, the toolbar does not react to the monitor.
    m_monitor->setStatus(ReachabilityMonitor::ReachableViaWiFi);
    QCoreApplication::processEvents();
    QVERIFY(!toolbar.hostReachability());
    QVERIFY(m_state->workingInOfflineMode());
    // From the load on, the monitor's notification reaches the toolbar by itself.
    toolbar.observeReachability();
    updated(toolbar, [&] { m_monitor->setStatus(ReachabilityMonitor::ReachableViaWWAN); });
    QCOMPARE(toolbar.hostReachability(), m_monitor.get());
    QCOMPARE(m_state->workingInOfflineMode(), !cleared);
    // Where the flag is cleared, one probe succeeds and the monitor's WWAN value 2 shows through.
    // On the home toolbar the flag stays, so nothing is sent and the status remains 0.
    QCOMPARE(toolbar.status(), cleared ? 2 : 0);
    QCOMPARE(probesSeen(), cleared ? 1 : 0);
    // The sync toolbar is left out because it is never hidden.
    if (variant != Variant::Sync)
        QCOMPARE(toolbar.hidden(), cleared);
}

void TestOfflineToolbar::homeOfflineSwitch()
{
    OfflineToolbar toolbar(m_checking.get(), Variant::Home);
    updated(toolbar, [&] { toolbar.offlineSwitchChanged(true); });
    QVERIFY(m_state->workingInOfflineMode());
    QCOMPARE(toolbar.status(), 0);
    QVERIFY(!toolbar.hidden());
    QCOMPARE(probesSeen(), 0);

    // Switching on needs no proof, but switching off does: the flag is cleared and one probe has
    // to succeed before the status returns to 1.
    updated(toolbar, [&] { toolbar.offlineSwitchChanged(false); });
    QVERIFY(!m_state->workingInOfflineMode());
    QCOMPARE(toolbar.status(), 1);
    QVERIFY(toolbar.hidden());
    QCOMPARE(probesSeen(), 1);
}

void TestOfflineToolbar::failedProbeShowsToolbarUntilChange()
{
    OfflineToolbar toolbar(m_checking.get(), Variant::Canonical);
    // The fault applies once, so the first probe fails and a later one gets a normal answer.
    server()->setFault(kProbePath, {0, 0, std::nullopt, {}, false, true, 1});
    updated(toolbar, [&] { toolbar.update(true); });
    QVERIFY(!toolbar.hidden());
    QVERIFY(m_state->workingInOfflineMode());

    // Appearing again asks without proof: still offline, nothing sent.
    updated(toolbar, [&] { toolbar.update(false); });
    QVERIFY(!toolbar.hidden());
    QCOMPARE(probesSeen(), 1);

    // A reachability change clears the flag and proves; the service answers again.
    updated(toolbar, [&] { toolbar.reachabilityChanged(m_monitor.get()); });
    QVERIFY(toolbar.hidden());
    QVERIFY(!m_state->workingInOfflineMode());
    QCOMPARE(probesSeen(), 2);
}

void TestOfflineToolbar::tellsChanges()
{
    // Built while online, before the spies exist, so they see just the move from the online look
    // to the offline one.
    OfflineToolbar toolbar(m_checking.get(), Variant::Sync);
    QSignalSpy image(&toolbar, &OfflineToolbar::imageChanged);
    QSignalSpy tint(&toolbar, &OfflineToolbar::tintChanged);
    QSignalSpy bar(&toolbar, &OfflineToolbar::barTintChanged);
    QSignalSpy hidden(&toolbar, &OfflineToolbar::hiddenChanged);
    m_state->setWorkingInOfflineMode(true);
    updated(toolbar, [&] { toolbar.update(false); });
    QCOMPARE(toolbar.image(), QStringLiteral("no_cloud.png"));
    QCOMPARE(image.count(), 1);
    QCOMPARE(tint.count(), 1);
    QCOMPARE(bar.count(), 1);
    QCOMPARE(hidden.count(), 0); // the sync toolbar is always shown
    // The second update finds the same state, and an unchanged image must not be announced again.
    updated(toolbar, [&] { toolbar.update(false); });
    QCOMPARE(image.count(), 1);
}

QTEST_MAIN(TestOfflineToolbar)
#include "tst_offlinetoolbar.moc"
