// An order across two territories in the real window, on the reference service's third demo rep
// (Ottawa Valley and Outaouais, which share product 1001): the rep picks an HCP of one territory,
// types a quantity and chooses a repeat and notifications, then picks an HCP of the other. The
// lines of the first territory leave the screen and the order; the repeat choice and the targets
// stay through the HCP picker, the product picker and a draft reopened, and reach the document
// the service gets and the stored order; the allocation is lowered by the lines shown only.
// Pictures go to <build>/screenshots/territories/ (the French build of this test pictures the
// French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "browse/OrderViewController.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/pickers/HcpChoice.h"
#include "orderentry/pickers/ProductChoice.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "orderentry/screen/OrderViewTag.h"
#include "orderentry/screen/ShippingNotifications.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"
#include "shell/Application.h"
#include "tests/support/AppSession.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {
// A text as the installed table shows it (the English text is its key).
QString shown(const char *context, const char *text)
{
    // translate returns the English text itself when no translation is installed, so the same
    // checks work in both languages.
    return QCoreApplication::translate(context, text);
}
QString months(qint64 n)
{
    // The title comes from the app's own function, so the sheet buttons are found by the very text
    // the app gives them.
    return ShippingNotifications::monthsTitle(n);
}
const QString kRep = QStringLiteral("lgagnon");
// The product is in both territories, so a lookup by product alone could take the wrong
// territory's line or allocation. The test types a different quantity for it in each.
const QString kShared = QStringLiteral("1001");
const QString kTypedTarget = QStringLiteral("bob@clinic.example.com");
} // namespace

// The slots are one continuous session and run in the order they are declared: sign in and sync,
// fill an order in territory 13, switch it to 14, pass it through the product picker and a draft,
// then send it. Each slot starts from the screen and store the one before left, so none can be
// moved or run alone. Checks compare the order screen, the device's store and the service's own
// records.
class tst_territories_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    // The reference is bound to the driver inside m_session, so m_session must stay declared
    // before it.
    const testsupport::WindowDriver &m_ui = m_session.ui();
    // These are read just before the order is sent and compared afterwards. -1 is also what the
    // lookup returns when there is no allocation.
    qint64 m_available13 = -1; // the device's allocation of the shared product in each territory
    qint64 m_available14 = -1;
    // Read right after the sync, before any order exists, as the value the service must still hold
    // at the end.
    qint64 m_serviceAvailable13 = -1;

    AppDelegate &app() const { return m_session.app(); }
    refservice::Server &service() const { return *m_session.server(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    OrderViewController *orders() const { return m_session.tabScreen<OrderViewController>(TabTag::Orders); }
    // Gives null while another kind of screen is in front, so it serves as a wait condition as
    // well as a lookup.
    template<typename Screen> Screen *visible() const { return m_session.visible<Screen>(); }
    OrderDetailViewController_iPad *orderScreen() const { return visible<OrderDetailViewController_iPad>(); }

    // The row brought to the middle of the table, as a finger would scroll it, then its drawn cell.
    QQuickItem *showRow(int section, int row) const
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        QQuickItem *table = m_ui.topItem(QStringLiteral("orderTable"));
        if (!screen || !table)
            return nullptr;
        // The drawn list knows only flat indexes, so section and row are converted once and the
        // cell is recognized by that number.
        const int flat = screen->table()->flatIndex(section, row);
        QQuickItem *found = nullptr;
        // A list view makes cells only near its visible part, so the row may not exist until the
        // table has been moved there. The move is repeated on each try because row positions can
        // shift as cells are created. A cell counts only when the table is at rest, or a tap would
        // land beside it. The wait's own result is not needed: found stays null on a timeout.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
            QMetaObject::invokeMethod(table, "positionViewAtIndex", Q_ARG(int, flat), Q_ARG(int, 1 /* Center */));
            for (QQuickItem *cell :
                 m_ui.items(QStringLiteral("cell_") + screen->table()->row(section, row).cellIdentifier))
                if (cell->property("index").toInt() == flat && !table->property("moving").toBool())
                    found = cell;
            return found != nullptr;
        });
        return found;
    }
    // A view of that name inside a row, once the row is shown.
    QQuickItem *inRow(int section, int row, const QString &name) const
    {
        // Null means that either the row or the view in it did not appear; callers check the
        // result before they tap.
        QQuickItem *cell = showRow(section, row);
        const QList<QQuickItem *> views =
            cell ? testsupport::WindowDriver::visibleItems(cell, name) : QList<QQuickItem *>();
        return views.isEmpty() ? nullptr : views.first();
    }
    // Gives the line's row in the order table's section 2, or -1. An order screen must be in
    // front.
    int lineOf(const QString &productId) const
    {
        const QList<ManagedObjectPtr> lines = orderScreen()->lines();
        for (int row = 0; row < lines.size(); ++row)
            if (lines.at(row)->value(QStringLiteral("productid")).toString() == productId)
                return row;
        return -1;
    }
    // "territory/product/quantity" of every staging row, by product.
    QStringList staged() const
    {
        // Sorting by product makes the result comparable with a fixed list such as 14/1001/3,
        // 14/1006/0, 14/1009/0.
        FetchRequest request(QStringLiteral("ActiveOrder"));
        request.setSortDescriptors({SortDescriptor{QStringLiteral("productid"), true}});
        QStringList out;
        for (const ManagedObjectPtr &row : context().fetch(request))
            out << QStringLiteral("%1/%2/%3")
                       .arg(row->value(QStringLiteral("territoryid")).toString(),
                            row->value(QStringLiteral("productid")).toString())
                       .arg(row->value(QStringLiteral("user_input")).toLongLong());
        return out;
    }
    // The territory is part of the query because the shared product has an allocation in both. -1
    // stands for no allocation, which differs from one used up at 0.
    qint64 deviceAvailable(const QString &territory) const
    {
        FetchRequest request(QStringLiteral("Allocation"));
        request.setPredicate(Predicate::equals(QStringLiteral("territoryid"), territory)
                             && Predicate::equals(QStringLiteral("productid"), kShared));
        const QList<ManagedObjectPtr> rows = context().fetch(request);
        return rows.isEmpty() ? -1 : rows.last()->value(QStringLiteral("avail_allocation")).toLongLong();
    }
    // Asks the reference service directly, so the result does not depend on what the device has
    // synced. Territory and product are both compared on the allocation itself, and -1 means none
    // was found.
    qint64 serviceAvailable(int territory) const
    {
        const QJsonArray territories = service().allocationOf(kRep).value(QLatin1String("Territories")).toArray();
        for (const QJsonValue &t : territories)
            for (const QJsonValue &a : t.toObject().value(QLatin1String("Allocations")).toArray())
                if (a.toObject().value(QLatin1String("TerritoryId")).toInt() == territory
                    && a.toObject().value(QLatin1String("ProductId")).toInt() == kShared.toInt())
                    return a.toObject().value(QLatin1String("AvailableAllocation")).toInteger();
        return -1;
    }
    // Returns null while the cell is not drawn yet, so callers repeat the call until it appears.
    QQuickItem *pickerRow(const QString &cell, int flat) const
    {
        for (QQuickItem *candidate : m_ui.items(QStringLiteral("cell_") + cell))
            if (candidate->property("index").toInt() == flat)
                return candidate;
        return nullptr;
    }
    // The HCP picker from the ship-to row, the HCP with this last name tapped, then Done.
    void pickHcp(const QString &lastName)
    {
        // The screen that opened the picker is remembered because Done brings up a new order
        // screen. A different pointer is the sign that the return is complete; without it the old
        // screen could be taken for the new one.
        OrderDetailViewController_iPad *opener = orderScreen();
        QVERIFY(opener);
        QQuickItem *chevron = inRow(1, 0, QStringLiteral("button_22"));
        QVERIFY(chevron);
        m_ui.tap(chevron);
        QTRY_VERIFY(visible<HcpChoice>());
        HcpChoice *picker = visible<HcpChoice>();
        // The picker can be current before its table is drawn, so both are waited for.
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        int row = -1;
        for (int i = 0; i < picker->listed().size(); ++i)
            if (picker->listed().at(i)->value(QStringLiteral("lastname")).toString() == lastName)
                row = i;
        QVERIFY(row >= 0);
        QTRY_VERIFY(pickerRow(QStringLiteral("_hcplist"), row));
        m_ui.tap(pickerRow(QStringLiteral("_hcplist"), row));
        // Done becomes enabled once the tap has marked the row. Tapping it earlier would do
        // nothing and leave the picker open.
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));
        QTRY_VERIFY(orderScreen() && orderScreen() != opener);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
    }
    // A quantity typed into the line of this product: a tap on the line, then the digits.
    void typeInto(const QString &productId, const QString &digits)
    {
        const int row = lineOf(productId);
        QVERIFY(row >= 0);
        QQuickItem *cell = showRow(2, row);
        QVERIFY(cell);
        m_ui.tap(cell);
        // The digits are typed only once the keyboard is up, as keys sent before the field has the
        // focus would be lost.
        QTRY_VERIFY(orderScreen()->keyboardShown());
        m_ui.type(digits);
        // The text must equal the digits exactly: 3 typed into a line at 0 gives "3", not "03".
        QTRY_COMPARE(orderScreen()->lines().at(row)->value(QStringLiteral("user_input")).toString(), digits);
    }
    // A choice of the repeat row's sheet (601 the interval, 604 the horizon): the current one
    // carries the check mark, then the choice is tapped.
    void chooseRepeat(int tag, const QString &current, const QString &choice)
    {
        const int repeatSection = 5;
        QQuickItem *button = inRow(repeatSection, 0, QStringLiteral("button_%1").arg(tag));
        QVERIFY(button);
        m_ui.tap(button);
        // The check mark on the current choice shows that the sheet opened with the order's
        // present value.
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("sheetCheck_") + current));
        // Only the current choice is checked.
        QVERIFY(!m_ui.topItem(QStringLiteral("sheetCheck_") + choice));
        QQuickItem *chosen = nullptr;
        // The inner parentheses hold an assignment: each try looks the button up again, and the
        // one found is kept for the tap.
        QTRY_VERIFY((chosen = m_ui.topItem(QStringLiteral("sheetButton_") + choice)));
        m_ui.shoot(QStringLiteral("repeat-sheet-%1").arg(tag));
        m_ui.tap(chosen);
        // Sheets are counted among the alerts. Waiting for 0 keeps the next tap from landing on a
        // sheet that is still closing.
        QTRY_COMPARE(presenter().alerts()->rowCount(), 0);
    }
    void expectTheOrderOptions(const QStringList &targets)
    {
        const OrderScreenState &state = orderScreen()->screenState();
        // selectedMonths is the interval and timesToRepeat the horizon, both in months: every 2
        // months for 6 months. The second is not a number of deliveries.
        QCOMPARE(state.selectedMonths, 2);
        QCOMPARE(state.timesToRepeat, 6);
        QVERIFY(state.isShippingNotificationEnabled);
        // The order of the list counts: the ship-to's own address comes first, the typed one
        // second.
        QCOMPARE(state.targetNotificationList, targets);
    }
    QString emailOf(const QString &lastName) const
    {
        FetchRequest request(QStringLiteral("HealthCareProfessional"));
        request.setPredicate(Predicate::equals(QStringLiteral("lastname"), lastName));
        // The address is read from the synced store, so the test does not repeat demo data. The
        // last name must belong to a synced HCP.
        return context().fetch(request).value(0)->value(QStringLiteral("email")).toString();
    }
    void drawAndAcceptASignature()
    {
        QQuickItem *table = m_ui.topItem(QStringLiteral("orderTable"));
        QQuickItem *pad = nullptr;
        // The table's lower edge in scene coordinates, the same system the pad is measured in
        // below.
        const qreal tableBottom = table->mapToScene(QPointF(0, table->height())).y();
        // The pad must lie wholly above the table's lower edge, since a stroke over a clipped part
        // would not reach it. The jump to the end is repeated because the end moves while the last
        // rows are created. One pixel is allowed for rounding.
        QVERIFY(QTest::qWaitFor([&] {
            QMetaObject::invokeMethod(table, "positionViewAtEnd");
            pad = m_ui.topItem(QStringLiteral("signaturePad"));
            return pad && pad->mapToScene(QPointF(0, pad->height())).y() <= tableBottom + 1;
        }));
        const QPoint start = pad->mapToScene(QPointF(40, pad->height() / 2)).toPoint();
        QList<QPoint> stroke;
        // Eleven points, 15 pixels apart and alternately 0 and 12 pixels down, give a zigzag 150
        // pixels wide. That is enough for the 10 or more coordinates awaited below.
        for (int step = 0; step <= 10; ++step)
            stroke << start + QPoint(step * 15, (step % 2) * 12);
        m_ui.drag(stroke);
        QTRY_VERIFY(orderScreen()->session()->globsigCoordinates().size() >= 10);
        QQuickItem *accept = nullptr;
        QTRY_VERIFY((accept = m_ui.topItem(QStringLiteral("button_553"))));
        QPointF at;
        // The button may still be moving after the stroke. It counts as still when two tries in a
        // row find it at the same place and the table is at rest; the first try normally fails,
        // because the remembered place starts at 0,0.
        QTRY_VERIFY([&] {
            const QPointF now = accept->mapToScene(QPointF(0, 0));
            const bool still = now == at && !table->property("moving").toBool();
            at = now;
            return still;
        }());
        m_ui.shoot(QStringLiteral("05-signed"));
        m_ui.tap(accept);
        // The wait keeps its result instead of failing at once, so that the titles of open alerts
        // and the banner's text can go into the failure message.
        const bool accepted =
            QTest::qWaitFor([this] { return orderScreen()->screenState().isSignatureAcepted == QLatin1String("YES"); });
        QStringList told = m_session.openAlertTitles();
        if (presenter().bannerVisible())
            told << presenter().bannerDescription();
        QVERIFY2(accepted, qPrintable(told.join(QLatin1String(" / "))));
    }

private slots:
    void initTestCase()
    {
        // Translation, service and app are set up in this order. If one of them fails, QtTest
        // skips all the test slots, which could not run without the session.
        QVERIFY(m_session.installTranslation());
        refservice::Server::Options options = testsupport::devServerOptions();
        // An order beyond its allocation or without a signature is refused: the app never sends one.
        options.orderRules.allocation = true;
        options.orderRules.signature = true;
        QVERIFY(m_session.startService(options));
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/territories"), m_session.language()));
    }

    // QtTest calls this after failed tests too, so the session is stopped in any case.
    void cleanupTestCase() { m_session.stop(); }

    void signInAndSyncTheTwoTerritories()
    {
        m_session.signIn(kRep, QStringLiteral("Sample3!"));
        // A failed check inside a helper only leaves the helper. This line, repeated after the
        // helpers below, stops the slot as well, so that it does not go on from a half-finished
        // screen.
        QVERIFY(!QTest::currentTestFailed());
        m_session.syncFromTheSyncTab();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(tabs()->visibleViewController(), orders());
        m_serviceAvailable13 = serviceAvailable(13);
        // A missing allocation would read -1 both here and at the end, and the final comparison
        // would pass without proving anything.
        QVERIFY(m_serviceAvailable13 > 0);
    }

    void aQuantityAndChoicesInTheFirstTerritory()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("newOrderButton")));
        // The request type sheet counts as an alert, so one row means that it is open.
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QVERIFY(m_ui.pressSheetButton(shown("RequestTypeSheet", "Delivery")));
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));

        // Ottawa Valley: the screen and the staging rows hold its lines only.
        pickHcp(QStringLiteral("Okafor"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(app().defaults().stringForKey(OrderInProgress::KTR_territoryid), QStringLiteral("13"));
        for (const QString &row : staged())
            QVERIFY2(row.startsWith(QLatin1String("13/")), qPrintable(row));
        // This 5 must vanish with the territory: later checks expect 0 after the switch, and 3 in
        // the order sent.
        typeInto(kShared, QStringLiteral("5"));
        QVERIFY(!QTest::currentTestFailed());
        m_ui.shoot(QStringLiteral("01-first-territory"));

        // Every 2 months for 6 months, through the sheets, and notifications switched on.
        chooseRepeat(OrderDetailViewController_iPad::kMonthButtonTag, months(0), months(2));
        QVERIFY(!QTest::currentTestFailed());
        chooseRepeat(OrderDetailViewController_iPad::kTimesButtonTag, months(2), months(6));
        QVERIFY(!QTest::currentTestFailed());
        QQuickItem *toggle = inRow(4, 1, QStringLiteral("button_401"));
        QVERIFY(toggle);
        m_ui.tap(toggle);
        QTRY_VERIFY(orderScreen()->screenState().isShippingNotificationEnabled);
        QQuickItem *add = nullptr;
        // The button is in a row that is usable only once notifications are on, so the lookup is
        // repeated until the table has caught up.
        QTRY_VERIFY((add = inRow(4, 3, QStringLiteral("addNewTargetButton"))));
        m_ui.tap(add);
        // Two targets: the ship-to's own address, there from the start, and the new one, still to
        // be filled.
        QTRY_COMPARE(orderScreen()->screenState().targetNotificationList.size(), 2);
        // The second target's text as its field's key filter takes it.
        orderScreen()->textField_shouldChangeCharactersInRange_replacementString(OrderViewTag::FirstTargetField + 1,
                                                                                 QString(), 0, 0, kTypedTarget);
        expectTheOrderOptions({emailOf(QStringLiteral("Okafor")), kTypedTarget});
        QVERIFY(!QTest::currentTestFailed());

        // Cancel on a started order asks first; the rep keeps editing.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        OrderDetailViewController_iPad *screen = orderScreen();
        m_ui.tap(m_ui.topItem(QStringLiteral("cancelButton")));
        QTRY_VERIFY(m_ui.drawn(shown("OrderDetail", "Discard this order?")));
        m_ui.shoot(QStringLiteral("02-cancel-asks"));
        QVERIFY(m_ui.pressSheetButton(shown("OrderDetail", "Keep Editing")));
        // The same pointer shows that Keep Editing returns to the order as it was, where a picker
        // would have brought a new screen.
        QCOMPARE(orderScreen(), screen);
    }

    void theSwitchLeavesOnlyTheLinesShown()
    {
        // Outaouais: the message, then the other territory's lines, all at 0.
        pickHcp(QStringLiteral("Lafrenière"));
        QVERIFY(!QTest::currentTestFailed());
        // The message is matched by its drawn text in the current language, then closed, since the
        // following steps need the order screen free.
        QTRY_VERIFY(m_ui.drawn(shown("HcpChoice", "New HCP Territory Selected")));
        QVERIFY(m_ui.drawn(shown("HcpChoice", "This may reset previous products/qty's")));
        m_ui.shoot(QStringLiteral("03-territory-switched"));
        m_ui.closeAlerts();
        QCOMPARE(app().defaults().stringForKey(OrderInProgress::KTR_territoryid), QStringLiteral("14"));
        // Product 1001 is in both territories, yet its 5 is not carried over: the row now belongs
        // to 14 and starts at 0. The comparison is exact, so a row of 13 left behind would fail it
        // too.
        QCOMPARE(staged(), (QStringList{"14/1001/0", "14/1006/0", "14/1009/0"}));
        QCOMPARE(int(orderScreen()->lines().size()), 3);
        // The choices stay, the new ship-to's address in the place of the previous one's.
        expectTheOrderOptions({emailOf(QStringLiteral("Lafrenière")), kTypedTarget});
        QVERIFY(!QTest::currentTestFailed());
        typeInto(kShared, QStringLiteral("3"));
    }

    void theChoicesSurviveTheProductPickerAndADraft()
    {
        // A line taken off, then added again through the product picker: a fresh screen.
        OrderDetailViewController_iPad *screen = orderScreen();
        const int removed = lineOf(QStringLiteral("1006"));
        QVERIFY(removed >= 0);
        // The swipe's handler is called directly. Section 2 holds the order lines, and the row was
        // looked up just before, because a removal shifts the ones after it.
        screen->tableView_commitEditingStyle_forRowAtIndexPath(2, removed);
        QTRY_COMPARE(int(screen->lines().size()), 2);
        // With two lines left in rows 0 and 1, the row that adds a product is row 2.
        QQuickItem *addProduct = inRow(2, 2, QStringLiteral("button_2"));
        QVERIFY(addProduct);
        m_ui.tap(addProduct);
        QTRY_VERIFY(visible<ProductChoice>());
        ProductChoice *picker = visible<ProductChoice>();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        int row = -1;
        for (int i = 0; i < picker->listed().size(); ++i)
            if (picker->listed().at(i)->value(QStringLiteral("productid")).toString() == QLatin1String("1006"))
                row = i;
        QVERIFY(row >= 0);
        QTRY_VERIFY(pickerRow(QStringLiteral("_productlist"), row));
        m_ui.tap(pickerRow(QStringLiteral("_productlist"), row));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));
        // As after the HCP picker, a different pointer shows that the order screen was made anew,
        // so the checks below test what was carried over and not what the old screen still held.
        QTRY_VERIFY(orderScreen() && orderScreen() != screen);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
        // The product added again starts at 0, while the 3 typed for 1001 before the picker stays.
        QCOMPARE(staged(), (QStringList{"14/1001/3", "14/1006/0", "14/1009/0"}));
        expectTheOrderOptions({emailOf(QStringLiteral("Lafrenière")), kTypedTarget});
        QVERIFY(!QTest::currentTestFailed());

        // Saved as a draft and reopened from the Orders tab.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        m_ui.tap(m_ui.topItem(QStringLiteral("saveDraftButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
        orders()->segmentClicked(5);
        int section = -1;
        // The tab may still be filling after the segment change, so all its sections are searched
        // again on each try. The draft is recognized by the ship-to's last name.
        QTRY_VERIFY([&] {
            for (int s = 0; s < orders()->table()->sectionCount(); ++s) {
                const ManagedObjectPtr order = orders()->orderAtSection(s);
                if (order
                    && order->value(QStringLiteral("shipping_lastname")).toString() == QStringLiteral("Lafrenière"))
                    section = s;
            }
            return section >= 0;
        }());
        orders()->goToDetails(section);
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
        m_ui.closeAlerts();
        // The order must be open as a draft, not as a new order that happens to hold the same
        // lines.
        QCOMPARE(app().globalMode(), OrderInProgress::kDraft);
        QCOMPARE(staged(), (QStringList{"14/1001/3", "14/1006/0", "14/1009/0"}));
        // The draft's ship-to e-mail is what it was saved with: its targets, joined.
        const QStringList targets{emailOf(QStringLiteral("Lafrenière")), kTypedTarget};
        expectTheOrderOptions(targets);
        QVERIFY(!QTest::currentTestFailed());
        m_ui.shoot(QStringLiteral("04-draft-reopened"));
        // The baselines are taken with the draft open and nothing sent yet, so the differences
        // checked later come from the sending alone.
        m_available13 = deviceAvailable(QStringLiteral("13"));
        m_available14 = deviceAvailable(QStringLiteral("14"));
        // The service is set to refuse an order beyond its allocation, so the 3 ordered must fit.
        QVERIFY(m_available14 >= 3);
    }

    void theOrderSentHoldsTheLinesShownAndTheChoices()
    {
        drawAndAcceptASignature();
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        // Done is waited for after the signature is accepted; a tap on a disabled button would
        // send nothing.
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("doneButton")));
        // The return to the Orders tab marks the end of the sending, which includes the exchange
        // with the service and so gets a longer limit.
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->visibleViewController(), orders(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);

        // The stored order: the one line shown, the repeat and the notifications.
        FetchRequest sent(QStringLiteral("Order"));
        sent.setPredicate(Predicate::equals(QStringLiteral("projectcode"), QStringLiteral("TEMP")));
        const QList<ManagedObjectPtr> stored = context().fetch(sent);
        // Exactly one stored order may match, so a copy saved twice would fail here.
        QCOMPARE(stored.size(), 1);
        const ManagedObjectPtr order = stored.first();
        QStringList lines;
        for (const ManagedObjectPtr &line : order->objects(QStringLiteral("toOrderDetails")))
            lines << QStringLiteral("%1/%2").arg(line->value(QStringLiteral("productid")).toString(),
                                                 line->value(QStringLiteral("quantityordered")).toString());
        QCOMPARE(lines, QStringList{"1001/3"});
        QCOMPARE(order->value(QStringLiteral("territoryid")).toString(), QStringLiteral("14"));
        // The field named times holds the interval of 2 months, and the one named months the
        // horizon of 6. Swapping them would change the schedule, so both are checked here and in
        // the document sent.
        QCOMPARE(order->value(QStringLiteral("scheduled_order_times")).toString(), QStringLiteral("2"));
        QCOMPARE(order->value(QStringLiteral("scheduled_order_months")).toString(), QStringLiteral("6"));
        QCOMPARE(order->value(QStringLiteral("ship_acknowledgement_type")).toString(), QStringLiteral("email"));
        // The field holds the targets joined in one text, so the typed address is looked for
        // inside it.
        QVERIFY(order->value(QStringLiteral("shipping_email")).toString().contains(kTypedTarget));

        // The document the service got: the same line and choices, nothing of the first territory.
        const QString reference = QStringLiteral("%1:%2").arg(order->value(QStringLiteral("refprefix")).toString(),
                                                              order->value(QStringLiteral("reference")).toString());
        const QJsonObject elements = service().elementsOf(reference);
        QVERIFY2(!elements.isEmpty(), qPrintable(reference));
        QCOMPARE(elements.value(QLatin1String("ScheduledOrderTimes")).toString(), QStringLiteral("2"));
        QCOMPARE(elements.value(QLatin1String("ScheduledOrderMonths")).toString(), QStringLiteral("6"));
        QCOMPARE(elements.value(QLatin1String("ShipAcknowledgementType")).toString(), QStringLiteral("email"));
        QVERIFY(elements.value(QLatin1String("Shipping_Email")).toString().contains(kTypedTarget));
        QCOMPARE(elements.value(QLatin1String("TerritoryId")).toString(), QStringLiteral("14"));
        QStringList held;
        for (const QJsonValue &o : service().ordersOf(kRep)) {
            // The service gives the number as JSON, so it is turned into the same prefix:number
            // text before comparing. Orders with another reference are skipped.
            if (QStringLiteral("%1:%2")
                    .arg(o.toObject().value(QLatin1String("refprefix")).toString())
                    .arg(o.toObject().value(QLatin1String("reference")).toInteger())
                != reference)
                continue;
            for (const QJsonValue &l : o.toObject().value(QLatin1String("orderLineItems")).toArray())
                held << QStringLiteral("%1/%2")
                            .arg(l.toObject().value(QLatin1String("ProductId")).toInt())
                            .arg(l.toObject().value(QLatin1String("quantityordered")).toInt());
        }
        // The list must match exactly, so a line at 0 or one from the first territory would show
        // up here.
        QCOMPARE(held, QStringList{"1001/3"});
        // The service runs with its allocation and signature rules on, so an empty list means that
        // the order met both.
        QVERIFY(service().refusedOrders().isEmpty());

        // The allocation is lowered by the line shown, in its territory only.
        QCOMPARE(deviceAvailable(QStringLiteral("14")), m_available14 - 3);
        // The 5 typed in territory 13 before the switch was not ordered, so neither the device nor
        // the service may have lowered that allocation.
        QCOMPARE(deviceAvailable(QStringLiteral("13")), m_available13);
        QCOMPARE(serviceAvailable(13), m_serviceAvailable13);
    }
};

// This test draws real windows and so needs a GUI application, which this macro creates.
QTEST_MAIN(tst_territories_e2e)
#include "tst_territories_e2e.moc"
