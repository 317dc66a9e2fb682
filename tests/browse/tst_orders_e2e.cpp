// The Orders tab in the real window, made by the application's own composition, on the reference
// service: a rep signs in and syncs the demo data, then the list shows every order but the drafts
// (a device order's downloaded copy removed), a search typed with the keyboard and a scope touched
// filter it, and "View Details" opens the order of its own row. Pictures go to
// <build>/screenshots/orders/ (the French build of this test pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "browse/BrowseViewTag.h"
#include "browse/CustomBadge.h"
#include "browse/NvSegmentedControl.h"
#include "browse/OrderViewController.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"
#include "shell/Application.h"
#include "tests/support/AppSession.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtTest>

class tst_orders_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    QString m_deviceReference; // the order made on the device whose downloaded copy must go
    const testsupport::WindowDriver &m_ui = m_session.ui();

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return app().tabBarController(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    OrderViewController *orders() const { return m_session.tabScreen<OrderViewController>(TabTag::Orders); }

    int countOrders(const Predicate &predicate) const
    {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(predicate);
        return context().count(request);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_session.installTranslation());
        QVERIFY(m_session.startService());
        // The sign-in answers after the network overlay's 0.4 s dismissal: an answer sooner removes
        // the sign-in screen, and its pending dismissal with it, while that overlay is still up.
        m_session.server()->setFault(QStringLiteral("/Account/SignIn"), refservice::Fault::delayed(800));
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/orders"), m_session.language()));
    }

    void cleanupTestCase() { m_session.stop(); }

    void signInAndSyncTheDemoData()
    {
        m_session.signIn();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!tabs()->tabBarHidden());
        // Still on the Sync tab: the Orders tab's first appearance comes after the twin below.
        m_session.syncFromTheSyncTab(false, 4);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY_WITH_TIMEOUT(countOrders(Predicate()) > 0, 10000);

        // An order accepted on the device whose downloaded copy came down with the sync.
        FetchRequest downloaded(QStringLiteral("Order"));
        downloaded.setPredicate(Predicate::equals(QStringLiteral("refprefix"), QStringLiteral("SR"))
                                && Predicate::equals(QStringLiteral("unique_reference"), QVariant()));
        const QList<ManagedObjectPtr> copies = context().fetch(downloaded);
        QVERIFY(!copies.isEmpty());
        m_deviceReference = copies.first()->value(QStringLiteral("reference")).toString();
        ManagedObjectPtr own = context().insertObject(QStringLiteral("Order"));
        for (const char *key : {"reference", "refprefix", "status", "shipping_firstname", "shipping_lastname",
                                "shipping_postalcode", "datecreated"})
            own->setValue(QLatin1String(key), copies.first()->value(QLatin1String(key)));
        own->setValue(QStringLiteral("projectcode"), QStringLiteral("TEMP"));
        own->setValue(QStringLiteral("unique_reference"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(context().save());
        QCOMPARE(countOrders(Predicate::equals(QStringLiteral("reference"), m_deviceReference)), 2);
    }

    void ordersTabListsTheOrders()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.item(testsupport::tabButton(TabTag::Orders)));
        QCOMPARE(tabs()->visibleViewController(), orders());
        QVERIFY(orders()->isViewLoaded());
        // The downloaded copy went on appearance; the device's own row stays.
        const Predicate twin = Predicate::equals(QStringLiteral("reference"), m_deviceReference);
        QCOMPARE(countOrders(twin), 1);
        QCOMPARE(countOrders(twin && Predicate::notEquals(QStringLiteral("unique_reference"), QVariant())), 1);
        // Every order but the drafts, one section each, drawn.
        const int notDrafts = countOrders(Predicate::noneIn(QStringLiteral("status"), {QStringLiteral("DRAFT")}));
        QVERIFY(notDrafts > 5);
        QCOMPARE(orders()->table()->sectionCount(), notDrafts);
        const QString firstHeader =
            orders()->table()->row(0, 0).values.value(BrowseViewTag::DateAndReference).toString();
        QTRY_VERIFY(m_ui.drawn(firstHeader));
        const QString lastLine = orders()
                                     ->table()
                                     ->row(0, orders()->table()->rowCount(0) - 1)
                                     .values.value(BrowseViewTag::StatusText)
                                     .toString()
                                     .trimmed();
        QTRY_VERIFY(m_ui.drawn(lastLine));
        QVERIFY(!m_ui.items(QStringLiteral("viewDetailsButton")).isEmpty());
        m_ui.shoot(QStringLiteral("01-orders"));
    }

    void searchTypedFiltersTheList()
    {
        const ManagedObjectPtr first = orders()->orderAtSection(0);
        QVERIFY(first);
        const QString word = first->value(QStringLiteral("reference")).toString();
        m_ui.tap(m_ui.item(QStringLiteral("searchField")));
        QTRY_VERIFY(m_ui.item(QStringLiteral("scopeBar")));
        auto *control = qobject_cast<NvSegmentedControl *>(m_ui.item(QStringLiteral("segmentedControl")));
        QVERIFY(control);
        QCOMPARE(control->numberOfSegments(), 6);
        // The first segment's marker over its top-right corner (set at the screen's load).
        QVERIFY(control->badgeForSegment(0));
        QCOMPARE(control->badgeForSegment(0)->position(), QPointF(control->width() / 6 - 20, -5));
        m_ui.shoot(QStringLiteral("02-search-editing"));
        m_ui.type(word);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_VERIFY(orders()->table()->sectionCount() >= 1);
        for (const ManagedObjectPtr &o : orders()->orders())
            QVERIFY2(o->value(QStringLiteral("reference")).toString().contains(word)
                         || o->value(QStringLiteral("shipping_postalcode")).toString().contains(word),
                     qPrintable(o->value(QStringLiteral("reference")).toString()));
        QTRY_VERIFY(m_ui.drawn(orders()->table()->row(0, 0).values.value(BrowseViewTag::DateAndReference).toString()));
        m_ui.shoot(QStringLiteral("03-search-typed"));

        // Two words in two fields: the number and the ship-to's last name.
        QTest::keyClick(m_ui.window(), Qt::Key_Space);
        const QString last = first->value(QStringLiteral("shipping_lastname")).toString();
        QString ascii;
        for (const QChar c : last) {
            if (c.unicode() >= 0x80 || c == QLatin1Char(' '))
                break;
            ascii += c;
        }
        QVERIFY(!ascii.isEmpty());
        m_ui.type(ascii.toLower());
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_VERIFY(orders()->orders().contains(first));
        for (const ManagedObjectPtr &o : orders()->orders())
            QVERIFY(o->value(QStringLiteral("shipping_lastname")).toString().contains(ascii, Qt::CaseInsensitive)
                    || o->value(QStringLiteral("shipping_firstname")).toString().contains(ascii, Qt::CaseInsensitive));
        m_ui.shoot(QStringLiteral("04-search-two-words"));
    }

    void scopeTouchedAndCancel()
    {
        // Cancel: the whole list again.
        m_ui.tap(m_ui.item(QStringLiteral("searchCancelButton")));
        const int all = countOrders(Predicate::noneIn(QStringLiteral("status"), {QStringLiteral("DRAFT")}));
        QTRY_COMPARE(orders()->table()->sectionCount(), all);

        m_ui.tap(m_ui.item(QStringLiteral("searchField")));
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = m_ui.item(QStringLiteral("scopeBar"))));
        QQuickItem *searchBar = m_ui.item(QStringLiteral("searchBar"));
        QTRY_VERIFY(searchBar->height() >= bar->y() + bar->height());
        auto *control = qobject_cast<NvSegmentedControl *>(m_ui.item(QStringLiteral("segmentedControl")));
        QVERIFY(control);
        // "Shipped", the fourth segment.
        m_ui.tap(control, QPointF(control->width() * 3.5 / 6, control->height() / 2));
        QCOMPARE(orders()->selectedScopeButtonIndex(), 3);
        const int shipped = countOrders(Predicate::equals(QStringLiteral("status"), QStringLiteral("Shipped")));
        QVERIFY(shipped > 0);
        QCOMPARE(orders()->table()->sectionCount(), shipped);
        for (const ManagedObjectPtr &o : orders()->orders())
            QCOMPARE(o->value(QStringLiteral("status")).toString(), QStringLiteral("Shipped"));
        QTRY_VERIFY(m_ui.drawn(orders()->table()->row(0, 0).values.value(BrowseViewTag::DateAndReference).toString()));
        m_ui.shoot(QStringLiteral("05-scope-shipped"));
    }

    void viewDetailsOpensItsOwnRow()
    {
        // Back to "All", on the control.
        auto *control = qobject_cast<NvSegmentedControl *>(m_ui.item(QStringLiteral("segmentedControl")));
        QVERIFY(control);
        m_ui.tap(control, QPointF(control->width() / 12, control->height() / 2));
        QCOMPARE(orders()->selectedScopeButtonIndex(), 0);
        QTRY_VERIFY(m_ui.items(QStringLiteral("viewDetailsButton")).size() >= 2);
        const QList<QQuickItem *> buttons = m_ui.items(QStringLiteral("viewDetailsButton"));
        QVERIFY(buttons.size() >= 2);
        // The second row drawn: its own order, never the first.
        QQuickItem *second = buttons.at(1);
        QQuickItem *cell = second->parentItem();
        QVERIFY(cell);
        const int section = cell->property("section").toInt();
        QVERIFY(section >= 0);
        m_ui.tap(second);
        QTRY_VERIFY(orders()->orderContext().has_value());
        QCOMPARE(orders()->orderContext()->moDATA, orders()->orderAtSection(section));
        QCOMPARE(app().globalMode(), QStringLiteral("VIEW"));
        // The order screen shows that order; its Cancel leads back to the list.
        QTRY_VERIFY(qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController()));
        auto *screen = qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController());
        QCOMPARE(screen->moDATA(), orders()->orderAtSection(section));
        QTRY_VERIFY(m_ui.item(QStringLiteral("cancelButton")));
        m_ui.tap(m_ui.item(QStringLiteral("cancelButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }

    void newRequestAsksForTheRequestType()
    {
        // The demo client may disburse: the sheet asks first; Cancel only closes it.
        QVERIFY(app().globalClientOptionCanDisburseOn());
        m_ui.tap(m_ui.item(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        m_ui.shoot(QStringLiteral("06-request-type"));
        QVERIFY(m_ui.pressSheetButton(QCoreApplication::translate("RequestTypeSheet", "Cancel")));
        QCOMPARE(presenter().alerts()->rowCount(), 0);
        QVERIFY(!orders()->isRequestTypeSheetShown());
    }
};

QTEST_MAIN(tst_orders_e2e)
#include "tst_orders_e2e.moc"
