/*
 * Exercises a reachability monitor against plain TCP servers on the loopback address, so no
 * outside network is needed. The probing tests listen on a port the system picks, build the
 * monitor's URL from that port, call start() and let the event loop run until the status moves
 * between 0, not reachable, and a non-zero value. The servers accept connections but never speak
 * TLS, so an https URL has to count as reachable on the connection alone.
 */
#include "platform/net/ReachabilityMonitor.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

class TestReachability : public QObject
{
    Q_OBJECT

private slots:
    void manualStatusTellsOnChangeOnly();
    void manualModeNeverLooks();
    void probesLoopbackHost_data();
    void probesLoopbackHost();
    void followsHostGoingAwayAndBack();
    void unreachableHost();
    void stopEndsWatching();
};

void TestReachability::manualStatusTellsOnChangeOnly()
{
    ReachabilityMonitor monitor(QUrl("https://www.example.invalid"), nullptr, ReachabilityMonitor::Mode::Manual);
    QSignalSpy spy(&monitor, &ReachabilityMonitor::statusChanged);
    QCOMPARE(monitor.currentReachabilityStatus(), 0);
    monitor.setStatus(ReachabilityMonitor::ReachableViaWiFi);
    monitor.setStatus(ReachabilityMonitor::ReachableViaWiFi);
    monitor.setStatus(ReachabilityMonitor::ReachableViaWWAN);
    monitor.setStatus(0);
    // Four calls give three signals: 0 to WiFi, WiFi to WWAN and WWAN to 0. The repeated WiFi
    // changes nothing and must stay silent.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).value<ReachabilityMonitor *>(), &monitor);
    QCOMPARE(monitor.currentReachabilityStatus(), 0);
}

void TestReachability::manualModeNeverLooks()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    ReachabilityMonitor monitor(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort())), nullptr,
                                ReachabilityMonitor::Mode::Manual);
    monitor.setProbeInterval(50);
    monitor.start();
    QVERIFY(!monitor.isWatching());
    // 300 ms spans six intervals of 50 ms, and the wait runs the event loop, so a probe sent by
    // mistake would show up in the server's queue.
    QTest::qWait(300);
    QCOMPARE(monitor.currentReachabilityStatus(), 0);
    QVERIFY(!server.hasPendingConnections());
}

void TestReachability::probesLoopbackHost_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("https URL") << "https://127.0.0.1:%1";
    QTest::newRow("URL with path") << "https://127.0.0.1:%1/Content/Images/Pillbay.png";
    // Without a scheme QUrl finds no host in this text, so the monitor has to work out the address
    // and port from the rest of it.
    QTest::newRow("bare host and port") << "127.0.0.1:%1";
}

void TestReachability::probesLoopbackHost()
{
    QFETCH(QString, pattern);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    ReachabilityMonitor monitor(QUrl(pattern.arg(server.serverPort())));
    QSignalSpy spy(&monitor, &ReachabilityMonitor::statusChanged);
    monitor.start();
    QVERIFY(monitor.isWatching());
    QVERIFY(!monitor.usesSystemInformation());
    QTRY_VERIFY(monitor.currentReachabilityStatus() != 0);
    QCOMPARE(spy.count(), 1);
}

void TestReachability::followsHostGoingAwayAndBack()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Kept because close() gives the port up, and the server must return on the same number for
    // the monitor to find it.
    const quint16 port = server.serverPort();
    ReachabilityMonitor monitor(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)));
    monitor.setProbeInterval(100);
    QSignalSpy spy(&monitor, &ReachabilityMonitor::statusChanged);
    monitor.start();
    QTRY_VERIFY(monitor.currentReachabilityStatus() != 0);

    server.close();
    QTRY_COMPARE(monitor.currentReachabilityStatus(), 0);
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    QTRY_VERIFY(monitor.currentReachabilityStatus() != 0);
    // Reachable, gone and reachable again make three; probes in between that find no change must
    // add none.
    QCOMPARE(spy.count(), 3);
}

void TestReachability::unreachableHost()
{
    quint16 port = 0;
    {
        // The inner scope destroys this server and frees its port, leaving a valid number on which
        // nothing should be listening.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    ReachabilityMonitor monitor(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)));
    monitor.setProbeInterval(100);
    monitor.setStatus(ReachabilityMonitor::ReachableViaWiFi); // a stale "reachable" must be corrected
    monitor.start();
    QTRY_COMPARE(monitor.currentReachabilityStatus(), 0);
}

void TestReachability::stopEndsWatching()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    ReachabilityMonitor monitor(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort())));
    monitor.setProbeInterval(50);
    monitor.start();
    QTRY_VERIFY(monitor.currentReachabilityStatus() != 0);
    monitor.stop();
    // Attached after stop(), so the earlier change to reachable is not counted. The 400 ms below
    // cover eight intervals of 50 ms, in which a monitor still probing would notice the closed
    // server.
    QSignalSpy spy(&monitor, &ReachabilityMonitor::statusChanged);
    server.close();
    QTest::qWait(400);
    QCOMPARE(spy.count(), 0);
    QVERIFY(monitor.currentReachabilityStatus() != 0);
}

QTEST_MAIN(TestReachability)
#include "tst_reachability.moc"
