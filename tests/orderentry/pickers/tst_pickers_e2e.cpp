// The pickers in the real window, made by the application's own composition, on the reference
// service's demo data: from a new request's order screen the rep opens the HCP picker, searches,
// picks and taps Done and sees the ship-to on the fresh order screen; types a quantity, saves the
// draft, reopens it, tries a product, saves a template from it, and starts an order from that
// template. Pictures go to <build>/screenshots/pickers/.
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "app/store/HealthCareProfessional.h"
#include "browse/OrderViewController.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/pickers/HcpChoice.h"
#include "orderentry/pickers/ProductChoice.h"
#include "orderentry/pickers/TemplateSelection.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "shell/Application.h"
#include "tests/support/AppSession.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Drives the pickers as a rep would, by taps and keystrokes in the running application, and checks
// the outcome on screen, in the app's global state and in the store. The slots form one story and
// depend on their order: QtTest runs them as declared, and each starts from the screen the one
// before it left open. The session carries the application across them, while m_lastName and
// m_shipTo carry the HCP chosen in the first picker test to the later ones. Steps that take time
// are polled with the QTRY macros instead of being checked once.
class tst_pickers_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    // Bound from m_session while the object is being built, so it must stay declared after
    // m_session: members are initialised in declaration order.
    const testsupport::WindowDriver &m_ui = m_session.ui();
    QString m_lastName; // the HCP chosen in the picker
    QString m_shipTo;

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    OrderViewController *orders() const { return m_session.tabScreen<OrderViewController>(TabTag::Orders); }
    template<typename Screen> Screen *visible() const { return m_session.visible<Screen>(); }
    OrderDetailViewController_iPad *orderScreen() const { return visible<OrderDetailViewController_iPad>(); }
    // Counts the saved drafts of one ship-to in the store itself, not in a table on screen. The
    // tests expect exactly 1 after saving, and still 1 after the reopened draft is left with
    // Cancel.
    int draftsFor(const QString &shipTo) const
    {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(Predicate::equals(QStringLiteral("projectcode"), QStringLiteral("DRAFT"))
                             && Predicate::equals(QStringLiteral("shipping_addressid"), shipTo));
        return context().count(request);
    }
    // Finds a drawn row by its cell name and its "index" property. The result is null while no
    // item carries that index, so a caller that cannot be sure the row is drawn waits for it with
    // QTRY_VERIFY before tapping.
    QQuickItem *pickerRow(const QString &cell, int flat) const
    {
        for (QQuickItem *candidate : m_ui.items(QStringLiteral("cell_") + cell))
            if (candidate->property("index").toInt() == flat)
                return candidate;
        return nullptr;
    }
    // The title doubles as the failure message, so a failed run names the button that could not be
    // pressed.
    void pressAlertButton(const QString &title) { QVERIFY2(m_ui.pressSheetButton(title), qPrintable(title)); }
    // Goes from the Orders screen to a loaded Delivery order. It expects the request sheet to be
    // the one entry in the alert model, so alerts left open by an earlier step must be closed
    // first. The waits are in order: the screen appears (up to 15 seconds), the progress display
    // goes, and then the table can be found.
    void startNewRequest()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QVERIFY(m_ui.pressSheetButton(QStringLiteral("Delivery")));
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_session.startService());
        // The path is joined by literal concatenation, so PILLBAY_BINARY_DIR has to expand to a
        // string literal.
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/pickers")));
    }

    // QtTest calls this after the last test function, also when one of them failed, so the session
    // is stopped either way.
    void cleanupTestCase() { m_session.stop(); }

    void signInAndSyncTheDemoData()
    {
        m_session.signIn();
        // A check that fails inside a called function returns from that function only. Asking for
        // the failure here keeps the sync from starting after a failed sign-in.
        QVERIFY(!QTest::currentTestFailed());
        m_session.syncFromTheSyncTab();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(tabs()->visibleViewController(), orders());
    }

    void theHcpPickerSearchesAndHandsTheShipToToAFreshOrderScreen()
    {
        // An HCP of the demo data without a draft, found by its last name.
        FetchRequest hcps(QStringLiteral("HealthCareProfessional"));
        hcps.setSortDescriptors({SortDescriptor{QStringLiteral("lastname"), true}});
        ManagedObjectPtr chosen;
        for (const ManagedObjectPtr &hcp : context().fetch(hcps)) {
            const QString shipTo = hcp->value(QStringLiteral("shiptoaddressid")).toString();
            // Three letters are needed because the search below types the first three. Having no
            // draft matters to the next test, which expects saving to leave exactly one for this
            // ship-to.
            if (hcp->value(QStringLiteral("lastname")).toString().size() >= 3
                && !HealthCareProfessional::hasDraftInProgress(context(), shipTo)) {
                chosen = hcp;
                break;
            }
        }
        QVERIFY(chosen);
        m_lastName = chosen->value(QStringLiteral("lastname")).toString();
        m_shipTo = chosen->value(QStringLiteral("shiptoaddressid")).toString();

        startNewRequest();
        // Kept only to be compared by address with the later screen; it is not dereferenced once
        // the picker is done.
        OrderDetailViewController_iPad *opener = orderScreen();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("button_22")));
        m_ui.tap(m_ui.topItem(QStringLiteral("button_22")));
        QTRY_VERIFY(visible<HcpChoice>());
        HcpChoice *picker = visible<HcpChoice>();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        QVERIFY(m_ui.drawn(QStringLiteral("Select HCP")));
        QVERIFY(!m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        // The length of the unfiltered list, against which the typed but not yet submitted search
        // is compared.
        const qsizetype everyone = picker->listed().size();
        m_ui.shoot(QStringLiteral("01-hcp-picker"));

        m_ui.tap(m_ui.topItem(QStringLiteral("pickerSearchField")));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerScopeBar")));
        m_ui.type(m_lastName.left(3).toLower());
        // Typing alone does not filter.
        QCOMPARE(picker->listed().size(), everyone);
        // Return submits the search. The letters were typed in lower case, so finding the chosen
        // HCP also shows that case does not matter.
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_VERIFY(picker->listed().size() >= 1);
        QVERIFY(picker->listed().contains(chosen));
        m_ui.shoot(QStringLiteral("02-hcp-picker-searched"));
        // The position is taken after the search, because filtering changes the row numbers; it
        // then serves both as the drawn index and as the expected marked row.
        const int row = int(picker->listed().indexOf(chosen));
        QTRY_VERIFY(pickerRow(QStringLiteral("_hcplist"), row));
        m_ui.tap(pickerRow(QStringLiteral("_hcplist"), row));
        QTRY_COMPARE(picker->markedRow(), row);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));

        // A fresh order screen in place of the one that opened the picker, the picker gone.
        QTRY_VERIFY(orderScreen() && orderScreen() != opener);
        QCOMPARE(tabs()->presented()->depth(), 0);
        m_ui.closeAlerts();
        // The choice has to reach the application's shared dictionary as well as the screen.
        QCOMPARE(app().globalHcpDictionary().value(QStringLiteral("shiptoaddressid")).toString(), m_shipTo);
        // Either spelling passes: the name in capitals or as the store holds it.
        QTRY_VERIFY(m_ui.drawn(m_lastName.toUpper()) || m_ui.drawn(m_lastName));
        m_ui.shoot(QStringLiteral("03-ship-to-chosen"));
    }

    // Continues on the order screen the HCP picker left behind. That screen must already have
    // lines, although this test adds no product.
    void saveDraftAndReopenIt()
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen);
        QVERIFY(!screen->lines().isEmpty());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("saveDraftButton")));
        QVERIFY(m_ui.topItem(QStringLiteral("saveDraftButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("saveDraftButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
        QCOMPARE(draftsFor(m_shipTo), 1);

        orders()->segmentClicked(5);
        int section = -1;
        // The macro evaluates its expression again on each try, so the whole lambda reruns and
        // rescans the sections until the table shows the draft. A section may have no order, hence
        // the null check. If several matched, the last would win.
        QTRY_VERIFY([&] {
            for (int s = 0; s < orders()->table()->sectionCount(); ++s) {
                const ManagedObjectPtr order = orders()->orderAtSection(s);
                if (order && order->value(QStringLiteral("shipping_addressid")).toString() == m_shipTo)
                    section = s;
            }
            return section >= 0;
        }());
        orders()->goToDetails(section);
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        // Opening a saved draft must switch the application's mode, which is shared state rather
        // than a property of the screen.
        QCOMPARE(app().globalMode(), OrderInProgress::kDraft);
        QTRY_VERIFY(m_ui.drawn(m_lastName));
        m_ui.shoot(QStringLiteral("04-draft-reopened"));
    }

    void theProductPickerRefusesALineTheDraftHas()
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen);
        // The count also locates the add-product row: line rows count from 0, so with three lines
        // the row used below is row 3 of section 2.
        const int lines = int(screen->lines().size());
        QVERIFY(lines >= 1);
        // The add-product row's button, as its tap reports it.
        screen->table()->activateView(screen->table()->flatIndex(2, lines), 2);
        QTRY_VERIFY(visible<ProductChoice>());
        ProductChoice *picker = visible<ProductChoice>();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        QVERIFY(!picker->listed().isEmpty());
        m_ui.shoot(QStringLiteral("05-product-picker"));
        // A product the draft has already.
        const QString had = screen->lines().first()->value(QStringLiteral("productid")).toString();
        // Looks the product up by id, since its place in the picker need not match its place in
        // the order. The -1 stays if the picker does not offer it, and the check after the loop
        // stops the test.
        int row = -1;
        for (int i = 0; i < picker->listed().size(); ++i)
            if (picker->listed().at(i)->value(QStringLiteral("productid")).toString() == had)
                row = i;
        QVERIFY(row >= 0);
        QTRY_VERIFY(pickerRow(QStringLiteral("_productlist"), row));
        m_ui.tap(pickerRow(QStringLiteral("_productlist"), row));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));
        QTRY_VERIFY(m_ui.drawn(QStringLiteral("Product Already Exists")));
        m_ui.shoot(QStringLiteral("06-product-refused"));
        m_ui.closeAlerts();
        // A refusal leaves the same picker open, so the rep can choose again or cancel.
        QCOMPARE(visible<ProductChoice>(), picker);
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerCancelButton")));
        // Cancel uncovers the very screen that opened the picker, unlike Done in the HCP picker,
        // which brings a new one. The unchanged line count shows that the refused product left
        // nothing behind.
        QTRY_COMPARE(orderScreen(), screen);
        QCOMPARE(int(screen->lines().size()), lines);
    }

    void saveATemplateAndStartAnOrderFromIt()
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen);
        m_ui.tap(m_ui.topItem(QStringLiteral("templateMenuButton")));
        QTRY_VERIFY(m_ui.drawn(QStringLiteral("Save Template")));
        pressAlertButton(QStringLiteral("Save Template"));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("alertTextField")));
        // Keystrokes go to the item with focus, so typing before the field has it would lose the
        // name.
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("alertTextField"))->hasActiveFocus());
        m_ui.type(QStringLiteral("E2E clinic"));
        m_ui.shoot(QStringLiteral("07-template-name"));
        pressAlertButton(QStringLiteral("Create"));
        QTRY_VERIFY(m_ui.drawn(QStringLiteral("The template was saved successfully")));
        m_ui.closeAlerts();
        FetchRequest templates(QStringLiteral("OrderTemplate"));
        templates.setPredicate(Predicate::equals(QStringLiteral("templatename"), QStringLiteral("E2E clinic")));
        // Reads the store, so the success message alone is not enough. The same request is used
        // again below to fetch the template.
        QCOMPARE(context().count(templates), 1);

        // Leaving the reopened draft with Cancel keeps it.
        m_ui.tap(m_ui.topItem(QStringLiteral("cancelButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
        QCOMPARE(draftsFor(m_shipTo), 1);

        startNewRequest();
        // Remembered so that the screen made from the template can be told from this blank
        // request.
        OrderDetailViewController_iPad *opener = orderScreen();
        m_ui.tap(m_ui.topItem(QStringLiteral("templateMenuButton")));
        QTRY_VERIFY(m_ui.drawn(QStringLiteral("Load Template")));
        pressAlertButton(QStringLiteral("Load Template"));
        QTRY_VERIFY(visible<TemplateSelection>());
        TemplateSelection *picker = visible<TemplateSelection>();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        // value(0) gives a null pointer when nothing was fetched, which then is not found in the
        // list and fails the row check instead of crashing.
        const ManagedObjectPtr saved = context().fetch(templates).value(0);
        const int row = int(picker->listed().indexOf(saved));
        QVERIFY(row >= 0);
        m_ui.shoot(QStringLiteral("08-template-picker"));
        QTRY_VERIFY(m_ui.drawn(QStringLiteral("E2E clinic")));
        m_ui.tap(pickerRow(QStringLiteral("_templatelist"), row));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen() && orderScreen() != opener, 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QCOMPARE(app().globalMode(), OrderInProgress::kTemplate);
        // The braces are part of the title, around the template's name.
        QCOMPARE(orderScreen()->title(), QStringLiteral("Template - {E2E clinic}"));
        // This request was never given an HCP by hand. The ship-to comes with the template, which
        // was saved from the draft of the same HCP.
        QCOMPARE(app().globalHcpDictionary().value(QStringLiteral("shiptoaddressid")).toString(), m_shipTo);
        QTRY_VERIFY(m_ui.drawn(m_lastName));
        m_ui.shoot(QStringLiteral("09-order-from-template"));
        m_ui.tap(m_ui.topItem(QStringLiteral("cancelButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }
};

// Unlike the guiless variant, this main creates a GUI application when the GUI module is linked
// in, which the window needs. The .moc include follows because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(tst_pickers_e2e)
#include "tst_pickers_e2e.moc"
