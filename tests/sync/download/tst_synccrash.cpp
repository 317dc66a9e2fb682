/*
 * Kills a helper process at random moments and checks what it left on disk. Each test fills a
 * temporary directory once, then twelve times over starts the helper on it, kills it and reads the
 * result from this process. After a killed import the store must be sound and still hold its
 * pending orders with their lines, and the data files must be readable. After a killed write each
 * data file must equal one of two known versions in full. The directory is not restored between
 * rounds, so later rounds start from what the earlier kills left.
 */
#include "CrashFixture.h"

#include "app/store/PersistentStack.h"
#include "platform/store/ManagedObjectContext.h"
#include "tests/support/HelperProcess.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Starts the helper, waits until it says its work is under way, lets it run a random while and
// kills it (SIGKILL). Returns the delay used, for the failure message.
int killMidway(const QString &mode, const QString &dir, int maxDelayMs)
{
    QProcess child;
    testsupport::startHelper(child, QStringLiteral(SYNC_CRASH_HELPER), {mode, dir});
    if (!child.waitForStarted(10000))
        return -1;
    // Waits for a whole line, not just for some bytes. The state is tested too, so a helper that
    // exits without a word ends the loop.
    while (!child.canReadLine() && child.state() == QProcess::Running)
        child.waitForReadyRead(10000);
    // bounded() excludes its upper end: a maximum of 1500 gives 5 to 1504 ms, and 400 gives 5 to
    // 404 ms.
    const int delay = 5 + int(QRandomGenerator::global()->bounded(maxDelayMs));
    QThread::msleep(delay);
    child.kill();
    child.waitForFinished(10000);
    // A killed process reports CrashExit. One that finished before the kill gives -2 and one that
    // did not start gives -1; callers demand a result of at least 0, so a round without a real
    // kill fails instead of passing unnoticed.
    return child.exitStatus() == QProcess::CrashExit ? delay : -2;
}

// Asks SQLite itself, through a read-only connection that is closed on return. A sound database
// answers with the single word "ok"; otherwise the text describes the damage and shows up in the
// failed comparison.
QString integrity(const QString &storePath)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

} // namespace

class TestSyncCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void killDuringImport()
    {
        QTemporaryDir dir;
        for (const QString &kind : CrashFixture::kinds())
            QVERIFY(writeDataFile(dir.path(), kind, CrashFixture::body(kind, 0), CrashFixture::pass()));
        QString storePath;
        {
            // The block ends this stack before the first helper starts on the same store; only the
            // path is carried out of it.
            PersistentStack stack(CrashFixture::storeDirectory(dir.path()));
            ManagedObjectContext *context = stack.managedObjectContext();
            for (int i = 0; i < CrashFixture::pendingOrders; ++i) {
                ManagedObjectPtr order = context->insertObject("Order");
                // Odd orders get "OFFLINE" and even ones "ERROR", so both codes that the later
                // fetch asks for are present.
                order->setValue("projectcode", i % 2 ? "OFFLINE" : "ERROR");
                order->setValue("iPadOrderId", QStringLiteral("pending-%1").arg(i));
                // The link is set from the line's side, while the check after a kill reads it from
                // the order's side through "toOrderDetails".
                for (int l = 0; l < CrashFixture::linesPerOrder; ++l)
                    context->insertObject("OrderLineItem")->setObject("toOrderHeader", order);
            }
            QVERIFY(context->save());
            storePath = stack.storePath();
        }

        for (int kill = 0; kill < 12; ++kill) {
            const int delay = killMidway("import", dir.path(), 1500);
            QVERIFY2(delay >= 0, "the helper did not run");
            const QString why = QStringLiteral("kill %1 after %2 ms").arg(kill).arg(delay);
            // Checked before PersistentStack opens the store for this round, so the result speaks
            // of the file as the kill left it.
            QCOMPARE(integrity(storePath), QStringLiteral("ok"));

            PersistentStack stack(CrashFixture::storeDirectory(dir.path()));
            FetchRequest pending("Order");
            pending.setPredicate(Predicate::in("projectcode", {"OFFLINE", "ERROR"}));
            const QList<ManagedObjectPtr> orders = stack.managedObjectContext()->fetch(pending);
            // An exact count: a lost order fails here, and so does a doubled one.
            QVERIFY2(orders.size() == CrashFixture::pendingOrders, qPrintable(why));
            for (const ManagedObjectPtr &order : orders)
                QVERIFY2(order->objects("toOrderDetails").size() == CrashFixture::linesPerOrder, qPrintable(why));
            for (const QString &kind : CrashFixture::kinds())
                QVERIFY2(
                    readDataFileAt(QDir(dir.path()).filePath(EncryptedDataFile::fileName(kind)), CrashFixture::pass())
                            .status
                        == DataFileStatus::Ok,
                    qPrintable(why + " " + kind));
        }
    }

    void killDuringFileWriting()
    {
        QTemporaryDir dir;
        QHash<QString, QByteArray> bodies[2];
        QHash<QString, QJsonDocument> expected[2]; // parsed once: a large answer takes a while
        for (int version : {0, 1})
            for (const QString &kind : CrashFixture::kinds()) {
                bodies[version].insert(kind, CrashFixture::body(kind, version, CrashFixture::largeHcpAnswer));
                expected[version].insert(kind, QJsonDocument::fromJson(bodies[version].value(kind)));
                // A body that did not parse would give a null document, and the comparisons below
                // would then have nothing to hold a file against.
                QVERIFY(!expected[version].value(kind).isNull());
            }
        for (const QString &kind : CrashFixture::kinds())
            QVERIFY(writeDataFile(dir.path(), kind, bodies[0].value(kind), CrashFixture::pass()));
        for (int kill = 0; kill < 12; ++kill) {
            const int delay = killMidway("write", dir.path(), 400);
            QVERIFY2(delay >= 0, "the helper did not run");
            for (const QString &kind : CrashFixture::kinds()) {
                const QString why = QStringLiteral("kill %1 after %2 ms, %3").arg(kill).arg(delay).arg(kind);
                const DataFileContent content =
                    readDataFileAt(QDir(dir.path()).filePath(EncryptedDataFile::fileName(kind)), CrashFixture::pass());
                QVERIFY2(content.status == DataFileStatus::Ok, qPrintable(why));
                // The version is read from the first element of an array answer, or from the
                // object itself. A missing field gives -1, which the next check refuses.
                const QJsonValue first = content.value.isArray() ? content.value.toArray().first() : content.value;
                const int version = first.toObject().value("Version").toInt(-1);
                // This has to come before expected[version] is read, as that array has just the
                // entries 0 and 1.
                QVERIFY2(version == 0 || version == 1, qPrintable(why));
                const QJsonDocument read = content.value.isArray() ? QJsonDocument(content.value.toArray())
                                                                   : QJsonDocument(content.value.toObject());
                // The first element alone would not reveal a mixture. A file that starts with
                // version 1 and goes on with rows of version 0 passes the checks above and fails
                // here.
                QVERIFY2(read == expected[version].value(kind), qPrintable(why));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestSyncCrash)
#include "tst_synccrash.moc"
