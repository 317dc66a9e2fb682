// The HCP picker on a store of its own: the search scopes over their fields, the row texts and
// heights, the Done guard in its order (no selection, the one-draft rule by whole id, the territory
// switch), the hand-back into the record, and the call-report attach.
#include "PickerRig.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/pickers/HcpChoice.h"

#include <QtTest>

// Each test builds its own rig and picker, so no selection, alert or record value carries over
// from one test or data row to the next. The rig is declared before the picker and therefore
// outlives it.
class tst_hcpchoice : public QObject
{
    Q_OBJECT
private:
    // Plays a whole search in the order of the search bar's events. Text and scope are both set
    // before the search button, so the filter runs with the final pair.
    static void search(HcpChoice &picker, int scope, const QString &text)
    {
        picker.searchBarTextDidBeginEditing();
        picker.searchBar_textDidChange(text);
        picker.searchBar_selectedScopeButtonIndexDidChange(scope);
        picker.searchBarSearchButtonClicked();
    }
    // The list has one section, so a row number is turned into the table's flat index within
    // section 0 and activated like a tap.
    static void tapRow(HcpChoice &picker, int row) { picker.table()->activate(picker.table()->flatIndex(0, row)); }
    // Done as the bar's button does it: true when the transition went.
    static bool done(PickerRig &rig, HcpChoice &picker)
    {
        // Counts transitions instead of looking at alerts, because a message does not mean a
        // refusal: the territory warning is shown and the transition still goes.
        const qsizetype before = rig.presenter.segues().size();
        picker.done();
        return rig.presenter.segues().size() > before;
    }

private slots:
    // Each field is searched under its own scope and under a scope that must not see it. Scope 0
    // covers the fields of the other four, and letter case does not matter.
    void scopesSearchTheirFields_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        // The HCP: Zed Quill, Maple Clinic, 12 Birch Rd / Unit Xy / Tower Q9, Montréal QC H2X 1Y4, 514-555-0199.
        QTest::newRow("all: last name") << 0 << "quill" << true;
        QTest::newRow("name: last name") << 1 << "QUILL" << true;
        QTest::newRow("postal: last name") << 2 << "quill" << false;
        QTest::newRow("address: last name") << 3 << "quill" << false;
        QTest::newRow("phone: last name") << 4 << "quill" << false;
        QTest::newRow("name: first name") << 1 << "zed" << true;
        QTest::newRow("postal: postal") << 2 << "h2x" << true;
        QTest::newRow("name: postal") << 1 << "h2x" << false;
        // The postal code belongs to two scopes, 2 and 3, while the name scope leaves it out.
        QTest::newRow("address: postal") << 3 << "h2x" << true;
        QTest::newRow("address: facility") << 3 << "maple" << true;
        QTest::newRow("address: third line") << 3 << "tower q9" << true;
        // The stored city is "Montréal", so the comparison has to ignore accents as well as letter
        // case.
        QTest::newRow("address: city without its accent") << 3 << "montreal" << true;
        QTest::newRow("all: province") << 0 << "qc" << true;
        QTest::newRow("phone: phone") << 4 << "0199" << true;
        QTest::newRow("address: phone") << 3 << "0199" << false;
        QTest::newRow("all: phone") << 0 << "555-0199" << true;
        // An index beyond the last scope falls back to searching everything; it neither fails nor
        // empties the list.
        QTest::newRow("out of range is all") << 9 << "quill" << true;
        QTest::newRow("all: nothing") << 0 << "nowhere" << false;
    }
    // A second HCP that matches none of the search texts is stored as well. The list therefore
    // goes from 2 to 1 on a hit and to 0 on a miss, and a search that did not filter at all would
    // be noticed.
    void scopesSearchTheirFields()
    {
        QFETCH(int, scope);
        QFETCH(QString, text);
        QFETCH(bool, found);
        PickerRig rig;
        rig.insert(QStringLiteral("HealthCareProfessional"), {{"firstname", "Zed"},
                                                              {"lastname", "Quill"},
                                                              {"facility", "Maple Clinic"},
                                                              {"address1", "12 Birch Rd"},
                                                              {"address2", "Unit Xy"},
                                                              {"address3", "Tower Q9"},
                                                              {"city", QString::fromUtf8("Montréal")},
                                                              {"province", "QC"},
                                                              {"postal", "H2X 1Y4"},
                                                              {"phone", "514-555-0199"},
                                                              {"shiptoaddressid", "S1"}});
        rig.hcp(QStringLiteral("Other"), QStringLiteral("S2"), QStringLiteral("K1A 0B1"));
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        // Both rows are listed before the search, so the smaller count afterwards is due to the
        // filter.
        QCOMPARE(picker.listed().size(), 2);
        search(picker, scope, text);
        QCOMPARE(picker.listed().size(), found ? 1 : 0);
        if (found)
            QCOMPARE(picker.listed().first()->value(QStringLiteral("lastname")).toString(), QStringLiteral("Quill"));
    }

    // Text typed into the bar is held until the search button applies it. Cancel does the reverse:
    // it clears the text and brings the full list back in one step.
    void typingAloneDoesNotFilterUntilSearchOrCancel()
    {
        PickerRig rig;
        rig.hcp(QStringLiteral("Quill"), QStringLiteral("S1"));
        rig.hcp(QStringLiteral("Other"), QStringLiteral("S2"));
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        picker.searchBarTextDidBeginEditing();
        picker.searchBar_textDidChange(QStringLiteral("quill"));
        QCOMPARE(picker.listed().size(), 2);
        picker.searchBarSearchButtonClicked();
        QCOMPARE(picker.listed().size(), 1);
        picker.searchBarCancelButtonClicked();
        // Comparing with a null QString also accepts an empty one, so this asks for no text, not
        // for null.
        QCOMPARE(picker.searchText(), QString());
        QCOMPARE(picker.listed().size(), 2);
    }

    // The height follows the last line that has content: 120 with a third address line, 100 with a
    // second, 80 with just a facility, 70 with none of them. The first row shows that the third
    // line counts even when the ones before it are empty.
    void rowsAreSortedWithTheirTextsAndHeights_data()
    {
        QTest::addColumn<QString>("facility");
        QTest::addColumn<QString>("address2");
        QTest::addColumn<QString>("address3");
        QTest::addColumn<int>("height");
        QTest::newRow("third line") << ""
                                    << ""
                                    << "Tower B" << 120;
        QTest::newRow("second line") << "Clinic"
                                     << "Unit 4"
                                     << "" << 100;
        QTest::newRow("facility only") << "Clinic"
                                       << ""
                                       << "" << 80;
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << 70;
        // Values of one or two characters count as no content, so "--", "." and "ab" together give
        // 70, the same as three empty fields.
        QTest::newRow("placeholders of two characters") << "--"
                                                        << "."
                                                        << "ab" << 70;
    }
    // "Zimmer" is inserted before "Adams", so finding Adams in row 0 shows that the list sorts by
    // last name and does not keep the order of insertion.
    void rowsAreSortedWithTheirTextsAndHeights()
    {
        QFETCH(QString, facility);
        QFETCH(QString, address2);
        QFETCH(QString, address3);
        QFETCH(int, height);
        PickerRig rig;
        rig.hcp(QStringLiteral("Zimmer"), QStringLiteral("S9"));
        ManagedObjectPtr hcp = rig.hcp(QStringLiteral("Adams"), QStringLiteral("S1"));
        hcp->setValue(QStringLiteral("facility"), facility);
        hcp->setValue(QStringLiteral("address2"), address2);
        hcp->setValue(QStringLiteral("address3"), address3);
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        const TableRow row = picker.table()->row(0, 0);
        QCOMPARE(row.cellIdentifier, QStringLiteral("_hcplist"));
        QCOMPARE(row.values.value(PickerList::kTitleTag).toString(), QStringLiteral("ADAMS, ANN"));
        // Just the end of the text is compared, because the part before the city changes with the
        // data row. City, province and postal code are joined by commas without blanks.
        QVERIFY(row.values.value(PickerList::kDetailTag).toString().endsWith(QStringLiteral(" Ottawa,ON,K1A 0B1")));
        QCOMPARE(int(row.height), height);
        QCOMPARE(picker.table()->row(0, 1).values.value(PickerList::kTitleTag).toString(),
                 QStringLiteral("ZIMMER, ANN"));
    }

    // The button is disabled without a selection, and done() refuses on its own as well. The test
    // calls it in spite of the disabled button, so the guard does not rest on the button's state.
    void doneWithoutSelectionIsRefused()
    {
        PickerRig rig;
        rig.hcp(QStringLiteral("Lee"), QStringLiteral("S1"));
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        QVERIFY(!picker.doneEnabled());
        QVERIFY(!done(rig, picker));
        QCOMPARE(rig.alertTitles(), QStringList{QStringLiteral("No Selection Was Made")});
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("You Did Not Select an Hcp."));
    }

    // A long list: the rows read are those drawn, a tap redraws only the rows whose mark moves, the
    // mark follows its HCP through a new HCP saved above it, and a save of something else leaves
    // the list as it is.
    void aLongListReadsWhatIsDrawn()
    {
        PickerRig rig;
        // The number is padded to three digits, so the order as text equals the order as numbers:
        // "N000" to "N399", with "N300" in row 300. Without the padding "N10" would sort before
        // "N2".
        for (int i = 0; i < 400; ++i)
            rig.hcp(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("S%1").arg(i));
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        TableModel &table = *picker.table();
        QCOMPARE(table.count(), 400);
        QVERIFY(!table.isRowMade(0));
        // Reading one row in the middle must make that row and not the ones at the ends, which the
        // next two checks confirm.
        QCOMPARE(table.row(0, 300).values.value(PickerList::kTitleTag).toString().contains(QLatin1String("N300")),
                 true);
        QVERIFY(!table.isRowMade(0));
        QVERIFY(!table.isRowMade(399));

        // The spies are attached after the first reads, so they count what the taps and saves
        // cause and nothing from loading the list.
        QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
        tapRow(picker, 300);
        QCOMPARE(picker.marked()->value(QStringLiteral("lastname")).toString(), QStringLiteral("N300"));
        QCOMPARE(changed.size(), 1);
        tapRow(picker, 301);
        // The first tap changes one row. The second changes two, the row that loses the mark and
        // the row that gains it, which makes 1 + 2 = 3. No reset may be among them, since that
        // would redraw the whole list.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(table.row(0, 300).values.value(PickerList::kCheckTag).toBool(), false);
        QCOMPARE(table.row(0, 301).values.value(PickerList::kCheckTag).toBool(), true);

        // An order line is not shown in this list, so saving one must not rebuild it.
        rig.line(QStringLiteral("T1"), QStringLiteral("P1"));
        QVERIFY(rig.save());
        QCOMPARE(reset.size(), 0);
        // "A000" sorts before "N000", so each row moves down by one. The marked "N301" goes from
        // row 301 to 302, and a mark kept by row number would now sit on "N300".
        rig.hcp(QStringLiteral("A000"), QStringLiteral("S-new"));
        QVERIFY(rig.save());
        QCOMPARE(reset.size(), 1);
        QCOMPARE(table.count(), 401);
        QCOMPARE(picker.markedRow(), 302);
        QCOMPARE(picker.marked()->value(QStringLiteral("lastname")).toString(), QStringLiteral("N301"));
        QCOMPARE(table.row(0, 302).values.value(PickerList::kCheckTag).toBool(), true);
    }

    // The selection goes as soon as the search field is entered, before any text is typed or the
    // list changes. Row, Done button and check mark have to agree on that.
    void aSearchDropsTheSelection()
    {
        PickerRig rig;
        rig.hcp(QStringLiteral("Lee"), QStringLiteral("S1"));
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        QCOMPARE(picker.markedRow(), 0);
        QVERIFY(picker.doneEnabled());
        QCOMPARE(picker.table()->row(0, 0).values.value(PickerList::kCheckTag).toBool(), true);
        picker.searchBarTextDidBeginEditing();
        QCOMPARE(picker.markedRow(), -1);
        QVERIFY(!picker.doneEnabled());
        QCOMPARE(picker.table()->row(0, 0).values.value(PickerList::kCheckTag).toBool(), false);
        // The tap made before the search is no choice any more, for Done as for the call report.
        QVERIFY(!done(rig, picker));
        // The counter shows that the callback is not run at all; a run with a null object would
        // raise it too.
        int attached = 0;
        picker.setAttachHcp([&attached](const ManagedObjectPtr &) { ++attached; });
        picker.addToCallHcp();
        QCOMPARE(attached, 0);
        // One alert comes from Done and one from the call report, so both use the same guard and
        // the same title.
        QCOMPARE(rig.alertTitles(),
                 (QStringList{QStringLiteral("No Selection Was Made"), QStringLiteral("No Selection Was Made")}));
    }

    // Adams is in row 0 and Lee in row 1, so the tap on row 1 must hand over Lee. The callback
    // receives the stored object itself, and no alert appears on this path.
    void theCallReportAttachGetsTheMarkedHcp()
    {
        PickerRig rig;
        rig.hcp(QStringLiteral("Adams"), QStringLiteral("S1"));
        const ManagedObjectPtr lee = rig.hcp(QStringLiteral("Lee"), QStringLiteral("S2"));
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        ManagedObjectPtr attached;
        picker.setAttachHcp([&attached](const ManagedObjectPtr &hcp) { attached = hcp; });
        tapRow(picker, 1);
        picker.addToCallHcp();
        QCOMPARE(attached, lee);
        QVERIFY(rig.presenter.alerts().isEmpty());
    }

    // Two ids match when they are equal as a whole, without regard to letter case. A shorter id
    // inside a longer one is tried in both directions, since a comparison by containment would
    // refuse one of them wrongly.
    void theOneDraftRuleComparesWholeIds_data()
    {
        QTest::addColumn<QString>("hcpId");
        QTest::addColumn<QString>("draftId");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same id") << "123"
                                 << "123" << true;
        QTest::newRow("other letter case") << "ab12"
                                           << "AB12" << true;
        QTest::newRow("part of a longer id") << "12"
                                             << "123" << false;
        QTest::newRow("longer than the draft's") << "123"
                                                 << "12" << false;
        // "1%2" would match "1x2" if the percent sign were read as a placeholder for other
        // characters.
        QTest::newRow("pattern characters match only themselves") << "1%2"
                                                                  << "1x2" << false;
        // As a wildcard, "1*" would match "123" and block an HCP that has no draft.
        QTest::newRow("a star is no wildcard") << "1*"
                                               << "123" << false;
    }
    // No postal area is stored for the HCP, so no territory warning interferes and the draft rule
    // alone decides. A refusal must give the message and also stop the transition.
    void theOneDraftRuleComparesWholeIds()
    {
        QFETCH(QString, hcpId);
        QFETCH(QString, draftId);
        QFETCH(bool, refused);
        PickerRig rig;
        rig.hcp(QStringLiteral("Lee"), hcpId);
        rig.draftFor(draftId);
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        QCOMPARE(done(rig, picker), !refused);
        QCOMPARE(rig.alertTitles().contains(QStringLiteral("HCP Cannot Be Selected")), refused);
        if (refused)
            QCOMPARE(rig.presenter.alerts().last().message,
                     QStringLiteral("A Current Draft Is In Progress for this HCP."));
    }

    // The draft rule makes no exception for the order being edited: choosing the HCP of the
    // reopened draft again is refused like any other HCP with a draft.
    void theDraftBeingEditedRefusesItsOwnHcp()
    {
        PickerRig rig;
        rig.hcp(QStringLiteral("Lee"), QStringLiteral("S1"));
        const ManagedObjectPtr draft = rig.draftFor(QStringLiteral("S1"));
        QVERIFY(rig.save());
        rig.app->setGlobalMode(OrderInProgress::kDraft);
        rig.app->setGlobalOrderMO(draft);
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        QVERIFY(!done(rig, picker));
        QCOMPARE(rig.alertTitles(), QStringList{QStringLiteral("HCP Cannot Be Selected")});
    }

    // The HCP's postal area belongs to territory 14. A warning needs a current territory of at
    // least two characters that differs from it: "13" warns, "14" is the same, and "" and "7" are
    // too short to count as one.
    void theTerritorySwitchWarnsAndResets_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("warned");
        QTest::newRow("another territory") << "13" << true;
        QTest::newRow("the same territory") << "14" << false;
        QTest::newRow("no territory yet") << "" << false;
        QTest::newRow("one character") << "7" << false;
    }
    // Separates what depends on the warning from what does not. The mark on the chosen products is
    // cleared just when the rep was warned, while the territory, its shipping days and the carrier
    // are set in each of the four cases.
    void theTerritorySwitchWarnsAndResets()
    {
        QFETCH(QString, current);
        QFETCH(bool, warned);
        PickerRig rig;
        rig.hcp(QStringLiteral("Lee"), QStringLiteral("S1"), QStringLiteral("K2P 1A1"));
        rig.fsa(QStringLiteral("K2P"), QStringLiteral("14"), QStringLiteral("3"), QStringLiteral("1"));
        QVERIFY(rig.save());
        OrderInProgress record(*rig.app, *rig.defaults);
        // Turns the empty column into a null string, so that "no territory yet" is stored as
        // unset.
        record.setTerritoryId(current.isEmpty() ? QString() : current);
        rig.app->setGlobalProductChosen(OrderInProgress::kExisting);
        rig.app->setGlobalShipType(QStringLiteral("air"));
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        // The transition goes after the message too.
        QVERIFY(done(rig, picker));
        QCOMPARE(rig.alertTitles().contains(QStringLiteral("New HCP Territory Selected")), warned);
        QCOMPARE(rig.app->globalProductChosen().isNull(), warned);
        QCOMPARE(record.territoryId(), QStringLiteral("14"));
        QCOMPARE(record.fsaGrnShipDays(), QStringLiteral("3"));
        QCOMPARE(record.fsaAirShipDays(), QStringLiteral("1"));
        // The order began with "air"; once a territory is found for the HCP, the carrier goes back
        // to ground.
        QCOMPARE(rig.app->globalShipType(), QStringLiteral("ground"));
        QVERIFY(!rig.app->globalShipDays().isEmpty());
    }

    // After Done the staging rows are exactly the lines the fresh order screen shows (the order
    // territory's), so nothing unseen is checked, stored or sent: the old territory's quantities
    // are reset with their lines, and a new request gets the new territory's lines.
    void theStagingRowsAreTheLinesShownAfterDone_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("lines");  // "territory/product/quantity" before Done
        QTest::addColumn<QStringList>("staged"); // the same after Done, by product
        // The lines of 13 go and the lines of 14 come from its allocations. Products 1001 and 1006
        // are allocated there, so both start at 0, and the 5 entered for 1001 is not carried over.
        QTest::newRow("new request, another territory")
            << QString() << "13" << QStringList{"13/1001/5", "13/1003/2"} << QStringList{"14/1001/0", "14/1006/0"};
        // Territory 14 already has a line, so its lines are not filled in again: product 1006 is
        // allocated there but does not appear.
        QTest::newRow("new request, another territory staged already")
            << QString() << "13" << QStringList{"13/1001/5", "14/1001/0"} << QStringList{"14/1001/0"};
        // The quantity of 4 stays, because the territory does not change; the line of 13 is still
        // removed.
        QTest::newRow("new request, the same territory")
            << QString() << "14" << QStringList{"14/1001/4", "13/1001/3"} << QStringList{"14/1001/4"};
        // Lines of the new territory survive with their quantity even when the order had no
        // territory before.
        QTest::newRow("no territory yet")
            << QString() << "" << QStringList{"13/1001/3", "14/1001/2"} << QStringList{"14/1001/2"};
        // A reopened draft loses the lines of the old territory but gets no new ones, unlike a new
        // request.
        QTest::newRow("reopened draft, another territory")
            << QStringLiteral("DRAFT") << "13" << QStringList{"13/1001/5"} << QStringList();
        // The empty part before the first slash is a line without a territory. In this mode it is
        // kept, although it does not match territory 14.
        QTest::newRow("disbursement: lots have no territory")
            << QStringLiteral("DISBURSEMENT") << "13" << QStringList{"/1001/5"} << QStringList{"/1001/5"};
    }
    // The postal area J8T leads to territory 14. Allocations exist for both territories, so a fill
    // from the wrong one would show up in the result.
    void theStagingRowsAreTheLinesShownAfterDone()
    {
        QFETCH(QString, mode);
        QFETCH(QString, current);
        QFETCH(QStringList, lines);
        PickerRig rig;
        rig.hcp(QStringLiteral("Lee"), QStringLiteral("S1"), QStringLiteral("J8T 3R5"));
        rig.fsa(QStringLiteral("J8T"), QStringLiteral("14"));
        rig.allocation(QStringLiteral("13"), QStringLiteral("1001"), 60);
        rig.allocation(QStringLiteral("14"), QStringLiteral("1001"), 70);
        rig.allocation(QStringLiteral("14"), QStringLiteral("1006"), 25);
        for (const QString &line : lines) {
            // The split keeps empty parts, so "/1001/5" still gives three: an empty territory, the
            // product and the quantity.
            const QStringList parts = line.split(QLatin1Char('/'));
            rig.line(parts.at(0), parts.at(1), parts.at(2).toLongLong());
        }
        QVERIFY(rig.save());
        rig.app->setGlobalMode(mode);
        OrderInProgress record(*rig.app, *rig.defaults);
        record.setTerritoryId(current.isEmpty() ? QString() : current);
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        QVERIFY(done(rig, picker));
        QStringList staged;
        // Sorted by product, so that the list can be compared with the expected one position by
        // position.
        for (const ManagedObjectPtr &row : rig.rows(QStringLiteral("ActiveOrder"), QStringLiteral("productid")))
            staged << QStringLiteral("%1/%2/%3")
                          .arg(row->value(QStringLiteral("territoryid")).toString(),
                               row->value(QStringLiteral("productid")).toString())
                          .arg(row->value(QStringLiteral("user_input")).toLongLong());
        QTEST(staged, "staged");
    }

    // No row is stored for the area Z9Z, so there is no territory to switch to. Done still goes
    // through, without a message, and leaves territory, carrier and shipping days as they were.
    // K2P is stored to show that an unrelated area is not used instead.
    void anHcpWithoutPostalAreaKeepsTheOrdersTerritoryAndCarrier()
    {
        PickerRig rig;
        rig.hcp(QStringLiteral("Lee"), QStringLiteral("S1"), QStringLiteral("Z9Z 9Z9"));
        rig.fsa(QStringLiteral("K2P"), QStringLiteral("14"));
        QVERIFY(rig.save());
        OrderInProgress record(*rig.app, *rig.defaults);
        record.setTerritoryId(QStringLiteral("13"));
        rig.app->setGlobalShipType(QStringLiteral("air"));
        rig.app->setGlobalShipDays(QStringLiteral(" 1 day(s)"));
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 0);
        QVERIFY(done(rig, picker));
        QVERIFY(rig.presenter.alerts().isEmpty());
        QCOMPARE(record.territoryId(), QStringLiteral("13"));
        QCOMPARE(rig.app->globalShipType(), QStringLiteral("air"));
        QCOMPARE(rig.app->globalShipDays(), QStringLiteral(" 1 day(s)"));
    }

    // Done only asks for the transition; the record is written in prepareForSegue(), which the
    // test calls itself. The HCP is marked as new and its fields are copied into the ship-to
    // dictionary.
    void doneHandsTheShipToBack()
    {
        PickerRig rig;
        rig.hcp(QStringLiteral("Adams"), QStringLiteral("S1"));
        rig.hcp(QStringLiteral("Lee"), QStringLiteral("S2"));
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        tapRow(picker, 1);
        QVERIFY(done(rig, picker));
        QCOMPARE(rig.presenter.segues().last().identifier, HcpChoice::kDoneSegue);
        picker.prepareForSegue(HcpChoice::kDoneSegue, nullptr);
        QCOMPARE(rig.app->globalHcpChosen(), OrderInProgress::kNew);
        const QVariantMap shipTo = rig.app->globalHcpDictionary();
        QCOMPARE(shipTo.value(QStringLiteral("lastname")).toString(), QStringLiteral("Lee"));
        QCOMPARE(shipTo.value(QStringLiteral("shiptoaddressid")).toString(), QStringLiteral("S2"));
        QCOMPARE(shipTo.value(QStringLiteral("suite")).toString(), QStringLiteral("Suite 4"));
        // The rig's HCP has no fax, and the dictionary must read as empty text there.
        QCOMPARE(shipTo.value(QStringLiteral("fax")).toString(), QStringLiteral(""));
    }

    // Leaving without a choice still marks the products as new, while the HCP stays unset. The
    // mark is set to null first, so the value found afterwards can only come from cancel().
    void cancelMarksTheLinesNew()
    {
        PickerRig rig;
        rig.app->setGlobalProductChosen(QString());
        HcpChoice picker(rig.app.get());
        picker.loadViewIfNeeded();
        picker.cancel();
        QCOMPARE(rig.presenter.segues().last().identifier, HcpChoice::kCancelSegue);
        QCOMPARE(rig.app->globalProductChosen(), OrderInProgress::kNew);
        QVERIFY(rig.app->globalHcpChosen().isNull());
    }
};

QTEST_GUILESS_MAIN(tst_hcpchoice)
#include "tst_hcpchoice.moc"
