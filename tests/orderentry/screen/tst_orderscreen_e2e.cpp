// The order screen in the real window, made by the application's own composition, on the
// reference service's demo data: a rep signs in and syncs, starts a delivery request from the
// Orders tab, gets the fresh order screen a picker's return leads to, types quantities into lines
// through the keyboard against their caps, signs on the pad, and opens a stored order, a
// disbursement, a reopened draft and a template. Pictures go to <build>/screenshots/orderscreen/
// (the French build of this test pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildSettings.h"
#include "app/shell/Application.h"
#include "browse/OrderViewController.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/OrderStart.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"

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

class tst_orderscreen_e2e : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QTranslator m_translator;
    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Application> m_application;
    QQuickWindow *m_window = nullptr;
    const QString m_shots = QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/orderscreen");

    AppDelegate &app() const { return m_application->app(); }
    QmlPresenter &presenter() const { return m_application->presenter(); }
    TabBarController *tabs() const { return app().tabBarController(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    OrderViewController *orders() const
    {
        TabItem *tab = tabs() ? tabs()->itemWithTag(2) : nullptr;
        return tab ? qobject_cast<OrderViewController *>(tab->controller()) : nullptr;
    }
    OrderDetailViewController_iPad *orderScreen() const
    {
        return tabs() ? qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController()) : nullptr;
    }
    static QString orderEntry(const char *text) { return QCoreApplication::translate("OrderDetail", text); }

    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            collect(child, name, found);
    }
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(m_window ? m_window->contentItem() : nullptr, name, found);
        return found;
    }
    QQuickItem *item(const QString &name) const
    {
        const QList<QQuickItem *> found = items(name);
        return found.isEmpty() ? nullptr : found.last();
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
    // The drawn cell of a row of the order screen's table.
    QQuickItem *cellAt(int section, int row) const
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        if (!screen)
            return nullptr;
        const int flat = screen->table()->flatIndex(section, row);
        for (QQuickItem *candidate : items(QStringLiteral("cell_") + screen->table()->row(section, row).cellIdentifier))
            if (candidate->property("index").toInt() == flat)
                return candidate;
        return nullptr;
    }
    QString shownQuantity(int row) const
    {
        return orderScreen()->table()->row(2, row).values.value(OrderScreenModel::kDetailLabel).toString();
    }
    qint64 storedQuantity(int row) const
    {
        const QList<ManagedObjectPtr> lines = orderScreen()->lines();
        return row < lines.size() ? lines.at(row)->value(QStringLiteral("user_input")).toLongLong() : -1;
    }
    // What a picker's Done leaves in the record before it leads to a fresh order screen: an HCP
    // from the synced data as the ship-to.
    void chooseShipToAsThePickerWould()
    {
        FetchRequest hcps(QStringLiteral("HealthCareProfessional"));
        hcps.setSortDescriptors({SortDescriptor{QStringLiteral("lastname"), true}});
        hcps.setFetchLimit(1);
        const QList<ManagedObjectPtr> found = context().fetch(hcps);
        QVERIFY(!found.isEmpty());
        app().setGlobalHcpChosen(OrderInProgress::kNew);
        app().setGlobalHcpDictionary(OrderStart::hcpDictionaryOf(found.first()));
    }
    void openFreshOrderScreen()
    {
        OrderDetailViewController_iPad *before = orderScreen();
        QVERIFY(before);
        before->performSegueWithIdentifier(OrderViewController::kNewOrderSegue);
        QTRY_VERIFY(orderScreen() && orderScreen() != before);
        QTRY_VERIFY(item(QStringLiteral("orderTable")));
    }
    void backToTheOrders()
    {
        // A warning banner over the bar goes by itself after its three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        tap(item(QStringLiteral("cancelButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }
    void startNewRequest(const QString &type)
    {
        tap(item(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QVERIFY(pressSheetButton(QCoreApplication::translate("OrderViewController", type.toUtf8().constData())));
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(item(QStringLiteral("orderTable")));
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
        QTRY_VERIFY_WITH_TIMEOUT(app().globalClientOptionCanDisburseOn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        closeAlerts();
        tap(item(QStringLiteral("txtUserName")));
        type(QStringLiteral("jsmith"));
        tap(item(QStringLiteral("txtPassword")));
        type(QStringLiteral("Sample1!"));
        tap(item(QStringLiteral("UserLoginBtn")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->rowCount(), 6, 20000);
        QTRY_VERIFY(item(QStringLiteral("tab4")));
        QTest::qWait(500);
        closeAlerts();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        tap(item(QStringLiteral("tab4")));
        QTRY_VERIFY_WITH_TIMEOUT(presenter().alerts()->rowCount() > 0, 5000);
        closeAlerts();
        QTRY_VERIFY(item(QStringLiteral("syncItemArea")));
        tap(item(QStringLiteral("syncItemArea")));
        QTRY_COMPARE_WITH_TIMEOUT(app().isInSyncingProcess(), QStringLiteral("YES"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        QTest::qWait(300);
        closeAlerts();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        tap(item(QStringLiteral("tab2")));
        QCOMPARE(tabs()->visibleViewController(), orders());
    }

    void newRequestShowsHeaderAndShipToUntilAnHcpIsChosen()
    {
        startNewRequest(QStringLiteral("Delivery"));
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen->app()->globalMode().isNull());
        QCOMPARE(screen->title(), orderEntry("Sample Request"));
        QCOMPARE(screen->table()->sectionCount(), 2);
        QTRY_VERIFY(drawn(orderEntry("Sample Request")));
        QVERIFY(drawn(orderEntry("Requested Physician")));
        shoot(QStringLiteral("01-new-request"));
    }

    void typedQuantitiesMeetTheirCaps()
    {
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen->table()->sectionCount() >= 6);
        QVERIFY(screen->lines().size() >= 2);
        const QString lastName = app().globalHcpDictionary().value(QStringLiteral("lastname")).toString();
        QTRY_VERIFY(drawn(lastName));
        shoot(QStringLiteral("02-request-with-ship-to"));

        // A line taken by a tap; the digits typed go to it.
        QQuickItem *first = cellAt(2, 0);
        QVERIFY(first);
        tap(first);
        QTRY_VERIFY(screen->keyboardShown());
        QTRY_VERIFY(item(QStringLiteral("hiddenTextField"))->hasActiveFocus());
        type(QStringLiteral("2"));
        QTRY_COMPARE(shownQuantity(0), QStringLiteral("2"));
        QCOMPARE(storedQuantity(0), 2);
        QTRY_VERIFY(showsText(cellAt(2, 0), QStringLiteral("2")));

        // Far past any cap: the cap is shown, stored, and the banner says so.
        const QuantityEntry::Line line = QuantityEntry::Line::fromActiveOrder(*screen->lines().at(0));
        type(QStringLiteral("99999"));
        const qint64 stored = storedQuantity(0);
        QVERIFY2(stored < 299999, qPrintable(shownQuantity(0)));
        QCOMPARE(shownQuantity(0), QString::number(stored));
        QVERIFY(stored <= qMax<qint64>(0, qMax(line.maxComputed, line.orderMax)));
        QTRY_VERIFY(drawn(orderEntry("Warning")));
        shoot(QStringLiteral("03-quantity-capped"));

        // The next line takes its own keys.
        tap(cellAt(2, 1));
        type(QStringLiteral("1"));
        QTRY_COMPARE(storedQuantity(1), shownQuantity(1).toLongLong());
        QCOMPARE(storedQuantity(0), stored);

        // A line swiped to the left offers "Delete"; a touch on it takes the product off the order.
        const int before = int(screen->lines().size());
        const QString secondName = screen->lines().at(1)->value(QStringLiteral("productname")).toString();
        QQuickItem *second = cellAt(2, 1);
        QVERIFY(second);
        const QPoint from = second->mapToScene(QPointF(second->width() - 60, second->height() / 2)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(m_window, from - QPoint(step * 25, 0), 10);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from - QPoint(200, 0), 10);
        QQuickItem *deleteButton = nullptr;
        QTRY_VERIFY((deleteButton = item(QStringLiteral("deleteButton"))));
        tap(deleteButton);
        QTRY_COMPARE(int(screen->lines().size()), before - 1);
        for (const ManagedObjectPtr &line : screen->lines())
            QVERIFY(line->value(QStringLiteral("productname")).toString() != secondName);
        QCOMPARE(storedQuantity(0), stored);
    }

    void signatureDrawnOnThePad()
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen);
        // The pad is the last row: the table scrolls to it, as a first touch on a pad does.
        QQuickItem *table = item(QStringLiteral("orderTable"));
        QVERIFY(table);
        QQuickItem *pad = nullptr;
        const qreal tableBottom = table->mapToScene(QPointF(0, table->height())).y();
        QTRY_VERIFY([&] {
            QMetaObject::invokeMethod(table, "positionViewAtEnd");
            pad = item(QStringLiteral("signaturePad"));
            return pad && pad->mapToScene(QPointF(0, pad->height())).y() <= tableBottom + 1;
        }());
        const QPoint start = pad->mapToScene(QPointF(40, pad->height() / 2)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_window, start + QPoint(step * 15, (step % 2) * 12));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, start + QPoint(150, 0));
        QTRY_VERIFY(screen->session()->globsigCoordinates().size() >= 3);
        QCOMPARE(screen->session()->globsigCoordinates().last(), QStringLiteral("{0, 0}"));
        shoot(QStringLiteral("04-signature"));
        backToTheOrders();
    }

    void storedOrderOpensReadOnly()
    {
        FetchRequest shipped(QStringLiteral("Order"));
        shipped.setPredicate(Predicate::equals(QStringLiteral("status"), QStringLiteral("Shipped")));
        const QList<ManagedObjectPtr> found = context().fetch(shipped);
        QVERIFY(!found.isEmpty());
        QTRY_VERIFY(!items(QStringLiteral("viewDetailsButton")).isEmpty());
        int section = -1;
        for (int s = 0; s < orders()->table()->sectionCount(); ++s)
            if (orders()->orderAtSection(s)->value(QStringLiteral("status")).toString() == QLatin1String("Shipped")) {
                section = s;
                break;
            }
        QVERIFY(section >= 0);
        const ManagedObjectPtr order = orders()->orderAtSection(section);
        orders()->goToDetails(section);
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        OrderDetailViewController_iPad *screen = orderScreen();
        QCOMPARE(screen->moDATA(), order);
        QCOMPARE(screen->title(), orderEntry("Order Details"));
        QVERIFY(!screen->saveDraftShown());
        QTRY_VERIFY(drawn(order->value(QStringLiteral("reference")).toString()));
        // No line takes the keyboard.
        tap(cellAt(2, 0));
        QVERIFY(!screen->keyboardShown());
        shoot(QStringLiteral("05-stored-order"));
        backToTheOrders();
    }

    void disbursementRequest()
    {
        startNewRequest(QStringLiteral("Disbursement"));
        QCOMPARE(app().globalMode(), OrderInProgress::kDisbursement);
        QCOMPARE(orderScreen()->title(), orderEntry("Disbursement Request"));
        QVERIFY(!orderScreen()->saveDraftShown());
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        QCOMPARE(orderScreen()->table()->sectionCount(), 6);
        shoot(QStringLiteral("06-disbursement"));
        backToTheOrders();
    }

    void reopenedDraftTakesQuantities()
    {
        // A draft as Save Draft keeps it, on a product the rep has an allocation for.
        FetchRequest allocations(QStringLiteral("Allocation"));
        allocations.setPredicate(Predicate::greaterThan(QStringLiteral("avail_allocation"), 0));
        const QList<ManagedObjectPtr> found = context().fetch(allocations);
        QVERIFY(!found.isEmpty());
        const ManagedObjectPtr allocation = found.first();
        ManagedObjectPtr draft = context().insertObject(QStringLiteral("Order"));
        draft->setValue(QStringLiteral("reference"), QStringLiteral("DRAFT-1"));
        draft->setValue(QStringLiteral("status"), QStringLiteral("DRAFT"));
        draft->setValue(QStringLiteral("projectcode"), QStringLiteral("DRAFT"));
        draft->setValue(QStringLiteral("territoryid"), allocation->value(QStringLiteral("territoryid")));
        draft->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Ann"));
        draft->setValue(QStringLiteral("shipping_lastname"), QStringLiteral("Draftee"));
        draft->setValue(QStringLiteral("shipping_city"), QStringLiteral("Ottawa"));
        draft->setValue(QStringLiteral("shipping_type"), QStringLiteral("Air"));
        draft->setValue(QStringLiteral("datecreated"), QDateTime::currentDateTime());
        draft->setValue(QStringLiteral("unique_reference"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        ManagedObjectPtr line = context().insertObject(QStringLiteral("OrderLineItem"));
        line->setValue(QStringLiteral("productid"), allocation->value(QStringLiteral("productid")));
        line->setValue(QStringLiteral("stored_product_name"), allocation->value(QStringLiteral("productname")));
        line->setValue(QStringLiteral("quantityordered"), 1);
        line->setObject(QStringLiteral("toOrderHeader"), draft);
        QVERIFY(context().save());

        // The draft scope lists it; "View Details" reopens it.
        orders()->segmentClicked(5);
        int section = -1;
        QTRY_VERIFY([&] {
            for (int s = 0; s < orders()->table()->sectionCount(); ++s)
                if (orders()->orderAtSection(s) == draft)
                    section = s;
            return section >= 0;
        }());
        orders()->goToDetails(section);
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        OrderDetailViewController_iPad *screen = orderScreen();
        QCOMPARE(app().globalMode(), OrderInProgress::kDraft);
        QCOMPARE(screen->title(),
                 QStringLiteral("%1 {%2}").arg(orderEntry("Sample Request"), orderEntry("Draft Mode")));
        QTRY_VERIFY(drawn(QStringLiteral("Draftee")));
        // The draft's carrier, its label translated.
        QCOMPARE(app().globalShipType(), QStringLiteral("air"));
        QVERIFY(screen->lines().size() >= 1);
        tap(cellAt(2, 0));
        type(QStringLiteral("3"));
        QTRY_COMPARE(storedQuantity(0), shownQuantity(0).toLongLong());
        QVERIFY(storedQuantity(0) <= 3);
        shoot(QStringLiteral("07-draft"));
        backToTheOrders();
        orders()->segmentClicked(0);
    }

    void templateFilledOrder()
    {
        // What the template picker leaves before the fresh order screen: the template's mode and name.
        startNewRequest(QStringLiteral("Delivery"));
        chooseShipToAsThePickerWould();
        app().setGlobalMode(OrderInProgress::kTemplate);
        m_defaults->setString(OrderInProgress::KTR_templatename, QStringLiteral("Clinic A"));
        openFreshOrderScreen();
        OrderDetailViewController_iPad *screen = orderScreen();
        QCOMPARE(screen->title(), QStringLiteral("%1 {Clinic A}").arg(orderEntry("Template -")));
        QCOMPARE(screen->barColour(), QStringLiteral("system-brown"));
        QVERIFY(!item(QStringLiteral("saveDraftButton"))->isEnabled());
        shoot(QStringLiteral("08-template"));
        backToTheOrders();
    }
};

QTEST_MAIN(tst_orderscreen_e2e)
#include "tst_orderscreen_e2e.moc"
