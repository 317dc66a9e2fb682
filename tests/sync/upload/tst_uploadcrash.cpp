// The upload killed (SIGKILL) at random moments: an order the service took leaves the device at once,
// so the next sync sends again at most the one order whose reply was on its way, and the service,
// which knows its duplicates, ends up with every order exactly once.
#include "SyncRig.h"

#include "app/store/PersistentStack.h"
#include "tests/support/CrashRig.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr int kKills = 50;
constexpr int kOrdersPerRound = 3;
constexpr int kPauseBeforeSendMs = 10;

} // namespace

class TestUploadCrash : public QObject
{
    Q_OBJECT

private:
    testsupport::CrashRig m_rig;

    QStringList childArguments(const char *mode) const
    {
        return QStringList{QLatin1String(mode)} << m_rig.deviceArguments() << QString::number(kPauseBeforeSendMs);
    }

    // Orders pending on the device, by shipping first name.
    QStringList pendingNames()
    {
        PersistentStack stack(m_rig.documents());
        FetchRequest pending("Order");
        pending.setPredicate(Predicate::in("projectcode", {"OFFLINE", "ERROR"}));
        QStringList names;
        for (const ManagedObjectPtr &order : stack.managedObjectContext()->fetch(pending))
            names << order->value("shipping_firstname").toString();
        return names;
    }

    void addOrders(int first, int count)
    {
        PersistentStack stack(m_rig.documents());
        for (int i = first; i < first + count; ++i)
            SyncRig::insertOrder(*stack.managedObjectContext(), QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')),
                                 i % 3 ? "OFFLINE" : "ERROR", "New", m_rig.hcp(),
                                 {{m_rig.product(), 1 + i % 5, {}, {}}},
                                 QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    // Starts the child and kills it a random while after a random number of its orders were dealt
    // with. The while is up to one order's time, as measured on this machine, so kills land in
    // every part of an order's round trip. Returns the delay, or -1 when the child never got going.
    int killMidway(int *ordersSeen)
    {
        QProcess child;
        if (!testsupport::CrashRig::startHelperProcess(child, QStringLiteral(UPLOAD_CRASH_HELPER),
                                                       childArguments("kill")))
            return -1;
        const int ordersBefore = int(QRandomGenerator::global()->bounded(kOrdersPerRound));
        bool uploading = false;
        int seen = 0;
        QElapsedTimer sinceLast;
        const QDeadlineTimer deadline(60000);
        while (child.state() == QProcess::Running && (!uploading || seen < ordersBefore) && !deadline.hasExpired()) {
            if (!child.canReadLine() && !child.waitForReadyRead(1000))
                continue;
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line == "uploading") {
                    uploading = true;
                } else if (line.startsWith("order ")) {
                    if (sinceLast.isValid())
                        m_orderMs.append(int(sinceLast.elapsed()));
                    ++seen;
                }
                sinceLast.start();
            }
        }
        if (!uploading || child.state() != QProcess::Running) {
            child.kill();
            child.waitForFinished(10000);
            return -1;
        }
        const int delay = int(QRandomGenerator::global()->bounded(orderTimeMs()));
        QThread::msleep(delay);
        child.kill();
        child.waitForFinished(10000);
        *ordersSeen = seen;
        return delay;
    }

    // The time one order takes here, from the gaps seen so far.
    int orderTimeMs() const
    {
        if (m_orderMs.isEmpty())
            return 500;
        qint64 sum = 0;
        for (int ms : m_orderMs)
            sum += ms;
        return int(qMax<qint64>(20, sum / m_orderMs.size()));
    }
    QList<int> m_orderMs;

private slots:
    void initTestCase() { QVERIFY(m_rig.start()); }

    void killDuringUpload()
    {
        int made = 0;
        int inFlight = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            addOrders(made, kOrdersPerRound);
            made += kOrdersPerRound;
            int seen = 0;
            const int delay = killMidway(&seen);
            QVERIFY2(delay >= 0, "the helper did not start its upload");

            // What the next sync would send although the service holds it already: only the order
            // whose reply was on its way when the kill came.
            const QHash<QString, int> held = m_rig.heldAtService();
            QStringList again;
            for (const QString &name : pendingNames())
                if (held.value(name) > 0)
                    again << name;
            QVERIFY2(again.size() <= 1,
                     qPrintable(QStringLiteral("kill %1, %2 ms after order %3: %4 held and still pending")
                                    .arg(kill)
                                    .arg(delay)
                                    .arg(seen)
                                    .arg(again.join(", "))));
            inFlight += int(again.size());
        }

        // One sync to the end: nothing stays pending and the service holds every order once.
        testsupport::CrashRig::runHelperToTheEnd(QStringLiteral(UPLOAD_CRASH_HELPER), childArguments("finish"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(pendingNames(), QStringList());
        const QHash<QString, int> held = m_rig.heldAtService();
        for (int i = 0; i < made; ++i) {
            const QString name = QStringLiteral("Ann-K%1").arg(i, 4, 10, QLatin1Char('0'));
            QVERIFY2(held.value(name) == 1,
                     qPrintable(QStringLiteral("%1 held %2 times").arg(name).arg(held.value(name))));
        }
        qInfo("%d of %d orders were in flight at a kill and sent again (%d kills, about %d ms an order)", inFlight,
              made, kKills, orderTimeMs());
    }
};

QTEST_GUILESS_MAIN(TestUploadCrash)
#include "tst_uploadcrash.moc"
