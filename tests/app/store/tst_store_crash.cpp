/*
 * Each of 25 rounds starts a separate writer process, waits for its first output and kills it
 * after a random delay. What is left is then read twice: as a plain SQLite file for damage and
 * dangling references, and through PersistentStack for the number of lines per order. The folder
 * lives through all rounds, so a later writer gets the store that earlier kills left behind.
 */
#include "app/store/PersistentStack.h"
#include "platform/store/ManagedObjectContext.h"
#include "tests/support/HelperProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <SQLiteCpp/Database.h>

// A writer killed at random moments never leaves a damaged store or an order without all its lines.
class tst_store_crash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("pillbay.store.debug=false"));
    }

    void killedWriterLeavesWholeOrders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("Documents"));
        // The fixed seed repeats the same delays in every run.
        QRandomGenerator random(20261215);
        int ordersSeen = 0;
        for (int kill = 0; kill < 25; ++kill) {
            QProcess writer;
            testsupport::startHelper(writer, QStringLiteral(STORE_CRASH_WRITER), {folder, QString::number(kill)});
            QVERIFY2(writer.waitForStarted(5000), qPrintable(writer.errorString()));
            // Counting the delay from the first output keeps process start-up out of it.
            QVERIFY(writer.waitForReadyRead(10000));
            QTest::qWait(int(random.bounded(5, 120)));
            // A writer that had already ended by itself would make the kill meaningless.
            QCOMPARE(writer.state(), QProcess::Running);
            writer.kill(); // SIGKILL: no clean-up of any kind
            QVERIFY(writer.waitForFinished(5000));

            {
                // Read-write lets SQLite roll back or replay what the kill left; the block closes
                // this connection before PersistentStack opens the file.
                SQLite::Database db(QStringLiteral("%1/Pillbay_iOS.sqlite").arg(folder).toStdString(),
                                    SQLite::OPEN_READWRITE);
                QCOMPARE(db.execAndGet("PRAGMA integrity_check").getString(), std::string("ok"));
                // No line lost its order, not even by pointing at a row that is gone.
                QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM \"OrderLineItem\" WHERE \"toOrderHeader\" IS NULL "
                                       "OR \"toOrderHeader\" NOT IN (SELECT \"Z_PK\" FROM \"Order\")")
                             .getInt(),
                         0);
            }
            PersistentStack stack(folder);
            ManagedObjectContext *ctx = stack.managedObjectContext();
            QVERIFY2(stack.openError().isEmpty(), qPrintable(stack.openError()));
            const auto orders = ctx->fetch(FetchRequest(QStringLiteral("Order")));
            for (const ManagedObjectPtr &order : orders) {
                // An order's formnumber is taken as its line count, so a half-saved order shows as
                // a mismatch.
                const int expected = order->value(QStringLiteral("formnumber")).toInt();
                QCOMPARE(order->objects(QStringLiteral("toOrderDetails")).size(), expected);
            }
            ordersSeen = int(orders.size());
        }
        QVERIFY(ordersSeen > 0);
    }
};

QTEST_GUILESS_MAIN(tst_store_crash)
#include "tst_store_crash.moc"
