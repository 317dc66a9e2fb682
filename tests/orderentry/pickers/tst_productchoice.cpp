// The product picker on a store of its own: what it lists per mode, the row titles (cut at 80
// characters) and caps text, the duplicate refusal per mode, and the one line it adds.
#include "PickerRig.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/pickers/ProductChoice.h"

#include <QtTest>

// Exercises the product picker without a window, by calling its methods and reading its table
// model, the store and the recorded segues and alerts. Each test builds its own PickerRig, so no
// rows or modes carry over between tests or data rows. The order inside a test matters: the source
// rows are inserted and saved and the mode or territory is set, and only then is the picker made
// and its view loaded. Delivery orders draw on allocations of the order's territory, disbursements
// on the rep's lots, and most tests run both ways through a "disbursement" column.
class tst_productchoice : public QObject
{
    Q_OBJECT
private:
    // Activates the row through the table model, as a tap would. The products are in section 0,
    // and the flat index is what the model takes.
    static void tapRow(ProductChoice &picker, int row) { picker.table()->activate(picker.table()->flatIndex(0, row)); }
    // Tells whether Done was accepted by comparing the number of recorded segues before and after:
    // an accepted Done leaves the picker through a segue, a refused one stays and adds none.
    static bool done(PickerRig &rig, ProductChoice &picker)
    {
        const qsizetype before = rig.presenter.segues().size();
        picker.done();
        return rig.presenter.segues().size() > before;
    }
    // Inserts a lot whose name and description derive from the product id, so product "1" becomes
    // "Name 1" and "About 1". An invalid QVariant stands for a missing quantity or maximum. The
    // row is not saved here; the caller does that before making the picker.
    ManagedObjectPtr lot(PickerRig &rig, const QString &product, const QString &lotcode, const QVariant &available,
                         const QVariant &max)
    {
        return rig.insert(QStringLiteral("RepInventory"), {{"productid", product},
                                                           {"productname", "Name " + product},
                                                           {"productdescription", "About " + product},
                                                           {"lotcode", lotcode},
                                                           {"qtyavailable", available},
                                                           {"max", max}});
    }

private slots:
    void deliveryTitlesAreCutAfter80Characters_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        // "P" and two blanks are 3 characters, and 77 more make exactly 80, the longest title
        // shown whole.
        const QString eighty = QStringLiteral("P  ") + QString(77, QLatin1Char('d'));
        QTest::newRow("80: whole") << 80 << eighty;
        // The dots come on top of the 80 characters kept, so a title of 81 is shown as 83.
        QTest::newRow("81: cut") << 81 << eighty + QStringLiteral("...");
        QTest::newRow("100: cut") << 100 << eighty + QStringLiteral("...");
        QTest::newRow("short") << 10 << QStringLiteral("P  ") + QString(7, QLatin1Char('d'));
    }
    void deliveryTitlesAreCutAfter80Characters()
    {
        QFETCH(int, length);
        QFETCH(QString, shown);
        PickerRig rig;
        // "P", two blanks, then the description: the whole title has `length` characters.
        ManagedObjectPtr a = rig.allocation(QStringLiteral("13"), QStringLiteral("1"), 5);
        a->setValue(QStringLiteral("productname"), QStringLiteral("P"));
        // The 3 characters of "P" and the blanks are taken off: a length of 81 gives 78 letters,
        // one more than fits.
        a->setValue(QStringLiteral("productdescription"), QString(length - 3, QLatin1Char('d')));
        QVERIFY(rig.save());
        // The temporary object writes the territory through to the app and the defaults. The
        // picker is given only the app, so this has to happen before it loads its list.
        OrderInProgress(*rig.app, *rig.defaults).setTerritoryId(QStringLiteral("13"));
        ProductChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        QCOMPARE(picker.table()->row(0, 0).values.value(PickerList::kTitleTag).toString(), shown);
    }

    // The expected detail is the smaller of the quantity at hand and the maximum, so 4 against 10
    // gives 4, and 40 against 10 gives 10. The two modes part ways when there is no maximum.
    void detailsShowTheSmallerCap_data()
    {
        QTest::addColumn<bool>("disbursement");
        QTest::addColumn<QVariant>("available");
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<QString>("detail");
        QTest::newRow("delivery: allocation smaller") << false << QVariant(4) << QVariant(10) << "4";
        QTest::newRow("delivery: maximum smaller") << false << QVariant(40) << QVariant(10) << "10";
        // For a delivery a missing maximum counts as 0 and wins over the 40, whereas a lot without
        // one shows its full stock.
        QTest::newRow("delivery: no maximum") << false << QVariant(40) << QVariant() << "0";
        QTest::newRow("lot: stock smaller") << true << QVariant(3) << QVariant(8) << "3";
        // A lot's line takes its whole quantity when it has no maximum: the picker says so.
        QTest::newRow("lot: no maximum") << true << QVariant(19) << QVariant() << "19";
        // For a lot, a maximum of 0 means the same as none, so it does not bring the 19 down to 0.
        QTest::newRow("lot: maximum of 0") << true << QVariant(19) << QVariant(0) << "19";
        QTest::newRow("lot: maximum smaller") << true << QVariant(19) << QVariant(5) << "5";
        QTest::newRow("lot: no stock") << true << QVariant() << QVariant(5) << "0";
        // Negative stock is shown as 0, never as -2.
        QTest::newRow("lot: overdrawn") << true << QVariant(-2) << QVariant() << "0";
    }
    void detailsShowTheSmallerCap()
    {
        QFETCH(bool, disbursement);
        QFETCH(QVariant, available);
        QFETCH(QVariant, maximum);
        QFETCH(QString, detail);
        PickerRig rig;
        if (disbursement) {
            // The mode decides which source the picker lists, so it is set before the picker
            // exists. The lot case needs no territory.
            rig.app->setGlobalMode(OrderInProgress::kDisbursement);
            lot(rig, QStringLiteral("1"), QStringLiteral("L-7"), available, maximum);
        } else {
            rig.allocation(QStringLiteral("13"), QStringLiteral("1"), available, maximum);
            OrderInProgress(*rig.app, *rig.defaults).setTerritoryId(QStringLiteral("13"));
        }
        QVERIFY(rig.save());
        ProductChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        const TableRow row = picker.table()->row(0, 0);
        QCOMPARE(row.values.value(PickerList::kDetailTag).toString(), detail);
        // A lot's title ends in its lot code, where a delivery title has the description; two lots
        // of one product could not be told apart otherwise.
        QCOMPARE(row.values.value(PickerList::kTitleTag).toString(),
                 disbursement ? QStringLiteral("Name 1  L-7") : QStringLiteral("Name 1  About 1"));
    }

    // Of three allocations, two belong to territory 13, so the picker starts with 2 rows. A search
    // narrows that set and cannot widen it.
    void deliveryListsTheOrdersTerritoryAndSearches()
    {
        PickerRig rig;
        rig.allocation(QStringLiteral("13"), QStringLiteral("1"), 5);
        rig.allocation(QStringLiteral("13"), QStringLiteral("2"), 5)
            ->setValue(QStringLiteral("productdescription"), QString::fromUtf8("Crème"));
        rig.allocation(QStringLiteral("14"), QStringLiteral("3"), 5);
        QVERIFY(rig.save());
        OrderInProgress(*rig.app, *rig.defaults).setTerritoryId(QStringLiteral("13"));
        ProductChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        QCOMPARE(picker.listed().size(), 2);
        picker.searchBarTextDidBeginEditing();
        // Plain capitals must find "Crème", so the match ignores both case and accents. The calls
        // follow a user's order: start editing, change the text, press search.
        picker.searchBar_textDidChange(QStringLiteral("CREME"));
        picker.searchBarSearchButtonClicked();
        QCOMPARE(picker.listed().size(), 1);
        QCOMPARE(picker.listed().first()->value(QStringLiteral("productid")).toString(), QStringLiteral("2"));
        // A product of another territory is never offered, whatever the text.
        picker.searchBarTextDidBeginEditing();
        // This text would fit the product of territory 14, so the empty result comes from the
        // territory and not from a poor search term.
        picker.searchBar_textDidChange(QStringLiteral("Name 3"));
        picker.searchBarSearchButtonClicked();
        QCOMPARE(picker.listed().size(), 0);
    }

    // What makes a duplicate depends on the mode: product and territory for a delivery, product
    // and lot for a disbursement. The column not used by a mode is left empty.
    void duplicatesAreRefusedPerMode_data()
    {
        QTest::addColumn<bool>("disbursement");
        QTest::addColumn<QString>("existingTerritory");
        QTest::addColumn<QString>("existingLot");
        QTest::addColumn<bool>("added");
        QTest::newRow("delivery: a line of the territory") << false << "13"
                                                           << "" << false;
        // Product 1 is already on the order for territory 14, yet it may be added again for 13.
        QTest::newRow("delivery: a line of another territory only") << false << "14"
                                                                    << "" << true;
        QTest::newRow("lot: the same lot") << true << ""
                                           << "L-1" << false;
        // The order has lot L-2 and the picker offers L-1 of the same product, so this is a new
        // line.
        QTest::newRow("lot: another lot of the product") << true << ""
                                                         << "L-2" << true;
    }
    void duplicatesAreRefusedPerMode()
    {
        QFETCH(bool, disbursement);
        QFETCH(QString, existingTerritory);
        QFETCH(QString, existingLot);
        QFETCH(bool, added);
        PickerRig rig;
        if (disbursement) {
            rig.app->setGlobalMode(OrderInProgress::kDisbursement);
            lot(rig, QStringLiteral("1"), QStringLiteral("L-1"), 6, 9);
        } else {
            rig.allocation(QStringLiteral("13"), QStringLiteral("1"), 5);
        }
        // The line already on the order, placed before the picker is made. It accounts for the 1
        // in the counts below.
        rig.line(existingTerritory, QStringLiteral("1"), 0, existingLot);
        QVERIFY(rig.save());
        OrderInProgress(*rig.app, *rig.defaults).setTerritoryId(QStringLiteral("13"));
        ProductChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        // Done runs inside this comparison, and the checks after it look at its effects: one more
        // line, or an alert and the old count.
        QCOMPARE(done(rig, picker), added);
        QCOMPARE(rig.count(QStringLiteral("ActiveOrder")), added ? 2 : 1);
        QCOMPARE(rig.alertTitles().contains(QStringLiteral("Product Cannot Be Added")), !added);
        // The shared flag becomes kNew only when the product was accepted; a refusal must not set
        // it.
        QCOMPARE(rig.app->globalProductChosen() == OrderInProgress::kNew, added);
        if (!added) {
            QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("Product Already Exists"));
            return;
        }
        // A second Done on the same product is a duplicate now.
        QVERIFY(!done(rig, picker));
        // The line just added now blocks its own product, so the count stays at 2: the original
        // line and one addition.
        QCOMPARE(rig.count(QStringLiteral("ActiveOrder")), 2);
    }

    void theNewLineCopiesItsSource_data()
    {
        QTest::addColumn<bool>("disbursement");
        QTest::newRow("delivery") << false;
        QTest::newRow("disbursement") << true;
    }
    // Checks the new line field by field against its source. The quantities differ on purpose (6
    // and 9 for the lot, 5 and 12 for the allocation), so that swapped fields would show.
    void theNewLineCopiesItsSource()
    {
        QFETCH(bool, disbursement);
        PickerRig rig;
        if (disbursement) {
            rig.app->setGlobalMode(OrderInProgress::kDisbursement);
            lot(rig, QStringLiteral("1"), QStringLiteral("L-1"), 6, 9);
        } else {
            rig.allocation(QStringLiteral("13"), QStringLiteral("1"), 5, 12);
        }
        QVERIFY(rig.save());
        OrderInProgress(*rig.app, *rig.defaults).setTerritoryId(QStringLiteral("13"));
        ProductChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        // Done is disabled until a row is tapped, even though the list holds a single product.
        QVERIFY(!picker.doneEnabled());
        tapRow(picker, 0);
        QVERIFY(picker.doneEnabled());
        QVERIFY(done(rig, picker));
        const QList<ManagedObjectPtr> lines = rig.rows(QStringLiteral("ActiveOrder"));
        QCOMPARE(lines.size(), 1);
        const ManagedObjectPtr &line = lines.first();
        QCOMPARE(line->value(QStringLiteral("productid")).toString(), QStringLiteral("1"));
        QCOMPARE(line->value(QStringLiteral("productname")).toString(), QStringLiteral("Name 1"));
        // The quantity entered by the rep starts at 0; what is available or allowed is not filled
        // in for them.
        QCOMPARE(line->value(QStringLiteral("user_input")).toLongLong(), 0);
        if (disbursement) {
            // The lot code is stored under another name on the line, and it is what the duplicate
            // check of a disbursement goes by.
            QCOMPARE(line->value(QStringLiteral("productlotnumber")).toString(), QStringLiteral("L-1"));
            QCOMPARE(line->value(QStringLiteral("avail_inventory")).toLongLong(), 6);
            QCOMPARE(line->value(QStringLiteral("ordermax")).toLongLong(), 9);
        } else {
            QCOMPARE(line->value(QStringLiteral("territoryid")).toString(), QStringLiteral("13"));
            QCOMPARE(line->value(QStringLiteral("territoryname")).toString(), QStringLiteral("T13"));
            QCOMPARE(line->value(QStringLiteral("avail_allocation")).toLongLong(), 5);
            QCOMPARE(line->value(QStringLiteral("max_computed")).toLongLong(), 50);
            QCOMPARE(line->value(QStringLiteral("ordermax")).toLongLong(), 12);
        }
        // The picker also reports the choice as id, name and description, in that order.
        QCOMPARE(picker.selectedCHOSENPRODUCT(),
                 (QStringList{QStringLiteral("1"), QStringLiteral("Name 1"), QStringLiteral("About 1")}));
    }

    // A row is tapped first, so the test covers dropping a marked product and not just closing an
    // untouched picker.
    void cancelAddsNothing()
    {
        PickerRig rig;
        rig.allocation(QStringLiteral("13"), QStringLiteral("1"), 5);
        QVERIFY(rig.save());
        OrderInProgress(*rig.app, *rig.defaults).setTerritoryId(QStringLiteral("13"));
        ProductChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        picker.cancel();
        QCOMPARE(rig.presenter.segues().last().identifier, ProductChoice::kCancelSegue);
        QCOMPARE(rig.count(QStringLiteral("ActiveOrder")), 0);
        // Cancel leaves the same kNew as an accepted Done, so the flag alone does not show that a
        // line was added.
        QCOMPARE(rig.app->globalProductChosen(), OrderInProgress::kNew);
    }
};

// Creates only a core application, with no GUI platform, which is enough because nothing here
// opens a window.
QTEST_GUILESS_MAIN(tst_productchoice)
#include "tst_productchoice.moc"
