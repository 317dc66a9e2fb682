// The call report's attachments: the order picker's list (no drafts or call reports, the whole
// search text in one field), attaching and detaching orders by their key (a device order by its
// own reference), "Order Already Added", the picker's view, and the HCP picker's attach of the
// marked HCP, which closes the picker.
#include "tests/browse/HcpRig.h"
#include "tests/support/ScreenView.h"
#include "tests/support/WindowDriver.h"

#include "browse/BrowseViewTag.h"
#include "browse/CallReportHcpChoice.h"
#include "browse/CallReportRows.h"
#include "browse/CallReportViewController.h"
#include "browse/OrderSelectViewController.h"
#include "orderentry/pickers/HcpChoice.h"
#include "platform/ui/TableModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The QML modules are linked in statically. Without these imports their types are not registered,
// and the view loaded in viewAttachesByTouch() could not be created.
Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)

namespace {

QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    return testsupport::WindowDriver::visibleItems(root, name);
}

// Adds the order picker and order rows to HcpRig. Tests insert orders, save, show the screen and
// then touch orders. The results are read twice: in the store, through attached() and
// attachedKeys(), and on the screen, through checked() and its counter.
struct SelectRig : HcpRig
{
    std::unique_ptr<OrderSelectViewController> screen;

    SelectRig() { screen = std::make_unique<OrderSelectViewController>(app.get()); }
    // The screen was given the app by raw pointer, and the app belongs to the base rig, which is
    // destroyed after this body.
    ~SelectRig() { screen.reset(); }

    // Inserts an order with the same ship-to and date for every call, so tests differ by number,
    // status and keys. Prefix, projectcode and unique_reference are left missing when null. Saving
    // is up to the caller.
    ManagedObjectPtr order(const QString &reference, const QString &status = QStringLiteral("Shipped"),
                           const QString &projectcode = QString(), const QString &uniqueReference = QString(),
                           const QString &prefix = QStringLiteral("SR"))
    {
        ManagedObjectPtr o = insert("Order", {{"reference", reference},
                                              {"status", status},
                                              {"shipping_firstname", QStringLiteral("Ann")},
                                              {"shipping_lastname", QStringLiteral("Lee")},
                                              {"shipping_postalcode", QStringLiteral("H2X 1Y4")},
                                              {"datecreated", QDateTime(QDate(2026, 6, 1), QTime(9, 0))}});
        if (!prefix.isNull())
            o->setValue(QStringLiteral("refprefix"), prefix);
        if (!projectcode.isNull())
            o->setValue(QStringLiteral("projectcode"), projectcode);
        if (!uniqueReference.isNull())
            o->setValue(QStringLiteral("unique_reference"), uniqueReference);
        return o;
    }
    // Row 0 of the order touched, as the table reports it.
    void touch(const ManagedObjectPtr &order)
    {
        // The table has one section for each order, in the order of orders(), with the header as
        // row 0. The screen must have been shown, or the order is not found.
        const int section = int(screen->orders().indexOf(order));
        // A failed QVERIFY returns from this helper and not from the test function, which goes on
        // although it is marked as failed.
        QVERIFY(section >= 0);
        // Goes through the table as a touch does, so the table's selection decides whether the
        // screen selects or deselects the row.
        screen->table()->activate(screen->table()->flatIndex(section, 0));
    }
    // Fetched anew on each call and without a predicate, so it gives all attached orders, also
    // those put there without the screen.
    QList<ManagedObjectPtr> attached() { return context().fetch(FetchRequest(QStringLiteral("CRS_Order"))); }
    QStringList attachedKeys()
    {
        QStringList keys;
        for (const ManagedObjectPtr &row : attached())
            keys << row->value(QStringLiteral("reference")).toString();
        // Sorted so that comparisons do not depend on fetch order. Capitals sort before small
        // letters, so "SR4711" comes before "uuid-1".
        keys.sort();
        return keys;
    }
    bool checked(const ManagedObjectPtr &order) const
    {
        // The order has to be listed; otherwise this is -1 and names no section.
        const int section = int(screen->orders().indexOf(order));
        return screen->table()->row(section, 0).values.value(OrderSelectViewController::kCheckmarkTag).toBool();
    }
};

} // namespace

class tst_callreport : public QObject
{
    Q_OBJECT

private slots:
    // Sends QStandardPaths to test locations, so a run does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A usable number gives prefix plus number. Where the number is missing, "ERROR" or 999999999,
    // the order's unique reference is the key. If that is missing too, whatever the prefix and
    // number give is used, down to empty text.
    void attachmentKey_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("uniqueReference");
        QTest::addColumn<QString>("key");
        QTest::newRow("prefix and number") << "SR"
                                           << "4711" << QString() << "SR4711";
        QTest::newRow("no prefix") << QString() << "4711" << QString() << "4711";
        QTest::newRow("nothing") << QString() << QString() << QString() << "";
        // Numbered by the service: the number, also for an order made on the device, so its
        // downloaded copy after a sync has the same key.
        QTest::newRow("a device order numbered") << "SR"
                                                 << "4711"
                                                 << "9f1c-22"
                                                 << "SR4711";
        // Not numbered yet: the placeholders are shared, the device's own reference is not.
        QTest::newRow("a device order saved offline") << "SR"
                                                      << "999999999"
                                                      << "9f1c-22"
                                                      << "9f1c-22";
        QTest::newRow("a device order refused") << "ERR"
                                                << "ERROR"
                                                << "9f1c-22"
                                                << "9f1c-22";
        QTest::newRow("a device order without a number") << "SR" << QString() << "9f1c-22"
                                                         << "9f1c-22";
        // The last resort: with no unique reference to fall back on, the shared placeholder itself
        // becomes the key.
        QTest::newRow("a placeholder and no reference of its own")
            << QString() << "999999999" << QString() << "999999999";
    }

    void attachmentKey()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, reference);
        QFETCH(QString, uniqueReference);
        QFETCH(QString, key);
        SelectRig rig;
        ManagedObjectPtr order = rig.order(reference, QStringLiteral("Shipped"), QString(), uniqueReference, prefix);
        // order() passes a null string on as the reference. An invalid QVariant makes the
        // attribute missing altogether, which is what these rows are about.
        if (reference.isNull())
            order->setValue(QStringLiteral("reference"), QVariant());
        QCOMPARE(CallReportRows::attachmentKey(*order), key);
    }

    // Drafts and call reports are never offered; the rest sorted by number, newest first.
    void listsOrdersToAttach()
    {
        SelectRig rig;
        // The numbers 9 and 10 are chosen to tell a numeric sort from a text sort: in descending
        // text order "9" would come before "10".
        const ManagedObjectPtr nine = rig.order(QStringLiteral("9"));
        const ManagedObjectPtr ten = rig.order(QStringLiteral("10"), QStringLiteral("Disbursement"));
        // These two are the newest by number, so they would head the list if the filter let them
        // through. One is a draft by status and projectcode, the other a call report by status.
        rig.order(QStringLiteral("11"), QStringLiteral("DRAFT"), QStringLiteral("DRAFT"));
        rig.order(QStringLiteral("12"), QStringLiteral("CallReport"));
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        QCOMPARE(rig.screen->orders(), QList<ManagedObjectPtr>({ten, nine}));
        QCOMPARE(rig.screen->title(), QStringLiteral("Select orders"));
        // Counts attached orders, not listed ones: two are listed and none is attached.
        QCOMPARE(rig.screen->totalOrdersCount(), QStringLiteral("0"));
        const TableRow header = rig.screen->table()->row(0, 0);
        QCOMPARE(header.cellIdentifier, QStringLiteral("_topHeader"));
        // The day comes before the month, so 1 June 2026 reads 01/06. The number in brackets
        // carries its prefix.
        QCOMPARE(header.values.value(BrowseViewTag::DateAndReference).toString(), QStringLiteral("01/06/2026 [SR10]"));
        QCOMPARE(header.values.value(BrowseViewTag::ShipToName).toString(), QStringLiteral("Ann, Lee"));
        QCOMPARE(header.values.value(BrowseViewTag::OrderStatus).toString(), QStringLiteral("Disbursement"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::newRow("number") << "4711" << 1;
        // Matches regardless of case and as part of the field: "h2x 1y" is found in "H2X 1Y4",
        // which both orders have. The blank does not split the text into two terms.
        QTest::newRow("postal code with its blank") << "h2x 1y" << 2;
        // The whole text in one field: a first and a last name are two fields.
        QTest::newRow("two words in two fields") << "Ann Lee" << 0;
        // An empty text filters nothing, so both orders stay.
        QTest::newRow("nothing") << "" << 2;
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, found);
        SelectRig rig;
        rig.order(QStringLiteral("4711"));
        rig.order(QStringLiteral("4702"));
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        rig.screen->setSearchText(text);
        // The text is set first and the button then runs the search, the same two steps as on the
        // screen.
        rig.screen->searchBarSearchButtonClicked();
        QCOMPARE(rig.screen->orders().size(), found);
        rig.screen->searchBarCancelButtonClicked();
        // Cancel brings back the full list, also after the search that found nothing.
        QCOMPARE(rig.screen->orders().size(), 2);
    }

    void attachAndDetach_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("type");
        // The status decides the type of the attached row: "Disbursement" is kept as a type of its
        // own, while "Shipped" becomes "ORDER".
        QTest::newRow("an order") << "Shipped"
                                  << "ORDER";
        QTest::newRow("a disbursement") << "Disbursement"
                                        << "Disbursement";
    }

    void attachAndDetach()
    {
        QFETCH(QString, status);
        QFETCH(QString, type);
        SelectRig rig;
        const ManagedObjectPtr order = rig.order(QStringLiteral("4711"), status);
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        rig.touch(order);
        QVERIFY(rig.checked(order));
        // checkedCell() holds the attachment keys of the orders marked in this visit, here prefix
        // plus number, and not table positions.
        QCOMPARE(rig.screen->checkedCell(), QStringList({"SR4711"}));
        const QList<ManagedObjectPtr> rows = rig.attached();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->value("reference").toString(), QStringLiteral("SR4711"));
        // The attached row has its own copy of name, status and date. The name is joined with a
        // blank here, while the list header shows "Ann, Lee".
        QCOMPARE(rows.first()->value("hcp_name").toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(rows.first()->value("status").toString(), status);
        QCOMPARE(rows.first()->value("type").toString(), type);
        QCOMPARE(rows.first()->value("rel_date").toDateTime(), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
        // QUuid::fromString() gives the null UUID for text it cannot parse, so this fails both for
        // a missing id and for a malformed one.
        QVERIFY(!QUuid::fromString(rows.first()->value("cr_guid").toString()).isNull());
        QCOMPARE(rig.screen->totalOrdersCount(), QStringLiteral("1"));
        // Touched again: detached.
        rig.touch(order);
        QVERIFY(!rig.checked(order));
        QVERIFY(rig.attached().isEmpty());
        QVERIFY(rig.screen->checkedCell().isEmpty());
        QCOMPARE(rig.screen->totalOrdersCount(), QStringLiteral("0"));
        // Line rows attach nothing.
        rig.screen->tableView_didSelectRowAtIndexPath(0, 1);
        QVERIFY(rig.attached().isEmpty());
    }

    // Two orders saved offline share the placeholder number: each is attached and detached on
    // its own.
    void twoOfflineOrders()
    {
        SelectRig rig;
        // The number is a placeholder, so the key comes from unique_reference. Keyed by number,
        // the second order would be taken for the first and refused.
        const ManagedObjectPtr a = rig.order(QStringLiteral("999999999"), QStringLiteral("Active"),
                                             QStringLiteral("OFFLINE"), QStringLiteral("uuid-a"));
        const ManagedObjectPtr b = rig.order(QStringLiteral("999999999"), QStringLiteral("Active"),
                                             QStringLiteral("OFFLINE"), QStringLiteral("uuid-b"));
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        rig.touch(a);
        rig.touch(b);
        // No "Order Found" for the second order, although both show the same number.
        QVERIFY(rig.presenter.alerts().isEmpty());
        QCOMPARE(rig.attachedKeys(), QStringList({"uuid-a", "uuid-b"}));
        QVERIFY(rig.checked(a) && rig.checked(b));
        // Only the row keyed "uuid-a" goes. A removal by number would have hit both orders or
        // neither.
        rig.touch(a);
        QCOMPARE(rig.attachedKeys(), QStringList({"uuid-b"}));
        QVERIFY(!rig.checked(a));
        QVERIFY(rig.checked(b));
    }

    // An order attached in an earlier visit: "Order Already Added", nothing attached, and the row
    // stays unselected, so touching it again asks again rather than detaching unseen.
    void alreadyAdded()
    {
        SelectRig rig;
        const ManagedObjectPtr order = rig.order(QStringLiteral("4711"));
        QVERIFY(rig.save());
        // Attached through the store before the screen is shown, which is how an earlier visit
        // looks to the picker.
        QVERIFY(CallReportRows::attachOrder(rig.context(), *order));
        HcpRig::show(*rig.screen);
        // The mark follows the selection made in this visit, not the store, so an order attached
        // earlier starts out unmarked.
        QVERIFY(!rig.checked(order));
        rig.touch(order);
        QCOMPARE(rig.alertTitles(), QStringList({"Order Found"}));
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("Order Already Added"));
        QCOMPARE(rig.attached().size(), 1);
        // The refusal takes the selection back. Left selected, the next touch would count as a
        // deselection and remove the attached row without a word.
        QVERIFY(!rig.screen->isSelected(0));
        QVERIFY(rig.presenter.press(QStringLiteral("OK")));
        rig.touch(order);
        // A second alert of the same kind, and still one attached row: the repeated touch was
        // treated as a selection again.
        QCOMPARE(rig.alertTitles(), QStringList({"Order Found", "Order Found"}));
        QCOMPARE(rig.attached().size(), 1);
    }

    // An order is found attached under either of its keys: a device order numbered since it was
    // attached (then keyed by its own reference), and the downloaded copy of an order attached
    // before a sync. Deselecting it removes the rows of both keys.
    void alreadyAddedUnderEitherKey_data()
    {
        QTest::addColumn<QString>("uniqueReference");
        QTest::addColumn<QStringList>("attachedKeys");
        QTest::newRow("numbered since, attached by its own reference") << "uuid-1" << QStringList{"uuid-1"};
        QTest::newRow("on the device, attached by its number") << "uuid-1" << QStringList{"SR4711"};
        QTest::newRow("the downloaded copy") << QString() << QStringList{"SR4711"};
        // Both keys can be in the store at once. Deselecting has to clear them together, or the
        // order would still be found as attached afterwards.
        QTest::newRow("on the device, attached by both") << "uuid-1" << QStringList{"SR4711", "uuid-1"};
    }

    void alreadyAddedUnderEitherKey()
    {
        QFETCH(QString, uniqueReference);
        QFETCH(QStringList, attachedKeys);
        SelectRig rig;
        // Its number is usable, so its key of today is "SR4711". With a unique reference it also
        // answers to "uuid-1"; the row without one has the number key alone.
        const ManagedObjectPtr order =
            rig.order(QStringLiteral("4711"), QStringLiteral("New"), QStringLiteral("TEMP"), uniqueReference);
        rig.order(QStringLiteral("4702"));
        // Inserted directly with nothing but the key, since attachOrder() would choose the key
        // itself and could not produce the older one.
        for (const QString &key : attachedKeys)
            rig.insert("CRS_Order", {{"reference", key}});
        // An unrelated order that has to survive the removal below.
        rig.insert("CRS_Order", {{"reference", QStringLiteral("SR4702")}});
        QVERIFY(rig.save());
        HcpRig::show(*rig.screen);
        rig.touch(order);
        QCOMPARE(rig.alertTitles(), QStringList({"Order Found"}));
        // The touch added nothing: what is there are the rows inserted above plus the one for
        // SR4702.
        QCOMPARE(rig.attached().size(), attachedKeys.size() + 1);
        // Called directly, because after the refusal the row is not selected and a touch would
        // select it again.
        rig.screen->tableView_didDeselectRowAtIndexPath(int(rig.screen->orders().indexOf(order)), 0);
        QCOMPARE(rig.attachedKeys(), QStringList({"SR4702"}));
    }

    // Deselecting removes every row with the key, one attached in an earlier visit too.
    void detachRemovesEveryRowOfTheKey()
    {
        SelectRig rig;
        const ManagedObjectPtr order = rig.order(QStringLiteral("4711"));
        const ManagedObjectPtr other = rig.order(QStringLiteral("4702"));
        QVERIFY(rig.save());
        QVERIFY(CallReportRows::attachOrder(rig.context(), *order));
        // attachOrder() does not look for an existing row, so the second call adds a duplicate.
        // Refusing duplicates is the picker's part, not that of this function.
        QVERIFY(CallReportRows::attachOrder(rig.context(), *order));
        QVERIFY(CallReportRows::attachOrder(rig.context(), *other));
        HcpRig::show(*rig.screen);
        // The counter counts attached rows and not distinct orders: two for SR4711 and one for
        // SR4702.
        QCOMPARE(rig.screen->totalOrdersCount(), QStringLiteral("3"));
        // Both rows of SR4711 go in one step, which takes the counter from 3 to 1.
        rig.screen->tableView_didDeselectRowAtIndexPath(int(rig.screen->orders().indexOf(order)), 0);
        QCOMPARE(rig.attachedKeys(), QStringList({"SR4702"}));
        QCOMPARE(rig.screen->totalOrdersCount(), QStringLiteral("1"));
    }

    // The picker's view on the controller: a touched order header is attached, marked and
    // counted; touched again it is detached; "Done" closes the screen.
    void viewAttachesByTouch()
    {
        SelectRig rig;
        rig.order(QStringLiteral("4711"));
        rig.order(QStringLiteral("4702"));
        QVERIFY(rig.save());
        // The controller is shown before its view is built, so the view finds the list filled when
        // it binds.
        HcpRig::show(*rig.screen);
        testsupport::ScreenView shown(QUrl(QStringLiteral("qrc:/Pillbay/Browse/OrderSelectView.qml")),
                                      rig.screen.get());
        QVERIFY2(shown.view, qPrintable(shown.error));
        // Touches are delivered through the window, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QQuickItem *view = shown.view;
        // Gives a null text while the label does not exist or is not visible, so the polling below
        // can wait for it instead of failing on an empty list.
        auto count = [&] {
            const QList<QQuickItem *> labels = itemsNamed(view, QStringLiteral("lbl_total_orders_count"));
            return labels.isEmpty() ? QString() : labels.first()->property("text").toString();
        };
        // Polled, because the QML side updates as the event loop runs and may need a few turns.
        QTRY_COMPARE(count(), QStringLiteral("0"));
        QList<QQuickItem *> headers;
        // The search runs inside the polled expression, so each attempt looks again and headers
        // ends up with the items of the last one.
        QTRY_COMPARE((headers = itemsNamed(view, QStringLiteral("cell__topHeader"))).size(), 2);
        QVERIFY(itemsNamed(view, QStringLiteral("orderSelectCheckmark")).isEmpty());
        // The header of the second order, SR4702 (sorted after SR4711).
        QQuickItem *second = nullptr;
        // The items need not come in table order, so the wanted one is found through its flat
        // index, which the table maps back to a section.
        for (QQuickItem *header : headers)
            if (rig.screen->table()->sectionOf(header->property("index").toInt()) == 1)
                second = header;
        QVERIFY(second);
        // Near the left edge and at half the height of the item, whatever its size.
        auto tap = [&](QQuickItem *item) { shown.tap(item, QPointF(20, item->height() / 2)); };
        tap(second);
        QTRY_COMPARE(count(), QStringLiteral("1"));
        // Read from the store directly: the touch has to change the data and not just the label.
        QCOMPARE(rig.attachedKeys(), QStringList({"SR4702"}));
        QTRY_COMPARE(itemsNamed(view, QStringLiteral("orderSelectCheckmark")).size(), 1);
        tap(second);
        QTRY_COMPARE(count(), QStringLiteral("0"));
        // The store is checked at once, whereas the checkmark in the view is waited for on the
        // next line.
        QVERIFY(rig.attached().isEmpty());
        QTRY_VERIFY(itemsNamed(view, QStringLiteral("orderSelectCheckmark")).isEmpty());
        // Set up before the tap, since a spy records nothing that was emitted before it existed.
        QSignalSpy closing(rig.screen.get(), &ViewController::dismissRequested);
        const QList<QQuickItem *> done = itemsNamed(view, QStringLiteral("orderSelectDoneButton"));
        QCOMPARE(done.size(), 1);
        tap(done.first());
        QCOMPARE(closing.size(), 1);
    }

    // The HCP picker's attach: one row from the marked HCP, the HCP chosen as new.
    void attachesTheMarkedHcp()
    {
        HcpRig rig;
        // Has no address2, so one line of the address is missing on purpose between two that are
        // set.
        const ManagedObjectPtr hcp = rig.hcp({{"identitymanagerid", QStringLiteral("40102")},
                                              {"shiptoaddressid", QStringLiteral("ADDR-12")},
                                              {"firstname", QStringLiteral("Sam")},
                                              {"lastname", QStringLiteral("Lee")},
                                              {"facility", QStringLiteral("Clinic")},
                                              {"address1", QStringLiteral("1 Elm")},
                                              {"address3", QStringLiteral("Door B")},
                                              {"city", QStringLiteral("Laval")},
                                              {"province", QStringLiteral("QC")},
                                              {"postal", QStringLiteral("H7N")}});
        QVERIFY(rig.save());
        // Nothing marked: nothing added.
        CallReportRows::addMarkedHcpToCall(rig.context(), *rig.app, {});
        // A null HCP changes nothing at all: no row is added and the app's HCP choice stays null.
        QCOMPARE(rig.count("CRS_Hcp"), 0);
        QVERIFY(rig.app->globalHcpChosen().isNull());
        CallReportRows::addMarkedHcpToCall(rig.context(), *rig.app, hcp);
        const QList<ManagedObjectPtr> rows = rig.context().fetch(FetchRequest(QStringLiteral("CRS_Hcp")));
        QCOMPARE(rows.size(), 1);
        const ManagedObjectPtr row = rows.first();
        QCOMPARE(row->value("person_id").toString(), QStringLiteral("40102"));
        QCOMPARE(row->value("address_id").toString(), QStringLiteral("ADDR-12"));
        QCOMPARE(row->value("name").toString(), QStringLiteral("Sam Lee"));
        QCOMPARE(row->value("facility").toString(), QStringLiteral("Clinic"));
        QCOMPARE(row->value("address_line1").toString(), QStringLiteral("1 Elm"));
        // The gap is kept: "Door B" stays in line three and does not move up into line two.
        QCOMPARE(row->value("address_line2").toString(), QString());
        QCOMPARE(row->value("address_line3").toString(), QStringLiteral("Door B"));
        QCOMPARE(row->value("city").toString(), QStringLiteral("Laval"));
        QCOMPARE(row->value("province").toString(), QStringLiteral("QC"));
        QCOMPARE(row->value("postal").toString(), QStringLiteral("H7N"));
        QVERIFY(row->value("preference").isNull());
        QVERIFY(!QUuid::fromString(row->value("cr_guid").toString()).isNull());
        // Besides adding the row, the call sets this choice in the app, which was still null after
        // the call without an HCP.
        QCOMPARE(rig.app->globalHcpChosen(), QStringLiteral("NEW"));
    }

    // The HCP picker as the call report's: without a marked HCP it says so, adds nothing and stays
    // open; with one it adds its row and closes.
    void pickerAttachesTheMarkedHcpAndCloses()
    {
        HcpRig rig;
        rig.hcp({{"identitymanagerid", QStringLiteral("40102")}, {"lastname", QStringLiteral("Lee")}});
        // Inserted second but listed first, as Adams sorts before Lee. The touch on index 1 below
        // therefore has to give Lee's id, 40102.
        rig.hcp({{"identitymanagerid", QStringLiteral("40103")}, {"lastname", QStringLiteral("Adams")}});
        QVERIFY(rig.save());
        HcpChoice picker(rig.app.get());
        // Turns the general picker into the call report's by deciding what addToCallHcp() does. It
        // is set before the picker is shown.
        CallReportRows::useForCallReport(picker, rig.context(), *rig.app);
        HcpRig::show(picker);
        QCOMPARE(picker.listed().size(), 2);
        QSignalSpy closing(&picker, &ViewController::dismissRequested);
        // Nothing has been touched yet. This has to end in the alert, without a row, without a
        // choice in the app and without closing.
        picker.addToCallHcp();
        QCOMPARE(rig.alertTitles(), QStringList({"No Selection Was Made"}));
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("You Did Not Select an Hcp."));
        QCOMPARE(rig.count("CRS_Hcp"), 0);
        QVERIFY(rig.app->globalHcpChosen().isNull());
        QCOMPARE(closing.size(), 0);
        // Lee, the second row, touched.
        picker.table()->activate(picker.table()->flatIndex(0, 1));
        picker.addToCallHcp();
        const QList<ManagedObjectPtr> rows = rig.context().fetch(FetchRequest(QStringLiteral("CRS_Hcp")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->value("person_id").toString(), QStringLiteral("40102"));
        QCOMPARE(rig.app->globalHcpChosen(), QStringLiteral("NEW"));
        // One closing over both calls, so it belongs to the successful one; the count was still 0
        // after the alert.
        QCOMPARE(closing.size(), 1);
    }

    // The call report: titled and worded as what is attached on this device for the call report
    // being prepared; its sections list the attached orders (number and ship-to, newest first) and
    // HCPs (by name, each with its detach button), or say that none is attached; it reads them
    // again on each appearance; its actions open the two pickers.
    void callReportListsWhatIsAttached()
    {
        SelectRig rig;
        // SelectRig is used here for its order() helper; the screen under test is this one, made
        // on the same app.
        CallReportViewController screen(rig.app.get());
        QCOMPARE(screen.title(), QStringLiteral("Call Report in Preparation"));
        QCOMPARE(
            screen.explanation(),
            QStringLiteral("Attached on this device for the call report being prepared. Nothing here has been sent."));
        HcpRig::show(screen);
        // Writes each row of a section as "cell:title/detail". A row without a detail ends in the
        // slash, as the empty rows below show.
        auto texts = [&](int section) {
            QStringList out;
            for (const TableRow &row : screen.table()->sections().value(section).rows)
                out << row.cellIdentifier + QLatin1Char(':') + row.values.value(BrowseViewTag::AttachedTitle).toString()
                           + QLatin1Char('/') + row.values.value(BrowseViewTag::AttachedDetail).toString();
            return out;
        };
        QCOMPARE(screen.table()->sectionTitle(0), QStringLiteral("Orders attached on this device"));
        QCOMPARE(screen.table()->sectionTitle(1), QStringLiteral("HCPs attached on this device"));
        // An empty section still has one row, with a cell type of its own, so the screen says that
        // nothing is attached instead of showing a bare title.
        QCOMPARE(texts(0), QStringList{"_crEmpty:No order attached yet./"});
        QCOMPARE(texts(1), QStringList{"_crEmpty:No HCP attached yet./"});

        const ManagedObjectPtr older = rig.order(QStringLiteral("4702"));
        const ManagedObjectPtr newer = rig.order(QStringLiteral("4711"));
        // Changed before attaching, because the attached row takes over date and name at that
        // moment.
        newer->setValue(QStringLiteral("datecreated"), QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
        newer->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Zoé"));
        // The older order is attached first, so the expected list, newest first, cannot come from
        // the order of attaching.
        QVERIFY(CallReportRows::attachOrder(rig.context(), *older));
        QVERIFY(CallReportRows::attachOrder(rig.context(), *newer));
        QVERIFY(CallReportRows::attachHcp(
            rig.context(), *rig.hcp({{"firstname", QStringLiteral("Sam")}, {"lastname", QStringLiteral("Lee")}})));
        QVERIFY(CallReportRows::attachHcp(
            rig.context(), *rig.hcp({{"firstname", QStringLiteral("amy")}, {"lastname", QStringLiteral("Roy")}})));
        // A picker presented over it and closed again.
        HcpRig::hide(screen);
        // Nothing told the screen about the new rows. It picks them up because appearing again
        // makes it read the store.
        HcpRig::show(screen);
        QCOMPARE(texts(0), QStringList({"_crOrder:SR4711/Zoé Lee", "_crOrder:SR4702/Ann Lee"}));
        // Sorted by the full name without regard to case: by character code "Sam" would come
        // before "amy", and by last name Lee would come before Roy.
        QCOMPARE(texts(1), QStringList({"_crHcp:amy Roy/", "_crHcp:Sam Lee/"}));
        QCOMPARE(screen.table()->row(1, 0).values.value(CallReportViewController::kDetachTag).toString(),
                 QStringLiteral("Detach"));

        // The screen asks the presenter for each picker by segue. The recording presenter notes
        // the identifiers, and no picker is made here.
        screen.attachOrdersClicked();
        screen.attachHcpClicked();
        QCOMPARE(rig.segues(), QStringList({"_crSelectOrders", "_crSelectHcp"}));
        QSignalSpy closing(&screen, &ViewController::dismissRequested);
        screen.backClicked();
        QCOMPARE(closing.size(), 1);
    }

    // An HCP attached once: marked again in the picker it is refused ("HCP Already Added"), the
    // picker stays open and nothing is added; the same person at another address, or another
    // person at the same address, is attached. Ids are compared whole, not as parts.
    void hcpAlreadyAttachedIsRefused_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same person, same address") << "40102"
                                                   << "80102" << true;
        QTest::newRow("same person, other address") << "40102"
                                                    << "80109" << false;
        QTest::newRow("other person, same address") << "40109"
                                                    << "80102" << false;
        // 4010 is the beginning of 40102, and in the next row 801020 begins with 80102. A
        // comparison by "contains" or "begins with" would refuse these wrongly.
        QTest::newRow("a part of the person id") << "4010"
                                                 << "80102" << false;
        QTest::newRow("a longer address id") << "40102"
                                             << "801020" << false;
    }

    void hcpAlreadyAttachedIsRefused()
    {
        QFETCH(QString, person);
        QFETCH(QString, address);
        QFETCH(bool, refused);
        HcpRig rig;
        const ManagedObjectPtr attached =
            rig.hcp({{"identitymanagerid", QStringLiteral("40102")}, {"shiptoaddressid", QStringLiteral("80102")}});
        // The candidate is a record of its own, even where its ids equal those of the attached
        // one. The comparison is therefore by ids and not by object.
        rig.hcp({{"identitymanagerid", person}, {"shiptoaddressid", address}, {"lastname", QStringLiteral("Zed")}});
        QVERIFY(rig.save());
        QVERIFY(CallReportRows::attachHcp(rig.context(), *attached));
        CallReportHcpChoice picker(rig.app.get());
        HcpRig::show(picker);
        QCOMPARE(picker.listed().size(), 2);
        // Looked up by last name, so the test does not rely on where the list puts the HCP that
        // has none.
        int row = -1;
        for (int i = 0; i < picker.listed().size(); ++i)
            if (picker.listed().at(i)->value("lastname").toString() == QLatin1String("Zed"))
                row = i;
        QVERIFY(row >= 0);
        QSignalSpy closing(&picker, &ViewController::dismissRequested);
        picker.table()->activate(picker.table()->flatIndex(0, row));
        picker.done();
        if (refused) {
            QCOMPARE(rig.alertTitles(), QStringList({"HCP Found"}));
            QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("HCP Already Added"));
            // The one row is the one attached beforehand, so the refused HCP added nothing.
            QCOMPARE(rig.count("CRS_Hcp"), 1);
            QCOMPARE(closing.size(), 0);
        } else {
            QVERIFY(rig.alertTitles().isEmpty());
            QCOMPARE(rig.count("CRS_Hcp"), 2);
            // Attached, and the picker closed by itself. It closes exactly when it has added a
            // row.
            QCOMPARE(closing.size(), 1);
        }
    }

    // The detach button of an attached HCP takes every row of that person at that address (as an
    // order's detach takes every row of its key) and leaves the others.
    void attachedHcpDetached()
    {
        SelectRig rig;
        const ManagedObjectPtr lee = rig.hcp({{"identitymanagerid", QStringLiteral("40102")},
                                              {"shiptoaddressid", QStringLiteral("80102")},
                                              {"firstname", QStringLiteral("Sam")},
                                              {"lastname", QStringLiteral("Lee")}});
        const ManagedObjectPtr leeElsewhere = rig.hcp({{"identitymanagerid", QStringLiteral("40102")},
                                                       {"shiptoaddressid", QStringLiteral("80109")},
                                                       {"firstname", QStringLiteral("Sam")},
                                                       {"lastname", QStringLiteral("Lee")}});
        const ManagedObjectPtr roy = rig.hcp({{"identitymanagerid", QStringLiteral("40103")},
                                              {"shiptoaddressid", QStringLiteral("80103")},
                                              {"firstname", QStringLiteral("Amy")},
                                              {"lastname", QStringLiteral("Roy")}});
        // Attached first of the four. In the list she is first too, but by name: the three rows of
        // Sam Lee follow.
        QVERIFY(CallReportRows::attachHcp(rig.context(), *roy));
        QVERIFY(CallReportRows::attachHcp(rig.context(), *lee));
        QVERIFY(CallReportRows::attachHcp(rig.context(), *lee)); // twice, as an earlier attach could
        QVERIFY(CallReportRows::attachHcp(rig.context(), *leeElsewhere));
        CallReportViewController screen(rig.app.get());
        HcpRig::show(screen);
        auto names = [&] {
            QStringList out;
            for (const TableRow &row : screen.table()->sections().value(1).rows)
                out << row.values.value(CallReportViewController::kTitleTag).toString();
            return out;
        };
        // Two of the three are at address 80102 and one is at 80109. The name alone does not tell
        // them apart, so the detach has to go by the ids.
        QCOMPARE(names(), QStringList({"Amy Roy", "Sam Lee", "Sam Lee", "Sam Lee"}));
        // The first Sam Lee: one at 80102 (the rows of one name keep their attach order).
        const int row = screen.table()->flatIndex(1, 1);
        // Activates the detach button inside the row, by its tag, and not the row itself.
        screen.table()->activateView(row, CallReportViewController::kDetachTag);
        // Four rows less the two at 80102. The checks that follow show which two are left.
        QCOMPARE(rig.count("CRS_Hcp"), 2);
        QVERIFY(!CallReportRows::isHcpAttached(rig.context(), *lee));
        QVERIFY(CallReportRows::isHcpAttached(rig.context(), *leeElsewhere));
        QVERIFY(CallReportRows::isHcpAttached(rig.context(), *roy));
        QCOMPARE(names(), QStringList({"Amy Roy", "Sam Lee"}));
        // A row past the end, or the order section's, detaches nothing.
        screen.detachHcp(5);
        // No order is attached, so this is the empty row of the order section. The button's tag
        // alone must not be enough: index 0 read as an HCP row would detach Amy Roy.
        screen.table()->activateView(screen.table()->flatIndex(0, 0), CallReportViewController::kDetachTag);
        QCOMPARE(rig.count("CRS_Hcp"), 2);
    }

    // The HCP picker as the call report's: Done without a marked HCP says so and stays; with one it
    // attaches it and closes. Cancel closes and leaves the order in progress alone.
    void callReportHcpPicker()
    {
        HcpRig rig;
        rig.hcp({{"identitymanagerid", QStringLiteral("40102")}, {"lastname", QStringLiteral("Lee")}});
        QVERIFY(rig.save());
        CallReportHcpChoice picker(rig.app.get());
        HcpRig::show(picker);
        QSignalSpy closing(&picker, &ViewController::dismissRequested);
        // Without a marked HCP this ends in the alert and leaves the picker open, so the same
        // picker can go on to mark one and finish.
        picker.done();
        QCOMPARE(rig.alertTitles(), QStringList({"No Selection Was Made"}));
        QCOMPARE(rig.count("CRS_Hcp"), 0);
        QCOMPARE(closing.size(), 0);
        picker.table()->activate(picker.table()->flatIndex(0, 0));
        picker.done();
        QCOMPARE(rig.count("CRS_Hcp"), 1);
        QCOMPARE(closing.size(), 1);
        // Closing goes through dismissRequested, which the call report's flow needs; no segue
        // leads on to another screen.
        QVERIFY(rig.segues().isEmpty());

        CallReportHcpChoice again(rig.app.get());
        HcpRig::show(again);
        // Stands for an order in progress. A cancel that cleared the app's choices would lose this
        // value.
        rig.app->setGlobalProductChosen(QStringLiteral("KEPT"));
        QSignalSpy cancelled(&again, &ViewController::dismissRequested);
        again.cancel();
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(rig.app->globalProductChosen(), QStringLiteral("KEPT"));
        // Still the row from the first picker, so the cancelled one neither added nor removed
        // anything.
        QCOMPARE(rig.count("CRS_Hcp"), 1);
        QVERIFY(rig.segues().isEmpty());
    }
};

// The view test opens a window, so a GUI application is needed.
QTEST_MAIN(tst_callreport)
#include "tst_callreport.moc"
