// The online submit killed (SIGKILL) at random moments after Done, with the service's answer slow
// to come: the order is always on the device or at the service, never neither, and one sync to
// the end leaves every order at the service exactly once and nothing pending.
#include "app/store/PendingOrders.h"
#include "app/store/PersistentStack.h"
#include "platform/store/ManagedObjectContext.h"
#include "tests/support/CrashRig.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr int kKills = 30;
constexpr int kAnswerDelayMs = 300;

} // namespace

class TestSubmitCrash : public QObject
{
    Q_OBJECT

    testsupport::CrashRig m_rig;

    refservice::Server *server() { return m_rig.server(); }
    QString documents() const { return m_rig.documents(); }

    // The device's orders by shipping first name, with their project codes.
    QMultiHash<QString, QString> deviceOrders()
    {
        PersistentStack stack(documents());
        QMultiHash<QString, QString> orders;
        for (const ManagedObjectPtr &order : stack.managedObjectContext()->fetch(FetchRequest("Order")))
            orders.insert(order->value("shipping_firstname").toString(), order->value("projectcode").toString());
        return orders;
    }

    // The time from Done to the settled answer here, measured by a first Done left to finish.
    int m_roundTripMs = 0;

    // One Done, killed a random while (up to a little past the answer's arrival) after it returned.
    // Returns the delay, or -1 when the helper never got its order held.
    int killAfterDone(const QString &name)
    {
        QProcess child;
        if (!testsupport::CrashRig::startHelperProcess(child, QStringLiteral(SUBMIT_CRASH_HELPER),
                                                       m_rig.deviceArguments()
                                                           << m_rig.hcp() << m_rig.product() << name))
            return -1;
        bool held = false;
        bool settled = false;
        QElapsedTimer sinceHeld;
        const QDeadlineTimer deadline(30000);
        // The first Done runs to its end, to learn how long one takes.
        const auto waiting = [&] { return m_roundTripMs == 0 ? !settled : !held; };
        while (waiting() && child.state() == QProcess::Running && !deadline.hasExpired()) {
            if (!child.canReadLine() && !child.waitForReadyRead(1000))
                continue;
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line == "held" && !held) {
                    held = true;
                    sinceHeld.start();
                }
                settled = settled || line == "settled";
            }
        }
        if (!held || (m_roundTripMs == 0 && !settled)) {
            child.kill();
            child.waitForFinished(10000);
            return -1;
        }
        if (m_roundTripMs == 0) {
            m_roundTripMs = int(qMax<qint64>(kAnswerDelayMs, sinceHeld.elapsed()));
            child.waitForFinished(10000);
            return 0;
        }
        const int delay = int(QRandomGenerator::global()->bounded(m_roundTripMs + 100));
        QThread::msleep(delay);
        child.kill();
        child.waitForFinished(10000);
        return delay;
    }

private slots:
    void initTestCase() { QVERIFY(m_rig.start()); }

    void killAfterDoneNeverLosesTheOrder()
    {
        // The service takes the order at once and answers late: a kill lands before the document
        // leaves, while the service holds it unanswered, or after the answer.
        server()->setFault(QStringLiteral("Services/CreateOrder"), refservice::Fault::answeredLate(kAnswerDelayMs));
        QStringList names;
        int both = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            const QString name = QStringLiteral("Crash-%1").arg(kill, 3, 10, QLatin1Char('0'));
            const int delay = killAfterDone(name);
            QVERIFY2(delay >= 0, "the helper did not hold its order");
            names << name;
            const QMultiHash<QString, QString> device = deviceOrders();
            const int atService = m_rig.heldAtService().value(name);
            QVERIFY2(device.contains(name) || atService > 0,
                     qPrintable(QStringLiteral("%1 killed %2 ms after Done: neither on the device nor at the service")
                                    .arg(name)
                                    .arg(delay)));
            QVERIFY2(device.count(name) == 1 && atService <= 1,
                     qPrintable(QStringLiteral("%1: %2 on the device, %3 at the service")
                                    .arg(name)
                                    .arg(device.count(name))
                                    .arg(atService)));
            if (device.value(name) != QLatin1String("TEMP") && atService == 1)
                ++both;
        }
        server()->clearFaults();

        // The next sync: what is held goes once more, the service knows what it took already.
        testsupport::CrashRig::runHelperToTheEnd(QStringLiteral(UPLOAD_CRASH_HELPER),
                                                 QStringList{QStringLiteral("finish")} << m_rig.deviceArguments()
                                                                                       << QStringLiteral("0"));
        QVERIFY(!QTest::currentTestFailed());

        const QHash<QString, int> held = m_rig.heldAtService();
        for (const QString &name : names)
            QVERIFY2(held.value(name) == 1,
                     qPrintable(QStringLiteral("%1 held %2 times by the service").arg(name).arg(held.value(name))));
        PersistentStack stack(documents());
        FetchRequest pending("Order");
        pending.setPredicate(PendingOrders::predicate());
        QCOMPARE(stack.managedObjectContext()->count(pending), 0);
        qInfo("%d kills over a Done of about %d ms; %d orders were held on the device while the service had "
              "them already",
              kKills, m_roundTripMs, both);
    }
};

QTEST_GUILESS_MAIN(TestSubmitCrash)
#include "tst_submitcrash.moc"
