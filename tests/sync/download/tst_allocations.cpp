/*
 * Checks how an allocation answer becomes rows of the Allocation entity, from the choice of
 * entries in the parsed JSON to what the store holds afterwards. The first cases call select and
 * allocationRow on literal JSON and need no store. The later ones build their own ImportFixture,
 * put an old row or a data file in it, run one of the import entry points and read back rows,
 * counters, messages and banners. What separates those entry points is their answer to missing
 * territories: one shows a banner, the other just returns a count.
 */
#include "ImportFixture.h"

#include "sync/download/AllocationMapper.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Joins both ids of an entry, so one list comparison checks the products, their territories and
// their order together. Product 1 of territory 10 becomes "1@10".
QStringList productIds(const QList<QJsonObject> &allocations)
{
    QStringList out;
    for (const QJsonObject &a : allocations)
        out.append(ImportValues::text(a, "ProductId") + "@" + ImportValues::text(a, "TerritoryId"));
    return out;
}

// North offers products 1 and 2 but allocates 1, 2 and 3, so product 3 drops out and two entries
// are selected. South comes last and allocates nothing, which sets the counters to 0 allocations
// and 1 for none found.
const char *kTwoTerritories = R"({"Territories":[
    {"Name":"North","AvailableOrderItems":[{"ProductId":1},{"ProductId":2}],
     "Allocations":[{"TerritoryId":10,"ProductId":1,"Max":5,"AvailableAllocation":3},{"TerritoryId":10,"ProductId":2},
                    {"TerritoryId":10,"ProductId":3}]},
    {"Name":"South","AvailableOrderItems":[{"ProductId":1}],"Allocations":[]}]})";

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills a table, and the slot of the same
// name without that ending then runs once per row.
class TestAllocations : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. Test mode moves the standard paths to a separate place, so
    // the cases do not touch the user's own application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The two counters describe the last territory of the answer, while the selected list gathers
    // entries from all of them. The rows below differ mainly in how far these two views drift
    // apart.
    void selection_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("totAlloc");
        QTest::addColumn<int>("noAllocationFound");
        QTest::addColumn<bool>("hasTerritories");
        // The total counts what the territory allocates before the offer filters it: three
        // allocations of which two are offered give a total of 3 and a list of two.
        QTest::newRow("offered 1,2; allocated 1,2,3")
            << QByteArray(R"({"Territories":[{"AvailableOrderItems":[{"ProductId":1},{"ProductId":2}],
                 "Allocations":[{"TerritoryId":1,"ProductId":1},{"TerritoryId":1,"ProductId":2},{"TerritoryId":1,"ProductId":3}]}]})")
            << QStringList{"1@1", "2@1"} << 3 << 0 << true;
        // North's three allocations do not carry over. South overwrites the total with 0 and
        // raises noAllocationFound to 1, although North's two entries stay selected.
        QTest::newRow("last territory empty")
            << QByteArray(kTwoTerritories) << QStringList{"1@10", "2@10"} << 0 << 1 << true;
        // Ids are compared as text, so "7" matches 7 and 8 matches "8" whichever side holds the
        // number.
        QTest::newRow("number and text ids match")
            << QByteArray(R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"7"},{"ProductId":8}],
                 "Allocations":[{"TerritoryId":1,"ProductId":7},{"TerritoryId":1,"ProductId":"8"}]}]})")
            << QStringList{"7@1", "8@1"} << 2 << 0 << true;
        // An empty offer selects nothing, yet the one allocation still counts towards the total.
        QTest::newRow("nothing offered") << QByteArray(
            R"({"Territories":[{"AvailableOrderItems":[],"Allocations":[{"TerritoryId":1,"ProductId":1}]}]})")
                                         << QStringList{} << 1 << 0 << true;
        // The product is kept once per territory and not merged. The total is 1 and not 2, since
        // it is the last territory's own count.
        QTest::newRow("same product in two territories") << QByteArray(
            R"({"Territories":[{"AvailableOrderItems":[{"ProductId":1}],"Allocations":[{"TerritoryId":1,"ProductId":1}]},
                 {"AvailableOrderItems":[{"ProductId":1}],"Allocations":[{"TerritoryId":2,"ProductId":1}]}]})")
                                                         << QStringList{"1@1", "1@2"} << 1 << 0 << true;
        // A null on both sides must not count as equal, or an entry without a product would be
        // imported.
        QTest::newRow("null ids never match") << QByteArray(
            R"({"Territories":[{"AvailableOrderItems":[{"ProductId":null}],"Allocations":[{"TerritoryId":1,"ProductId":null}]}]})")
                                              << QStringList{} << 1 << 0 << true;
        // An empty list, a null and an absent key are three ways to say the same thing, and
        // hasTerritories has to be false for each.
        QTest::newRow("no territories") << QByteArray(R"({"Territories":[]})") << QStringList{} << 0 << 0 << false;
        QTest::newRow("territories null") << QByteArray(R"({"Territories":null})") << QStringList{} << 0 << 0 << false;
        QTest::newRow("territories absent") << QByteArray(R"({"Id":1})") << QStringList{} << 0 << 0 << false;
    }

    void selection()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, selected);
        QFETCH(int, totAlloc);
        QFETCH(int, noAllocationFound);
        QFETCH(bool, hasTerritories);
        // A JSON typo in a row would not fail here: fromJson gives a null document, its object is
        // empty, and the row then looks like an answer without territories.
        const AllocationMapper::Selection s = AllocationMapper::select(QJsonDocument::fromJson(answer).object());
        QCOMPARE(productIds(s.allocations), selected);
        QCOMPARE(s.tot_alloc, totAlloc);
        QCOMPARE(s.noAllocationFound, noAllocationFound);
        QCOMPARE(s.hasTerritories, hasTerritories);
    }

    // Both field sets are applied to the same JSON entry, so a difference between an "entry" and a
    // "report" row comes from the set alone.
    void rowFields_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QVariant>("expected");
        // The field set travels through the table as an int, which needs no metatype of its own.
        // rowFields casts it back.
        const int entry = int(AllocationMapper::Fields::OrderEntry);
        const int report = int(AllocationMapper::Fields::Report);
        QTest::newRow("entry: max") << entry << "max_computed" << QVariant(qint64(50));
        // 50 allowed less 52 used leaves -2. Order entry keeps the negative number as it came,
        // while the report rows below expect it cleared.
        QTest::newRow("entry: negative available kept") << entry << "avail_allocation" << QVariant(qint64(-2));
        QTest::newRow("entry: order max") << entry << "ordermax" << QVariant(qint64(-1));
        // The full set: the report reads the synced rows offline.
        QTest::newRow("entry: usage") << entry << "quantity_used" << QVariant(qint64(52));
        QTest::newRow("entry: total") << entry << "totalmax" << QVariant(qint64(50));
        QTest::newRow("entry: percentage") << entry << "percentage_used" << QVariant(104.5);
        QTest::newRow("entry: stock flag") << entry << "hasavailableinventory" << QVariant(qint64(1));
        QTest::newRow("entry: names") << entry << "territoryname" << QVariant("North");
        QTest::newRow("entry: product id as text") << entry << "productid" << QVariant("7");
        // An invalid QVariant as the expected value means that the row gives nothing for the
        // attribute.
        QTest::newRow("report: no max") << report << "max_computed" << QVariant();
        QTest::newRow("report: negative available cleared") << report << "avail_allocation" << QVariant();
        // TotalMax is 50 here and not negative itself. It goes because the available allocation is
        // negative; reportKeepsPositiveValues shows it kept when that is 0.
        QTest::newRow("report: total cleared with it") << report << "totalmax" << QVariant();
        QTest::newRow("report: negative order max cleared") << report << "ordermax" << QVariant();
        QTest::newRow("report: used") << report << "quantity_used" << QVariant(qint64(52));
        QTest::newRow("report: percentage") << report << "percentage_used" << QVariant(104.5);
        QTest::newRow("report: stock flag") << report << "hasavailableinventory" << QVariant(qint64(1));
        QTest::newRow("report: inventory kept") << report << "avail_inventory" << QVariant(qint64(9));
    }

    void rowFields()
    {
        QFETCH(int, fields);
        QFETCH(QString, attribute);
        QFETCH(QVariant, expected);
        const ImportRow row = AllocationMapper::allocationRow(
            jsonObject(
                R"({"TerritoryId":10,"EntityName":"North","ProductId":7,"ProductName":"P","ProductDescription":"D",
                "Max":50,"TotalMax":50,"QuantityUsed":52,"PercentageUsed":104.5,"OrderMax":-1,"AvailableAllocation":-2,
                "AvailableInventory":9,"LowLevelQuantity":4,"HasAvailableInventory":true})"),
            AllocationMapper::Fields(fields));
        // Stays invalid if the row lacks the attribute, so an expected QVariant() accepts both a
        // missing attribute and one with an invalid value.
        QVariant got;
        for (const auto &[name, value] : row)
            if (name == attribute)
                got = value;
        QCOMPARE(got, expected);
    }

    // The other side of the report's clearing rule. An available allocation of 0 is the boundary:
    // it is not negative, so it is kept and the total of 20 with it.
    void reportKeepsPositiveValues()
    {
        const ImportRow row = AllocationMapper::allocationRow(
            jsonObject(R"({"OrderMax":3,"AvailableAllocation":0,"TotalMax":20})"), AllocationMapper::Fields::Report);
        QVERIFY(row.contains({QStringLiteral("totalmax"), QVariant(qint64(20))}));
        QVERIFY(row.contains({QStringLiteral("avail_allocation"), QVariant(qint64(0))}));
        QVERIFY(row.contains({QStringLiteral("ordermax"), QVariant(qint64(3))}));
    }

    void syncImportReplacesRowsAndSetsCounters()
    {
        ImportFixture f;
        // This row has to be gone afterwards, which tells a replacing import from one that adds to
        // what is there.
        f.insert("Allocation", {{"productid", "old"}});
        QVERIFY(f.save());
        f.writeFile("ALLOC", jsonObject(kTwoTerritories));
        QStringList messages;
        // Starting at 99 shows that the import sets both counters, even the one whose result is 0.
        AllocationMapper::Counters counters{99, 99};
        int saves = 0;
        // Connected after the old row was saved, so that the insertion of that row is not added to
        // the sum.
        QObject::connect(&f.context(), &ManagedObjectContext::objectsDidChange,
                         [&](const StoreChanges &c) { saves += c.inserted.value("Allocation").size(); });
        AllocationMapper::popAllocDetailData(f.context(), f.documents(), kFixturePass, &messages, &counters,
                                             &f.presenter);
        QVERIFY(messages.isEmpty());
        QCOMPARE(counters.tot_alloc, 0);
        QCOMPARE(counters.noAllocationFound, 1);
        QCOMPARE(saves, 2); // one save per inserted row
        const auto rows = f.rows("Allocation");
        QCOMPARE(rows.size(), 2);
        // Product ids are stored as text, so the number 1 of the answer is looked up as "1".
        const auto first = f.rows("Allocation", Predicate::equals("productid", "1"));
        QCOMPARE(first[0]->value("max_computed").toInt(), 5);
        QCOMPARE(first[0]->value("avail_allocation").toInt(), 3);
        QCOMPARE(first[0]->value("territoryid").toString(), QStringLiteral("10"));
        // An empty last territory is no reason for a banner. That is kept for an answer with no
        // territories at all.
        QVERIFY(f.presenter.banners().isEmpty());
    }

    void syncImportWithoutTerritories_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray(R"({"Id":1,"Territories":[]})");
        QTest::newRow("null") << QByteArray(R"({"Id":1,"Territories":null})");
        QTest::newRow("absent") << QByteArray(R"({"Id":1})");
    }

    // A valid answer without territories still empties the entity: the old row goes, nothing
    // replaces it, and the rep is told by a banner. The total starts at 4 to show that this path
    // leaves it alone.
    void syncImportWithoutTerritories()
    {
        QFETCH(QByteArray, answer);
        ImportFixture f;
        f.insert("Allocation", {{"productid", "old"}});
        QVERIFY(f.save());
        f.writeRawFile("ALLOC", answer);
        QStringList messages;
        AllocationMapper::Counters counters{4, 0};
        AllocationMapper::popAllocDetailData(f.context(), f.documents(), kFixturePass, &messages, &counters,
                                             &f.presenter);
        QCOMPARE(f.count("Allocation"), 0);
        QCOMPARE(f.presenter.banners().size(), 1);
        QCOMPARE(f.presenter.banners()[0].title, QStringLiteral("Attention"));
        QCOMPARE(f.presenter.banners()[0].description, QStringLiteral("No Territories defined"));
        QCOMPARE(f.presenter.banners()[0].type, Presenter::BannerType::Error);
        QCOMPARE(f.presenter.banners()[0].durationMs, 3000);
        QCOMPARE(counters.tot_alloc, 4); // unchanged
    }

    // A missing file passes in silence, while a file of the wrong shape gives one message. The
    // shapes fail at three depths: the top level, the Territories value and a single allocation.
    void syncImportOfAnUnusableFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: no file
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("missing") << QByteArray() << QStringList{};
        QTest::newRow("a list") << QByteArray(R"([{"Territories":[]}])")
                                << QStringList{"dataALLOC.pbdata File From Server Could Not Be Validated"};
        QTest::newRow("territories a text") << QByteArray(R"({"Territories":"x"})")
                                            << QStringList{"dataALLOC.pbdata File From Server Could Not Be Validated"};
        QTest::newRow("allocations not objects")
            << QByteArray(R"({"Territories":[{"Allocations":[1]}]})")
            << QStringList{"dataALLOC.pbdata File From Server Could Not Be Validated"};
    }

    // In contrast to an answer without territories, the old row must survive here, because a file
    // that cannot be used says nothing about the current allocations.
    void syncImportOfAnUnusableFileChangesNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        ImportFixture f;
        f.insert("Allocation", {{"productid", "old"}});
        QVERIFY(f.save());
        if (!body.isEmpty())
            f.writeRawFile("ALLOC", body);
        QStringList got;
        // No counters are passed, so these paths must also cope with a null pointer there.
        AllocationMapper::popAllocDetailData(f.context(), f.documents(), kFixturePass, &got, nullptr, &f.presenter);
        QCOMPARE(got, messages);
        QCOMPARE(texts(f), QStringList{"old"});
        QVERIFY(f.presenter.banners().isEmpty());
    }

    // The fallback returns the number of rows it inserted. The second call works on the store the
    // first one filled, so a result of 0 together with an empty table shows that its two rows were
    // deleted.
    void fallbackFromTheDataFile()
    {
        ImportFixture f;
        f.writeFile("ALLOC", jsonObject(kTwoTerritories));
        QCOMPARE(AllocationMapper::popAllocDetailDataFallback(f.context(), f.documents(), kFixturePass), 2);
        QCOMPARE(f.count("Allocation"), 2);
        // Without territories: rows deleted, nothing shown.
        f.writeRawFile("ALLOC", R"({"Territories":null})");
        QCOMPARE(AllocationMapper::popAllocDetailDataFallback(f.context(), f.documents(), kFixturePass), 0);
        QCOMPARE(f.count("Allocation"), 0);
        QVERIFY(f.presenter.banners().isEmpty());
    }

    // The return value is 0 here and also for an answer without territories. Only the surviving
    // row tells the two apart.
    void fallbackWithoutAUsableFileChangesNothing()
    {
        ImportFixture f;
        f.insert("Allocation", {{"productid", "old"}});
        QVERIFY(f.save());
        QCOMPARE(AllocationMapper::popAllocDetailDataFallback(f.context(), f.documents(), kFixturePass), 0);
        // The file now exists but was written with another pass, so it cannot be read. The outcome
        // has to equal that of no file.
        QVERIFY(writeDataFile(f.documents(), "ALLOC", kTwoTerritories, QStringLiteral("wrong-pass")));
        QCOMPARE(AllocationMapper::popAllocDetailDataFallback(f.context(), f.documents(), kFixturePass), 0);
        QCOMPARE(texts(f), QStringList{"old"});
    }

    // Takes the parsed answer directly, with no data file between. The available allocation of -1
    // clears the total of 9, and the report set leaves out the maximum; the used quantity of 2
    // remains.
    void liveAnswerForTheReport()
    {
        ImportFixture f;
        const int n = AllocationMapper::insertAllocations(
            f.context(), jsonObject(R"({"Territories":[{"AvailableOrderItems":[{"ProductId":1}],
                "Allocations":[{"ProductId":1,"Max":9,"QuantityUsed":2,"AvailableAllocation":-1,"TotalMax":9}]}]})"),
            AllocationMapper::Fields::Report);
        QCOMPARE(n, 1);
        const auto rows = f.rows("Allocation");
        QVERIFY(rows[0]->value("max_computed").isNull());
        QVERIFY(rows[0]->value("totalmax").isNull());
        QCOMPARE(rows[0]->value("quantity_used").toInt(), 2);
        // The insert has saved its own rows, so a caller has nothing left to save.
        QVERIFY(!f.context().hasChanges());
    }

private:
    // Lists the product ids of the stored rows. The callers expect just "old", which proves both
    // that the row is still there and that no other was added.
    static QStringList texts(ImportFixture &f)
    {
        QStringList out;
        for (const ManagedObjectPtr &r : f.rows("Allocation"))
            out.append(r->value("productid").toString());
        return out;
    }
};

// Runs under a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAllocations)
#include "tst_allocations.moc"
