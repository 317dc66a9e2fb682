// The order list's controller without a service: load and appearance, the scope control's badges,
// the search bar, the table following the store, opening an order from its own row, the
// request-type sheet and the order start before each transition; and its view loaded in QML.
#include "app/TabTag.h"
#include "browse/BrowseViewTag.h"
#include "tests/browse/BrowseRig.h"
#include "tests/support/ScreenView.h"

#include "browse/CallReportViewController.h"
#include "browse/CustomBadge.h"
#include "browse/NvSegmentedControl.h"
#include "orderentry/OrderInProgress.h"
#include "platform/ui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)

namespace {

// The references in the order of the table's sections, from their header texts.
QStringList headerReferences(const TableModel &table)
{
    QStringList references;
    for (int s = 0; s < table.sectionCount(); ++s) {
        const QString header = table.row(s, 0).values.value(BrowseViewTag::DateAndReference).toString();
        const qsizetype open = header.indexOf(QLatin1Char('['));
        references << (open < 0 ? header : header.mid(open + 3, header.size() - open - 4));
    }
    return references;
}

QStringList segueIdentifiers(const RecordingPresenter &presenter)
{
    QStringList identifiers;
    for (const auto &segue : presenter.segues())
        identifiers << segue.identifier;
    return identifiers;
}

// The new-request bar button of the interface description, or another control.
std::unique_ptr<QObject> control(int tag)
{
    auto object = std::make_unique<QObject>();
    object->setProperty("tag", tag);
    return object;
}

// The screen's view in a window of its own, on the rig's controller.
struct ViewRig : testsupport::ScreenView
{
    explicit ViewRig(OrderViewController *controller)
        : ScreenView(QUrl(QStringLiteral("qrc:/Pillbay/Browse/OrderView.qml")), controller)
    {
    }
};

} // namespace

class tst_OrderViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadSetsTheScreenUp();
    void searchBarTint_data();
    void searchBarTint();
    void badgesOverTheLifecycle();
    void clientWithoutDraftScope();
    void appearanceRemovesDuplicatesAndBadgesTheSyncTab();
    void storeChangesRedrawTheWholeTable();
    void hiddenListWaitsForItsNextAppearance();
    void lineChangesCountTheLinesAgain();
    void searchTakesEffectOnTheSearchKey();
    void scopeChangesAndCancel();
    void viewDetailsOpensItsOwnOrder_data();
    void viewDetailsOpensItsOwnOrder();
    void rowTapsOpenNothingButTheSummary();
    void callReportOpensTheCallReportView();
    void callReportSegueResetsTheOrderInProgress();
    void requestTypeSheet_data();
    void requestTypeSheet();
    void sheetChoices_data();
    void sheetChoices();
    void secondTapWhileStartingDoesNothing();
    void viewLoadsAndForwards();
    void drawnListKeepsThePlaceOfItsRows_data();
    void drawnListKeepsThePlaceOfItsRows();
};

void tst_OrderViewController::loadSetsTheScreenUp()
{
    BrowseRig rig;
    rig.app->setStoragePivot(QStringLiteral("pivot"));
    rig.order(QStringLiteral("1"), QStringLiteral("New"));
    rig.order(QStringLiteral("2"), QStringLiteral("Shipped"));
    QVERIFY(rig.save());
    rig.show();
    QCOMPARE(rig.screen->title(), QStringLiteral("Orders"));
    QCOMPARE(rig.screen->searchPlaceholder(), QStringLiteral("Search By Order # or HCP Name"));
    QCOMPARE(rig.screen->scopeTitles().size(), 6);
    QCOMPARE(rig.screen->selectedScopeButtonIndex(), 0);
    QVERIFY(!rig.screen->showsScopeBar());
    QCOMPARE(rig.screen->storagePivot(), QStringLiteral("pivot"));
    QCOMPARE(rig.screen->globalBaseUrl(), QStringLiteral("https://127.0.0.1:9"));
    QCOMPARE(rig.listed(), QStringList({"2", "1"}));
    QCOMPARE(rig.screen->table()->sectionCount(), 2);
    QAbstractItemModelTester tester(rig.screen->table(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Offline: the toolbar shows once its step has run.
    QTRY_VERIFY(!rig.screen->offlineToolbarHidden());
}

void tst_OrderViewController::searchBarTint_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("tint");
    QTest::newRow("qa") << "qa"
                        << "custom-tavola-trueteal";
    QTest::newRow("QA") << "QA"
                        << "custom-tavola-trueteal";
    QTest::newRow("www") << "www"
                         << "custom-tavola-blackberry";
}

void tst_OrderViewController::searchBarTint()
{
    QFETCH(QString, environment);
    QFETCH(QString, tint);
    BrowseRig rig;
    OrderViewController::Options options;
    options.checking = rig.checking.get();
    options.environment = environment;
    OrderViewController screen(rig.app.get(), options);
    screen.loadViewIfNeeded();
    QCOMPARE(screen.searchBarTint(), tint);
}

void tst_OrderViewController::badgesOverTheLifecycle()
{
    BrowseRig rig;
    rig.order(QStringLiteral("1"), QStringLiteral("DRAFT"), QStringLiteral("DRAFT"), BrowseRig::newUuid());
    QVERIFY(rig.save());
    rig.screen->loadViewIfNeeded();
    // A marker on the first segment once per load.
    QCOMPARE(rig.screen->segmentBadgeNumbers(), QVariantList({1u, 0u, 0u, 0u, 0u, 0u}));
    rig.show();
    QCOMPARE(rig.screen->getBadgeNumberForSegmentAtIndex(0), 1u);
    // Gone with the first disappearance, and not set again by the next appearance.
    rig.hide();
    QVERIFY(rig.screen->segmentBadgeNumbers().isEmpty());
    rig.show();
    QVERIFY(rig.screen->segmentBadgeNumbers().isEmpty());
    // Without drafts the Draft segment's number becomes 0 (starting a fresh record).
    rig.hide();
    rig.context().deleteAll(QStringLiteral("Order"));
    QVERIFY(rig.save());
    rig.show();
    QCOMPARE(rig.screen->segmentBadgeNumbers(), QVariantList({0u, 0u, 0u, 0u, 0u, 0u}));
}

void tst_OrderViewController::clientWithoutDraftScope()
{
    BrowseRig rig(QStringLiteral("Bexton"));
    rig.order(QStringLiteral("1"), QStringLiteral("DRAFT"), QStringLiteral("DRAFT"), BrowseRig::newUuid());
    rig.order(QStringLiteral("2"), QStringLiteral("New"));
    QVERIFY(rig.save());
    rig.show();
    QCOMPARE(rig.screen->scopeTitles(), QStringList({"All", "In Progress", "On Hold", "Shipped", "Cancelled"}));
    QCOMPARE(rig.screen->segmentBadgeNumbers().size(), 5);
    // No sixth scope to choose: the drafts stay out of the list.
    rig.screen->searchBar_selectedScopeButtonIndexDidChange(5);
    QCOMPARE(rig.screen->selectedScopeButtonIndex(), 0);
    QCOMPARE(rig.listed(), QStringList{"2"});
}

void tst_OrderViewController::appearanceRemovesDuplicatesAndBadgesTheSyncTab()
{
    BrowseRig rig;
    rig.order(QStringLiteral("1234"), QStringLiteral("New"), QStringLiteral("TEMP"), BrowseRig::newUuid());
    rig.order(QStringLiteral("1234"), QStringLiteral("Active"));
    rig.order(QStringLiteral("999999999"), QStringLiteral("New"), QStringLiteral("OFFLINE"), BrowseRig::newUuid(), {},
              QString());
    rig.order(QStringLiteral("ERROR"), QStringLiteral("New"), QStringLiteral("ERROR"), BrowseRig::newUuid(), {},
              QStringLiteral("ERR"));
    QVERIFY(rig.save());
    rig.show();
    QCOMPARE(rig.listed(), QStringList({"ERROR", "999999999", "1234"}));
    QVERIFY(!rig.screen->orderAtSection(2)->value(QStringLiteral("unique_reference")).isNull());
    // The two pending orders on the Sync tab.
    QCOMPARE(rig.presenter.badge(TabTag::Sync), QStringLiteral("2"));

    rig.hide();
    rig.context().deleteAll(QStringLiteral("Order"));
    QVERIFY(rig.save());
    rig.show();
    QVERIFY(rig.presenter.badge(TabTag::Sync).isEmpty());
    QCOMPARE(rig.screen->table()->sectionCount(), 0);
}

void tst_OrderViewController::storeChangesRedrawTheWholeTable()
{
    BrowseRig rig;
    ManagedObjectPtr a = rig.order(QStringLiteral("10"), QStringLiteral("New"));
    rig.order(QStringLiteral("20"), QStringLiteral("New"));
    QVERIFY(rig.save());
    rig.show();
    QCOMPARE(headerReferences(*rig.screen->table()), QStringList({"20", "10"}));

    // An order added while the list shows comes in at its place; every section keeps its own order.
    rig.order(QStringLiteral("15"), QStringLiteral("New"), QString(), QString(),
              {{QStringLiteral("Zolex"), 3, {}, {}}});
    QVERIFY(rig.save());
    QCOMPARE(headerReferences(*rig.screen->table()), QStringList({"20", "15", "10"}));
    QCOMPARE(rig.listed(), QStringList({"20", "15", "10"}));
    QCOMPARE(rig.screen->table()->rowCount(1), 3);

    // A changed order is redrawn in its own section; one that leaves the scope goes.
    a->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Zoe"));
    QVERIFY(rig.save());
    QCOMPARE(rig.screen->table()->row(2, 0).values.value(BrowseViewTag::ShipToName).toString(),
             QStringLiteral("Zoe, Lee-10"));
    a->setValue(QStringLiteral("status"), QStringLiteral("DRAFT"));
    QVERIFY(rig.save());
    QCOMPARE(headerReferences(*rig.screen->table()), QStringList({"20", "15"}));
    for (int s = 0; s < rig.screen->table()->sectionCount(); ++s)
        QCOMPARE(rig.screen->table()->rowCount(s), rig.screen->orderAtSection(s)->objects("toOrderDetails").size() + 2);
}

void tst_OrderViewController::hiddenListWaitsForItsNextAppearance()
{
    BrowseRig rig;
    QList<ManagedObjectPtr> orders;
    for (int i = 10; i < 60; ++i)
        orders.append(rig.order(QString::number(i), QStringLiteral("New"), QString(), QString(),
                                {{QStringLiteral("Zolex"), i, {}, {}}, {QStringLiteral("Abex"), 1, {}, {}}}));
    QVERIFY(rig.save());
    rig.show();
    TableModel &table = *rig.screen->table();
    QCOMPARE(table.sectionCount(), 50);
    // Counted, not all made: only what is read is made.
    QCOMPARE(table.rowCount(49), 4);
    QCOMPARE(table.row(0, 1).values.value(BrowseViewTag::ProductText).toString(), QStringLiteral("Abex"));
    QVERIFY(!table.isSectionMade(49));

    // While another tab shows, a change does nothing to the list.
    rig.hide();
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy rows(&table, &QAbstractItemModel::dataChanged);
    orders[0]->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Zoe"));
    rig.order(QStringLiteral("99"), QStringLiteral("New"));
    QVERIFY(rig.save());
    QCOMPARE(rows.count(), 0);

    // Back on the list: one build; the sections alike stay where they were (no reset), the new
    // order comes in at its place and the changed one shows its change.
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    rig.show();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(table.sectionCount(), 51);
    QCOMPARE(headerReferences(table).first(), QStringLiteral("99"));
    QCOMPARE(table.row(50, 0).values.value(BrowseViewTag::ShipToName).toString(), QStringLiteral("Zoe, Lee-10"));

    // Shown again with nothing changed: nothing is built again.
    rig.hide();
    const int changesBefore = int(rows.count());
    rig.show();
    QCOMPARE(rows.count(), changesBefore);
    QCOMPARE(reset.count(), 0);
}

// A search or an appearance with the lines as they were counts from the last reading; a line added
// or removed, shown or away, is counted.
void tst_OrderViewController::lineChangesCountTheLinesAgain()
{
    BrowseRig rig;
    ManagedObjectPtr order = rig.order(QStringLiteral("1"), QStringLiteral("New"), QString(), QString(),
                                       {{QStringLiteral("Abex"), 1, {}, {}}});
    rig.order(QStringLiteral("2"), QStringLiteral("New"))
        ->setValue(QStringLiteral("shipping_lastname"), QStringLiteral("Smith"));
    QVERIFY(rig.save());
    rig.show();
    TableModel &table = *rig.screen->table();
    QCOMPARE(rig.listed(), QStringList({"2", "1"}));
    QCOMPARE(table.rowCount(1), 3);

    // A line added while the list shows.
    rig.insert(QStringLiteral("OrderLineItem"), {{QStringLiteral("stored_product_name"), QStringLiteral("Zolex")}})
        ->setObject(QStringLiteral("toOrderHeader"), order);
    QVERIFY(rig.save());
    QCOMPARE(table.rowCount(1), 4);
    QCOMPARE(table.row(1, 2).values.value(602).toString(), QStringLiteral("Zolex"));

    // A line removed while another tab shows, then a search and its cancel.
    rig.hide();
    const QList<ManagedObjectPtr> lines = order->objects(QStringLiteral("toOrderDetails"));
    QCOMPARE(lines.size(), 2);
    QVERIFY(rig.context().deleteObject(lines.first()));
    QVERIFY(rig.save());
    rig.show();
    QCOMPARE(table.rowCount(1), 3);
    rig.screen->setSearchText(QStringLiteral("smith"));
    rig.screen->searchBarSearchButtonClicked();
    QCOMPARE(rig.listed(), QStringList{"2"});
    QCOMPARE(table.rowCount(0), 2);
    rig.screen->searchBarCancelButtonClicked();
    QCOMPARE(rig.listed(), QStringList({"2", "1"}));
    QCOMPARE(table.rowCount(1), 3);
    QCOMPARE(table.row(1, table.rowCount(1) - 1).cellIdentifier, QStringLiteral("_summary"));
}

void tst_OrderViewController::searchTakesEffectOnTheSearchKey()
{
    BrowseRig rig;
    rig.order(QStringLiteral("1"), QStringLiteral("New"))
        ->setValue(QStringLiteral("shipping_lastname"), QString::fromUtf8("Bélanger"));
    rig.order(QStringLiteral("2"), QStringLiteral("New"))
        ->setValue(QStringLiteral("shipping_lastname"), QStringLiteral("Smith"));
    QVERIFY(rig.save());
    rig.show();
    rig.screen->searchBarShouldBeginEditing();
    QVERIFY(rig.screen->showsScopeBar());
    QVERIFY(rig.screen->showsCancelButton());
    // Typing alone changes nothing.
    rig.screen->setSearchText(QStringLiteral(" belanger "));
    QCOMPARE(rig.listed(), QStringList({"2", "1"}));
    rig.screen->searchBarSearchButtonClicked();
    QCOMPARE(rig.listed(), QStringList{"1"});
    // Editing ends: the scope bar goes, the text and its filter stay.
    rig.screen->searchBarShouldEndEditing();
    rig.screen->searchBarTextDidEndEditing();
    QVERIFY(!rig.screen->showsScopeBar());
    QVERIFY(!rig.screen->showsCancelButton());
    QCOMPARE(rig.screen->searchText(), QStringLiteral(" belanger "));
    rig.hide();
    rig.show();
    QCOMPARE(rig.listed(), QStringList{"1"});
}

void tst_OrderViewController::scopeChangesAndCancel()
{
    BrowseRig rig;
    rig.order(QStringLiteral("1"), QStringLiteral("Shipped"))
        ->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Kim"));
    rig.order(QStringLiteral("2"), QStringLiteral("Shipped"));
    rig.order(QStringLiteral("3"), QStringLiteral("OnHold"))
        ->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Kim"));
    rig.order(QStringLiteral("4"), QStringLiteral("DRAFT"), QStringLiteral("DRAFT"), BrowseRig::newUuid());
    QVERIFY(rig.save());
    rig.show();
    // A scope change applies the text as it stands.
    rig.screen->searchBarShouldBeginEditing();
    rig.screen->setSearchText(QStringLiteral("kim"));
    rig.screen->segmentClicked(3);
    QCOMPARE(rig.screen->selectedScopeButtonIndex(), 3);
    QCOMPARE(rig.listed(), QStringList{"1"});
    rig.screen->searchBar_selectedScopeButtonIndexDidChange(0);
    QCOMPARE(rig.listed(), QStringList({"3", "1"}));
    rig.screen->searchBar_selectedScopeButtonIndexDidChange(-1);
    QCOMPARE(rig.screen->selectedScopeButtonIndex(), 0);
    // Cancel empties the text and lists the scope again.
    rig.screen->searchBarCancelButtonClicked();
    QVERIFY(rig.screen->searchText().isEmpty());
    QVERIFY(!rig.screen->showsCancelButton());
    QCOMPARE(rig.listed(), QStringList({"3", "2", "1"}));
    rig.screen->segmentClicked(5);
    QCOMPARE(rig.listed(), QStringList{"4"});
}

void tst_OrderViewController::viewDetailsOpensItsOwnOrder_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("disbursementView");
    QTest::newRow("first section") << 0 << "30"
                                   << "VIEW" << false;
    QTest::newRow("a disbursement") << 1 << "20"
                                    << "VIEW" << true;
    QTest::newRow("the last section") << 2 << "10"
                                      << "VIEW" << false;
}

void tst_OrderViewController::viewDetailsOpensItsOwnOrder()
{
    QFETCH(int, section);
    QFETCH(QString, reference);
    QFETCH(QString, mode);
    QFETCH(bool, disbursementView);
    BrowseRig rig;
    rig.order(QStringLiteral("10"), QStringLiteral("New"), QString(), QString(), {{QStringLiteral("A"), 1, {}, {}}});
    rig.order(QStringLiteral("20"), QStringLiteral("Disbursement"), QString(), QString(), {}, QStringLiteral("DB"));
    rig.order(QStringLiteral("30"), QStringLiteral("Shipped"));
    QVERIFY(rig.save());
    rig.show();
    TableModel *table = rig.screen->table();
    // The button of the section's summary row, as the view reports it.
    table->activateView(table->flatIndex(section, table->rowCount(section) - 1), 606);
    QCOMPARE(segueIdentifiers(rig.presenter), QStringList{"_viewOrderDetails"});
    QCOMPARE(rig.presenter.segues().first().source.data(), rig.screen.get());
    QVERIFY(rig.screen->orderContext());
    QCOMPARE(rig.screen->orderContext()->moDATA->value(QStringLiteral("reference")).toString(), reference);
    QCOMPARE(rig.screen->orderContext()->disbursementView, disbursementView);
    QCOMPARE(rig.app->globalMode(), mode);
}

void tst_OrderViewController::rowTapsOpenNothingButTheSummary()
{
    BrowseRig rig;
    rig.order(QStringLiteral("10"), QStringLiteral("New"), QString(), QString(), {{QStringLiteral("A"), 1, {}, {}}});
    rig.order(QStringLiteral("20"), QStringLiteral("Shipped"), QString(), QString(),
              {{QStringLiteral("B"), 1, {}, {}}});
    QVERIFY(rig.save());
    rig.show();
    TableModel *table = rig.screen->table();
    // Header and line rows of either section: nothing opens.
    for (int section = 0; section < 2; ++section) {
        table->activate(table->flatIndex(section, 0));
        table->activate(table->flatIndex(section, 1));
    }
    // A view of a row other than "View Details" opens nothing either.
    table->activateView(table->flatIndex(1, 2), BrowseViewTag::StatusText);
    QVERIFY(rig.presenter.segues().isEmpty());
    QVERIFY(!rig.screen->orderContext());
    // The summary row itself opens its own order.
    table->activate(table->flatIndex(1, 2));
    QCOMPARE(segueIdentifiers(rig.presenter), QStringList{"_viewOrderDetails"});
    QCOMPARE(rig.screen->orderContext()->moDATA->value(QStringLiteral("reference")).toString(), QStringLiteral("10"));
    // Outside the table: nothing.
    rig.screen->goToDetails(7);
    QCOMPARE(rig.presenter.segues().size(), 1);
}

void tst_OrderViewController::callReportOpensTheCallReportView()
{
    BrowseRig rig;
    rig.order(QStringLiteral("5"), QStringLiteral("CallReport"));
    QVERIFY(rig.save());
    rig.show();
    rig.screen->goToDetails(0);
    QCOMPARE(segueIdentifiers(rig.presenter), QStringList{"segueToCRView"});
    // The order start is not run for it.
    QVERIFY(!rig.screen->orderContext());
    // The view is titled as what it is, not with the order's header: the attached rows belong to
    // no one call report.
    CallReportViewController callReport(rig.app.get());
    rig.screen->prepareForSegue(QStringLiteral("segueToCRView"), &callReport);
    QCOMPARE(callReport.title(), QStringLiteral("Call Report in Preparation"));
    QVERIFY(!callReport.title().contains(QStringLiteral("5]")));
}

void tst_OrderViewController::callReportSegueResetsTheOrderInProgress()
{
    BrowseRig rig;
    rig.show();
    rig.app->setGlobalShipInfo(QStringLiteral("left at the door"));
    rig.screen->prepareForSegue(QStringLiteral("segueToCRView"), nullptr);
    QVERIFY(rig.app->globalShipInfo().isNull());
}

void tst_OrderViewController::requestTypeSheet_data()
{
    QTest::addColumn<QString>("canDisburse");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("sheet");
    QTest::newRow("bar button, may disburse") << "YES"
                                              << "_newordersegue" << 999 << true;
    QTest::newRow("bar button, may not disburse") << "NO"
                                                  << "_newordersegue" << 999 << false;
    QTest::newRow("bar button, option in lower case") << "yes"
                                                      << "_newordersegue" << 999 << false;
    QTest::newRow("bar button, option missing") << QString() << "_newordersegue" << 999 << false;
    QTest::newRow("another control") << "YES"
                                     << "_newordersegue" << 12 << false;
    QTest::newRow("another transition") << "YES"
                                        << "_viewOrderDetails" << 999 << false;
}

void tst_OrderViewController::requestTypeSheet()
{
    QFETCH(QString, canDisburse);
    QFETCH(QString, identifier);
    QFETCH(int, tag);
    QFETCH(bool, sheet);
    BrowseRig rig(QStringLiteral("Demo Pharma"), canDisburse);
    rig.show();
    rig.app->setGlobalMode(QStringLiteral("DISBURSEMENT"));
    const auto sender = control(tag);
    QCOMPARE(rig.screen->shouldPerformSegueWithIdentifier(identifier, sender.get()), !sheet);
    QCOMPARE(rig.presenter.openAlerts().size(), sheet ? 1 : 0);
    QCOMPARE(rig.screen->isRequestTypeSheetShown(), sheet);
    // The mode is left as it was either way.
    QCOMPARE(rig.app->globalMode(), QStringLiteral("DISBURSEMENT"));
    if (!sheet)
        return;
    const RecordingPresenter::Alert shown = rig.presenter.openAlerts().first();
    QVERIFY(shown.sheet);
    QCOMPARE(shown.title, QStringLiteral("Select request type:"));
    QCOMPARE(shown.message, QStringLiteral("Please click to select request type."));
    QCOMPARE(shown.actionTitles(), QStringList({"Delivery", "Disbursement", "Cancel"}));
    QCOMPARE(shown.styleOf(QStringLiteral("Delivery")), Presenter::ActionStyle::Default);
    QCOMPARE(shown.styleOf(QStringLiteral("Disbursement")), Presenter::ActionStyle::Default);
    QCOMPARE(shown.styleOf(QStringLiteral("Cancel")), Presenter::ActionStyle::Cancel);
    // Centred: no anchor item.
    QVERIFY(shown.anchor.isEmpty());
}

void tst_OrderViewController::sheetChoices_data()
{
    QTest::addColumn<QString>("canDisburse");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("segue");
    QTest::addColumn<QString>("mode");
    QTest::newRow("Delivery: no mode") << "YES"
                                       << "Delivery" << true << QString();
    QTest::newRow("Disbursement") << "YES"
                                  << "Disbursement" << true << "DISBURSEMENT";
    QTest::newRow("Cancel: nothing") << "YES"
                                     << "Cancel" << false << "KEPT";
    QTest::newRow("no option: at once, mode kept") << "NO" << QString() << true << "KEPT";
}

void tst_OrderViewController::sheetChoices()
{
    QFETCH(QString, canDisburse);
    QFETCH(QString, choice);
    QFETCH(bool, segue);
    QFETCH(QString, mode);
    BrowseRig rig(QStringLiteral("Demo Pharma"), canDisburse);
    rig.show();
    rig.app->setGlobalMode(QStringLiteral("KEPT"));
    const auto button = control(OrderViewController::kNewRequestButtonTag);
    rig.screen->newOrderButtonClicked(button.get());
    if (!choice.isEmpty())
        QVERIFY(rig.presenter.press(choice));
    QVERIFY(rig.presenter.openAlerts().isEmpty() || !choice.isEmpty());
    // The transition follows the order start, which asks the connectivity decision first.
    QTRY_COMPARE(segueIdentifiers(rig.presenter), segue ? QStringList{"_newordersegue"} : QStringList{});
    QCOMPARE(rig.connectivityAsked, segue ? 1 : 0);
    QCOMPARE(rig.app->globalMode(), mode);
    QVERIFY(!rig.screen->isRequestTypeSheetShown());
    // Only one sheet was ever shown.
    int sheets = 0;
    for (const auto &alert : rig.presenter.alerts())
        sheets += alert.sheet ? 1 : 0;
    QCOMPARE(sheets, choice.isEmpty() ? 0 : 1);
}

void tst_OrderViewController::secondTapWhileStartingDoesNothing()
{
    BrowseRig rig(QStringLiteral("Demo Pharma"), QStringLiteral("NO"));
    rig.holdConnectivity = true;
    rig.order(QStringLiteral("10"), QStringLiteral("DRAFT"), QStringLiteral("DRAFT"), BrowseRig::newUuid());
    QVERIFY(rig.save());
    rig.show();
    const auto button = control(OrderViewController::kNewRequestButtonTag);
    rig.screen->newOrderButtonClicked(button.get());
    QCOMPARE(rig.connectivityAsked, 1);
    QVERIFY(rig.screen->orderStart()->isBusy());
    // Another tap on the button or on a draft's "View Details" while the start runs: nothing.
    rig.screen->newOrderButtonClicked(button.get());
    rig.screen->segmentClicked(5);
    rig.screen->goToDetails(0);
    QCOMPARE(rig.connectivityAsked, 1);
    QVERIFY(rig.presenter.segues().isEmpty());
    // The decision answers: one transition.
    QCOMPARE(rig.heldConnectivity.size(), 1);
    rig.heldConnectivity.takeFirst()(false);
    QTRY_COMPARE(segueIdentifiers(rig.presenter), QStringList{"_newordersegue"});
    QVERIFY(!rig.screen->orderStart()->isBusy());
    QCOMPARE(rig.screen->orderContext()->path, OrderStart::Path::NewRequest);
}

void tst_OrderViewController::drawnListKeepsThePlaceOfItsRows_data()
{
    QTest::addColumn<bool>("whileAway"); // the change comes while another screen shows
    QTest::newRow("a change while the list shows") << false;
    QTest::newRow("back from another screen") << true;
}

void tst_OrderViewController::drawnListKeepsThePlaceOfItsRows()
{
    QFETCH(bool, whileAway);
    BrowseRig rig;
    QList<ManagedObjectPtr> orders;
    for (int i = 100; i < 160; ++i)
        orders.append(rig.order(QString::number(i), QStringLiteral("New"), QString(), QString(),
                                {{QStringLiteral("Zolex"), 1, {}, {}}}));
    QVERIFY(rig.save());
    ViewRig view(rig.screen.get());
    QVERIFY2(view.view, qPrintable(view.error));
    QVERIFY(QTest::qWaitForWindowExposed(&view.window));
    rig.show();
    auto *list = view.find<QQuickItem>("ordersTableView");
    QVERIFY(list);
    QTRY_VERIFY(!view.all("cell__topHeader").isEmpty());
    // The rep scrolls down to the order 130 (section 29 of the list, from 159 down).
    const int flat = rig.screen->table()->flatIndex(29, 0);
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, flat), Q_ARG(int, 0 /* ListView.Beginning */));
    QTest::qWait(50);
    const qreal top = list->property("contentY").toReal();
    QVERIFY(top > 0);
    auto topHeader = [&] {
        for (QQuickItem *cell : view.all("cell__topHeader")) {
            const QPointF at = cell->mapToItem(list, QPointF(0, 0));
            auto *drawn = cell->property("item").value<QObject *>();
            if (drawn && at.y() >= -1 && at.y() < 40)
                return drawn->property("values").toMap().value("600").toString();
        }
        return QString();
    };
    QTRY_VERIFY2(topHeader().endsWith(QLatin1String("SR130]")), qPrintable(topHeader()));

    // Orders change above it, one comes in at the top and one goes.
    if (whileAway)
        rig.hide();
    orders[50]->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Zoe"));
    rig.order(QStringLiteral("999"), QStringLiteral("New"));
    QVERIFY(rig.context().deleteObject(orders[55]));
    QVERIFY(rig.save());
    if (whileAway)
        rig.show();
    QTest::qWait(50);
    // The row at the top is still the one the rep was reading.
    QTRY_VERIFY2(topHeader().endsWith(QLatin1String("SR130]")), qPrintable(topHeader()));
}

void tst_OrderViewController::viewLoadsAndForwards()
{
    BrowseRig rig;
    rig.order(QStringLiteral("10"), QStringLiteral("New"), QString(), QString(),
              {{QStringLiteral("Zolex"), 4, {}, {}}});
    rig.order(QStringLiteral("20"), QStringLiteral("OnHold"))
        ->setValue(QStringLiteral("statusreason"), QStringLiteral("Awaiting stock"));
    QVERIFY(rig.save());
    ViewRig view(rig.screen.get());
    QVERIFY2(view.view, qPrintable(view.error));
    QVERIFY(QTest::qWaitForWindowExposed(&view.window));
    rig.show();

    // The rows are drawn with their own cells.
    QTRY_COMPARE(view.all("cell__topHeader").size(), 2);
    QCOMPARE(view.all("cell__lineItem").size(), 1);
    QCOMPARE(view.all("cell__summary").size(), 2);

    // The field's focus shows the scope control with the first segment's marker over its corner.
    auto *scopeBar = view.find("scopeBar");
    QVERIFY(scopeBar);
    QVERIFY(!scopeBar->isVisible());
    view.tap(view.find("searchField"));
    QTRY_VERIFY(scopeBar->isVisible());
    auto *segmented = view.find<NvSegmentedControl>("segmentedControl");
    QVERIFY(segmented);
    QCOMPARE(segmented->titles(), rig.screen->scopeTitles());
    CustomBadge *badge = segmented->badgeForSegment(0);
    QVERIFY(badge);
    QCOMPARE(badge->position(), QPointF(segmented->width() / 6 - 20, -5));
    QCOMPARE(segmented->badgeView()->parentItem(), scopeBar);

    // A search typed and the search key pressed.
    for (const QChar c : QStringLiteral("kim"))
        QTest::keyClick(&view.window, c.toLatin1());
    QCOMPARE(rig.screen->searchText(), QStringLiteral("kim"));
    QCOMPARE(rig.screen->table()->sectionCount(), 2);
    QTest::keyClick(&view.window, Qt::Key_Return);
    QCOMPARE(rig.screen->table()->sectionCount(), 0);
    view.tap(view.find("searchCancelButton"));
    QTRY_COMPARE(rig.screen->table()->sectionCount(), 2);
    QVERIFY(rig.screen->searchText().isEmpty());
    QTRY_VERIFY(!scopeBar->isVisible());

    // A scope touched on the control, once the search bar has grown to hold it.
    view.tap(view.find("searchField"));
    QQuickItem *searchBar = view.find("searchBar");
    QTRY_VERIFY(scopeBar->isVisible() && searchBar->height() >= scopeBar->y() + scopeBar->height());
    QTest::mouseClick(&view.window, Qt::LeftButton, {},
                      segmented->mapToScene(QPointF(segmented->width() * 2.5 / 6, segmented->height() / 2)).toPoint());
    QCOMPARE(rig.screen->selectedScopeButtonIndex(), 2);
    QCOMPARE(rig.listed(), QStringList{"20"});
    QTRY_COMPARE(view.all("cell__summary").size(), 1);

    // "View Details" of the row drawn opens that order.
    QList<QQuickItem *> buttons = view.all("viewDetailsButton");
    QCOMPARE(buttons.size(), 1);
    view.tap(buttons.first());
    QTRY_COMPARE(segueIdentifiers(rig.presenter), QStringList{"_viewOrderDetails"});
    QCOMPARE(rig.screen->orderContext()->moDATA->value(QStringLiteral("reference")).toString(), QStringLiteral("20"));

    // The new-request button: this client may disburse, so the sheet asks first.
    view.tap(view.find("newOrderButton"));
    QCOMPARE(rig.presenter.openAlerts().size(), 1);
    QVERIFY(rig.presenter.openAlerts().first().sheet);
}

QTEST_MAIN(tst_OrderViewController)
#include "tst_orderviewcontroller.moc"
