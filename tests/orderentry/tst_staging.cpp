/*
 * These tests fill a fixture store with source rows, run one staging call and compare its return
 * value with the ActiveOrder rows it leaves. Staging reads Allocation, RepInventory or the order
 * lines of a draft, and some calls may also read an encrypted data file when the store has no
 * allocations. Each run builds its own fixture, and source rows are saved before the call under
 * test. The postal tests work differently: they look at the matches returned and at the fields
 * written to the fixture's order.
 */
#include "OrderEntryFixture.h"

#include "app/datafile/EncryptedDataFile.h"
#include "orderentry/FsaLookup.h"
#include "orderentry/Staging.h"

#include <QStandardPaths>

namespace {

// The fallback tests write the ALLOC file with this phrase. Handing a different one to the
// fallback is how a file that can't be opened is simulated.
const QString kPass = QStringLiteral("fixture-pass");

// One territory with one allocation. Product 9001 and the name "From file" differ from the 1001
// and "Product 1001" of the stored rows, so a staged line shows which source it came from.
const char *kAllocationFile = R"({"Territories":[{"Name":"T9","AvailableOrderItems":[{"ProductId":9001}],
    "Allocations":[{"TerritoryId":"T9","EntityName":"North","ProductId":9001,"ProductName":"From file",
    "Max":40,"AvailableAllocation":12,"AvailableInventory":90,"LowLevelQuantity":3,"OrderMax":6}]}]})";

// Returns the raw QVariant, so a caller can tell an unset attribute from a stored 0. The row is
// dereferenced unchecked: a test that takes it with value(0) must first have made sure that a line
// was staged.
QVariant valueOf(const ManagedObjectPtr &row, const char *key)
{
    return row->value(QLatin1String(key));
}

} // namespace

// Emptying and filling the staging rows, and the postal-area lookup.
class tst_staging : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test, so that paths taken from QStandardPaths afterwards point to test
    // locations and not to the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void removeEntities_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("allocationsLeft");
        QTest::addColumn<int>("stagingLeft");
        // Only this kind empties the staging rows: the one ActiveOrder row goes and both
        // allocations stay.
        QTest::newRow("activeorder") << "activeorder" << 2 << 0;
        QTest::newRow("allocationdata") << "allocationdata" << 0 << 1;
        // A kind that isn't recognised acts like "allocationdata": the two allocations go and the
        // staged row stays. A mistyped kind therefore still deletes data.
        QTest::newRow("any other kind") << "whatever" << 0 << 1;
    }

    void removeEntities()
    {
        QFETCH(QString, kind);
        QFETCH(int, allocationsLeft);
        QFETCH(int, stagingLeft);
        OrderEntryFixture f;
        f.allocation("T1", "1001", 5);
        f.allocation("T1", "1002", 5);
        f.insert("ActiveOrder", {{"productid", "1001"}});
        // Saved first, so that the hasChanges check after the call speaks only of what
        // RemoveEntities itself left pending.
        QVERIFY(f.save());
        QVERIFY(Staging::RemoveEntities(f.context(), kind));
        QVERIFY(!f.context().hasChanges());
        QCOMPARE(f.count("Allocation"), allocationsLeft);
        QCOMPARE(f.count("ActiveOrder"), stagingLeft);
    }

    // The lines of an earlier order are removed by the next staging, never merged.
    void stageActiveOrderReplacesTheLines_data()
    {
        QTest::addColumn<bool>("disbursement");
        QTest::addColumn<QString>("staged");
        // Both sources hold a row in each run, with different products, so the staged id tells
        // which one was read: 1001 for Allocation, 2002 for RepInventory.
        QTest::newRow("delivery: allocations") << false << "1001";
        QTest::newRow("disbursement: inventory") << true << "2002";
    }

    void stageActiveOrderReplacesTheLines()
    {
        QFETCH(bool, disbursement);
        QFETCH(QString, staged);
        OrderEntryFixture f;
        f.allocation("T1", "1001", 5);
        f.insert("RepInventory", {{"lotcode", "L1"}, {"productid", "2002"}, {"qtyavailable", 3}});
        f.insert("ActiveOrder", {{"productid", "earlier order"}});
        QVERIFY(f.save());
        // The store holds one allocation, one lot and one old line. A result of 1 with a single
        // row left rules out staging both sources as well as adding to the old line.
        QCOMPARE(Staging::stageActiveOrder(f.context(), disbursement), 1);
        const QList<ManagedObjectPtr> rows = f.rows("ActiveOrder");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(valueOf(rows.first(), "productid").toString(), staged);
    }

    void updateActiveOrderCopiesTheCaps_data()
    {
        QTest::addColumn<QVariant>("available");
        QTest::addColumn<QVariant>("inventory");
        QTest::addColumn<QVariant>("stagedAvailable");
        QTest::newRow("positive") << QVariant(30) << QVariant(100) << QVariant(qint64(30));
        // Only an allocation above 0 is staged. 0 and -5 both leave avail_allocation unset, just
        // as a stored null does, so readers of the line see "no allocation" and not a cap of 0.
        QTest::newRow("zero: no allocation") << QVariant(0) << QVariant(100) << QVariant();
        QTest::newRow("negative: no allocation") << QVariant(-5) << QVariant(100) << QVariant();
        QTest::newRow("null") << QVariant() << QVariant(100) << QVariant();
        // The above-0 rule doesn't reach the inventory here: -4 is staged as -4, next to an
        // allocation of 3. Lots and draft lines treat a negative stock differently.
        QTest::newRow("negative inventory staged unchanged") << QVariant(3) << QVariant(-4) << QVariant(qint64(3));
    }

    void updateActiveOrderCopiesTheCaps()
    {
        QFETCH(QVariant, available);
        QFETCH(QVariant, inventory);
        QFETCH(QVariant, stagedAvailable);
        OrderEntryFixture f;
        f.allocation("T1", "1001", available, inventory, 8);
        QVERIFY(f.save());
        QCOMPARE(Staging::updateActiveOrder(f.context()), 1);
        QVERIFY(!f.context().hasChanges());
        // On an empty list value(0) gives a null pointer where first() would assert, so the check
        // below can report a missing line as a plain test failure.
        const ManagedObjectPtr row = f.rows("ActiveOrder").value(0);
        QVERIFY(row);
        QCOMPARE(valueOf(row, "territoryid").toString(), QStringLiteral("T1"));
        QCOMPARE(valueOf(row, "territoryname").toString(), QStringLiteral("Territory T1"));
        QCOMPARE(valueOf(row, "productid").toString(), QStringLiteral("1001"));
        QCOMPARE(valueOf(row, "productname").toString(), QStringLiteral("Product 1001"));
        QCOMPARE(valueOf(row, "productdescription").toString(), QStringLiteral("About 1001"));
        // The 200, the low level of 5 and the product texts aren't passed in by this test; they
        // come from the fixture's allocation helper, and changing them there breaks these
        // comparisons.
        QCOMPARE(valueOf(row, "max_computed"), QVariant(qint64(200)));
        QCOMPARE(valueOf(row, "avail_allocation"), stagedAvailable);
        QCOMPARE(valueOf(row, "avail_inventory"), QVariant(inventory.toLongLong()));
        QCOMPARE(valueOf(row, "lowlevelquantity"), QVariant(qint64(5)));
        QCOMPARE(valueOf(row, "ordermax"), QVariant(qint64(8)));
        // A freshly staged line starts with an entered quantity of 0, not unset. In a reopened
        // draft an unset quantity has a meaning of its own.
        QCOMPARE(valueOf(row, "user_input"), QVariant(qint64(0)));
    }

    // Two territories allocating one product stage two lines, one per territory.
    void oneLinePerAllocation()
    {
        OrderEntryFixture f;
        f.allocation("T1", "1001", 5);
        f.allocation("T2", "1001", 7);
        QVERIFY(f.save());
        QCOMPARE(Staging::updateActiveOrder(f.context()), 2);
        QStringList territories;
        // The comparison with T1, T2 below depends on the order of the rows, hence the territoryid
        // argument.
        for (const ManagedObjectPtr &row : f.rows("ActiveOrder", "territoryid"))
            territories << valueOf(row, "territoryid").toString();
        QCOMPARE(territories, (QStringList{"T1", "T2"}));
    }

    void orderListFallsBackToTheDataFile()
    {
        OrderEntryFixture f;
        QVERIFY(writeDataFile(f.documents(), "ALLOC", kAllocationFile, kPass));
        const Staging::DataFileFallback fallback{f.documents(), kPass, &f.presenter};
        // Nothing is stored in Allocation yet, so the single line can only come from the file.
        QCOMPARE(Staging::updateActiveOrder(f.context(), &fallback), 1);
        // The file's allocation ends up in the store as well, not just in the staged line.
        QCOMPARE(f.count("Allocation"), 1);
        const ManagedObjectPtr row = f.rows("ActiveOrder").value(0);
        QCOMPARE(valueOf(row, "productname").toString(), QStringLiteral("From file"));
        QCOMPARE(valueOf(row, "avail_allocation"), QVariant(qint64(12)));
        QVERIFY(f.presenter.alerts().isEmpty());
    }

    void fallbackLeavesStoredAllocationsAlone()
    {
        OrderEntryFixture f;
        QVERIFY(writeDataFile(f.documents(), "ALLOC", kAllocationFile, kPass));
        f.allocation("T1", "1001", 5);
        QVERIFY(f.save());
        const Staging::DataFileFallback fallback{f.documents(), kPass, &f.presenter};
        // The file offers 9001 and the store has 1001. One line for 1001 shows that the file is
        // used only when the store has no allocation; merging the two would give 2.
        QCOMPARE(Staging::updateActiveOrder(f.context(), &fallback), 1);
        QCOMPARE(valueOf(f.rows("ActiveOrder").value(0), "productid").toString(), QStringLiteral("1001"));
    }

    void noAllocationAnywhere_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("pass");
        QTest::newRow("no file") << QByteArray() << kPass;
        // The file is written with kPass but opened with "other", so it exists and still yields no
        // allocation.
        QTest::newRow("wrong pass phrase") << QByteArray(kAllocationFile) << QStringLiteral("other");
        QTest::newRow("no territories") << QByteArray(R"({"Territories":[]})") << kPass;
        // A null list must be handled like an empty one and not as a broken file that needs
        // another message.
        QTest::newRow("null territories") << QByteArray(R"({"Territories":null})") << kPass;
    }

    void noAllocationAnywhere()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, pass);
        OrderEntryFixture f;
        // An empty byte array means that no ALLOC file is written at all, which differs from
        // writing one without territories.
        if (!file.isEmpty())
            QVERIFY(writeDataFile(f.documents(), "ALLOC", file, kPass));
        const Staging::DataFileFallback fallback{f.documents(), pass, &f.presenter};
        // All four causes end alike: nothing is staged and exactly one alert is shown, with the
        // same text. The user isn't told whether the file was missing, unreadable or empty.
        QCOMPARE(Staging::updateActiveOrder(f.context(), &fallback), 0);
        QCOMPARE(f.presenter.alerts().size(), 1);
        QCOMPARE(f.presenter.alerts().first().title, QStringLiteral("Error Loading Allocation"));
        QCOMPARE(f.presenter.alerts().first().message, QStringLiteral("Please Reload Data"));
        QCOMPARE(f.presenter.alerts().first().actionTitles(), QStringList{"OK"});
    }

    // The HCP detail screen's member has no fallback and no message.
    void hcpDetailMemberStaysSilent()
    {
        OrderEntryFixture f;
        QVERIFY(writeDataFile(f.documents(), "ALLOC", kAllocationFile, kPass));
        // The readable file is the same one that the order list test stages from. Leaving out the
        // second argument is what keeps it from being opened, so the result is 0 and no alert
        // appears.
        QCOMPARE(Staging::updateActiveOrder(f.context()), 0);
        QCOMPARE(f.count("Allocation"), 0);
        QVERIFY(f.presenter.alerts().isEmpty());
    }

    void inventoryLots_data()
    {
        QTest::addColumn<QVariant>("qtyavailable");
        QTest::addColumn<QVariant>("max");
        QTest::addColumn<QVariant>("stagedInventory");
        QTest::addColumn<QVariant>("stagedOrderMax");
        // The two numbers of a lot are judged separately, and each is staged only when above 0.
        QTest::newRow("both above 0") << QVariant(12) << QVariant(4) << QVariant(qint64(12)) << QVariant(qint64(4));
        // A lot without stock isn't skipped: its line is staged with avail_inventory unset, while
        // ordermax keeps its 4.
        QTest::newRow("no stock") << QVariant(0) << QVariant(4) << QVariant() << QVariant(qint64(4));
        QTest::newRow("negative stock") << QVariant(-2) << QVariant(4) << QVariant() << QVariant(qint64(4));
        QTest::newRow("max 0") << QVariant(12) << QVariant(0) << QVariant(qint64(12)) << QVariant();
        // A missing maximum ends the same way as 0, with ordermax unset.
        QTest::newRow("max missing") << QVariant(12) << QVariant() << QVariant(qint64(12)) << QVariant();
    }

    void inventoryLots()
    {
        QFETCH(QVariant, qtyavailable);
        QFETCH(QVariant, max);
        QFETCH(QVariant, stagedInventory);
        QFETCH(QVariant, stagedOrderMax);
        OrderEntryFixture f;
        f.insert("RepInventory", {{"lotcode", "LOT-7"},
                                  {"productid", "1001"},
                                  {"productname", "Name"},
                                  {"productdescription", "Desc"},
                                  {"qtyavailable", qtyavailable},
                                  {"max", max}});
        QVERIFY(f.save());
        QCOMPARE(Staging::updateActiveOrderRepInv(f.context()), 1);
        const ManagedObjectPtr row = f.rows("ActiveOrder").value(0);
        QCOMPARE(valueOf(row, "productlotnumber").toString(), QStringLiteral("LOT-7"));
        QCOMPARE(valueOf(row, "productid").toString(), QStringLiteral("1001"));
        QCOMPARE(valueOf(row, "productname").toString(), QStringLiteral("Name"));
        QCOMPARE(valueOf(row, "productdescription").toString(), QStringLiteral("Desc"));
        QCOMPARE(valueOf(row, "avail_inventory"), stagedInventory);
        QCOMPARE(valueOf(row, "ordermax"), stagedOrderMax);
        // A disbursement line has no territory and no allocation caps.
        QVERIFY(!valueOf(row, "territoryid").isValid());
        QVERIFY(!valueOf(row, "avail_allocation").isValid());
        QVERIFY(!valueOf(row, "max_computed").isValid());
    }

    void draftLines_data()
    {
        QTest::addColumn<QVariant>("ordered");
        QTest::addColumn<QVariant>("available");
        QTest::addColumn<QVariant>("inventory");
        QTest::addColumn<QVariant>("userInput");
        QTest::addColumn<QVariant>("stagedAvailable");
        QTest::addColumn<QVariant>("stagedInventory");
        // The fraction is cut off and not rounded: 12.7 would round to 13 but reopens as 12.
        QTest::newRow("12.7 reopens as 12") << QVariant(12.7) << QVariant(30) << QVariant(50) << QVariant(qint64(12))
                                            << QVariant(qint64(30)) << QVariant(qint64(50));
        // The quantity is capped by the current allocation, which may have shrunk since the draft
        // was saved: the smaller of 50 and 30 is 30.
        QTest::newRow("50 against 30 reopens as 30")
            << QVariant(50) << QVariant(30) << QVariant(50) << QVariant(qint64(30)) << QVariant(qint64(30))
            << QVariant(qint64(50));
        // A negative allocation can't serve as a cap. Both avail_allocation and user_input are
        // left unset, where capping would have put -5 into the entry field.
        QTest::newRow("against -5 reopens empty")
            << QVariant(50) << QVariant(-5) << QVariant(50) << QVariant() << QVariant() << QVariant(qint64(50));
        // Here 0 is a real cap: 5 against 0 reopens as 0 and avail_allocation holds 0.
        // updateActiveOrder leaves the same stored 0 unset, so the two paths can't share that
        // rule.
        QTest::newRow("zero is kept") << QVariant(5) << QVariant(0) << QVariant(0) << QVariant(qint64(0))
                                      << QVariant(qint64(0)) << QVariant(qint64(0));
        // A negative stock is left unset and doesn't limit the quantity: 5 stays 5, because the
        // allocation of 30 allows it.
        QTest::newRow("negative inventory goes")
            << QVariant(5) << QVariant(30) << QVariant(-1) << QVariant(qint64(5)) << QVariant(qint64(30)) << QVariant();
    }

    void draftLines()
    {
        QFETCH(QVariant, ordered);
        QFETCH(QVariant, available);
        QFETCH(QVariant, inventory);
        QFETCH(QVariant, userInput);
        QFETCH(QVariant, stagedAvailable);
        QFETCH(QVariant, stagedInventory);
        OrderEntryFixture f;
        f.allocation("T1", "1001", available, inventory, 9);
        f.allocation("T2", "1001", 99); // another territory's allocation of the same product
        const ManagedObjectPtr draft = f.insert("Order", {{"projectcode", "DRAFT"}, {"territoryid", "T1"}});
        const ManagedObjectPtr line = f.insert("OrderLineItem", {{"productid", "1001"}, {"quantityordered", ordered}});
        // stageDraftLines is given only the draft, so the line has to be attached to it through
        // this relationship.
        draft->addObject("toOrderDetails", line);
        QVERIFY(f.save());

        // The order line names only the product; the territory comes from the draft. Picking the
        // allocation of T2 would show 99 as available, and staging both would return 2.
        QCOMPARE(Staging::stageDraftLines(f.context(), draft), 1);
        const ManagedObjectPtr row = f.rows("ActiveOrder").value(0);
        QCOMPARE(valueOf(row, "territoryid").toString(), QStringLiteral("T1"));
        QCOMPARE(valueOf(row, "productid").toString(), QStringLiteral("1001"));
        QCOMPARE(valueOf(row, "productname").toString(), QStringLiteral("Product 1001"));
        QCOMPARE(valueOf(row, "user_input"), userInput);
        QCOMPARE(valueOf(row, "avail_allocation"), stagedAvailable);
        QCOMPARE(valueOf(row, "avail_inventory"), stagedInventory);
        QCOMPARE(valueOf(row, "max_computed"), QVariant(qint64(200)));
        QCOMPARE(valueOf(row, "ordermax"), QVariant(qint64(9)));
    }

    // A line whose product has no allocation in the draft's own territory stages nothing.
    void draftLineWithoutAllocation()
    {
        OrderEntryFixture f;
        f.allocation("T2", "1001", 30);
        const ManagedObjectPtr draft = f.insert("Order", {{"projectcode", "DRAFT"}, {"territoryid", "T1"}});
        draft->addObject("toOrderDetails", f.insert("OrderLineItem", {{"productid", "1001"}, {"quantityordered", 3}}));
        QVERIFY(f.save());
        // The product does have an allocation, but in T2 while the draft belongs to T1. The line
        // is dropped, not staged with empty caps.
        QCOMPARE(Staging::stageDraftLines(f.context(), draft), 0);
        QCOMPARE(f.count("ActiveOrder"), 0);
    }

    void postalLookup_data()
    {
        QTest::addColumn<QString>("postal");
        QTest::addColumn<QString>("territory"); // null: no match
        QTest::addColumn<int>("matches");
        QTest::newRow("seven characters match by prefix") << "K1A 0B1"
                                                          << "T-K1A" << 1;
        QTest::newRow("lower case") << "k1a 0b1"
                                    << "T-K1A" << 1;
        // Both M5V and M5V2 match. M5V2 is inserted first, so getting T-M5 shows that the order of
        // the fsa values decides and not the order of insertion.
        QTest::newRow("the smallest fsa wins") << "M5V 2T6"
                                               << "T-M5" << 2;
        QTest::newRow("three characters") << "H2X"
                                          << "T-H2X" << 1;
        QTest::newRow("no postal area") << "V6B 1A1" << QString() << 0;
        // K1A begins with K1, yet nothing is found: an input shorter than three characters isn't
        // used as a wider prefix.
        QTest::newRow("two characters") << "K1" << QString() << 0;
        QTest::newRow("empty") << "" << QString() << 0;
        QTest::newRow("nil") << QString() << QString() << 0;
    }

    void postalLookup()
    {
        QFETCH(QString, postal);
        QFETCH(QString, territory);
        QFETCH(int, matches);
        OrderEntryFixture f;
        f.insert("TerritoryFSA",
                 {{"fsa", "K1A"}, {"territory_id", "T-K1A"}, {"fsaGrnShipDays", "2"}, {"fsaAirShipDays", "1"}});
        f.insert("TerritoryFSA",
                 {{"fsa", "M5V2"}, {"territory_id", "T-M5V2"}, {"fsaGrnShipDays", "4"}, {"fsaAirShipDays", "2"}});
        f.insert("TerritoryFSA",
                 {{"fsa", "M5V"}, {"territory_id", "T-M5"}, {"fsaGrnShipDays", "3"}, {"fsaAirShipDays", "1"}});
        f.insert("TerritoryFSA",
                 {{"fsa", "H2X"}, {"territory_id", "T-H2X"}, {"fsaGrnShipDays", "5"}, {"fsaAirShipDays", "3"}});
        QVERIFY(f.save());
        // These earlier values occur in none of the rows above, so the checks can tell a field
        // that was overwritten from one that was left alone.
        f.order->setTerritoryId("EARLIER");
        f.order->setShipDays("9", "8");

        const FsaLookup::Result result = FsaLookup::lookUpFsaTerritory(f.context(), *f.order, postal);
        QCOMPARE(result.fsaFoundList.size(), matches);
        if (territory.isNull()) {
            QVERIFY(!result.found());
            // Without a match nothing is written.
            QCOMPARE(f.order->territoryId(), QStringLiteral("EARLIER"));
            QCOMPARE(f.order->fsaGrnShipDays(), QStringLiteral("9"));
            return;
        }
        // The first entry of the list is the one whose values go into the order. For M5V 2T6 that
        // gives T-M5 with 3 and 1 days, although the list also holds M5V2.
        const ManagedObjectPtr first = result.fsaFoundList.first();
        QCOMPARE(f.order->territoryId(), territory);
        QCOMPARE(f.order->fsaGrnShipDays(), first->value("fsaGrnShipDays").toString());
        QCOMPARE(f.order->fsaAirShipDays(), first->value("fsaAirShipDays").toString());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_staging)
#include "tst_staging.moc"
