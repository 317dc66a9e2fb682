// Every search field in the real window, made by the application's own composition, on the
// reference service's demo data: the Orders and HCPs tabs, "Select orders", the call report's HCP
// picker and the order screen's HCP, product and template pickers. Into each the rep pastes a text
// of 100,000 characters and one of 20,000 words: the search runs (no crash, no failure told), finds
// what the start of the text finds, and Cancel brings the whole list back. Pictures go to
// <build>/screenshots/search/ (the French build of this test pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "browse/CallReportHcpChoice.h"
#include "browse/CallReportViewController.h"
#include "browse/HcpListViewController.h"
#include "browse/OrderSelectViewController.h"
#include "browse/OrderViewController.h"
#include "orderentry/pickers/HcpChoice.h"
#include "orderentry/pickers/ProductChoice.h"
#include "orderentry/pickers/TemplateSelection.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "tests/support/AppSession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// 100,000 characters with no blank: one word no field holds.
QString longText()
{
    QString text;
    text.reserve(100000);
    while (text.size() < 100000)
        text += QStringLiteral("qzxj");
    return text.left(100000);
}

// 20,000 words, each the same name.
QString manyWords(const QString &word)
{
    QStringList words;
    words.reserve(20000);
    for (int i = 0; i < 20000; ++i)
        words << word;
    return words.join(QLatin1Char(' '));
}

int rowCount(TableModel *table)
{
    int rows = 0;
    for (int s = 0; s < table->sectionCount(); ++s)
        rows += table->rowCount(s);
    return rows;
}

} // namespace

class tst_search_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    const testsupport::WindowDriver &m_ui = m_session.ui();
    QString m_lastName; // a ship-to last name of the rep's orders, one word

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    OrderViewController *orders() const { return m_session.tabScreen<OrderViewController>(TabTag::Orders); }
    HcpListViewController *hcps() const { return m_session.tabScreen<HcpListViewController>(TabTag::Hcps); }
    template<typename Screen> Screen *visible() const { return m_session.visible<Screen>(); }
    OrderDetailViewController_iPad *orderScreen() const { return visible<OrderDetailViewController_iPad>(); }

    // The text pasted into the field (whatever it held replaced) and the search key pressed.
    void pasteAndSearch(const QString &fieldName, const QString &text)
    {
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = m_ui.topItem(fieldName)));
        m_ui.tap(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(m_ui.window(), Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(m_ui.window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(field->property("text").toString().startsWith(text.left(64)));
        QVERIFY(field->property("text").toString().size() > 1000);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTest::qWait(200);
        // Nothing the rep would find odd: no message, no overlay left up.
        QCOMPARE(m_session.openAlertTitles(), QStringList());
        QTRY_VERIFY(!presenter().progressVisible());
    }
    void tapCancel(const QString &name)
    {
        QQuickItem *cancel = nullptr;
        QTRY_VERIFY((cancel = m_ui.topItem(name)));
        m_ui.tap(cancel);
    }
    void startNewRequest()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QVERIFY(m_ui.pressSheetButton(translated("RequestTypeSheet", "Delivery")));
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
    }
    // A picker's search: nothing for the long text, nothing for the words (the whole text is one
    // search), everything again after Cancel.
    void searchPicker(PickerList *picker, const QString &shot)
    {
        QVERIFY(picker);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        const qsizetype everyone = picker->listed().size();
        QVERIFY(everyone > 0);
        pasteAndSearch(QStringLiteral("pickerSearchField"), longText());
        QTRY_COMPARE(picker->listed().size(), 0);
        m_ui.shoot(shot + QStringLiteral("-long"));
        pasteAndSearch(QStringLiteral("pickerSearchField"), manyWords(m_lastName));
        QTRY_COMPARE(picker->listed().size(), 0);
        // The picker's Cancel shows while its search is being edited.
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerSearchField")));
        tapCancel(QStringLiteral("pickerSearchCancelButton"));
        QTRY_COMPARE(picker->listed().size(), everyone);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_session.installTranslation());
        QVERIFY(m_session.startService());
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/search"), m_session.language()));
    }

    void cleanupTestCase() { m_session.stop(); }

    void signInAndSync()
    {
        m_session.signIn();
        QVERIFY(!QTest::currentTestFailed());
        m_session.syncFromTheSyncTab();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(tabs()->visibleViewController(), orders());
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(Predicate::noneIn(QStringLiteral("status"), {QStringLiteral("DRAFT")}));
        for (const ManagedObjectPtr &order : context().fetch(request)) {
            const QString last = order->value(QStringLiteral("shipping_lastname")).toString();
            if (last.size() >= 3 && !last.contains(QLatin1Char(' '))) {
                m_lastName = last;
                break;
            }
        }
        QVERIFY(!m_lastName.isEmpty());
    }

    // Every word must match: 20,000 copies of one last name find that name's orders, as the name
    // alone does; the long text finds none.
    void ordersTab()
    {
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Orders)));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
        QTRY_VERIFY(!orders()->orders().isEmpty());
        const qsizetype everyone = orders()->orders().size();
        pasteAndSearch(QStringLiteral("searchField"), manyWords(m_lastName));
        QTRY_VERIFY(!orders()->orders().isEmpty());
        QVERIFY(orders()->orders().size() < everyone);
        for (const ManagedObjectPtr &order : orders()->orders()) {
            QStringList fields;
            for (const char *key : {"shipping_lastname", "shipping_firstname", "shipping_postalcode", "reference"})
                fields << order->value(QLatin1String(key)).toString();
            QVERIFY2(fields.join(QLatin1Char(' ')).contains(m_lastName, Qt::CaseInsensitive),
                     qPrintable(fields.join(QLatin1Char(' '))));
        }
        QTRY_VERIFY(m_ui.drawn(m_lastName));
        m_ui.shoot(QStringLiteral("01-orders-words"));
        pasteAndSearch(QStringLiteral("searchField"), longText());
        QTRY_VERIFY(orders()->orders().isEmpty());
        tapCancel(QStringLiteral("searchCancelButton"));
        QTRY_COMPARE(orders()->orders().size(), everyone);
    }

    // The whole text is one search: neither text is in any HCP.
    void hcpsTab()
    {
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Hcps)));
        QTRY_VERIFY(hcps() && tabs()->visibleViewController() == hcps());
        QTRY_VERIFY(rowCount(hcps()->table()) > 0);
        const int everyone = rowCount(hcps()->table());
        pasteAndSearch(QStringLiteral("hcpSearchField"), longText());
        QTRY_COMPARE(rowCount(hcps()->table()), 0);
        m_ui.shoot(QStringLiteral("02-hcps-long"));
        pasteAndSearch(QStringLiteral("hcpSearchField"), manyWords(m_lastName));
        QTRY_COMPARE(rowCount(hcps()->table()), 0);
        tapCancel(QStringLiteral("hcpSearchCancelButton"));
        QTRY_COMPARE(rowCount(hcps()->table()), everyone);
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Orders)));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }

    void orderScreenPickers()
    {
        startNewRequest();
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen);

        // The template picker, offered before an HCP is chosen; a template of the rep's, so it
        // lists something.
        ManagedObjectPtr saved = context().insertObject(QStringLiteral("OrderTemplate"));
        saved->setValue(QStringLiteral("templatename"), QStringLiteral("Search clinic"));
        QVERIFY(context().save());
        m_ui.tap(m_ui.topItem(QStringLiteral("templateMenuButton")));
        const QString load = translated("OrderDetail", "Load Template");
        QTRY_VERIFY(m_ui.drawn(load));
        QVERIFY(m_ui.pressSheetButton(load));
        QTRY_VERIFY(visible<TemplateSelection>());
        searchPicker(visible<TemplateSelection>(), QStringLiteral("03-template-picker"));
        QVERIFY(!QTest::currentTestFailed());
        tapCancel(QStringLiteral("pickerCancelButton"));
        QTRY_COMPARE(orderScreen(), screen);

        QTRY_VERIFY(m_ui.topItem(QStringLiteral("button_22")));
        m_ui.tap(m_ui.topItem(QStringLiteral("button_22")));
        QTRY_VERIFY(visible<HcpChoice>());
        searchPicker(visible<HcpChoice>(), QStringLiteral("04-hcp-picker"));
        QVERIFY(!QTest::currentTestFailed());
        // An HCP chosen, for the product picker.
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = m_ui.topItem(QStringLiteral("cell__hcplist"))));
        m_ui.tap(first);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));
        QTRY_VERIFY(orderScreen() && orderScreen() != screen);
        m_ui.closeAlerts();
        screen = orderScreen();
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));

        screen->table()->activateView(screen->table()->flatIndex(2, int(screen->lines().size())), 2);
        QTRY_VERIFY(visible<ProductChoice>());
        searchPicker(visible<ProductChoice>(), QStringLiteral("05-product-picker"));
        QVERIFY(!QTest::currentTestFailed());
        tapCancel(QStringLiteral("pickerCancelButton"));
        QTRY_COMPARE(orderScreen(), screen);

        m_ui.tap(m_ui.topItem(QStringLiteral("cancelButton")));
        m_ui.closeAlerts();
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }

    // "Select orders" searches the whole text too; the call report's HCP picker as the others.
    void callReportPickers()
    {
        FetchRequest reports(QStringLiteral("Order"));
        reports.setPredicate(Predicate::equals(QStringLiteral("status"), QStringLiteral("CallReport")));
        const QList<ManagedObjectPtr> found = context().fetch(reports);
        QVERIFY(!found.isEmpty());
        const QString number = found.first()->value(QStringLiteral("reference")).toString();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("searchField")));
        m_ui.tap(m_ui.topItem(QStringLiteral("searchField")));
        m_ui.type(number);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(orders()->orders().size(), 1);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("viewDetailsButton")));
        m_ui.tap(m_ui.topItem(QStringLiteral("viewDetailsButton")));
        QTRY_VERIFY(visible<CallReportViewController>());

        m_ui.tap(m_ui.topItem(QStringLiteral("attachOrdersButton")));
        QTRY_VERIFY(visible<OrderSelectViewController>());
        OrderSelectViewController *select = visible<OrderSelectViewController>();
        QTRY_VERIFY(!select->orders().isEmpty());
        const qsizetype everyone = select->orders().size();
        pasteAndSearch(QStringLiteral("orderSelectSearchField"), longText());
        QTRY_VERIFY(select->orders().isEmpty());
        m_ui.shoot(QStringLiteral("06-select-orders-long"));
        pasteAndSearch(QStringLiteral("orderSelectSearchField"), manyWords(m_lastName));
        QTRY_VERIFY(select->orders().isEmpty());
        tapCancel(QStringLiteral("orderSelectCancelButton"));
        QTRY_COMPARE(select->orders().size(), everyone);
        m_ui.tap(m_ui.topItem(QStringLiteral("orderSelectDoneButton")));
        QTRY_VERIFY(visible<CallReportViewController>());

        m_ui.tap(m_ui.topItem(QStringLiteral("attachHcpButton")));
        QTRY_VERIFY(visible<CallReportHcpChoice>());
        searchPicker(visible<CallReportHcpChoice>(), QStringLiteral("07-call-report-hcp-picker"));
        QVERIFY(!QTest::currentTestFailed());
        tapCancel(QStringLiteral("pickerCancelButton"));
        QTRY_VERIFY(visible<CallReportViewController>());
        QVERIFY(context().fetch(FetchRequest(QStringLiteral("CRS_Hcp"))).isEmpty());
    }
};

QTEST_MAIN(tst_search_e2e)
#include "tst_search_e2e.moc"
