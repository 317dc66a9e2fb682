// The Orders tab in the real window, made by the application's own composition, on the reference
// service: a rep signs in and syncs the demo data, then the list shows every order but the drafts
// (a device order's downloaded copy removed), a search typed with the keyboard and a scope touched
// filter it, and "View Details" opens the order of its own row. Pictures go to
// <build>/screenshots/orders/ (the French build of this test pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildSettings.h"
#include "app/shell/Application.h"
#include "browse/CustomBadge.h"
#include "browse/NvSegmentedControl.h"
#include "browse/OrderViewController.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_AppPlugin)

#ifdef PILLBAY_FRENCH_QM
static const char *const kLanguage = "fr";
#else
static const char *const kLanguage = "en";
#endif

class tst_orders_e2e : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QTranslator m_translator;
    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Application> m_application;
    QQuickWindow *m_window = nullptr;
    QString m_deviceReference; // the order made on the device whose downloaded copy must go
    const QString m_shots = QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/orders");

    AppDelegate &app() const { return m_application->app(); }
    QmlPresenter &presenter() const { return m_application->presenter(); }
    TabBarController *tabs() const { return app().tabBarController(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    OrderViewController *orders() const
    {
        TabItem *tab = tabs() ? tabs()->itemWithTag(2) : nullptr;
        return tab ? qobject_cast<OrderViewController *>(tab->controller()) : nullptr;
    }

    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            collect(child, name, found);
    }
    // The visible items of that name, in the window's visual tree.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(m_window ? m_window->contentItem() : nullptr, name, found);
        return found;
    }
    QQuickItem *item(const QString &name) const
    {
        const QList<QQuickItem *> found = items(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    static bool showsText(QQuickItem *from, const QString &text)
    {
        if (!from || !from->isVisible())
            return false;
        if (from->property("text").toString().contains(text, Qt::CaseInsensitive))
            return true;
        for (QQuickItem *child : from->childItems())
            if (showsText(child, text))
                return true;
        return false;
    }
    bool drawn(const QString &text) const { return m_window && showsText(m_window->contentItem(), text); }
    void tap(QQuickItem *target, QPointF at = QPointF(-1, -1))
    {
        QVERIFY(target);
        if (at.x() < 0)
            at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    void shoot(const QString &name)
    {
        QTest::qWait(200);
        const QString file = QStringLiteral("%1-%2.png").arg(name, QLatin1String(kLanguage));
        QVERIFY(m_window->grabWindow().save(QDir(m_shots).filePath(file)));
    }
    // Closes every alert by its first button, as a rep reading them would.
    void closeAlerts()
    {
        AlertStack *alerts = presenter().alerts();
        while (alerts->rowCount() > 0) {
            const QModelIndex top = alerts->index(alerts->rowCount() - 1);
            QVERIFY(presenter().trigger(alerts->data(top, AlertStack::AlertIdRole).toInt(), 0));
        }
    }
    bool pressSheetButton(const QString &title)
    {
        AlertStack *alerts = presenter().alerts();
        for (int row = alerts->rowCount() - 1; row >= 0; --row) {
            const QModelIndex index = alerts->index(row);
            const QVariantList actions = alerts->data(index, AlertStack::ActionsRole).toList();
            for (int i = 0; i < actions.size(); ++i)
                if (actions.at(i).toMap().value(QStringLiteral("title")).toString() == title)
                    return presenter().trigger(alerts->data(index, AlertStack::AlertIdRole).toInt(), i);
        }
        return false;
    }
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
        QDir().mkpath(m_shots);
#ifdef PILLBAY_FRENCH_QM
        QVERIFY2(m_translator.load(QStringLiteral(PILLBAY_FRENCH_QM)), PILLBAY_FRENCH_QM);
        QCoreApplication::installTranslator(&m_translator);
#endif
        refservice::Server::Options options;
        options.certFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.crt");
        options.keyFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.key");
        m_service = std::make_unique<refservice::ServerThread>(options);
        QVERIFY(m_service->start());
        // The sign-in answers after the network overlay's 0.4 s dismissal: an answer sooner removes
        // the sign-in screen, and its pending dismissal with it, while that overlay is still up.
        m_service->server()->setFault(QStringLiteral("/Account/SignIn"), refservice::Fault::delayed(800));

        BuildSettings settings = BuildSettings::instance();
        settings.productionHost = settings.testHost = m_service->server()->host();
        settings.productionWebHost = m_service->server()->baseUrl();
        settings.extraCaCertificates = {QStringLiteral(PILLBAY_DEV_CERT_DIR "/ca.crt")};
        BuildSettings::setInstance(settings);

        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        Application::Options composition;
        composition.defaults = m_defaults.get();
        composition.documentsDirectory = m_dir.filePath(QStringLiteral("Documents"));
        composition.endingDurationMs = 50;
        m_application = std::make_unique<Application>(composition);
        QVERIFY(m_application->launch());
        m_window = m_application->window();
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        m_application.reset();
        m_service.reset();
    }

    void signInAndSyncTheDemoData()
    {
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("txtUserName")), 10000);
        // The reachability monitor's first status and the client configuration come and go.
        QTRY_VERIFY_WITH_TIMEOUT(app().globalClientOptionCanDisburseOn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        closeAlerts();
        tap(item(QStringLiteral("txtUserName")));
        type(QStringLiteral("jsmith"));
        tap(item(QStringLiteral("txtPassword")));
        type(QStringLiteral("Sample1!"));
        tap(item(QStringLiteral("UserLoginBtn")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->rowCount(), 6, 20000);
        QTRY_VERIFY(!tabs()->tabBarHidden());
        QTRY_VERIFY(item(QStringLiteral("tab4")));
        QTest::qWait(500);
        closeAlerts();

        // The network check after sign-in has its overlay over everything while it runs.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        tap(item(QStringLiteral("tab4")));
        // The Sync screen says no data is loaded yet.
        QTRY_VERIFY_WITH_TIMEOUT(presenter().alerts()->rowCount() > 0, 5000);
        closeAlerts();
        QTRY_VERIFY(item(QStringLiteral("syncItemArea")));
        tap(item(QStringLiteral("syncItemArea")));
        QTRY_COMPARE_WITH_TIMEOUT(app().isInSyncingProcess(), QStringLiteral("YES"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        QTRY_VERIFY_WITH_TIMEOUT(countOrders(Predicate()) > 0, 10000);
        QTest::qWait(300);
        closeAlerts();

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
        tap(item(QStringLiteral("tab2")));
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
        const QString firstHeader = orders()->table()->row(0, 0).values.value(600).toString();
        QTRY_VERIFY(drawn(firstHeader));
        QVERIFY(drawn(
            orders()->table()->row(0, orders()->table()->rowCount(0) - 1).values.value(604).toString().trimmed()));
        QVERIFY(!items(QStringLiteral("viewDetailsButton")).isEmpty());
        shoot(QStringLiteral("01-orders"));
    }

    void searchTypedFiltersTheList()
    {
        const ManagedObjectPtr first = orders()->orderAtSection(0);
        QVERIFY(first);
        const QString word = first->value(QStringLiteral("reference")).toString();
        tap(item(QStringLiteral("searchField")));
        QTRY_VERIFY(item(QStringLiteral("scopeBar")));
        auto *control = qobject_cast<NvSegmentedControl *>(item(QStringLiteral("segmentedControl")));
        QVERIFY(control);
        QCOMPARE(control->numberOfSegments(), 6);
        // The first segment's marker over its top-right corner (set at the screen's load).
        QVERIFY(control->badgeForSegment(0));
        QCOMPARE(control->badgeForSegment(0)->position(), QPointF(control->width() / 6 - 20, -5));
        shoot(QStringLiteral("02-search-editing"));
        type(word);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(orders()->table()->sectionCount() >= 1);
        for (const ManagedObjectPtr &o : orders()->orders())
            QVERIFY2(o->value(QStringLiteral("reference")).toString().contains(word)
                         || o->value(QStringLiteral("shipping_postalcode")).toString().contains(word),
                     qPrintable(o->value(QStringLiteral("reference")).toString()));
        QTRY_VERIFY(drawn(orders()->table()->row(0, 0).values.value(600).toString()));
        shoot(QStringLiteral("03-search-typed"));

        // Two words in two fields: the number and the ship-to's last name.
        QTest::keyClick(m_window, Qt::Key_Space);
        const QString last = first->value(QStringLiteral("shipping_lastname")).toString();
        QString ascii;
        for (const QChar c : last) {
            if (c.unicode() >= 0x80 || c == QLatin1Char(' '))
                break;
            ascii += c;
        }
        QVERIFY(!ascii.isEmpty());
        type(ascii.toLower());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(orders()->orders().contains(first));
        for (const ManagedObjectPtr &o : orders()->orders())
            QVERIFY(o->value(QStringLiteral("shipping_lastname")).toString().contains(ascii, Qt::CaseInsensitive)
                    || o->value(QStringLiteral("shipping_firstname")).toString().contains(ascii, Qt::CaseInsensitive));
        shoot(QStringLiteral("04-search-two-words"));
    }

    void scopeTouchedAndCancel()
    {
        // Cancel: the whole list again.
        tap(item(QStringLiteral("searchCancelButton")));
        const int all = countOrders(Predicate::noneIn(QStringLiteral("status"), {QStringLiteral("DRAFT")}));
        QTRY_COMPARE(orders()->table()->sectionCount(), all);

        tap(item(QStringLiteral("searchField")));
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = item(QStringLiteral("scopeBar"))));
        QQuickItem *searchBar = item(QStringLiteral("searchBar"));
        QTRY_VERIFY(searchBar->height() >= bar->y() + bar->height());
        auto *control = qobject_cast<NvSegmentedControl *>(item(QStringLiteral("segmentedControl")));
        QVERIFY(control);
        // "Shipped", the fourth segment.
        tap(control, QPointF(control->width() * 3.5 / 6, control->height() / 2));
        QCOMPARE(orders()->selectedScopeButtonIndex(), 3);
        const int shipped = countOrders(Predicate::equals(QStringLiteral("status"), QStringLiteral("Shipped")));
        QVERIFY(shipped > 0);
        QCOMPARE(orders()->table()->sectionCount(), shipped);
        for (const ManagedObjectPtr &o : orders()->orders())
            QCOMPARE(o->value(QStringLiteral("status")).toString(), QStringLiteral("Shipped"));
        QTRY_VERIFY(drawn(orders()->table()->row(0, 0).values.value(600).toString()));
        shoot(QStringLiteral("05-scope-shipped"));
    }

    void viewDetailsOpensItsOwnRow()
    {
        // Back to "All", on the control.
        auto *control = qobject_cast<NvSegmentedControl *>(item(QStringLiteral("segmentedControl")));
        QVERIFY(control);
        tap(control, QPointF(control->width() / 12, control->height() / 2));
        QCOMPARE(orders()->selectedScopeButtonIndex(), 0);
        QTRY_VERIFY(items(QStringLiteral("viewDetailsButton")).size() >= 2);
        const QList<QQuickItem *> buttons = items(QStringLiteral("viewDetailsButton"));
        QVERIFY(buttons.size() >= 2);
        // The second row drawn: its own order, never the first.
        QQuickItem *second = buttons.at(1);
        QQuickItem *cell = second->parentItem();
        QVERIFY(cell);
        const int section = cell->property("section").toInt();
        QVERIFY(section >= 0);
        tap(second);
        QTRY_VERIFY(orders()->orderContext().has_value());
        QCOMPARE(orders()->orderContext()->moDATA, orders()->orderAtSection(section));
        QCOMPARE(app().globalMode(), QStringLiteral("VIEW"));
        // The order screen shows that order; its Cancel leads back to the list.
        QTRY_VERIFY(qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController()));
        auto *screen = qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController());
        QCOMPARE(screen->moDATA(), orders()->orderAtSection(section));
        QTRY_VERIFY(item(QStringLiteral("cancelButton")));
        tap(item(QStringLiteral("cancelButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }

    void newRequestAsksForTheRequestType()
    {
        // The demo client may disburse: the sheet asks first; Cancel only closes it.
        QVERIFY(app().globalClientOptionCanDisburseOn());
        tap(item(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        shoot(QStringLiteral("06-request-type"));
        QVERIFY(pressSheetButton(QCoreApplication::translate("OrderViewController", "Cancel")));
        QCOMPARE(presenter().alerts()->rowCount(), 0);
        QVERIFY(!orders()->isRequestTypeSheetShown());
    }
};

QTEST_MAIN(tst_orders_e2e)
#include "tst_orders_e2e.moc"
