// The HCPs tab in the real window, made by the application's own composition, on the reference
// service: a rep signs in and syncs the demo data, then the tab lists the HCPs one section per
// letter, a search typed with the keyboard narrows it, a touched HCP opens its detail screen whose
// order history loads from the service, the additional details open and go back, and a request
// started from the HCP opens the order screen. Pictures go to <build>/screenshots/hcps/.
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildSettings.h"
#include "app/shell/Application.h"
#include "app/store/HealthCareProfessional.h"
#include "browse/HcpAdditionalDetails.h"
#include "browse/HcpDetailController.h"
#include "browse/HcpListViewController.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"
#include "tests/support/WindowDriver.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_AppPlugin)

class tst_hcps_e2e : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Application> m_application;
    QQuickWindow *m_window = nullptr;
    testsupport::WindowDriver m_ui;
    ManagedObjectPtr m_target; // an HCP the rep has shipped an order to

    AppDelegate &app() const { return m_application->app(); }
    QmlPresenter &presenter() const { return m_application->presenter(); }
    TabBarController *tabs() const { return app().tabBarController(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    HcpListViewController *hcps() const
    {
        TabItem *tab = tabs() ? tabs()->itemWithTag(3) : nullptr;
        return tab ? qobject_cast<HcpListViewController *>(tab->controller()) : nullptr;
    }
    template<typename T> T *visible() const { return qobject_cast<T *>(tabs()->visibleViewController()); }

    QList<ManagedObjectPtr> listed() const
    {
        QList<ManagedObjectPtr> shown;
        TableModel *table = hcps()->table();
        for (int s = 0; s < table->sectionCount(); ++s)
            for (int r = 0; r < table->rowCount(s); ++r)
                shown << hcps()->hcpAt(s, r);
        return shown;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        refservice::Server::Options options;
        options.certFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.crt");
        options.keyFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.key");
        m_service = std::make_unique<refservice::ServerThread>(options);
        QVERIFY(m_service->start());
        // The sign-in answers after the network overlay's 0.4 s dismissal.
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
                                         QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/hcps"));
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        m_target.reset();
        m_application.reset();
        m_service.reset();
    }

    void signInAndSyncTheDemoData()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.item(QStringLiteral("txtUserName")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().globalClientOptionCanDisburseOn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.closeAlerts();
        m_ui.tap(m_ui.item(QStringLiteral("txtUserName")));
        m_ui.type(QStringLiteral("jsmith"));
        m_ui.tap(m_ui.item(QStringLiteral("txtPassword")));
        m_ui.type(QStringLiteral("Sample1!"));
        m_ui.tap(m_ui.item(QStringLiteral("UserLoginBtn")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->rowCount(), 6, 20000);
        QTRY_VERIFY(m_ui.item(QStringLiteral("tab4")));
        QTest::qWait(500);
        m_ui.closeAlerts();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.item(QStringLiteral("tab4")));
        QTRY_VERIFY_WITH_TIMEOUT(presenter().alerts()->rowCount() > 0, 5000);
        m_ui.closeAlerts();
        QTRY_VERIFY(m_ui.item(QStringLiteral("syncItemArea")));
        m_ui.tap(m_ui.item(QStringLiteral("syncItemArea")));
        QTRY_COMPARE_WITH_TIMEOUT(app().isInSyncingProcess(), QStringLiteral("YES"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        QTRY_VERIFY_WITH_TIMEOUT(context().count(FetchRequest(QStringLiteral("HealthCareProfessional"))) > 5, 10000);
        QTest::qWait(300);
        m_ui.closeAlerts();

        // An HCP that a downloaded order of the rep ships to: its history has that order.
        FetchRequest shipped(QStringLiteral("Order"));
        shipped.setPredicate(
            Predicate::noneIn(QStringLiteral("status"), {QStringLiteral("DRAFT"), QStringLiteral("Disbursement")}));
        for (const ManagedObjectPtr &order : context().fetch(shipped)) {
            // Orders name their ship-to by name and postal code.
            FetchRequest hcp(QStringLiteral("HealthCareProfessional"));
            hcp.setPredicate(
                Predicate::equals(QStringLiteral("lastname"), order->value(QStringLiteral("shipping_lastname")))
                && Predicate::equals(QStringLiteral("firstname"), order->value(QStringLiteral("shipping_firstname")))
                && Predicate::equals(QStringLiteral("postal"), order->value(QStringLiteral("shipping_postalcode"))));
            const QList<ManagedObjectPtr> found = context().fetch(hcp);
            if (!found.isEmpty() && !found.first()->value(QStringLiteral("lastname")).toString().isEmpty()) {
                m_target = found.first();
                break;
            }
        }
        QVERIFY(m_target);
    }

    void hcpsTabShowsTheLetters()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.item(QStringLiteral("tab3")));
        QTRY_COMPARE(tabs()->visibleViewController(), hcps());
        QVERIFY(hcps()->isViewLoaded());
        QSet<QString> letters;
        const QList<ManagedObjectPtr> all = context().fetch(FetchRequest(QStringLiteral("HealthCareProfessional")));
        for (const ManagedObjectPtr &hcp : all)
            letters.insert(HealthCareProfessional::sectionTitle(*hcp));
        QCOMPARE(hcps()->table()->sectionCount(), letters.size());
        QCOMPARE(listed().size(), all.size());
        QVERIFY(letters.size() > 1);
        QTRY_VERIFY(m_ui.drawn(hcps()->table()->row(0, 0).values.value(601).toString()));
        QVERIFY(m_ui.drawn(hcps()->table()->sectionTitle(0)));
        QVERIFY(m_ui.drawn(QCoreApplication::translate("HcpListViewController", "Healthcare Professionals")));
        m_ui.shoot(QStringLiteral("01-hcp-list"));
    }

    void searchNarrowsTheList()
    {
        const int all = listed().size();
        const QString last = m_target->value(QStringLiteral("lastname")).toString();
        QString word;
        for (const QChar c : last) {
            if (c.unicode() >= 0x80 || c == QLatin1Char(' '))
                break;
            word += c;
        }
        QVERIFY(word.size() >= 2);
        m_ui.tap(m_ui.item(QStringLiteral("hcpSearchField")));
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = m_ui.item(QStringLiteral("hcpScopeBar"))));
        QQuickItem *searchBar = m_ui.item(QStringLiteral("hcpSearchBar"));
        QTRY_VERIFY(searchBar->height() >= bar->y() + bar->height());
        QTRY_VERIFY(m_ui.item(QStringLiteral("hcpScope1")) && m_ui.item(QStringLiteral("hcpScope1"))->width() > 0);
        m_ui.shoot(QStringLiteral("02-hcp-search-scopes"));
        // The Name scope, touched on the scope bar.
        m_ui.tap(m_ui.item(QStringLiteral("hcpScope1")));
        QTRY_COMPARE(hcps()->selectedScopeButtonIndex(), 1);
        m_ui.type(word.toLower());
        // Typing alone does not filter.
        QCOMPARE(listed().size(), all);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(listed().size() < all);
        QVERIFY(listed().contains(m_target));
        for (const ManagedObjectPtr &hcp : listed())
            QVERIFY(hcp->value(QStringLiteral("lastname")).toString().contains(word, Qt::CaseInsensitive)
                    || hcp->value(QStringLiteral("firstname")).toString().contains(word, Qt::CaseInsensitive));
        QTRY_VERIFY(m_ui.drawn(HealthCareProfessional::rowTitle(*m_target)));
        m_ui.shoot(QStringLiteral("03-hcp-search"));
    }

    void touchOpensTheDetailWithItsHistory()
    {
        // The cell of the target HCP.
        QQuickItem *cell = nullptr;
        for (QQuickItem *candidate : m_ui.items(QStringLiteral("cell__hcplist"))) {
            const int flat = candidate->property("index").toInt();
            TableModel *table = hcps()->table();
            if (hcps()->hcpAt(table->sectionOf(flat), table->rowOf(flat)) == m_target)
                cell = candidate;
        }
        QVERIFY(cell);
        m_ui.tap(cell);
        QTRY_VERIFY(visible<HcpDetailController>());
        HcpDetailController *detail = visible<HcpDetailController>();
        QCOMPARE(detail->moDATAHCP(), m_target);
        QCOMPARE(detail->currentHCPINFO().size(), 18);
        QVERIFY(tabs()->tabBarHidden());
        QTRY_VERIFY(m_ui.drawn(m_target->value(QStringLiteral("firstname")).toString()));
        m_ui.shoot(QStringLiteral("04-hcp-detail"));

        const QString show = QCoreApplication::translate("HcpDetailController", "Show Previous Orders");
        QQuickItem *placeholder = m_ui.item(QStringLiteral("cell__typeD"));
        if (!placeholder) {
            auto *list = m_ui.topItem(QStringLiteral("hcpDetailTableView"));
            QVERIFY(list);
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            QTRY_VERIFY((placeholder = m_ui.item(QStringLiteral("cell__typeD"))));
        }
        QVERIFY(m_ui.drawn(show));
        m_ui.tap(placeholder);
        QTRY_VERIFY_WITH_TIMEOUT(detail->retrievedCount(HcpHistory::Kind::Orders) > 0, 20000);
        const QList<HcpHistory::Row> rows = detail->historyRows(HcpHistory::Kind::Orders);
        QCOMPARE(rows.first().first(), HcpHistory::kOrderRow);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        auto *list = m_ui.topItem(QStringLiteral("hcpDetailTableView"));
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(m_ui.drawn(rows.first().at(1) + rows.first().at(2)));
        m_ui.shoot(QStringLiteral("05-hcp-order-history"));

        if (detail->numberOfSections() == 5) {
            QTRY_VERIFY(m_ui.item(QStringLiteral("cell__typeE")));
            m_ui.tap(m_ui.item(QStringLiteral("cell__typeE")));
            QTRY_VERIFY_WITH_TIMEOUT(
                !detail->isLoading(HcpHistory::Kind::OnlineOrders) && !presenter().progressVisible(), 20000);
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            m_ui.shoot(QStringLiteral("06-hcp-pol-history"));
        }
    }

    void additionalDetailsOpenAndReturn()
    {
        HcpDetailController *detail = visible<HcpDetailController>();
        QVERIFY(detail);
        m_ui.tap(m_ui.topItem(QStringLiteral("additionalDetailsButton")));
        QTRY_VERIFY(visible<HcpAdditionalDetails>());
        QCOMPARE(visible<HcpAdditionalDetails>()->currentHCPINFOEXT(), detail->currentHCPINFO());
        QVERIFY(tabs()->tabBarHidden());
        QTRY_VERIFY(m_ui.drawn(QCoreApplication::translate("HcpAdditionalDetails", "Address Type:")));
        QVERIFY(m_ui.drawn(QStringLiteral("Primary")));
        m_ui.shoot(QStringLiteral("07-hcp-additional-details"));
        m_ui.tap(m_ui.topItem(QStringLiteral("hcpReturnButton")));
        QTRY_COMPARE(visible<HcpDetailController>(), detail);
        QVERIFY(tabs()->tabBarHidden());
    }

    void requestFromTheHcpOpensTheOrderScreen()
    {
        HcpDetailController *detail = visible<HcpDetailController>();
        QVERIFY(detail);
        QVERIFY(app().globalClientOptionCanDisburseOn());
        m_ui.tap(m_ui.topItem(QStringLiteral("newRequestFromHcpButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        m_ui.shoot(QStringLiteral("08-hcp-request-type"));
        QVERIFY(m_ui.pressSheetButton(QCoreApplication::translate("HcpDetailController", "Delivery")));
        QTRY_VERIFY_WITH_TIMEOUT(visible<OrderDetailViewController_iPad>(), 20000);
        QCOMPARE(app().globalHcpChosen(), OrderInProgress::kFromHcp);
        QVERIFY(app().globalMode().isNull() || app().globalMode().isEmpty());
        QCOMPARE(app().globalHcpDictionary().value(QStringLiteral("shiptoaddressid")),
                 m_target->value(QStringLiteral("shiptoaddressid")));
        QTest::qWait(300);
        m_ui.closeAlerts();
        m_ui.shoot(QStringLiteral("09-order-from-hcp"));
    }
};

QTEST_MAIN(tst_hcps_e2e)
#include "tst_hcps_e2e.moc"
