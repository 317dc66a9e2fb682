// The upload killed (SIGKILL) at random moments: an order the service took leaves the device at once,
// so the next sync sends again at most the one order whose reply was on its way, and the service,
// which knows its duplicates, ends up with every order exactly once.
#include "SyncRig.h"

#include "app/store/PersistentStack.h"
#include "refservice/DemoData.h"
#include "refservice/Server.h"
#include "tests/support/HelperProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString devCert(const char *name)
{
    return QStringLiteral(PILLBAY_DEV_CERT_DIR "/") + QLatin1String(name);
}

constexpr int kKills = 50;
constexpr int kOrdersPerRound = 3;
constexpr int kPauseBeforeSendMs = 10;

} // namespace

class TestUploadCrash : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<refservice::ServerThread> m_server;
    QString m_cookie;
    QString m_hcp;
    QString m_product;
    QTemporaryDir m_dir;

    refservice::Server *server() { return m_server->server(); }

    QStringList childArguments(const char *mode) const
    {
        return {QLatin1String(mode),
                m_dir.path(),
                m_server->server()->baseUrl(),
                m_cookie,
                devCert("ca.crt"),
                QString::number(kPauseBeforeSendMs)};
    }

    // Orders pending on the device, by shipping first name.
    QStringList pendingNames()
    {
        PersistentStack stack(SyncRig::documentsDirectory(m_dir.path()));
        FetchRequest pending("Order");
        pending.setPredicate(Predicate::in("projectcode", {"OFFLINE", "ERROR"}));
        QStringList names;
        for (const ManagedObjectPtr &order : stack.managedObjectContext()->fetch(pending))
            names << order->value("shipping_firstname").toString();
        return names;
    }

    // How many orders the service holds, by shipping first name.
    QHash<QString, int> heldNames()
    {
        QHash<QString, int> held;
        for (const QJsonValue &order : server()->ordersOf(QStringLiteral("jsmith")))
            ++held[order.toObject().value("shipping_firstname").toString()];
        return held;
    }

    void addOrders(int first, int count)
    {
        PersistentStack stack(SyncRig::documentsDirectory(m_dir.path()));
        for (int i = first; i < first + count; ++i)
            SyncRig::insertOrder(*stack.managedObjectContext(), QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')),
                                 i % 3 ? "OFFLINE" : "ERROR", "New", m_hcp, {{m_product, 1 + i % 5, {}, {}}},
                                 QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    // Starts the child and kills it a random while after a random number of its orders were dealt
    // with. The while is up to one order's time, as measured on this machine, so kills land in
    // every part of an order's round trip. Returns the delay, or -1 when the child never got going.
    int killMidway(int *ordersSeen)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testsupport::startHelper(child, QStringLiteral(UPLOAD_CRASH_HELPER), childArguments("kill"));
        if (!child.waitForStarted(10000))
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
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        refservice::Server::Options options;
        options.certFile = devCert("server.crt");
        options.keyFile = devCert("server.key");
        m_server = std::make_unique<refservice::ServerThread>(options);
        QVERIFY(m_server->start());
        m_cookie = server()->createSession(QStringLiteral("jsmith"));
        QVERIFY(!m_cookie.isEmpty());

        const refservice::Dataset demo = refservice::demoDataset();
        const refservice::Rep *rep = demo.rep(QStringLiteral("jsmith"));
        QVERIFY(rep);
        const QJsonArray hcps = demo.hcpsOf(*rep);
        QVERIFY(!hcps.isEmpty());
        m_hcp = refservice::idText(hcps.first().toObject().value("Id"));
        m_product = refservice::idText(demo.products.first().toObject().value("Id"));
    }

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
            const QHash<QString, int> held = heldNames();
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
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testsupport::startHelper(child, QStringLiteral(UPLOAD_CRASH_HELPER), childArguments("finish"));
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(pendingNames(), QStringList());
        const QHash<QString, int> held = heldNames();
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
