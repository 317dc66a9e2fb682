// The rows of the dashboard's live table from the service's answers: offered products only, a
// header per territory, sorting across territories, "0" for a missing value, the inventory lots.
#include "reports/HomeRows.h"

#include <QtTest>

namespace {

// Checks how HomeRows turns the service's JSON answers into table rows, with no service or screen
// involved. Building and sorting are separate steps, and sorting works in place, so a test can
// look at the rows in the answer's order or in the drawn one. An allocation answer without
// territories gives no result at all, while an inventory answer that is no list still gives a
// header. To compare whole tables at once, each row is written as type, territory and name, such
// as "Content:East/beta".
QStringList describe(const HomeRows::Rows &rows)
{
    QStringList out;
    for (const QVariantMap &r : rows)
        out << r.value(QStringLiteral("Row_Type")).toString() + QLatin1Char(':')
                   + r.value(QStringLiteral("territory_name")).toString() + QLatin1Char('/')
                   + r.value(QStringLiteral("Name")).toString();
    return out;
}

// Product ids come as numbers and as text: "3" in the offered list has to match 3 in the
// allocations. Product 9 is not offered, and North offers nothing.
const QByteArray kTwoTerritories = R"({"Territories":[
  {"Name":"west","AvailableOrderItems":[{"ProductId":2},{"ProductId":"3"}],
   "Allocations":[{"ProductId":3,"ProductName":"zinc"},{"ProductId":2,"ProductName":"Apex","OrderMax":6},
                  {"ProductId":9,"ProductName":"Not offered"}]},
  {"Name":"East","AvailableOrderItems":[{"ProductId":5}],
   "Allocations":[{"ProductId":5,"ProductName":"beta","AvailableAllocation":-4,"HasAvailableInventory":true}]},
  {"Name":"North","AvailableOrderItems":[],"Allocations":[{"ProductId":1,"ProductName":"Gone"}]}
]})";

} // namespace

class tst_homerows : public QObject
{
    Q_OBJECT
private slots:
    void offeredProductsOnlySortedAcrossTerritories()
    {
        auto rows = HomeRows::allocationRows(kTwoTerritories);
        QVERIFY(rows);
        HomeRows::sortAllocationRows(*rows);
        // Territory goes before product name, so beta in East stands above Apex in west. North
        // keeps its header although it has no product left.
        QCOMPARE(describe(*rows), QStringList({"Header:East/", "Content:East/beta", "Header:North/", "Header:west/",
                                               "Content:west/Apex", "Content:west/zinc"}));
    }

    void valuesStayAsGivenWithZeroForMissing()
    {
        const auto rows = HomeRows::allocationRows(kTwoTerritories);
        QVERIFY(rows);
        // Unsorted rows follow the answer: west's header is 0, zinc 1, Apex 2, East's header 3 and
        // beta 4.
        const QVariantMap apex = rows->at(2);
        QCOMPARE(apex.value(QStringLiteral("Name")).toString(), QStringLiteral("Apex"));
        QCOMPARE(apex.value(QStringLiteral("max_to_order")), QVariant(6.0));
        QCOMPARE(apex.value(QStringLiteral("avail_allocation")).toString(), QStringLiteral("0"));
        const QVariantMap beta = rows->at(4);
        // A negative allocation is passed on as it is, not raised to zero.
        QCOMPARE(beta.value(QStringLiteral("avail_allocation")), QVariant(-4.0));
        QCOMPARE(beta.value(QStringLiteral("has_available_inv")), QVariant(true));
        QCOMPARE(beta.value(QStringLiteral("max_to_order")).toString(), QStringLiteral("0"));
    }

    void answersWithoutRows_data()
    {
        // Valid JSON without territories counts the same as a body that cannot be parsed.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json") << QByteArray("<html>sign in</html>");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty list") << QByteArray("[]");
        QTest::newRow("null") << QByteArray("null");
    }
    void answersWithoutRows()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!HomeRows::allocationRows(body));
    }

    void inventoryLotsByName()
    {
        // Alpha has no quantity and beta has a null lot code; both read "0" below. The header
        // takes row 0, so after sorting Alpha is row 1 and beta row 2.
        HomeRows::Rows rows = HomeRows::inventoryRows(
            R"([{"ProductName":"zeta","LotCode":"Z1","QtyAvailable":3},{"ProductName":"Alpha","LotCode":"A9"},
                {"ProductName":"beta","LotCode":null,"QtyAvailable":0}])");
        HomeRows::sortInventoryRows(rows);
        QCOMPARE(describe(rows), QStringList({"Header:/", "Content:/Alpha", "Content:/beta", "Content:/zeta"}));
        QCOMPARE(rows.at(1).value(QStringLiteral("virtual_inventory")).toString(), QStringLiteral("0"));
        QCOMPARE(rows.at(2).value(QStringLiteral("lot_number")).toString(), QStringLiteral("0"));
    }

    void inventoryAnswerThatIsNoListGivesTheHeaderOnly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object") << QByteArray(R"({"ProductName":"x"})");
        QTest::newRow("not json") << QByteArray("<html/>");
    }
    void inventoryAnswerThatIsNoListGivesTheHeaderOnly()
    {
        QFETCH(QByteArray, body);
        // The object row shows that a single lot outside a list is not taken as a row.
        QCOMPARE(describe(HomeRows::inventoryRows(body)), QStringList({"Header:/"}));
    }
};

// Nothing here draws, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_homerows)
#include "tst_homerows.moc"
