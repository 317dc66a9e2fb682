// The data files opened ahead of the import: a file written during the download is read on a
// thread of its own and handed over; a file the import asks for is read next on that thread, before
// the files in line, so every file is parsed on the one thread.

#include "sync/download/ImportReadAhead.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <set>

namespace {

// A reader whose files can be held open until the test lets them go, and which notes what it read
// on which thread.
class Reader
{
public:
    void hold(const QString &kind)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(kind);
    }
    void release(const QString &kind)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(kind);
        }
        m_changed.notify_all();
    }
    bool waitUntilStarted(const QString &kind)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_started.contains(kind); });
    }
    bool started(const QString &kind)
    {
        std::lock_guard lock(m_mutex);
        return m_started.contains(kind);
    }
    QThread *threadOf(const QString &kind)
    {
        std::lock_guard lock(m_mutex);
        return m_threads.value(kind);
    }
    QStringList started()
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    int reads(const QString &kind)
    {
        std::lock_guard lock(m_mutex);
        return m_started.count(kind);
    }

    // Adds the kind and holds its file open on the read-ahead's thread until released.
    bool addAndHold(ImportReadAhead &ahead, const QString &kind)
    {
        hold(kind);
        ahead.add(kind);
        return waitUntilStarted(kind);
    }

    ImportReadAhead::Reader function()
    {
        return [this](const QString &kind) {
            std::unique_lock lock(m_mutex);
            m_started.append(kind);
            m_threads.insert(kind, QThread::currentThread());
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !m_held.count(kind); });
            DataFileContent content;
            content.status = kind == QLatin1String("BAD") ? DataFileStatus::Undecipherable : DataFileStatus::Ok;
            if (content.status == DataFileStatus::Ok)
                content.value = QJsonArray{QJsonObject{{"kind", kind}}};
            return content;
        };
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<QString> m_held;
    QStringList m_started;
    QHash<QString, QThread *> m_threads;
};

QString kindIn(const DataFileContent &content)
{
    return content.value.toArray().first().toObject().value(QLatin1String("kind")).toString();
}

} // namespace

class TestImportReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void aFileAddedIsReadOnItsOwnThreadAndHandedOver()
    {
        Reader reader;
        ImportReadAhead ahead(reader.function());
        QVERIFY(reader.addAndHold(ahead, "HCP"));
        QVERIFY(reader.threadOf("HCP") != QThread::currentThread());
        reader.release("HCP");

        const DataFileContent content = ahead.take("HCP");
        QCOMPARE(content.status, DataFileStatus::Ok);
        QCOMPARE(kindIn(content), QStringLiteral("HCP"));
        QCOMPARE(reader.reads("HCP"), 1);
    }

    void whatTheReaderFoundIsHandedOverAsItIs()
    {
        Reader reader;
        ImportReadAhead ahead(reader.function());
        ahead.add("BAD");
        QVERIFY(reader.waitUntilStarted("BAD"));
        const DataFileContent content = ahead.take("BAD");
        QCOMPARE(content.status, DataFileStatus::Undecipherable);
        QVERIFY(content.value.isUndefined() || content.value.isNull());
        QCOMPARE(reader.reads("BAD"), 1);
    }

    void aKindTakenIsReadBeforeTheLineOnTheSameThread()
    {
        Reader reader;
        ImportReadAhead ahead(reader.function());
        QVERIFY(reader.addAndHold(ahead, "HCP"));
        ahead.add("ORDER");
        ahead.add("ALLOC");

        // The allocations are asked for while the HCPs' file is read: they come next, on that
        // thread, before the orders in line (which wait for the HCPs to be taken besides).
        DataFileContent allocations;
        std::thread importer([&] { allocations = ahead.take("ALLOC"); });
        reader.release("HCP");
        importer.join();
        QCOMPARE(kindIn(allocations), QStringLiteral("ALLOC"));
        QCOMPARE(reader.started(), QStringList({"HCP", "ALLOC"}));
        QCOMPARE(reader.threadOf("ALLOC"), reader.threadOf("HCP"));

        QCOMPARE(kindIn(ahead.take("HCP")), QStringLiteral("HCP"));
        QCOMPARE(kindIn(ahead.take("ORDER")), QStringLiteral("ORDER"));
        QCOMPARE(reader.started(), QStringList({"HCP", "ALLOC", "ORDER"}));
    }

    void aKindNeverAddedIsReadOnTheSameThread()
    {
        Reader reader;
        ImportReadAhead ahead(reader.function());
        ahead.add("HCP");
        QCOMPARE(kindIn(ahead.take("HCP")), QStringLiteral("HCP"));
        QCOMPARE(kindIn(ahead.take("USER")), QStringLiteral("USER"));
        QVERIFY(reader.threadOf("USER") != QThread::currentThread());
        QCOMPARE(reader.threadOf("USER"), reader.threadOf("HCP"));
        QCOMPARE(reader.reads("USER"), 1);
    }

    void oneFileWaitsToBeTakenAtATime()
    {
        Reader reader;
        ImportReadAhead ahead(reader.function());
        ahead.add("HCP");
        ahead.add("ORDER");
        QVERIFY(reader.waitUntilStarted("HCP"));
        // Time enough for the thread to start the next file if it did not wait for the first to go.
        QTest::qWait(100);
        QVERIFY(!reader.started("ORDER"));

        QCOMPARE(kindIn(ahead.take("HCP")), QStringLiteral("HCP"));
        QVERIFY(reader.waitUntilStarted("ORDER"));
        QVERIFY(reader.threadOf("ORDER") != QThread::currentThread());
        QCOMPARE(kindIn(ahead.take("ORDER")), QStringLiteral("ORDER"));
        QCOMPARE(reader.reads("ORDER"), 1);
    }

    void afterStopReadingTheLineIsReadOnlyWhenTaken()
    {
        Reader reader;
        ImportReadAhead ahead(reader.function());
        QVERIFY(reader.addAndHold(ahead, "HCP"));
        ahead.add("ORDER");
        ahead.stopReading();
        ahead.add("DISB"); // too late to be read ahead
        reader.release("HCP");

        // The file being read is finished and handed over; nothing after it is read ahead.
        QCOMPARE(kindIn(ahead.take("HCP")), QStringLiteral("HCP"));
        QTest::qWait(50);
        QVERIFY(!reader.started("ORDER"));
        QCOMPARE(kindIn(ahead.take("DISB")), QStringLiteral("DISB"));
        QCOMPARE(kindIn(ahead.take("ORDER")), QStringLiteral("ORDER"));
        QCOMPARE(reader.started(), QStringList({"HCP", "DISB", "ORDER"}));
        QCOMPARE(reader.threadOf("ORDER"), reader.threadOf("HCP"));
    }

    void droppedWhileAFileIsReadItWaitsForIt()
    {
        Reader reader;
        reader.hold("HCP");
        {
            auto ahead = std::make_unique<ImportReadAhead>(reader.function());
            ahead->add("HCP");
            ahead->add("ORDER");
            QVERIFY(reader.waitUntilStarted("HCP"));
            std::thread letGo([&reader] {
                QThread::msleep(50);
                reader.release("HCP");
            });
            ahead.reset(); // returns once the HCPs' file is read; the line is dropped
            letGo.join();
        }
        QCOMPARE(reader.reads("HCP"), 1);
        QVERIFY(!reader.started("ORDER"));
    }
};

QTEST_GUILESS_MAIN(TestImportReadAhead)
#include "tst_importreadahead.moc"
