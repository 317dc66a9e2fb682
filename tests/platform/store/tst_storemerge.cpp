// Two contexts on one store file, each with its own connection: what one saves, the other takes in.

#include "StoreFixture.h"

#include "platform/store/FetchedResultsController.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// What a context holds for a row, read again from the file through a fresh connection.
QVariantMap storedPerson(const OpenStore &store)
{
    // A new context holds no objects yet, so unsaved or stale values in the caller's context
    // cannot show up here.
    OpenStore fresh(store.coordinator->storePath());
    const QList<ManagedObjectPtr> rows = fresh.context->fetch(FetchRequest("Person"));
    // With no row or several, the map holds just the count, so a deleted person compares equal to
    // {"rows", 0} and never to a name and city.
    if (rows.size() != 1)
        return {{"rows", rows.size()}};
    return {{"name", rows[0]->value("name")}, {"city", rows[0]->value("city")}};
}

} // namespace

// Most tests hold objects in one context, change the same file through an OtherConnection tied to
// it, and look at the held objects right after the other save. No event loop runs in between, so
// the merge must be complete when save returns. The last two tests check settings of a single
// coordinator instead.
class TestStoreMerge : public QObject
{
    Q_OBJECT

private slots:
    void heldRowsFollowTheOtherSave_data()
    {
        QTest::addColumn<bool>("deleteThere");
        QTest::addColumn<bool>("changedHere"); // the name changed here and not saved yet
        QTest::newRow("updated there") << false << false;
        QTest::newRow("updated there, name changed here") << false << true;
        QTest::newRow("deleted there") << true << false;
        QTest::newRow("deleted there, name changed here") << true << true;
    }

    // The merge works value by value: a name changed here and not saved stays, while the city,
    // untouched here, follows the other save. A delete there wins over a change here. With Ann and
    // Oslo stored, Bea pending here and Cid and Rome saved there, the held person reads Bea and
    // Rome.
    void heldRowsFollowTheOtherSave()
    {
        QFETCH(bool, deleteThere);
        QFETCH(bool, changedHere);
        QTemporaryDir dir;
        OpenStore ui(dir.filePath("store.sqlite"));
        ManagedObjectPtr held = ui.context->insertObject("Person");
        held->setValue("name", "Ann");
        held->setValue("city", "Oslo");
        QVERIFY(ui.context->save());
        if (changedHere)
            held->setValue("name", "Bea");

        // Made after the first save, so that the row is in the file for the other context to
        // fetch.
        OtherConnection other(ui, ui.context.get());
        QSignalSpy told(ui.context.get(), &ManagedObjectContext::objectsDidChange);
        const ManagedObjectPtr there = other.only("Person");
        QVERIFY(there);
        if (deleteThere) {
            other.context.deleteObject(there);
        } else {
            there->setValue("name", "Cid");
            there->setValue("city", "Rome");
        }
        QVERIFY(other.context.save());

        QCOMPARE(told.count(), 1);
        const StoreChanges changes = told.at(0).at(0).value<StoreChanges>();
        QVERIFY(changes.touches("Person"));
        // The list must hold the very object held here, not a second one for the same row.
        QCOMPARE((deleteThere ? changes.deleted : changes.updated).value("Person"), QList<ManagedObjectPtr>{held});
        if (deleteThere) {
            QVERIFY(held->isDeleted());
            // The pending name goes with the row, otherwise the save below would have something to
            // write for a deleted person.
            QVERIFY(!ui.context->hasChanges());
            QVERIFY(ui.context->fetch(FetchRequest("Person")).isEmpty());
            // A save here must not bring the row back.
            QVERIFY(ui.context->save());
            QCOMPARE(storedPerson(ui), (QVariantMap{{"rows", 0}}));
            return;
        }
        QCOMPARE(held->value("city").toString(), QStringLiteral("Rome"));
        QCOMPARE(held->value("name").toString(), changedHere ? QStringLiteral("Bea") : QStringLiteral("Cid"));
        // Taking in the other save does not itself count as a change here; only the name set
        // before it is still pending.
        QCOMPARE(ui.context->hasChanges(), changedHere);
        // Saving here writes the whole row: the other save's city must survive it.
        QVERIFY(ui.context->save());
        QCOMPARE(storedPerson(ui), (QVariantMap{{"name", changedHere ? QStringLiteral("Bea") : QStringLiteral("Cid")},
                                                {"city", "Rome"}}));
    }

    // Rollback returns to the values last merged, not to those first read. The name goes from Ann
    // to a pending Bea, stays Bea when Cid is saved elsewhere, and becomes Cid on rollback; Ann
    // would mean the merge had skipped the stored value behind the pending one.
    void rollbackAfterMergeGivesTheStoredValues()
    {
        QTemporaryDir dir;
        OpenStore ui(dir.filePath("store.sqlite"));
        ManagedObjectPtr held = ui.context->insertObject("Person");
        held->setValue("name", "Ann");
        QVERIFY(ui.context->save());
        held->setValue("name", "Bea");

        OtherConnection other(ui, ui.context.get());
        other.only("Person")->setValue("name", "Cid");
        QVERIFY(other.context.save());
        QCOMPARE(held->value("name").toString(), QStringLiteral("Bea"));
        ui.context->rollback();
        QCOMPARE(held->value("name").toString(), QStringLiteral("Cid"));
    }

    void newRowsReachControllersAndFetches()
    {
        QTemporaryDir dir;
        OpenStore ui(dir.filePath("store.sqlite"));
        FetchRequest people("Person");
        // Without a sort order the names could come in either order, and the comparison with Ann,
        // Bob below relies on it.
        people.setSortDescriptors({SortDescriptor{"name"}});
        FetchedResultsController controller(ui.context.get(), people);
        // The first fetch comes before the other save, so the two people can reach the controller
        // only through the merge.
        QVERIFY(controller.performFetch());
        QVERIFY(controller.fetchedObjects().isEmpty());
        QSignalSpy changed(&controller, &FetchedResultsController::controllerDidChangeContent);

        OtherConnection other(ui, ui.context.get());
        for (const char *name : {"Ann", "Bob"})
            other.context.insertObject("Person")->setValue("name", name);
        QVERIFY(other.context.save());

        // Both inserts are in one save, so the controller reports one change of content, not one
        // for each row.
        QCOMPARE(changed.count(), 1);
        QStringList names;
        for (const ManagedObjectPtr &p : controller.fetchedObjects())
            names << p->value("name").toString();
        QCOMPARE(names, (QStringList{"Ann", "Bob"}));
        QCOMPARE(ui.context->count(people), 2);
        QVERIFY(!ui.context->hasChanges());
    }

    void heldToOneFollowsTheOtherSave()
    {
        QTemporaryDir dir;
        OpenStore ui(dir.filePath("store.sqlite"));
        ManagedObjectPtr first = ui.context->insertObject("Order");
        first->setValue("reference", "O1");
        ManagedObjectPtr second = ui.context->insertObject("Order");
        second->setValue("reference", "O2");
        ManagedObjectPtr line = ui.context->insertObject("Line");
        line->setObject("order", first);
        QVERIFY(ui.context->save());

        OtherConnection other(ui, ui.context.get());
        FetchRequest o2("Order");
        o2.setPredicate(Predicate::equals("reference", "O2"));
        // The order is fetched in the other context, as the line being changed belongs to that
        // one. If the fetch found nothing, value(0) would give a null pointer instead of reading
        // past the end.
        other.only("Line")->setObject("order", other.context.fetch(o2).value(0));
        QVERIFY(other.context.save());

        // Both sides must follow: the line points to O2, and the lists of the two orders change
        // with it although neither order was edited.
        QCOMPARE(line->object("order"), second);
        QCOMPARE(first->objects("lines").size(), 0);
        QCOMPARE(second->objects("lines"), QList<ManagedObjectPtr>{line});
    }

    void commitsAreSyncedUnlessToldOtherwise_data()
    {
        QTest::addColumn<int>("setting"); // -1 none, else the durability, set before or after opening
        QTest::addColumn<bool>("afterOpening");
        QTest::addColumn<int>("synchronous"); // PRAGMA synchronous: 2 FULL, 1 NORMAL
        QTest::newRow("default") << -1 << false << 2;
        QTest::newRow("normal before opening") << int(PersistentStoreCoordinator::Durability::Normal) << false << 1;
        QTest::newRow("normal after opening") << int(PersistentStoreCoordinator::Durability::Normal) << true << 1;
        QTest::newRow("full after opening") << int(PersistentStoreCoordinator::Durability::Full) << true << 2;
    }

    void commitsAreSyncedUnlessToldOtherwise()
    {
        QFETCH(int, setting);
        QFETCH(bool, afterOpening);
        QFETCH(int, synchronous);
        QTemporaryDir dir;
        auto model = makeTestModel();
        PersistentStoreCoordinator coordinator(*model);
        // For -1 this is no real durability, so both places that use it first test that setting is
        // at least 0.
        const auto durability = PersistentStoreCoordinator::Durability(setting);
        if (setting >= 0 && !afterOpening)
            coordinator.setDurability(durability);
        QVERIFY(coordinator.addStore(dir.filePath("store.sqlite")));
        if (setting >= 0 && afterOpening) {
            // The two durabilities are 0 and 1, so 1 - setting is the other one. Setting it first
            // makes the second call a real change; without it, "full after opening" would pass
            // even if the call did nothing, because 2 is already the default.
            coordinator.setDurability(PersistentStoreCoordinator::Durability(1 - setting));
            coordinator.setDurability(durability);
        }
        // SQLite keeps this setting per connection, so it has to be asked through the
        // coordinator's own database. For the same reason the store opened next must still report
        // 2.
        QCOMPARE(coordinator.database()->execAndGet("PRAGMA synchronous").getInt(), synchronous);
        // Another connection keeps its own setting.
        OpenStore other(dir.filePath("store.sqlite"));
        QCOMPARE(other.coordinator->database()->execAndGet("PRAGMA synchronous").getInt(), 2);
    }

    void checkpointsWaitForTheWriterWhenTurnedOff_data()
    {
        QTest::addColumn<int>("setting"); // -1 none, 0 off before opening, 1 off after opening
        QTest::newRow("default") << -1;
        QTest::newRow("off before opening") << 0;
        QTest::newRow("off after opening") << 1;
    }

    // Compares the size of the main file before and after many saves. While pages are only in the
    // journal that file does not grow, so its size tells whether a checkpoint has run.
    void checkpointsWaitForTheWriterWhenTurnedOff()
    {
        QFETCH(int, setting);
        QTemporaryDir dir;
        const QString path = dir.filePath("store.sqlite");
        auto model = makeTestModel();
        PersistentStoreCoordinator coordinator(*model);
        if (setting == 0)
            coordinator.setAutomaticCheckpoints(false);
        QVERIFY(coordinator.addStore(path));
        if (setting == 1)
            coordinator.setAutomaticCheckpoints(false);
        ManagedObjectContext context(&coordinator);
        const qint64 emptySize = QFileInfo(path).size();
        // Some 6 MB in saves of their own: past the 4 MB at which the journal is copied by default.
        const QString notes(2000, QLatin1Char('x'));
        // 30 saves of 100 people with 2000 characters each make 6,000,000 bytes of text, about 200
        // KB a save. SQLite checks the journal's length at a commit, so one big save would not
        // show copying along the way.
        for (int save = 0; save < 30; ++save) {
            for (int i = 0; i < 100; ++i)
                context.insertObject("Person")->setValue("city", notes);
            QVERIFY(context.save());
        }
        // Measured while the coordinator is still open, because SQLite also copies the journal
        // when the last connection closes.
        const qint64 written = QFileInfo(path).size();
        if (setting < 0) {
            // The 4 MB mark is passed after about 20 of the 30 saves, so at least one copy has
            // been made. The limit of 2 MB leaves room, as the latest saves may still be in the
            // journal.
            QVERIFY2(written > emptySize + 2'000'000, qPrintable(QString::number(written)));
            return;
        }
        QCOMPARE(written, emptySize); // everything still in the journal
        // Reads find the rows in the journal too, so all 30 * 100 are counted before anything is
        // copied.
        QCOMPARE(context.count(FetchRequest("Person")), 3000);
        // An explicit checkpoint works with the automatic ones off. It comes after the size check
        // above, which it would otherwise upset, and then the file must have grown by more than
        // the text alone.
        QVERIFY(coordinator.checkpointJournal());
        QVERIFY2(QFileInfo(path).size() > emptySize + 6'000'000, qPrintable(QString::number(QFileInfo(path).size())));
    }
};

QTEST_GUILESS_MAIN(TestStoreMerge)
#include "tst_storemerge.moc"
