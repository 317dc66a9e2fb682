// The product cell's rules: the two batteries, the "YES"/"NO" of the inventory flag, the values'
// integer and text forms, the columns each view shows and the header rows.
#include "reports/ProductCell.h"

#include <QtTest>

// Checks the product cell both through its static functions and through finished cells. Each
// table-driven test is a pair: the _data slot lists the cases, and Qt Test runs the slot of the
// same name once per row. The battery and integer rules are called with plain numbers, while the
// flag, columns, backgrounds and headers start from a row map given to filled() and are read back
// through label() or tableRow(). Each run builds its own cells, so the slots share no state and
// can run in any order.
class tst_productcell : public QObject
{
    Q_OBJECT
private slots:
    // The threshold is 30 percent left, boundary included: 70 used leaves 30 and is low, 69 leaves
    // 31 and is full. With nothing available the percentage no longer matters. The negative rows
    // fix the order of the rules: -5 with 10 used is full, while -5 with 80 used is empty and not
    // low.
    void allocationBattery_data()
    {
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("percentUsed");
        QTest::addColumn<QString>("battery");
        QTest::newRow("nothing available, nothing used") << qint64(0) << qint64(0) << "empty_battery";
        QTest::newRow("nothing available whatever the use") << qint64(0) << qint64(10) << "empty_battery";
        QTest::newRow("half used") << qint64(5) << qint64(50) << "full_battery";
        QTest::newRow("exactly the threshold left is low") << qint64(5) << qint64(70) << "low_battery";
        QTest::newRow("one above the threshold left") << qint64(5) << qint64(69) << "full_battery";
        QTest::newRow("all used") << qint64(5) << qint64(100) << "empty_battery";
        QTest::newRow("99 used is still low") << qint64(5) << qint64(99) << "low_battery";
        QTest::newRow("negative with little use: full before the negative rule")
            << qint64(-5) << qint64(10) << "full_battery";
        QTest::newRow("negative and mostly used") << qint64(-5) << qint64(80) << "empty_battery";
    }
    void allocationBattery()
    {
        QFETCH(qint64, available);
        QFETCH(qint64, percentUsed);
        QFETCH(QString, battery);
        QCOMPARE(ProductCell::allocationBatteryFor(available, percentUsed, 30), battery);
        // Through the cell the battery follows from the percentage set before the availability.
        ProductCell cell(30);
        cell.setRowtype(QStringLiteral("Content"));
        cell.setPercentage_used(percentUsed);
        cell.setAvail_allocation(available);
        QCOMPARE(cell.allocationBattery(), battery);
        // The label carries the plain number even when it is negative, so -5 reads "-5" whatever
        // battery is drawn beside it.
        QCOMPARE(cell.label(ProductCell::AllocationLabel), QString::number(available));
    }

    // The low level itself counts as low: 10 against 10 is low, 11 is full. The last row fixes the
    // order of the rules, since 0 against a low level of -1 is full: being above the low level
    // wins over having nothing.
    void inventoryBattery_data()
    {
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("lowLevel");
        QTest::addColumn<QString>("battery");
        QTest::newRow("at the low level") << qint64(10) << qint64(10) << "low_battery";
        QTest::newRow("above it") << qint64(11) << qint64(10) << "full_battery";
        QTest::newRow("none") << qint64(0) << qint64(10) << "empty_battery";
        QTest::newRow("negative") << qint64(-3) << qint64(10) << "empty_battery";
        QTest::newRow("negative low level") << qint64(0) << qint64(-1) << "full_battery";
    }
    void inventoryBattery()
    {
        QFETCH(qint64, available);
        QFETCH(qint64, lowLevel);
        QFETCH(QString, battery);
        ProductCell cell;
        cell.setAvail_inventory(available);
        // The low level arrives after the availability, so the battery has to reflect both values
        // whichever setter ran last.
        cell.setLowlevel_inventory(lowLevel);
        QCOMPARE(cell.inventoryBattery(), battery);
    }

    // Boolean true, the number 1 and the text "1" count as set. The word "YES" is what the cell
    // shows, not what it accepts, so as input it gives "NO".
    void hasInventory_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("json true") << QVariant(true) << "YES";
        QTest::newRow("number 1") << QVariant(1.0) << "YES";
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << "YES";
        QTest::newRow("json false") << QVariant(false) << "NO";
        QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << "NO";
        QTest::newRow("missing") << QVariant() << "NO";
    }
    void hasInventory()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QVariantMap row{{QStringLiteral("Row_Type"), QStringLiteral("Content")}, {QStringLiteral("Name"), "P"}};
        // An invalid variant stands for a missing field: the key is left out of the map, not
        // stored with an empty value.
        if (value.isValid())
            row.insert(QStringLiteral("has_available_inv"), value);
        const ProductCell cell = ProductCell::filled(row, 0, false, 30);
        QCOMPARE(cell.label(ProductCell::InventoryLabel), shown);
    }

    // Fractions are cut towards zero, so -7.9 gives -7 where rounding down would give -8. Text is
    // read up to the first character that is no digit, after leading spaces, so " 8 boxes" gives
    // 8. 1e30 lies far beyond the 64-bit range, where a plain cast is undefined in C++, hence the
    // clamp to the maximum.
    void integerValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("number") << QVariant(12.0) << qint64(12);
        QTest::newRow("fraction truncated") << QVariant(-7.9) << qint64(-7);
        QTest::newRow("text") << QVariant(QStringLiteral("42")) << qint64(42);
        QTest::newRow("leading digits") << QVariant(QStringLiteral(" 8 boxes")) << qint64(8);
        QTest::newRow("negative text") << QVariant(QStringLiteral("-5")) << qint64(-5);
        QTest::newRow("not a number") << QVariant(QStringLiteral("n/a")) << qint64(0);
        QTest::newRow("huge number clamps") << QVariant(1e30) << std::numeric_limits<qint64>::max();
        QTest::newRow("true") << QVariant(true) << qint64(1);
        QTest::newRow("missing") << QVariant() << qint64(0);
    }
    void integerValue()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, integer);
        QCOMPARE(ProductCell::integerValue(value), integer);
    }

    void columnsFollowTheView_data()
    {
        QTest::addColumn<bool>("inventoryView");
        QTest::newRow("allocations") << false;
        QTest::newRow("inventory") << true;
    }
    void columnsFollowTheView()
    {
        QFETCH(bool, inventoryView);
        // The numbers are doubles, as Qt's JSON classes deliver them; the cell must still show "9"
        // and "4" without a decimal part.
        const QVariantMap row{{QStringLiteral("Row_Type"), QStringLiteral("Content")},
                              {QStringLiteral("Name"), QStringLiteral("Zelvex")},
                              {QStringLiteral("lot_number"), QStringLiteral("L-1")},
                              {QStringLiteral("virtual_inventory"), 9.0},
                              {QStringLiteral("max_to_order"), 4.0}};
        const TableRow drawn = ProductCell::filled(row, 0, inventoryView, 30).tableRow();
        // The two tag lists are opposites: what one view hides, the other shows. A column added to
        // the cell belongs in one of these loops.
        for (int tag : {ProductCell::MaxOrderLabel, ProductCell::AllocationLabel, ProductCell::InventoryLabel,
                        ProductCell::AllocationImg, ProductCell::InventoryImg})
            QCOMPARE(drawn.hidden.value(tag), inventoryView);
        for (int tag : {ProductCell::LotcodeLabel, ProductCell::VInventoryLabel})
            QCOMPARE(drawn.hidden.value(tag), !inventoryView);
        // The texts are expected in both views, so hiding a column must not stop its value from
        // being filled in.
        QCOMPARE(drawn.values.value(ProductCell::NameLabel).toString(), QStringLiteral("Zelvex"));
        QCOMPARE(drawn.values.value(ProductCell::LotcodeLabel).toString(), QStringLiteral("L-1"));
        QCOMPARE(drawn.values.value(ProductCell::VInventoryLabel).toString(), QStringLiteral("9"));
        QCOMPARE(drawn.values.value(ProductCell::MaxOrderLabel).toString(), QStringLiteral("4"));
        QCOMPARE(drawn.height, 44.0);
    }

    void rowsAlternateTheirBackground()
    {
        const QVariantMap row{{QStringLiteral("Row_Type"), QStringLiteral("Content")}, {QStringLiteral("Name"), "A"}};
        // The second argument is the row's index, and its parity picks the background: 2 is even,
        // 3 is odd.
        QCOMPARE(ProductCell::filled(row, 2, false, 30).tableRow().values.value(ProductCell::Background).toString(),
                 QStringLiteral("custom-tavola-morningmist"));
        QCOMPARE(ProductCell::filled(row, 3, false, 30).tableRow().values.value(ProductCell::Background).toString(),
                 QStringLiteral("custom-white-universal"));
    }

    void headerRows()
    {
        const QVariantMap header{{QStringLiteral("Row_Type"), QStringLiteral("Header")},
                                 {QStringLiteral("territory_name"), QStringLiteral("Montréal Nord")}};
        const TableRow allocation = ProductCell::filled(header, 0, false, 30).tableRow();
        // The name is upper-cased with its accent kept, é becoming É, so an ASCII-only conversion
        // would fail here.
        QCOMPARE(allocation.values.value(ProductCell::NameLabel).toString(), QStringLiteral("MONTRÉAL NORD"));
        QCOMPARE(allocation.values.value(ProductCell::AllocationImg).toString(), QString());
        QCOMPARE(allocation.height, 50.0);
        // The inventory view's one header is a thin line without a name.
        const TableRow inventory = ProductCell::filled(header, 0, true, 30).tableRow();
        QCOMPARE(inventory.values.value(ProductCell::NameLabel).toString(), QString());
        QCOMPARE(inventory.height, 3.0);
    }

    void missingMaximumShowsZero()
    {
        const QVariantMap row{{QStringLiteral("Row_Type"), QStringLiteral("Content")}, {QStringLiteral("Name"), "A"}};
        // The row has no max_to_order at all, and the label must read "0", not stay blank.
        QCOMPARE(ProductCell::filled(row, 0, false, 30).label(ProductCell::MaxOrderLabel), QStringLiteral("0"));
    }
};

// The cell is tested as plain data, so a core application without a display is enough; a check
// that needs fonts would call for QTEST_MAIN.
QTEST_GUILESS_MAIN(tst_productcell)
#include "tst_productcell.moc"
