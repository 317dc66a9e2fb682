// Deleting rows in the store without reading them: the same rows go as with a delete of each object,
// the objects held here and in another context follow, and a failure changes nothing.

#include "StoreFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QSignalSpy>
#include <QTest>

// Saves a small set of orders to a store in a temporary directory, deletes orders through
// batchDelete, and checks the rows left in the file, the objects already held and the
// objectsDidChange signal. The rows are read with plain SQL on a separate connection, so a context
// that is right only in memory does not pass. The orders are saved before each batch delete, which
// refuses to run while entities it reaches have unsaved changes. Its result counts the matched
// orders, not the lines that go with them, and is -1 when it is refused or fails.
Q_DECLARE_METATYPE(Predicate)

namespace {

// Three orders with lines (cascade) and tags (nullify); one tag belongs to no order.
void addOrders(ManagedObjectContext &ctx)
{
    // In all this gives 3 orders, 5 lines and, with the loose one below, 5 tags. The counts in the
    // tests follow from this table: B2 alone takes 3 lines with it and clears 2 tags, and C3
    // covers an order with nothing to cascade to.
    const struct
    {
        const char *reference;
        const char *status;
        int lines;
        int tags;
    } orders[] = {{"A1", "open", 2, 1}, {"B2", "shipped", 3, 2}, {"C3", "open", 0, 1}};
    for (const auto &o : orders) {
        const ManagedObjectPtr order = ctx.insertObject("Order");
        order->setValue("reference", o.reference);
        order->setValue("status", o.status);
        for (int i = 0; i < o.lines; ++i) {
            const ManagedObjectPtr line = ctx.insertObject("Line");
            line->setValue("product", QStringLiteral("%1-%2").arg(QLatin1String(o.reference)).arg(i));
            line->setObject("order", order);
        }
        for (int i = 0; i < o.tags; ++i) {
            const ManagedObjectPtr tag = ctx.insertObject("Tag");
            tag->setValue("label", QStringLiteral("%1-t%2").arg(QLatin1String(o.reference)).arg(i));
            tag->setObject("order", order);
        }
    }
    ctx.insertObject("Tag")->setValue("label", "loose");
    ctx.insertObject("Person")->setValue("name", "Ann");
}

// Every row of the file as text, read through a fresh connection: what is left and what it refers to.
QStringList storedRows(const QString &path)
{
    // A separate read-only connection sees just what was committed. Each query that can give
    // several rows is ordered, so two lists can be compared as they are.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    QStringList rows;
    const auto read = [&](const char *sql) {
        SQLite::Statement query(db, sql);
        while (query.executeStep())
            rows << QString::fromStdString(query.getColumn(0).getString());
    };
    read("SELECT 'order ' || reference || ' ' || status FROM \"Order\" ORDER BY reference");
    // The LEFT JOIN keeps lines whose order is gone, and IFNULL is needed because joining text
    // with NULL gives NULL in SQL, which would lose the product name too.
    read("SELECT 'line ' || l.product || ' of ' || IFNULL(o.reference, '-') FROM \"Line\" l "
         "LEFT JOIN \"Order\" o ON o.Z_PK = l.\"order\" ORDER BY l.product");
    read("SELECT 'tag ' || t.label || ' of ' || IFNULL(o.reference, '-') FROM \"Tag\" t "
         "LEFT JOIN \"Order\" o ON o.Z_PK = t.\"order\" ORDER BY t.label");
    read("SELECT 'person ' || name FROM \"Person\"");
    return rows;
}

ManagedObjectPtr byValue(ManagedObjectContext &ctx, const char *entity, const char *key, const char *value)
{
    FetchRequest request(entity);
    request.setPredicate(Predicate::equals(key, value));
    const QList<ManagedObjectPtr> rows = ctx.fetch(request);
    // Null stands for no match as well as for several, so callers check the result before using
    // it.
    return rows.size() == 1 ? rows.first() : ManagedObjectPtr();
}

} // namespace

// Each test makes its own QTemporaryDir and declares it before the stores, so the stores are
// destroyed first and the directory is removed after them.
class TestStoreBatchDelete : public QObject
{
    Q_OBJECT

private slots:
    // The default Predicate matches every order. The last row matches nothing and expects 0, which
    // is a success and differs from the -1 of a refusal.
    void sameRowsGoAsWithEachObjectDeleted_data()
    {
        QTest::addColumn<Predicate>("predicate");
        QTest::addColumn<int>("deleted");
        QTest::newRow("every order") << Predicate() << 3;
        QTest::newRow("the open ones") << Predicate::equals("status", "open") << 2;
        QTest::newRow("all but the open ones") << !Predicate::equals("status", "open") << 1;
        QTest::newRow("none") << Predicate::equals("status", "lost") << 0;
    }

    // Runs one request against two files with the same content, once object by object and once as
    // a batch, then compares the text of all rows. For the open orders both must drop A1, C3 and
    // A1's 2 lines, and keep the tags of both with "-" as their order.
    void sameRowsGoAsWithEachObjectDeleted()
    {
        QFETCH(Predicate, predicate);
        QFETCH(int, deleted);
        QTemporaryDir dir;
        FetchRequest request("Order");
        request.setPredicate(predicate);

        OpenStore byObject(dir.filePath("objects.sqlite"));
        addOrders(*byObject.context);
        QVERIFY(byObject.context->save());
        for (const ManagedObjectPtr &order : byObject.context->fetch(request))
            byObject.context->deleteObject(order);
        QVERIFY(byObject.context->save());

        OpenStore batch(dir.filePath("batch.sqlite"));
        addOrders(*batch.context);
        QVERIFY(batch.context->save());
        QCOMPARE(batch.context->batchDelete(request), deleted);
        // Unlike deleteObject above, the batch needs no save: it has already written to the file
        // and leaves nothing pending.
        QVERIFY(!batch.context->hasChanges());

        const QStringList expected = storedRows(byObject.coordinator->storePath());
        QCOMPARE(storedRows(batch.coordinator->storePath()), expected);
        QCOMPARE(batch.context->failedSaves(), 0);
    }

    void heldObjectsFollowAndAreTold()
    {
        QTemporaryDir dir;
        OpenStore store(dir.filePath("store.sqlite"));
        addOrders(*store.context);
        QVERIFY(store.context->save());
        const ManagedObjectPtr order = byValue(*store.context, "Order", "reference", "B2");
        const ManagedObjectPtr line = byValue(*store.context, "Line", "product", "B2-1");
        const ManagedObjectPtr tag = byValue(*store.context, "Tag", "label", "B2-t0");
        const ManagedObjectPtr kept = byValue(*store.context, "Order", "reference", "A1");
        QVERIFY(order && line && tag && kept);
        // Read before the delete, so the null expected afterwards shows that a reference already
        // followed was cleared. It also shows that the context gives the same object for the same
        // row.
        QCOMPARE(tag->object("order"), order);

        QSignalSpy told(store.context.get(), &ManagedObjectContext::objectsDidChange);
        FetchRequest request("Order");
        request.setPredicate(Predicate::equals("status", "shipped"));
        QCOMPARE(store.context->batchDelete(request), 1);

        QVERIFY(order->isDeleted());
        QVERIFY(line->isDeleted());
        QVERIFY(!tag->isDeleted());
        QVERIFY(!tag->object("order"));
        QVERIFY(!kept->isDeleted());
        // A1 is not matched and keeps its 2 lines, which are also the only ones left of the 5.
        QCOMPARE(kept->objects("lines").size(), 2);
        QCOMPARE(store.context->fetch(FetchRequest("Line")).size(), 2);

        QCOMPARE(told.size(), 1);
        const auto changes = told.first().first().value<StoreChanges>();
        QVERIFY(changes.touches("Order") && changes.touches("Line") && changes.touches("Tag"));
        QVERIFY(!changes.touches("Person"));
        // The batch part lists row ids, including rows with no object held here: all 3 lines and
        // both tags of B2. The lists of objects beside it name just held ones, so Tag has one
        // entry there.
        QCOMPARE(changes.batch.deleted.value("Order"), QList<qint64>{order->storeId()});
        QCOMPARE(changes.batch.deleted.value("Line").size(), 3);
        QCOMPARE(changes.batch.updated.value("Tag").size(), 2);
        QCOMPARE(changes.deleted.value("Order"), QList<ManagedObjectPtr>{order});
        QCOMPARE(changes.updated.value("Tag"), QList<ManagedObjectPtr>{tag});
        // What another context is told names every row once.
        const StoreChangeIds ids = changes.ids();
        // The order is in both the batch ids and the object list, yet its id must come out once.
        // In the same way the tags give 2 ids, not 3.
        QCOMPARE(ids.deleted.value("Order"), QList<qint64>{order->storeId()});
        QCOMPARE(ids.deleted.value("Line").size(), 3);
        QCOMPARE(ids.updated.value("Tag").size(), 2);
    }

    // The delete runs in the worker's context while the objects are held in the other one. Nothing
    // waits or runs an event loop in between, so the change must have arrived by the time
    // batchDelete returns.
    void anotherContextFollows()
    {
        QTemporaryDir dir;
        OpenStore ui(dir.filePath("store.sqlite"));
        addOrders(*ui.context);
        QVERIFY(ui.context->save());
        const ManagedObjectPtr order = byValue(*ui.context, "Order", "reference", "A1");
        const ManagedObjectPtr line = byValue(*ui.context, "Line", "product", "A1-0");
        const ManagedObjectPtr tag = byValue(*ui.context, "Tag", "label", "A1-t0");
        QVERIFY(order && line && tag);

        OtherConnection worker(ui, ui.context.get());
        QSignalSpy told(ui.context.get(), &ManagedObjectContext::objectsDidChange);
        QCOMPARE(worker.context.batchDelete(FetchRequest("Order")), 3);

        QCOMPARE(told.size(), 1);
        QVERIFY(order->isDeleted());
        QVERIFY(line->isDeleted());
        QVERIFY(!tag->isDeleted());
        QVERIFY(!tag->object("order"));
        QCOMPARE(ui.context->fetch(FetchRequest("Order")).size(), 0);
        // Tags are cleared, not deleted, so all 5 remain, the loose one included.
        QCOMPARE(ui.context->fetch(FetchRequest("Tag")).size(), 5);
    }

    void refusedWhileReachedRowsHaveChanges_data()
    {
        QTest::addColumn<QString>("entity"); // of the object changed and not saved
        QTest::addColumn<bool>("refused");
        QTest::newRow("an order") << "Order" << true;
        QTest::newRow("a line, which the cascade reaches") << "Line" << true;
        QTest::newRow("a tag, whose reference it clears") << "Tag" << true;
        QTest::newRow("a person, which it does not reach") << "Person" << false;
    }

    void refusedWhileReachedRowsHaveChanges()
    {
        QFETCH(QString, entity);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        OpenStore store(dir.filePath("store.sqlite"));
        addOrders(*store.context);
        QVERIFY(store.context->save());
        const QStringList before = storedRows(store.coordinator->storePath());
        // The new object is linked to no order, so a refusal depends on its entity being within
        // reach of the delete, not on its belonging to a matched order.
        store.context->insertObject(entity);

        QString error;
        const int deleted = store.context->batchDelete(FetchRequest("Order"), &error);
        if (refused) {
            QCOMPARE(deleted, -1);
            QVERIFY(!error.isEmpty());
            QCOMPARE(storedRows(store.coordinator->storePath()), before);
            // A refusal comes before any attempt to write and is not counted as a failed save,
            // unlike the locked store in the next test.
            QCOMPARE(store.context->failedSaves(), 0);
        } else {
            QCOMPARE(deleted, 3);
        }
        QVERIFY(store.context->hasChanges()); // the pending object is untouched either way
    }

    void aStoreThatCannotBeWrittenChangesNothing()
    {
        QTemporaryDir dir;
        OpenStore store(dir.filePath("store.sqlite"));
        addOrders(*store.context);
        QVERIFY(store.context->save());
        const ManagedObjectPtr order = byValue(*store.context, "Order", "reference", "A1");
        const QStringList before = storedRows(store.coordinator->storePath());

        // Another connection holds the write lock for longer than this one waits.
        SQLite::Database other(store.coordinator->storePath().toStdString(), SQLite::OPEN_READWRITE);
        // BEGIN IMMEDIATE takes the write lock at once, without writing anything. With the busy
        // timeout at 0 the batch delete then fails straight away instead of waiting for the lock.
        other.exec("BEGIN IMMEDIATE");
        store.coordinator->setBusyTimeout(0);
        QSignalSpy told(store.context.get(), &ManagedObjectContext::objectsDidChange);
        QString error;
        QCOMPARE(store.context->batchDelete(FetchRequest("Order"), &error), -1);
        // Nothing was written under this lock, so a difference in the rows compared below could
        // come only from the batch delete.
        other.exec("ROLLBACK");

        QVERIFY(!error.isEmpty());
        // The failure is counted once, and neither the signal nor the held order may show a delete
        // that did not reach the file.
        QCOMPARE(store.context->failedSaves(), 1);
        QCOMPARE(told.size(), 0);
        QVERIFY(!order->isDeleted());
        QCOMPARE(storedRows(store.coordinator->storePath()), before);
    }
};

QTEST_GUILESS_MAIN(TestStoreBatchDelete)
#include "tst_storebatchdelete.moc"
