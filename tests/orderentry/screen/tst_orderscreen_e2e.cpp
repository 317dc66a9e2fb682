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
#include "tests/support/WindowDriver.h"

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
    testsupport::WindowDriver m_ui;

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
    // The screen's own texts as the installed table shows them (the English ones are its keys).
    static QString orderEntry(const char *text) { return QCoreApplication::translate("OrderDetail", text); }

    // The drawn cell of a row of the order screen's table.
    QQuickItem *cellAt(int section, int row) const
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        if (!screen)
            return nullptr;
        const int flat = screen->table()->flatIndex(section, row);
        for (QQuickItem *candidate :
             m_ui.items(QStringLiteral("cell_") + screen->table()->row(section, row).cellIdentifier))
            if (candidate->property("index").toInt() == flat)
                return candidate;
        return nullptr;
    }
    QString shownQuantity(int row) const
    {
        return orderScreen()->table()->row(2, row).values.value(OrderScreenModel::kDetailLabel).toString();
    }
    int countOrders(const QString &projectcode) const
    {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(Predicate::equals(QStringLiteral("projectcode"), projectcode));
        return context().count(request);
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
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
    }
    void backToTheOrders()
    {
        // A warning banner over the bar goes by itself after its three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        m_ui.tap(m_ui.topItem(QStringLiteral("cancelButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }
    void startNewRequest(const QString &type)
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QVERIFY(m_ui.pressSheetButton(QCoreApplication::translate("OrderViewController", type.toUtf8().constData())));
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
#ifdef PILLBAY_FRENCH_QM
        QVERIFY2(m_translator.load(QStringLiteral(PILLBAY_FRENCH_QM)), PILLBAY_FRENCH_QM);
        QCoreApplication::installTranslator(&m_translator);
#endif
        refservice::Server::Options options;
        options.certFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.crt");
        options.keyFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.key");
        // The service refuses a disbursement beyond its lot's stock and an order without a
        // signature: the app must never send such an order. (Its allocation and maximum rules read
        // the HCP's own allocation, which the app refreshes when the HCP picker hands the ship-to
        // over; this test sets the ship-to as that picker would, without its refresh.)
        options.orderRules.lotStock = true;
        options.orderRules.signature = true;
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
        m_ui = testsupport::WindowDriver(m_window, &m_application->presenter(),
                                         QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/orderscreen"),
                                         QLatin1String(kLanguage));
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        m_application.reset();
        m_service.reset();
    }

    void signInAndSyncTheDemoData()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("txtUserName")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().globalClientOptionCanDisburseOn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.closeAlerts();
        m_ui.tap(m_ui.topItem(QStringLiteral("txtUserName")));
        m_ui.type(QStringLiteral("jsmith"));
        m_ui.tap(m_ui.topItem(QStringLiteral("txtPassword")));
        m_ui.type(QStringLiteral("Sample1!"));
        m_ui.tap(m_ui.topItem(QStringLiteral("UserLoginBtn")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->rowCount(), 6, 20000);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("tab4")));
        QTest::qWait(500);
        m_ui.closeAlerts();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.topItem(QStringLiteral("tab4")));
        QTRY_VERIFY_WITH_TIMEOUT(presenter().alerts()->rowCount() > 0, 5000);
        m_ui.closeAlerts();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("syncItemArea")));
        m_ui.tap(m_ui.topItem(QStringLiteral("syncItemArea")));
        QTRY_COMPARE_WITH_TIMEOUT(app().isInSyncingProcess(), QStringLiteral("YES"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        QTest::qWait(300);
        m_ui.closeAlerts();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.topItem(QStringLiteral("tab2")));
        QCOMPARE(tabs()->visibleViewController(), orders());
    }

    void newRequestShowsHeaderAndShipToUntilAnHcpIsChosen()
    {
        startNewRequest(QStringLiteral("Delivery"));
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen->app()->globalMode().isNull());
        QCOMPARE(screen->title(), orderEntry("Sample Request"));
        QCOMPARE(screen->table()->sectionCount(), 2);
        QTRY_VERIFY(m_ui.drawn(orderEntry("Sample Request")));
        QVERIFY(m_ui.drawn(orderEntry("Requested Physician")));
        m_ui.shoot(QStringLiteral("01-new-request"));
    }

    void typedQuantitiesMeetTheirCaps()
    {
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen->table()->sectionCount() >= 6);
        QVERIFY(screen->lines().size() >= 2);
        const QString lastName = app().globalHcpDictionary().value(QStringLiteral("lastname")).toString();
        QTRY_VERIFY(m_ui.drawn(lastName));
        m_ui.shoot(QStringLiteral("02-request-with-ship-to"));

        // A line taken by a tap; the digits typed go to it.
        QQuickItem *first = cellAt(2, 0);
        QVERIFY(first);
        m_ui.tap(first);
        QTRY_VERIFY(screen->keyboardShown());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("hiddenTextField"))->hasActiveFocus());
        m_ui.type(QStringLiteral("2"));
        QTRY_COMPARE(shownQuantity(0), QStringLiteral("2"));
        QCOMPARE(storedQuantity(0), 2);
        QTRY_VERIFY(testsupport::WindowDriver::showsText(cellAt(2, 0), QStringLiteral("2")));

        // Far past any cap: the cap is shown, stored, and the banner says so.
        const QuantityEntry::Line line = QuantityEntry::Line::fromActiveOrder(*screen->lines().at(0));
        m_ui.type(QStringLiteral("99999"));
        const qint64 stored = storedQuantity(0);
        QVERIFY2(stored < 299999, qPrintable(shownQuantity(0)));
        QCOMPARE(shownQuantity(0), QString::number(stored));
        QVERIFY(stored <= qMax<qint64>(0, qMax(line.maxComputed, line.orderMax)));
        QTRY_VERIFY(m_ui.drawn(orderEntry("Warning")));
        m_ui.shoot(QStringLiteral("03-quantity-capped"));

        // The next line takes its own keys.
        m_ui.tap(cellAt(2, 1));
        m_ui.type(QStringLiteral("1"));
        QTRY_COMPARE(storedQuantity(1), shownQuantity(1).toLongLong());
        QCOMPARE(storedQuantity(0), stored);

        // A line swiped to the left offers "Delete"; a touch on it takes the product off the order.
        const int before = int(screen->lines().size());
        const QString secondName = screen->lines().at(1)->value(QStringLiteral("productname")).toString();
        QQuickItem *second = cellAt(2, 1);
        QVERIFY(second);
        const QPoint from = second->mapToScene(QPointF(second->width() - 60, second->height() / 2)).toPoint();
        QList<QPoint> swipe;
        for (int step = 0; step <= 8; ++step)
            swipe << from - QPoint(step * 25, 0);
        m_ui.drag(swipe);
        QQuickItem *deleteButton = nullptr;
        QTRY_VERIFY((deleteButton = m_ui.topItem(QStringLiteral("deleteButton"))));
        m_ui.tap(deleteButton);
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
        QQuickItem *table = m_ui.topItem(QStringLiteral("orderTable"));
        QVERIFY(table);
        QQuickItem *pad = nullptr;
        const qreal tableBottom = table->mapToScene(QPointF(0, table->height())).y();
        QTRY_VERIFY([&] {
            QMetaObject::invokeMethod(table, "positionViewAtEnd");
            pad = m_ui.topItem(QStringLiteral("signaturePad"));
            return pad && pad->mapToScene(QPointF(0, pad->height())).y() <= tableBottom + 1;
        }());
        const QPoint start = pad->mapToScene(QPointF(40, pad->height() / 2)).toPoint();
        QList<QPoint> stroke;
        for (int step = 0; step <= 10; ++step)
            stroke << start + QPoint(step * 15, (step % 2) * 12);
        m_ui.drag(stroke);
        QTRY_VERIFY(screen->session()->globsigCoordinates().size() >= 10);
        QCOMPARE(screen->session()->globsigCoordinates().last(), QStringLiteral("{0, 0}"));
        // The touch put the screen into signature entry: locked, its own title, accept and clear shown.
        QCOMPARE(screen->title(), orderEntry("Signature Entry Mode"));
        QVERIFY(screen->session()->isLocked());
        m_ui.shoot(QStringLiteral("04-signature"));

        // Accepted: the bar in its accepted colour, Done enabled; Done sends the order and goes back.
        QQuickItem *accept = nullptr;
        QTRY_VERIFY((accept = m_ui.topItem(QStringLiteral("button_553"))));
        m_ui.tap(accept);
        QTRY_COMPARE(screen->screenState().isSignatureAcepted, QStringLiteral("YES"));
        QCOMPARE(screen->barColour(), QStringLiteral("signature-accepted"));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());
        m_ui.shoot(QStringLiteral("05-signature-accepted"));
        const int before = countOrders(QStringLiteral("TEMP"));
        // (A warning banner still over the bar would take the touch.)
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        m_ui.tap(m_ui.topItem(QStringLiteral("doneButton")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->visibleViewController(), orders(), 20000);
        QTRY_COMPARE(countOrders(QStringLiteral("TEMP")), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 10000);
    }

    void storedOrderOpensReadOnly()
    {
        FetchRequest shipped(QStringLiteral("Order"));
        shipped.setPredicate(Predicate::equals(QStringLiteral("status"), QStringLiteral("Shipped")));
        const QList<ManagedObjectPtr> found = context().fetch(shipped);
        QVERIFY(!found.isEmpty());
        QTRY_VERIFY(!m_ui.items(QStringLiteral("viewDetailsButton")).isEmpty());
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
        QTRY_VERIFY(m_ui.drawn(order->value(QStringLiteral("reference")).toString()));
        // No line takes the keyboard.
        m_ui.tap(cellAt(2, 0));
        QVERIFY(!screen->keyboardShown());
        m_ui.shoot(QStringLiteral("06-stored-order"));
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
        m_ui.shoot(QStringLiteral("07-disbursement"));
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
        QTRY_VERIFY(m_ui.drawn(QStringLiteral("Draftee")));
        // The draft's carrier, its label translated.
        QCOMPARE(app().globalShipType(), QStringLiteral("air"));
        QVERIFY(screen->lines().size() >= 1);
        m_ui.tap(cellAt(2, 0));
        m_ui.type(QStringLiteral("3"));
        QTRY_COMPARE(storedQuantity(0), shownQuantity(0).toLongLong());
        QVERIFY(storedQuantity(0) <= 3);
        m_ui.shoot(QStringLiteral("08-draft"));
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
        QVERIFY(!m_ui.topItem(QStringLiteral("saveDraftButton"))->isEnabled());
        m_ui.shoot(QStringLiteral("09-template"));
        backToTheOrders();
    }

    void serviceRefusedNothing()
    {
        const auto refused = m_service->server()->refusedOrders();
        QVERIFY2(refused.isEmpty(), refused.isEmpty() ? "" : qPrintable(refused.first().reason));
    }
};

QTEST_MAIN(tst_orderscreen_e2e)
#include "tst_orderscreen_e2e.moc"
