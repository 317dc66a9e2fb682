// The online submit killed (SIGKILL) at random moments after Done, with the service's answer slow
// to come: the order is always on the device or at the service, never neither, and one sync to
// the end leaves every order at the service exactly once and nothing pending.
#include "app/store/PendingOrders.h"
#include "app/store/PersistentStack.h"
#include "platform/store/ManagedObjectContext.h"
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

constexpr int kKills = 30;
constexpr int kAnswerDelayMs = 300;

} // namespace

class TestSubmitCrash : public QObject
{
    Q_OBJECT

    std::unique_ptr<refservice::ServerThread> m_server;
    QString m_cookie;
    QString m_hcp;
    QString m_product;
    QTemporaryDir m_dir;

    refservice::Server *server() { return m_server->server(); }
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }

    // The device's orders by shipping first name, with their project codes.
    QMultiHash<QString, QString> deviceOrders()
    {
        PersistentStack stack(documents());
        QMultiHash<QString, QString> orders;
        for (const ManagedObjectPtr &order : stack.managedObjectContext()->fetch(FetchRequest("Order")))
            orders.insert(order->value("shipping_firstname").toString(), order->value("projectcode").toString());
        return orders;
    }

    QHash<QString, int> heldAtService()
    {
        QHash<QString, int> held;
        for (const QJsonValue &order : server()->ordersOf(QStringLiteral("jsmith")))
            ++held[order.toObject().value("shipping_firstname").toString()];
        return held;
    }

    // The time from Done to the settled answer here, measured by a first Done left to finish.
    int m_roundTripMs = 0;

    // One Done, killed a random while (up to a little past the answer's arrival) after it returned.
    // Returns the delay, or -1 when the helper never got its order held.
    int killAfterDone(const QString &name)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testsupport::startHelper(
            child, QStringLiteral(SUBMIT_CRASH_HELPER),
            {m_dir.path(), server()->baseUrl(), m_cookie, devCert("ca.crt"), m_hcp, m_product, name});
        if (!child.waitForStarted(10000))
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
        m_hcp = refservice::idText(demo.hcpsOf(*rep).first().toObject().value("Id"));
        m_product = refservice::idText(demo.products.first().toObject().value("Id"));
    }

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
            const int atService = heldAtService().value(name);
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
        QProcess sync;
        sync.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testsupport::startHelper(sync, QStringLiteral(UPLOAD_CRASH_HELPER),
                                 {QStringLiteral("finish"), m_dir.path(), server()->baseUrl(), m_cookie,
                                  devCert("ca.crt"), QStringLiteral("0")});
        QVERIFY(sync.waitForFinished(120000));
        QCOMPARE(sync.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sync.exitCode(), 0);

        const QHash<QString, int> held = heldAtService();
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
