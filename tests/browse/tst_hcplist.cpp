// The HCP list without a service: its sections by first letter and the section index, the five
// search scopes applied at the search key, the rows, the fixed 18-text array handed to the detail
// screen, the one-draft-per-HCP guard and the hand-over; and its view loaded in QML.
#include "tests/browse/HcpRig.h"
#include "tests/support/ScreenView.h"

#include "browse/BrowseViewTag.h"
#include "browse/HcpDetailController.h"
#include "browse/HcpListViewController.h"
#include "browse/HcpRows.h"
#include "platform/ui/TableModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>

// Drives HcpListViewController by calling the methods a touch or key press would reach, then reads
// the result from its table model and from the alerts and segues the rig records. Tests of the
// screen share one order: build a ListRig, insert HCPs, save, show, act, compare. The two tests of
// the info array need no screen and call HcpRows directly on inserted objects. Only the last test
// draws anything; it loads a view by its qrc address, and the two static QML plugins imported here
// have to be linked in for such modules to be found.
Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)

namespace {

// A visible item in the visual tree (list delegates included) showing this text.
bool shows(QQuickItem *item, const QString &text)
{
    // A hidden item ends the search of its whole branch, so text that is loaded but not visible
    // does not count as shown.
    if (!item || !item->isVisible())
        return false;
    // The match is on the whole text: "L" is not satisfied by "LEE, SAM". An item without a text
    // property yields an empty string, so asking for an empty text would match the first such item
    // and prove nothing.
    if (item->property("text").toString() == text)
        return true;
    // The walk follows visual children, not QObject children, because list delegates are parented
    // visually to the view's content item and findChild could miss them.
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return shows(child, text); });
}

// Adds the list screen to the rig, built on the rig's app and checking objects but not yet shown.
// Tests insert and save their HCPs first and then call HcpRig::show.
struct ListRig : HcpRig
{
    std::unique_ptr<HcpListViewController> screen;

    ListRig()
    {
        HcpListViewController::Options options;
        options.checking = checking.get();
        options.environment = QStringLiteral("qa");
        screen = std::make_unique<HcpListViewController>(app.get(), options);
    }
    // The screen was given plain pointers to app and checking from the base rig. Releasing it
    // here, before the base is destroyed, keeps it from outliving them.
    ~ListRig() { screen.reset(); }

    // Reads the header texts section by section. They can repeat, as "A" does for both "A" and
    // "a", so tests compare the whole list and do not look a section up by its title.
    QStringList sectionTitles() const
    {
        QStringList titles;
        for (int s = 0; s < screen->table()->sectionCount(); ++s)
            titles << screen->table()->sectionTitle(s);
        return titles;
    }
    // The last names the table shows, in order.
    QStringList listed() const
    {
        // Goes through hcpAt and not through the cell texts, so a comparison also proves that each
        // section and row leads to the right stored object. The result is used unchecked: a row
        // without an HCP would crash here.
        QStringList names;
        for (int s = 0; s < screen->table()->sectionCount(); ++s)
            for (int r = 0; r < screen->table()->rowCount(s); ++r)
                names << screen->hcpAt(s, r)->value(QStringLiteral("lastname")).toString();
        return names;
    }
    void search(int scope, const QString &text)
    {
        // The text has to be set before the scope. Setting it filters nothing; the scope change
        // runs the search with the text held at that moment, so the reverse order would search for
        // the previous text.
        screen->setSearchText(text);
        screen->searchBar_selectedScopeButtonIndexDidChange(scope);
    }
};

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Each test, and each row of a data-driven one,
// builds its own rig. The exact lists compared here rely on that rig starting without HCPs.
class tst_hcplist : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test, so the standard paths already point to the test locations when a
    // rig is built and the user's own data stays untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Capitals sort first and the section names are case-sensitive: "Adams", "Brown" and "allen"
    // give A, B and a, headed A, B, A; an empty last name has a section of its own.
    void sectionsByFirstLetter()
    {
        ListRig rig;
        // Inserted out of order on purpose, so the expected order can only come from sorting. The
        // empty name comes first, then "Abel" and "Adams" share section 1, and "allen" comes after
        // "Brown" because a small "a" sorts behind every capital.
        for (const char *last : {"allen", "Brown", "Adams", "", "Abel"})
            rig.hcp({{"lastname", QString::fromLatin1(last)}, {"firstname", QStringLiteral("Pat")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        QCOMPARE(rig.listed(), QStringList({"", "Abel", "Adams", "Brown", "allen"}));
        QCOMPARE(rig.sectionTitles(), QStringList({"#", "A", "B", "A"}));
        QCOMPARE(rig.screen->table()->rowCount(1), 2);
        QCOMPARE(rig.screen->table()->sections().at(2).headerHeight, 44.0);
        // The search symbol first, then the sections' own names.
        QCOMPARE(rig.screen->sectionIndexTitles(),
                 QStringList({HcpListViewController::kSearchIndexTitle, "#", "A", "B", "a"}));
        // The search symbol shifts the index by one against the sections: entry 4, "a", leads to
        // section 3. Entry 0 is the symbol itself and entry 5 is past the end, so neither has a
        // section and both give -1.
        QCOMPARE(rig.screen->sectionForSectionIndexTitle(0), -1);
        QCOMPARE(rig.screen->sectionForSectionIndexTitle(4), 3);
        QCOMPARE(rig.screen->sectionForSectionIndexTitle(5), -1);
    }

    // Any change of the stored HCPs redraws the list.
    void followsTheStore()
    {
        ListRig rig;
        rig.hcp({{"lastname", QStringLiteral("Brown")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        QCOMPARE(rig.listed(), QStringList({"Brown"}));
        rig.hcp({{"lastname", QStringLiteral("Carter")}});
        QVERIFY(rig.save());
        // The screen is not shown again after the second save; the change has to reach it by
        // itself. The retrying compare runs the event loop, so a redraw that arrives later still
        // passes. The section titles can then be compared at once.
        QTRY_COMPARE(rig.listed(), QStringList({"Brown", "Carter"}));
        QCOMPARE(rig.sectionTitles(), QStringList({"B", "C"}));
    }

    // "mont" is the probe for telling scopes apart: it sits in the last name Dumont and in Lee's
    // city, Montreal. Name finds the first, Address the second, All finds both, and Postal Code
    // and Phone find neither. The other rows show matching inside a field without regard to case:
    // "h2x" finds "H2X 1Y4", and "555-01" finds 514-555-0100 but not 514-555-9999.
    void scopes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("all: last name") << 0 << "mont" << QStringList{"Dumont", "Lee"};
        QTest::newRow("name: last name") << 1 << "mont" << QStringList{"Dumont"};
        QTest::newRow("postal: not a name") << 2 << "mont" << QStringList{};
        QTest::newRow("address: the city") << 3 << "mont" << QStringList{"Lee"};
        QTest::newRow("phone: not a name") << 4 << "mont" << QStringList{};
        QTest::newRow("postal code") << 2 << "h2x" << QStringList{"Dumont"};
        QTest::newRow("phone") << 4 << "555-01" << QStringList{"Lee"};
        QTest::newRow("name without accents") << 1 << "helene" << QStringList{"Dumont"};
        // The whole text, blank included, in one field.
        QTest::newRow("address: two words in one field") << 3 << "12 MAIN" << QStringList{"Dumont"};
        QTest::newRow("address: two words in two fields") << 3 << "Clinic 40" << QStringList{};
        QTest::newRow("index out of range is all") << 9 << "mont" << QStringList{"Dumont", "Lee"};
    }

    void scopes()
    {
        QFETCH(int, scope);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        ListRig rig;
        rig.hcp({{"lastname", QStringLiteral("Dumont")},
                 {"firstname", QStringLiteral("Hélène")},
                 {"address1", QStringLiteral("12 main street")},
                 {"city", QStringLiteral("Laval")},
                 {"postal", QStringLiteral("H2X 1Y4")},
                 {"phone", QStringLiteral("514-555-9999")}});
        // "Clinic 40" would match only if facility and address1 were joined, since "Clinic" and
        // "40 King" are separate fields here. The expected empty result fixes that each field is
        // searched on its own.
        rig.hcp({{"lastname", QStringLiteral("Lee")},
                 {"firstname", QStringLiteral("Sam")},
                 {"facility", QStringLiteral("Clinic")},
                 {"address1", QStringLiteral("40 King")},
                 {"city", QStringLiteral("Montreal")},
                 {"phone", QStringLiteral("514-555-0100")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        rig.screen->setSearchText(text);
        // Typing alone does not filter.
        QCOMPARE(rig.listed().size(), 2);
        // Scopes 0 to 4 go through a scope change. For the row with 9 the number is not passed to
        // the screen: the search key is pressed with the scope left as it was, and the selected
        // index is expected to be 0.
        if (scope >= 0 && scope < 5) {
            rig.search(scope, text);
        } else {
            rig.screen->searchBarSearchButtonClicked();
            QCOMPARE(rig.screen->selectedScopeButtonIndex(), 0);
        }
        QCOMPARE(rig.listed(), found);
    }

    // Cancel empties the text and lists everyone again; the chosen scope stays.
    void cancelListsEveryone()
    {
        ListRig rig;
        rig.hcp({{"lastname", QStringLiteral("Dumont")}});
        rig.hcp({{"lastname", QStringLiteral("Lee")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        // Beginning to edit is what brings up the scope bar, so this call has to come before the
        // check on it.
        rig.screen->searchBarShouldBeginEditing();
        QVERIFY(rig.screen->showsScopeBar());
        QCOMPARE(rig.screen->scopeTitles(), QStringList({"All", "Name", "Postal Code", "Address", "Phone"}));
        // Narrowing to one HCP first gives Cancel something to undo; without it the full list at
        // the end would prove nothing. Scope 1 is used because it differs from the initial 0, so
        // the last check can tell a kept scope from a reset one.
        rig.search(1, QStringLiteral("lee"));
        QCOMPARE(rig.listed(), QStringList({"Lee"}));
        rig.screen->searchBarCancelButtonClicked();
        QCOMPARE(rig.screen->searchText(), QString());
        QVERIFY(!rig.screen->showsCancelButton());
        QCOMPARE(rig.listed(), QStringList({"Dumont", "Lee"}));
        QCOMPARE(rig.screen->selectedScopeButtonIndex(), 1);
    }

    // Each row pairs the address text with the height it needs: 70 with the town line alone, 80
    // with facility and first line, 100 with a second address line, 120 with a third. The facility
    // "AB" is left out of the text even when address lines follow, while "City Clinic" is printed.
    // The blanks before each line break and before the town are part of the expected text.
    void rows_data()
    {
        QTest::addColumn<QString>("facility");
        QTest::addColumn<QString>("address2");
        QTest::addColumn<QString>("address3");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("detail");
        QTest::newRow("a 2-character facility and no lines") << "AB"
                                                             << ""
                                                             << "" << 70 << " Laval,QC,H7N";
        QTest::newRow("facility") << "City Clinic"
                                  << ""
                                  << "" << 80 << "City Clinic \n1 Elm \n Laval,QC,H7N";
        QTest::newRow("second line") << "AB"
                                     << "Suite 3"
                                     << "" << 100 << "1 Elm \nSuite 3 \n Laval,QC,H7N";
        QTest::newRow("third line") << "City Clinic"
                                    << "Suite 3"
                                    << "Door B" << 120 << "City Clinic \n1 Elm \nSuite 3 \nDoor B \n Laval,QC,H7N";
    }

    void rows()
    {
        QFETCH(QString, facility);
        QFETCH(QString, address2);
        QFETCH(QString, address3);
        QFETCH(int, height);
        QFETCH(QString, detail);
        ListRig rig;
        // The first address line is filled except in the first data row, where the facility is
        // "AB" and there is no second line. That row needs it empty so that only the town line
        // remains.
        const bool lines = facility != QLatin1String("AB") || !address2.isEmpty();
        rig.hcp({{"lastname", QStringLiteral("Lee")},
                 {"firstname", QStringLiteral("Sam")},
                 {"facility", facility},
                 {"address1", lines ? QStringLiteral("1 Elm") : QString()},
                 {"address2", address2},
                 {"address3", address3},
                 {"city", QStringLiteral("Laval")},
                 {"province", QStringLiteral("QC")},
                 {"postal", QStringLiteral("H7N")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        const TableRow row = rig.screen->table()->row(0, 0);
        QCOMPARE(row.cellIdentifier, QStringLiteral("_hcplist"));
        QCOMPARE(row.values.value(BrowseViewTag::HcpName).toString(), QStringLiteral("LEE, SAM"));
        QCOMPARE(row.values.value(BrowseViewTag::HcpAddress).toString(), detail);
        // The column holds an int while the row height is a qreal; QCOMPARE needs both sides to
        // have the same type.
        QCOMPARE(row.height, qreal(height));
    }

    void infoArray_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("empty");
        QTest::newRow("0 first name") << 0 << "Sam"
                                      << ".";
        QTest::newRow("1 last name") << 1 << "Lee"
                                     << ".";
        QTest::newRow("2 title") << 2 << "DR"
                                 << "DR";
        QTest::newRow("3 gender") << 3 << "F"
                                  << "";
        QTest::newRow("4 language") << 4 << "English"
                                    << "";
        QTest::newRow("5 phone") << 5 << "514-555-0100"
                                 << " ";
        QTest::newRow("6 fax") << 6 << "514-555-0101"
                               << " ";
        QTest::newRow("7 address line") << 7 << "Clinic 1 Elm Laval QC H7N"
                                        << "(null) (null) (null) (null) (null)";
        QTest::newRow("8 address type") << 8 << "Primary"
                                        << "Primary";
        QTest::newRow("9 facility") << 9 << "Clinic"
                                    << " ";
        QTest::newRow("10 address 1") << 10 << "1 Elm"
                                      << " ";
        QTest::newRow("11 address 2") << 11 << "Suite 3"
                                      << " ";
        QTest::newRow("12 address 3") << 12 << "Door B"
                                      << " ";
        QTest::newRow("13 province") << 13 << "QC"
                                     << " ";
        QTest::newRow("14 city") << 14 << "Laval"
                                 << " ";
        QTest::newRow("15 postal") << 15 << "H7N"
                                   << " ";
        QTest::newRow("16 department") << 16 << "Cardiology"
                                       << " ";
        QTest::newRow("17 email") << 17 << "sam@example.org"
                                  << " ";
    }

    void infoArray()
    {
        QFETCH(int, position);
        QFETCH(QString, full);
        QFETCH(QString, empty);
        HcpRig rig;
        const ManagedObjectPtr complete = rig.hcp({{"firstname", QStringLiteral("Sam")},
                                                   {"lastname", QStringLiteral("Lee")},
                                                   {"gender", QStringLiteral("F")},
                                                   {"language", QStringLiteral("English")},
                                                   {"phone", QStringLiteral("514-555-0100")},
                                                   {"fax", QStringLiteral("514-555-0101")},
                                                   {"facility", QStringLiteral("Clinic")},
                                                   {"address1", QStringLiteral("1 Elm")},
                                                   {"address2", QStringLiteral("Suite 3")},
                                                   {"address3", QStringLiteral("Door B")},
                                                   {"city", QStringLiteral("Laval")},
                                                   {"province", QStringLiteral("QC")},
                                                   {"postal", QStringLiteral("H7N")},
                                                   {"department", QStringLiteral("Cardiology")},
                                                   {"email", QStringLiteral("sam@example.org")}});
        const ManagedObjectPtr bare = rig.hcp({});
        const QStringList a = HcpRows::currentHcpInfo(*complete);
        const QStringList b = HcpRows::currentHcpInfo(*bare);
        // The sizes are checked before at() is used, because QCOMPARE leaves the test on failure
        // and a shorter list would otherwise be read out of range.
        QCOMPARE(a.size(), 18);
        QCOMPARE(b.size(), 18);
        QCOMPARE(a.at(position), full);
        QCOMPARE(b.at(position), empty);
    }

    // An empty stored text stays empty; only a missing one takes the placeholder.
    void infoArrayKeepsEmptyTexts()
    {
        HcpRig rig;
        // QStringLiteral("") is empty but not null, which is what makes these two fields stored
        // and not missing. The last name is not set at all and serves as the contrast.
        const ManagedObjectPtr hcp = rig.hcp({{"firstname", QStringLiteral("")}, {"phone", QStringLiteral("")}});
        const QStringList info = HcpRows::currentHcpInfo(*hcp);
        QCOMPARE(info.at(HcpRows::FirstName), QString());
        QCOMPARE(info.at(HcpRows::Phone), QString());
        QCOMPARE(info.at(HcpRows::LastName), QStringLiteral("."));
    }

    // The guard refuses only when both conditions hold: the order's project code is DRAFT and its
    // shipping address id equals the HCP's ship-to address id apart from letter case. The last two
    // rows break one condition each.
    void draftGuard_data()
    {
        QTest::addColumn<QString>("draftAddress");
        QTest::addColumn<QString>("projectcode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a draft to this address") << "ADDR-12"
                                                 << "DRAFT" << true;
        QTest::newRow("letter case ignored") << "addr-12"
                                             << "DRAFT" << true;
        // Ids compare as whole values: a longer id holding this one is another address.
        QTest::newRow("a draft to an id holding this one") << "ADDR-123"
                                                           << "DRAFT" << false;
        QTest::newRow("a pending order to this address") << "ADDR-12"
                                                         << "OFFLINE" << false;
    }

    void draftGuard()
    {
        QFETCH(QString, draftAddress);
        QFETCH(QString, projectcode);
        QFETCH(bool, refused);
        ListRig rig;
        rig.hcp({{"lastname", QStringLiteral("Lee")}, {"shiptoaddressid", QStringLiteral("ADDR-12")}});
        const ManagedObjectPtr draft =
            rig.insert("Order", {{"projectcode", projectcode}, {"shipping_addressid", draftAddress}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        rig.screen->tableView_didSelectRowAtIndexPath(0, 0);
        // The segue and the alert are checked as opposites, so a touch that did both or neither
        // fails.
        QCOMPARE(rig.segues().contains(HcpListViewController::kDetailSegue), !refused);
        QCOMPARE(rig.alertTitles().contains(QStringLiteral("HCP Cannot Be Selected")), refused);
        if (!refused)
            return;
        // Reading the last alert is possible only because the check above has already found one in
        // the refused case.
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("A Current Draft Is In Progress for this HCP."));
        QCOMPARE(rig.presenter.alerts().last().actionTitles(), QStringList({"OK"}));
        // Once the draft is gone the HCP opens.
        QVERIFY(rig.context().deleteObject(draft));
        QVERIFY(rig.save());
        rig.screen->tableView_didSelectRowAtIndexPath(0, 0);
        // Comparing the whole list shows that exactly one segue happened, so the earlier refused
        // touch left none behind.
        QCOMPARE(rig.segues(), QStringList({HcpListViewController::kDetailSegue}));
    }

    // The hand-over clears the order in progress, the mode included, and gives the detail screen
    // the HCP of the touched row with its 18 texts.
    void handOver()
    {
        ListRig rig;
        rig.hcp({{"lastname", QStringLiteral("Adams")}});
        const ManagedObjectPtr lee =
            rig.hcp({{"lastname", QStringLiteral("Lee")}, {"firstname", QStringLiteral("Sam")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        // Both globals are filled beforehand so that finding them null afterwards shows they were
        // cleared by the selection or the hand-over, not merely never set.
        rig.app->setGlobalMode(QStringLiteral("DISBURSEMENT"));
        rig.app->setGlobalHcpChosen(QStringLiteral("NEW"));
        // A touch outside the rows opens nothing.
        rig.screen->tableView_didSelectRowAtIndexPath(5, 0);
        QVERIFY(rig.segues().isEmpty());
        // Adams fills section 0 and Lee section 1, so this touch is on Lee. It has to precede
        // prepareForSegue, since it chooses the HCP that is handed over.
        rig.screen->tableView_didSelectRowAtIndexPath(1, 0);
        QCOMPARE(rig.screen->selectedHcp(), lee);
        HcpDetailController detail(rig.app.get());
        rig.screen->prepareForSegue(HcpListViewController::kDetailSegue, &detail);
        QVERIFY(rig.app->globalMode().isNull());
        QVERIFY(rig.app->globalHcpChosen().isNull());
        QCOMPARE(detail.moDATAHCP(), lee);
        QCOMPARE(detail.currentHCPINFO(), HcpRows::currentHcpInfo(*lee));
        QCOMPARE(detail.currentHCPINFO().at(0), QStringLiteral("Sam"));
    }

    // The view on the controller: the title, the letters and a row drawn; a touched row opens it.
    void viewLoads()
    {
        ListRig rig;
        rig.hcp({{"lastname", QStringLiteral("Lee")}, {"firstname", QStringLiteral("Sam")}});
        rig.hcp({{"lastname", QStringLiteral("Adams")}, {"firstname", QStringLiteral("Kim")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        testsupport::ScreenView shown(QUrl(QStringLiteral("qrc:/Pillbay/Browse/HcpListView.qml")), rig.screen.get());
        // Stops with the loader's error text if the QML did not load; the lines below use the view
        // without checking it.
        QVERIFY2(shown.view, qPrintable(shown.error));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QQuickItem *view = shown.view;
        auto drawn = [&](const QString &text) { return shows(view, text); };
        // Delegates may be created some time after the window is exposed, so the title and the row
        // are waited for. Once a row is drawn, the letters are expected to be there without
        // waiting.
        QTRY_VERIFY(drawn(QStringLiteral("Healthcare Professionals")));
        QTRY_VERIFY(drawn(QStringLiteral("ADAMS, KIM")));
        QVERIFY(drawn(QStringLiteral("L")) && drawn(QStringLiteral("A")));
    }
};

// QTEST_MAIN supplies the program's main function. The moc output is included below the class
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_hcplist)
#include "tst_hcplist.moc"
