// The template picker on a store of its own: the list, its search and count, the swipe delete,
// Done without a mark, and the template load: the lines capped by the allocations (never below
// 0, dropped without one), the ship-to HCP by its whole address id, the suite, the carrier and the
// estimate from the template's postal area, and the refresh only when the service is reachable.
#include "PickerRig.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/pickers/TemplateSelection.h"

#include <QtTest>

// Each test builds a store of its own in a PickerRig, inserts templates, saves, and drives a
// TemplateSelection through loadViewIfNeeded, mostly followed by a row tap and done(). What done()
// did is then read from the app's globals, the ActiveOrder rows and the presenter's segues and
// alerts. The service is stood in for by the two callbacks in Options, so no network is needed.
// The class has no fields, so the tests share nothing and may run in any order.
class tst_templateselection : public QObject
{
    Q_OBJECT
private:
    // The connectivity callback answers false at once, inside done(), so a test can check the
    // loaded order on the very next line. A counter passed as asked is incremented per question
    // and must outlive the picker, since the callback keeps the pointer.
    static TemplateSelection::Options offline(int *asked = nullptr)
    {
        TemplateSelection::Options options;
        options.connectivity = [asked](QObject *, std::function<void(bool)> then) {
            if (asked)
                ++*asked;
            then(false);
        };
        // QFAIL leaves only this lambda: the test is marked failed, the completion is not called,
        // and the code that called send runs on.
        options.send = [](const ServiceCall &, QObject *, ServiceCompletion) { QFAIL("no call while offline"); };
        return options;
    }
    // The defaults give a template of territory 13 in postal area K2P with ground shipping, so a
    // test names only the value it is about. The row is inserted but not saved: the caller calls
    // rig.save() before it makes the picker.
    static ManagedObjectPtr makeTemplate(PickerRig &rig, const QString &name, const QString &addressId = "S1",
                                         const QString &carrier = "Ground", const QString &postal = "K2P 1A1")
    {
        return rig.insert(QStringLiteral("OrderTemplate"),
                          {{"templatename", name},
                           {"territoryid", "13"},
                           {"shipping_firstname", "Ann"},
                           {"shipping_lastname", "Lee"},
                           {"shipping_suite", "Suite 4"},
                           {"shipping_addressline1", "1 Main St"},
                           {"shipping_city", "Ottawa"},
                           {"shipping_postalcode", postal},
                           {"shipping_addressid", addressId},
                           {"shiptoid", "P-1"},
                           {"shipping_type", carrier},
                           {"shipping_instructions", "Back door"},
                           {"datecreated", QDateTime(QDate(2024, 3, 5), QTime(9, 0))}});
    }
    // The line belongs to its template only through the toOrdTempHdr relation. It carries no
    // territory, so the allocation that caps it has to be looked up with the template's own
    // territory.
    static void addLine(PickerRig &rig, const ManagedObjectPtr &tmpl, const QString &product, qint64 quantity)
    {
        ManagedObjectPtr line =
            rig.insert(QStringLiteral("OrderTemplateLine"), {{"productid", product}, {"quantityordered", quantity}});
        line->setObject(QStringLiteral("toOrdTempHdr"), tmpl);
    }
    // activate takes a flat index over the whole table, so the row of section 0 is converted
    // first.
    static void tapRow(TemplateSelection &picker, int row)
    {
        picker.table()->activate(picker.table()->flatIndex(0, row));
    }
    // Returns -1 when the product has no staging row, which keeps a dropped line apart from a line
    // loaded with quantity 0.
    static qint64 loadedQuantity(PickerRig &rig, const QString &product)
    {
        for (const ManagedObjectPtr &line : rig.rows(QStringLiteral("ActiveOrder")))
            if (line->value(QStringLiteral("productid")).toString() == product)
                return line->value(QStringLiteral("user_input")).toLongLong();
        return -1;
    }

private slots:
    // The templates are inserted out of order on purpose: Alpha is the second one stored and must
    // still be row 0, so the list is sorted by name.
    void theListSearchesCountsAndShowsTheRows()
    {
        PickerRig rig;
        makeTemplate(rig, QString::fromUtf8("Clinique Été"));
        makeTemplate(rig, QStringLiteral("Alpha"));
        makeTemplate(rig, QStringLiteral("Beta"));
        QVERIFY(rig.save());
        TemplateSelection picker(rig.app.get(), offline());
        picker.loadViewIfNeeded();
        QCOMPARE(picker.listed().size(), 3);
        QCOMPARE(picker.usedTemplates(), QStringLiteral("3"));
        QCOMPARE(picker.countText(), QStringLiteral("3 of Templates"));
        const TableRow first = picker.table()->row(0, 0);
        QCOMPARE(first.cellIdentifier, QStringLiteral("_templatelist"));
        QCOMPARE(first.values.value(PickerList::kTitleTag).toString(), QStringLiteral("Alpha"));
        // The expected date goes through the default QLocale, so the check holds in whatever
        // language the test runs. In English the text reads "created on Tue, Mar 5, 2024 for
        // Ann,Lee", with no space after the comma.
        QCOMPARE(first.values.value(PickerList::kDetailTag).toString(),
                 QStringLiteral("created on %1 for Ann,Lee")
                     .arg(QLocale().toString(QDate(2024, 3, 5), QStringLiteral("ddd, MMM d, yyyy"))));
        picker.searchBarTextDidBeginEditing();
        picker.searchBar_textDidChange(QStringLiteral("ete"));
        // Typing alone filters nothing; the search button applies the text. "ete" then finds
        // "Clinique Été", so the match ignores case and accents and may lie inside the name.
        QCOMPARE(picker.listed().size(), 3);
        picker.searchBarSearchButtonClicked();
        QCOMPARE(picker.listed().size(), 1);
        QCOMPARE(picker.usedTemplates(), QStringLiteral("1"));
        picker.searchBarCancelButtonClicked();
        QCOMPARE(picker.listed().size(), 3);
    }

    void aSwipeDeletesTheTemplateAndItsLines()
    {
        PickerRig rig;
        const ManagedObjectPtr alpha = makeTemplate(rig, QStringLiteral("Alpha"));
        addLine(rig, alpha, QStringLiteral("1"), 4);
        makeTemplate(rig, QStringLiteral("Beta"));
        QVERIFY(rig.save());
        TemplateSelection picker(rig.app.get(), offline());
        picker.loadViewIfNeeded();
        // Alpha is marked before it is deleted, because the mark must go with its row. A mark left
        // at 0 would silently move to Beta, and Done would load a template the rep did not choose.
        tapRow(picker, 0);
        QVERIFY(picker.doneEnabled());
        QVERIFY(picker.tableView_canEditRowAtIndexPath(0, 1));
        picker.tableView_commitEditingStyle_forRowAtIndexPath(0, 0);
        QVERIFY(!picker.doneEnabled());
        QCOMPARE(picker.markedRow(), -1);
        QCOMPARE(picker.listed().size(), 1);
        // The list and the table are checked separately, since a deletion must reach both the
        // picker's data and the rows it shows.
        QCOMPARE(picker.table()->rowCount(0), 1);
        QCOMPARE(rig.count(QStringLiteral("OrderTemplate")), 1);
        // The line goes with its template; otherwise it would stay in the store without a header.
        QCOMPARE(rig.count(QStringLiteral("OrderTemplateLine")), 0);
        QCOMPARE(picker.usedTemplates(), QStringLiteral("1"));
    }

    void doneWithoutAMarkIsRefused()
    {
        PickerRig rig;
        makeTemplate(rig, QStringLiteral("Alpha"));
        QVERIFY(rig.save());
        int asked = 0;
        TemplateSelection picker(rig.app.get(), offline(&asked));
        picker.loadViewIfNeeded();
        picker.done();
        QCOMPARE(rig.alertTitles(), QStringList{QStringLiteral("No Template Selected")});
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("You Must Select a Template"));
        // The mark is tested before the connection: done() stops at the alert without asking
        // whether the service is reachable.
        QCOMPARE(asked, 0);
        QVERIFY(rig.presenter.segues().isEmpty());
    }

    // The loaded quantity is the smaller of quantity and allocation, raised to 0 if negative: 40
    // against 25 gives 25, and 40 against -5 gives -5, then 0. In the loaded column, -1 means that
    // no staging row exists.
    void linesAreCappedByTheAllocations_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QVariant>("available");
        QTest::addColumn<qint64>("loaded");
        QTest::newRow("40 against 25") << qint64(40) << QVariant(25) << qint64(25);
        QTest::newRow("40 against 60") << qint64(40) << QVariant(60) << qint64(40);
        QTest::newRow("negative allocation") << qint64(40) << QVariant(-5) << qint64(0);
        QTest::newRow("zero kept") << qint64(0) << QVariant(10) << qint64(0);
        // The invalid QVariant tells the test to store no allocation in territory 13. The line is
        // then left out, not loaded with 0 as for a negative allocation.
        QTest::newRow("no allocation: dropped") << qint64(40) << QVariant() << qint64(-1);
    }
    void linesAreCappedByTheAllocations()
    {
        QFETCH(qint64, quantity);
        QFETCH(QVariant, available);
        QFETCH(qint64, loaded);
        PickerRig rig;
        const ManagedObjectPtr tmpl = makeTemplate(rig, QStringLiteral("Alpha"));
        addLine(rig, tmpl, QStringLiteral("1"), quantity);
        if (available.isValid())
            rig.allocation(QStringLiteral("13"), QStringLiteral("1"), available);
        // The same product in another territory is not the template's.
        rig.allocation(QStringLiteral("14"), QStringLiteral("1"), 99);
        // An earlier order's line goes.
        rig.line(QStringLiteral("13"), QStringLiteral("9"), 3);
        QVERIFY(rig.save());
        TemplateSelection picker(rig.app.get(), offline());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        picker.done();
        // The picker goes on to the order even when its only line was dropped.
        QCOMPARE(rig.presenter.segues().last().identifier, TemplateSelection::kDoneSegue);
        QCOMPARE(loadedQuantity(rig, QStringLiteral("1")), loaded);
        QCOMPARE(loadedQuantity(rig, QStringLiteral("9")), -1);
        // The exact count also catches duplicates and leftovers that the lookups by product would
        // miss.
        QCOMPARE(rig.count(QStringLiteral("ActiveOrder")), available.isValid() ? 1 : 0);
        QCOMPARE(rig.app->globalMode(), OrderInProgress::kTemplate);
        QVERIFY(rig.app->globalHcpChosen().isNull());
        QVERIFY(rig.app->globalProductChosen().isNull());
    }

    void theShipToIsTheTemplatesWithItsSuite()
    {
        PickerRig rig;
        makeTemplate(rig, QStringLiteral("Alpha"), QStringLiteral("AB12"));
        QVERIFY(rig.save());
        TemplateSelection picker(rig.app.get(), offline());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        picker.done();
        const QVariantMap shipTo = rig.app->globalHcpDictionary();
        // The number of keys is fixed here, so a key added to or removed from the ship-to map
        // fails this test until the count is changed with it.
        QCOMPARE(shipTo.size(), 16);
        QCOMPARE(shipTo.value(QStringLiteral("suite")).toString(), QStringLiteral("Suite 4"));
        QCOMPARE(shipTo.value(QStringLiteral("shiptoaddressid")).toString(), QStringLiteral("AB12"));
        QCOMPARE(shipTo.value(QStringLiteral("identitymanagerid")).toString(), QStringLiteral("P-1"));
        // The template stores no fax, so the value comes out empty.
        QCOMPARE(shipTo.value(QStringLiteral("fax")).toString(), QStringLiteral(""));
        QCOMPARE(rig.app->globalShipInfo(), QStringLiteral("Back door"));
        // A second OrderInProgress over the same app and defaults reads back what the load
        // recorded, which shows that the values do not live only in the picker.
        OrderInProgress record(*rig.app, *rig.defaults);
        QCOMPARE(record.territoryId(), QStringLiteral("13"));
        QCOMPARE(record.templateName(), QStringLiteral("Alpha"));
    }

    void theShipToHcpIsFoundByItsWholeId_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QString>("found");
        // HCPs "123", "12" and "ABC" are stored.
        QTest::newRow("equal") << "12"
                               << "12";
        // The comparison ignores letter case, so the HCP's own spelling comes back.
        QTest::newRow("other letter case") << "abc"
                                           << "ABC";
        // Used as a regular expression, "A.C" would match "ABC"; the id has to be compared as
        // plain text.
        QTest::newRow("a pattern matches only itself") << "A.C"
                                                       << "";
        // "1" begins both "12" and "123", so a prefix or substring match would wrongly find an HCP
        // here.
        QTest::newRow("a prefix finds nothing") << "1"
                                                << "";
        QTest::newRow("no id") << ""
                               << "";
    }
    void theShipToHcpIsFoundByItsWholeId()
    {
        QFETCH(QString, templateId);
        QFETCH(QString, found);
        PickerRig rig;
        rig.hcp(QStringLiteral("Long"), QStringLiteral("123"));
        rig.hcp(QStringLiteral("Short"), QStringLiteral("12"));
        rig.hcp(QStringLiteral("Letters"), QStringLiteral("ABC"));
        makeTemplate(rig, QStringLiteral("Alpha"), templateId);
        QVERIFY(rig.save());
        TemplateSelection picker(rig.app.get(), offline());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        picker.done();
        // A template whose HCP is not found still loads and leaves the picker; only loadedHcp() is
        // null, which the next check reads as an empty text.
        QCOMPARE(rig.presenter.segues().size(), 1);
        const ManagedObjectPtr hcp = picker.loadedHcp();
        QCOMPARE(hcp ? hcp->value(QStringLiteral("shiptoaddressid")).toString() : QString(), found);
    }

    // Only "ground", in any letter case, gives ground. Other texts, the empty one included, give
    // air.
    void theCarrierFollowsTheStoredText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("days");
        QTest::newRow("Air") << "Air"
                             << "air"
                             << "1";
        QTest::newRow("AIR") << "AIR"
                             << "air"
                             << "1";
        QTest::newRow("ground") << "ground"
                                << "ground"
                                << "3";
        QTest::newRow("Ground") << "Ground"
                                << "ground"
                                << "3";
        QTest::newRow("empty") << ""
                               << "air"
                               << "1";
        QTest::newRow("anything else") << "Sol"
                                       << "air"
                                       << "1";
    }
    void theCarrierFollowsTheStoredText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, carrier);
        QFETCH(QString, days);
        PickerRig rig;
        makeTemplate(rig, QStringLiteral("Alpha"), QStringLiteral("S1"), stored);
        // K2P is the first three characters of the template's postal code. The row holds 3 days
        // for ground and 1 for air, so the days column also shows which of the two estimates was
        // used.
        rig.fsa(QStringLiteral("K2P"), QStringLiteral("13"), QStringLiteral("3"), QStringLiteral("1"));
        QVERIFY(rig.save());
        TemplateSelection picker(rig.app.get(), offline());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        picker.done();
        QCOMPARE(rig.app->globalShipType(), carrier);
        QVERIFY(rig.app->globalShipDays().startsWith(QLatin1Char(' ')));
        QVERIFY(!rig.app->globalShipTypeSelected().isEmpty());
        OrderInProgress record(*rig.app, *rig.defaults);
        QCOMPARE(carrier == QLatin1String("air") ? record.fsaAirShipDays() : record.fsaGrnShipDays(), days);
    }

    void withoutPostalAreaTheStoredCarrierStays()
    {
        PickerRig rig;
        // No postal area is stored for Z9Z, so the carrier step has nothing to work on: "Air"
        // keeps its capital, where the test above gets "air".
        makeTemplate(rig, QStringLiteral("Alpha"), QStringLiteral("S1"), QStringLiteral("Air"), QStringLiteral("Z9Z"));
        QVERIFY(rig.save());
        TemplateSelection picker(rig.app.get(), offline());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        picker.done();
        // The order screen normalizes the stored text when it opens.
        QCOMPARE(rig.app->globalShipType(), QStringLiteral("Air"));
        QVERIFY(rig.presenter.alerts().isEmpty());
    }

    void aReachableServiceRefreshesFirst()
    {
        PickerRig rig;
        const ManagedObjectPtr tmpl = makeTemplate(rig, QStringLiteral("Alpha"));
        addLine(rig, tmpl, QStringLiteral("1"), 40);
        rig.allocation(QStringLiteral("13"), QStringLiteral("1"), 25);
        QVERIFY(rig.save());
        TemplateSelection::Options options;
        options.connectivity = [](QObject *, std::function<void(bool)> then) { then(true); };
        int calls = 0;
        ServiceCompletion pending;
        // The completion is kept and not called, so the test decides when the service answers and
        // can look at the picker while the request is still open.
        options.send = [&](const ServiceCall &, QObject *, ServiceCompletion completion) {
            ++calls;
            pending = std::move(completion);
        };
        TemplateSelection picker(rig.app.get(), options);
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        picker.done();
        QCOMPARE(calls, 1);
        // Nothing is loaded until the service has answered, and a second Done does nothing.
        QVERIFY(rig.presenter.segues().isEmpty());
        picker.done();
        QCOMPARE(calls, 1);
        QVERIFY(pending);
        // A default-made response carries no data. The load must then go on with the stored
        // allocation, which caps the 40 ordered at 25.
        ServiceResponse noData;
        pending(noData);
        // A refresh without data keeps the allocations there were.
        QCOMPARE(rig.presenter.segues().size(), 1);
        QCOMPARE(loadedQuantity(rig, QStringLiteral("1")), 25);
    }
};

QTEST_GUILESS_MAIN(tst_templateselection)
#include "tst_templateselection.moc"
