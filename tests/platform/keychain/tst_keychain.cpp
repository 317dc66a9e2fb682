/*
 * Checks SecretStore against the real secret service and against a fake backend whose map, failure
 * switch and call counter live in the test object. useFake() resets that shared state and hands
 * the store a new fake, which then stays in place until the next useFake() or cleanupTestCase().
 * With the fake switched to failing, the store itself has to keep serving values, warn once and
 * keep the secret out of the warning. The last test starts the probe program in an environment of
 * its own, because a dead session bus concerns a whole process.
 */
#include "platform/keychain/SecretStore.h"
#include "tests/support/SecretServiceCheck.h"

#include <QtTest>

#include <QDirIterator>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

namespace {

// A backend that answers from a map until it is told to fail, counting the calls it gets.
class FakeBackend : public SecretBackend
{
public:
    // The store takes ownership of the fake, so its state lives outside it: the test can still
    // fill the map, flip the switch and read the counter after handing the fake over. All three
    // must be set before the first call.
    QHash<QString, QByteArray> *items = nullptr;
    bool *failing = nullptr;
    int *calls = nullptr;

    Reply read(const QString &service) override
    {
        // Counts before looking at the switch, so that refused calls are counted too; the check
        // for exactly one call to a failing service rests on this.
        ++*calls;
        if (*failing)
            return {Outcome::Unavailable, {}, QStringLiteral("fake service is down")};
        // An absent item is an answer and not a failure: the store must still call the service
        // available after it.
        if (!items->contains(service))
            return {Outcome::NotFound, {}, {}};
        return {Outcome::Done, items->value(service), {}};
    }
    Reply write(const QString &service, const QByteArray &secret) override
    {
        ++*calls;
        if (*failing)
            return {Outcome::Unavailable, {}, QStringLiteral("fake service is down")};
        items->insert(service, secret);
        return {Outcome::Done, {}, {}};
    }
    Reply remove(const QString &service) override
    {
        ++*calls;
        if (*failing)
            return {Outcome::Unavailable, {}, QStringLiteral("fake service is down")};
        // Removing an absent key changes nothing and still ends in Done.
        items->remove(service);
        return {Outcome::Done, {}, {}};
    }
};

// A random name per call keeps runs from meeting each other's items; the first check of the round
// trip, that nothing is stored yet, depends on it.
QString uniqueService()
{
    return QStringLiteral("pillbay.test.keychain.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Hidden files are listed too, or a dot file would slip past the check for an empty home.
// Directories are not listed, so creating an empty one is no failure.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class tst_keychain : public QObject
{
    Q_OBJECT

    QHash<QString, QByteArray> m_items;
    // The fake reads this through a pointer at each call, so a change in the middle of a test
    // counts from the next call on.
    bool m_failing = false;
    int m_calls = 0;
    QStringList m_written; // services written to the real secret service, removed at the end

    // Each test with a fake expects a warning of its own although an earlier test already had one,
    // so setBackend() must also make the store forget that its service was down.
    void useFake()
    {
        m_items.clear();
        m_failing = false;
        m_calls = 0;
        auto fake = std::make_unique<FakeBackend>();
        fake->items = &m_items;
        fake->failing = &m_failing;
        fake->calls = &m_calls;
        SecretStore::setBackend(std::move(fake));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanupTestCase()
    {
        // Has to come first: the names below belong to the real service, and a fake left in place
        // would only look in m_items.
        SecretStore::setBackend(nullptr);
        for (const QString &service : std::as_const(m_written))
            SecretStore::remove(service);
        // A second loop, because a failing QVERIFY returns at once and would leave the remaining
        // services unremoved.
        for (const QString &service : std::as_const(m_written))
            QVERIFY(!SecretStore::read(service));
    }

    void roundTripThroughTheSecretService_data()
    {
        QTest::addColumn<QByteArray>("secret");
        QTest::newRow("text") << QByteArray("ASP.NET_SessionId=abc; .ASPXAUTH=0123");
        QTest::newRow("empty") << QByteArray("");
        // The length is spelled out because the literal starts with a NUL and would otherwise be
        // read as empty: 3 bytes, "json" and a final NUL make 8.
        QTest::newRow("binary with nul") << QByteArray("\x00\xff\x80json\x00", 8);
        QTest::newRow("long") << QByteArray(20000, 'z');
    }
    void roundTripThroughTheSecretService()
    {
        QFETCH(QByteArray, secret);
        USE_REAL_SECRET_SERVICE();
        const QString service = uniqueService();
        // Noted before the first write, so that cleanupTestCase() removes the item even when a
        // check below fails and ends the test early.
        m_written << service;
        QVERIFY(!SecretStore::read(service));
        SecretStore::write(service, secret);
        QCOMPARE(SecretStore::read(service).value_or("<none>"), secret);
        SecretStore::write(service, "second");
        QCOMPARE(SecretStore::read(service).value_or("<none>"), QByteArray("second"));
        SecretStore::remove(service);
        QVERIFY(!SecretStore::read(service));
        // Removing what is not there is no error.
        SecretStore::remove(service);
        QVERIFY(SecretStore::isAvailable());
    }

    void servicesAreSeparate()
    {
        USE_REAL_SECRET_SERVICE();
        const QString a = uniqueService();
        const QString b = uniqueService();
        m_written << a << b;
        SecretStore::write(a, "for a");
        SecretStore::write(b, "for b");
        SecretStore::remove(a);
        QVERIFY(!SecretStore::read(a));
        QCOMPARE(SecretStore::read(b).value_or("<none>"), QByteArray("for b"));
    }

    void worksOnAWorkerWhileTheUiThreadIsBlocked()
    {
        // The UI thread blocks here without processing events: the worker must not need it.
        USE_REAL_SECRET_SERVICE();
        const QString service = uniqueService();
        m_written << service;
        QByteArray seen;
        QSemaphore done;
        QThread worker;
        worker.start();
        QObject context;
        context.moveToThread(&worker);
        // The context object lives in the worker's thread, so the call is queued there and runs in
        // that thread's event loop.
        QMetaObject::invokeMethod(&context, [&] {
            SecretStore::write(service, "from the worker");
            seen = SecretStore::read(service).value_or("<none>");
            done.release();
        });
        const bool finished = done.tryAcquire(1, 20000);
        worker.quit();
        // Returning here would destroy locals that the worker still uses by reference, and a
        // QThread that still runs, so the whole program ends instead.
        if (!finished)
            qFatal("a keychain call on a worker waited for the blocked UI thread");
        worker.wait();
        QCOMPARE(seen, QByteArray("from the worker"));
        QCOMPARE(SecretStore::read(service).value_or("<none>"), QByteArray("from the worker"));
    }

    void unavailableServiceKeepsSecretsInMemory()
    {
        useFake();
        m_failing = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no secret service answers \\(fake service is down\\)"));
        // The line above lets one matching warning through; a second one, or a different one,
        // fails the test.
        QTest::failOnWarning(QRegularExpression(".*"));
        SecretStore::write("svc", "cookie-value");
        QVERIFY(!SecretStore::isAvailable());
        QCOMPARE(SecretStore::read("svc").value_or("<none>"), QByteArray("cookie-value"));
        SecretStore::write("svc", "other");
        QCOMPARE(SecretStore::read("svc").value_or("<none>"), QByteArray("other"));
        SecretStore::remove("svc");
        QVERIFY(!SecretStore::read("svc"));
        // The service is asked once; after that it is not bothered again, and warned about once only.
        QCOMPARE(m_calls, 1);
    }

    void warningHoldsNoSecret()
    {
        useFake();
        m_failing = true;
        // A message handler is a plain function pointer, so the lambda can capture nothing and
        // needs a static list.
        static QStringList messages;
        messages.clear();
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
        SecretStore::write("svc", "s3cr3t-cookie");
        SecretStore::read("svc");
        // Put back before the checks, so that their output reaches the test log again.
        qInstallMessageHandler(previous);
        QCOMPARE(messages.size(), 1);
        QVERIFY(!messages.first().contains("s3cr3t"));
    }

    void lastKnownValuesServeOnceTheServiceIsGone()
    {
        useFake();
        // Put straight into the map, so that the store can only learn the value by reading it.
        m_items.insert("read-before", "from the service");
        QCOMPARE(SecretStore::read("read-before").value_or("<none>"), QByteArray("from the service"));
        SecretStore::write("written-before", "written");
        QVERIFY(!SecretStore::read("never-there"));
        QVERIFY(SecretStore::isAvailable());

        m_failing = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no secret service answers"));
        // This read is the one that finds the service gone: it gives the warning and must still
        // return the value seen earlier.
        QCOMPARE(SecretStore::read("read-before").value_or("<none>"), QByteArray("from the service"));
        QVERIFY(!SecretStore::isAvailable());
        QCOMPARE(SecretStore::read("written-before").value_or("<none>"), QByteArray("written"));
        QVERIFY(!SecretStore::read("never-there"));
    }

    void deadSessionBusIsReportedAndNothingLandsOnDisk()
    {
        // A process of its own: the real QtKeychain path against a D-Bus address where nothing listens.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus-here"));
        // Home and the XDG directories all point below the temporary directory, so a file written
        // to one of them shows up in filesUnder().
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        // A rule inherited from the caller's environment could silence the warning that is counted
        // below.
        env.remove("QT_LOGGING_RULES");

        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(KEYCHAIN_PROBE, {"pillbay.test.deadbus", "c00kie-in-memory"});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        const QString err = QString::fromUtf8(probe.readAllStandardError());
        QVERIFY2(out.contains("available=0\n"), qPrintable(out));
        QVERIFY2(out.contains("read=c00kie-in-memory\n"), qPrintable(out));
        // The probe writes, reads and asks for availability, yet the warning may appear once only.
        QCOMPARE(err.count("no secret service answers"), 1);
        QVERIFY(!err.contains("c00kie"));
        QCOMPARE(filesUnder(home.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_keychain)
#include "tst_keychain.moc"
