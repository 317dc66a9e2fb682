// The import on its worker: a connection of its own writes the rows, the UI thread's context takes
// in each save, and what the importers tell the state, the settings and the presenter happens on
// the UI thread.

#include "ImportFixture.h"

#include "platform/store/FetchedResultsController.h"
#include "sync/download/DataImport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

namespace {

QJsonArray hcps(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"FirstName", QStringLiteral("First%1").arg(i)},
                                {"LastName", QStringLiteral("Last%1").arg(i)},
                                {"Id", QStringLiteral("P%1").arg(i)}});
    return list;
}

QString integrity(const QString &storePath)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

} // namespace

class TestImportWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void uiContextFollowsTheWorker()
    {
        ImportFixture f;
        const ManagedObjectPtr credentials = f.insert("Tokenized_Credentials", {{"id", "current_rep"}});
        const ManagedObjectPtr oldHcp = f.insert("HealthCareProfessional", {{"firstname", "Old"}});
        QVERIFY(f.save());
        FetchedResultsController hcpList(&f.context(), FetchRequest("HealthCareProfessional"));
        QVERIFY(hcpList.performFetch());
        f.writeFile("ALLOC", jsonObject(R"({"Id":5,"Territories":[]})"));
        f.writeFile("HCP", hcps(3));
        f.writeFile("CLIENT", jsonObject(R"({"Id":"c","Options_OrderType_AllowsBackOrder":"1",
            "Options_OrderType_AllowsAllocationBackOrder":"0"})"));

        QThread *ui = QThread::currentThread();
        QList<StoreChanges> told;
        QList<QThread *> toldOn;
        connect(
            &f.context(), &ManagedObjectContext::objectsDidChange, this,
            [&](const StoreChanges &changes) {
                told.append(changes);
                toldOn.append(QThread::currentThread());
            },
            Qt::DirectConnection);
        QList<QThread *> stateSetOn;
        connect(
            &f.state, &AppState::globalClientOptionBOChanged, this,
            [&] { stateSetOn.append(QThread::currentThread()); }, Qt::DirectConnection);

        DataImport import(f.services());
        QSignalSpy done(&import, &DataImport::finished);
        import.start(importFileReader(f.documents(), kFixturePass), false, ImportCounters());
        QVERIFY(done.wait(20000));
        QVERIFY(import.loadErrorMsg().isEmpty());

        // Every change the UI context told came from the worker's saves, on the UI thread.
        QVERIFY(!told.isEmpty());
        for (int i = 0; i < told.size(); ++i) {
            QVERIFY(!told[i].merged.isEmpty());
            QCOMPARE(toldOn[i], ui);
        }
        // Objects the UI held follow without a new fetch.
        QCOMPARE(credentials->value("allocationid").toString(), QStringLiteral("5"));
        QCOMPARE(credentials->value("allow_backorder").toString(), QStringLiteral("1"));
        QCOMPARE(credentials->value("allow_backorder_allocation").toString(), QStringLiteral("0"));
        QVERIFY(oldHcp->isDeleted());
        QCOMPARE(hcpList.fetchedObjects().size(), 3);
        QVERIFY(!f.context().hasChanges());
        // State, settings and banner were set on the UI thread.
        QCOMPARE(stateSetOn, QList<QThread *>{ui});
        QCOMPARE(f.state.globalClientOptionBO(), QStringLiteral("1"));
        QCOMPARE(f.defaults->stringForKey("KTR_allocationid"), QStringLiteral("5"));
        QCOMPARE(f.presenter.banners().size(), 1);
        QCOMPARE(f.presenter.banners()[0].description, QStringLiteral("No Territories defined"));
    }

    void calledOffMidwayKeepsWhatWasSaved()
    {
        ImportFixture f;
        f.writeFile("HCP", hcps(6000));
        {
            DataImport import(f.services());
            bool hcpSaved = false;
            connect(&f.context(), &ManagedObjectContext::objectsDidChange, &import, [&](const StoreChanges &changes) {
                if (changes.merged.inserted.contains("HealthCareProfessional"))
                    hcpSaved = true;
            });
            import.start(importFileReader(f.documents(), kFixturePass), false, ImportCounters());
            QTRY_VERIFY_WITH_TIMEOUT(hcpSaved || !import.isRunning(), 20000);
        } // called off, perhaps in the middle of the HCPs
        const int count = f.count("HealthCareProfessional");
        // The rows of one of its saves: after the first element, after every thousandth, or all.
        QVERIFY2(count == 6000 || count % 1000 == 1, qPrintable(QString::number(count)));
        QVERIFY(!f.context().hasChanges());
        QCOMPARE(integrity(f.stack->storePath()), QStringLiteral("ok"));

        // The next run imports everything.
        DataImport again(f.services());
        QSignalSpy done(&again, &DataImport::finished);
        again.start(importFileReader(f.documents(), kFixturePass), false, ImportCounters());
        QVERIFY(done.wait(20000));
        QCOMPARE(f.count("HealthCareProfessional"), 6000);
        QCOMPARE(again.counters().tot_hcp, 6000);
    }

    // The worker tidies up after it has told the end; a run started at once is not refused.
    void aRunStartedRightAfterTheLastOneRuns()
    {
        ImportFixture f;
        f.writeFile("HCP", hcps(3000));
        DataImport import(f.services());
        QSignalSpy done(&import, &DataImport::finished);
        import.start(importFileReader(f.documents(), kFixturePass), false, ImportCounters());
        QVERIFY(done.wait(20000));
        QVERIFY(!import.isRunning());
        import.start(importFileReader(f.documents(), kFixturePass), false, ImportCounters());
        QVERIFY(import.isRunning());
        QVERIFY(done.wait(20000));
        QCOMPARE(done.size(), 2);
        QCOMPARE(f.count("HealthCareProfessional"), 3000);
        QCOMPARE(import.counters().tot_hcp, 3000);
    }
};

QTEST_GUILESS_MAIN(TestImportWorker)
#include "tst_importworker.moc"
