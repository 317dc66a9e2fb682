/*
 * Drives the whole application against a reference service running in its own thread.
 * initTestCase() starts the service, points the build settings at it, launches the app delegate
 * and loads the main window with the app, presenter and storyboard as properties. The tests then
 * act through mouse and key events on items found by object name, and check the result in the tab
 * controller, the alerts and the store. They share one app and run in the order they are declared:
 * the sync needs the session that the sign-in opened.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildSettings.h"
#include "app/shell/ScreenRegistry.h"
#include "app/shell/Storyboard.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "refservice/Server.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_AppPlugin)

// The real window on the reference service: a rep signs in through the sign-in screen's fields and
// button, the working tabs open, and every tab is pictured under <build>/screenshots/window/.
class tst_window_e2e : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed from the last to the first, so their order matters. The engine and its
    // QML go before the storyboard, app and presenter they were given as plain pointers, the app
    // goes before the presenter and defaults it was given, and the folder is removed last, after
    // its users are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<QmlPresenter> m_presenter;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Storyboard> m_storyboard;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Belongs to the engine, which deletes it with its other root objects.
    QQuickWindow *m_window = nullptr;
    const QString m_shots = QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/window");

    // By object name among the visual items (pushed pages have no QObject parent chain).
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (!from)
            return nullptr;
        // isVisible() is false for an item with a hidden ancestor too, so a namesake on a page
        // that is not showing is passed over. The walk goes depth first and the first match wins.
        if (from->objectName() == name && from->isVisible())
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    // Gives null until the item is there and visible, so it can be polled by the QTRY macros.
    QQuickItem *item(const QString &name) const { return m_window ? find(m_window->contentItem(), name) : nullptr; }
    void tap(QQuickItem *target)
    {
        QVERIFY(target);
        // The click needs window coordinates: an unscaled item of 100 by 40 at (20, 300) is
        // clicked at (70, 320).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const QString &text)
    {
        // Keys go to the window and from there to the item with focus, so the field must be tapped
        // first. toLatin1() limits the text to Latin-1 characters.
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    void shoot(const QString &name)
    {
        QTest::qWait(200);
        // The name comes without its ending. Saving fails if the folder is missing, which is why
        // initTestCase() makes it first.
        QVERIFY(m_window->grabWindow().save(QDir(m_shots).filePath(name + QStringLiteral(".png"))));
    }
    // Closes the topmost alert by its button, as a rep would.
    bool pressAlertButton(const QString &title)
    {
        AlertStack *alerts = m_presenter->alerts();
        // The last row is the topmost alert. If it has no button with this title, the search goes
        // on to the alert below; false means that no open alert has one, which ends the closing
        // loops in the tests with a failure instead of letting them spin.
        for (int row = alerts->rowCount() - 1; row >= 0; --row) {
            const QModelIndex index = alerts->index(row);
            const QVariantList actions = alerts->data(index, AlertStack::ActionsRole).toList();
            for (int i = 0; i < actions.size(); ++i) {
                if (actions.at(i).toMap().value(QStringLiteral("title")).toString() == title)
                    return m_presenter->trigger(alerts->data(index, AlertStack::AlertIdRole).toInt(), i);
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir().mkpath(m_shots);
        refservice::Server::Options options;
        options.certFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.crt");
        options.keyFile = QStringLiteral(PILLBAY_DEV_CERT_DIR "/server.key");
        m_service = std::make_unique<refservice::ServerThread>(options);
        // The host and base address are read below only once the service has started.
        QVERIFY(m_service->start());

        // A copy is changed and then set as the instance, before the app delegate is made, so that
        // the app starts with the service's addresses.
        BuildSettings settings = BuildSettings::instance();
        settings.productionHost = settings.testHost = m_service->server()->host();
        settings.productionWebHost = m_service->server()->baseUrl();
        settings.extraCaCertificates = {QStringLiteral(PILLBAY_DEV_CERT_DIR "/ca.crt")};
        BuildSettings::setInstance(settings);

        m_presenter = std::make_unique<QmlPresenter>();
        m_presenter->setEndingDuration(50);
        // Defaults and documents both live in the temporary folder, so a run starts with no
        // session or store left by an earlier one.
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        AppDelegate::Services services;
        services.presenter = m_presenter.get();
        services.defaults = m_defaults.get();
        services.documentsDirectory = m_dir.filePath(QStringLiteral("Documents"));
        m_app = std::make_unique<AppDelegate>(services);
        QVERIFY(m_app->application_didFinishLaunchingWithOptions());
        m_storyboard = std::make_unique<Storyboard>(m_app.get());
        registerScreens(*m_storyboard);

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        // Initial properties take effect only for a load() that comes after them.
        m_engine->setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(m_app.get())},
                                        {QStringLiteral("presenter"), QVariant::fromValue(m_presenter.get())},
                                        {QStringLiteral("storyboard"), QVariant::fromValue(m_storyboard.get())}});
        m_engine->load(QUrl(QStringLiteral("qrc:/Pillbay/App/Main.qml")));
        // load() returns nothing; a QML error shows as an empty list of roots.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        // Clicks and pictures need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void signInThroughTheScreen()
    {
        TabBarController *tabs = m_app->tabBarController();
        QVERIFY(tabs);
        // Six working tabs and the sign-in tab, which leaves after a successful sign-in.
        QCOMPARE(tabs->rowCount(), 7);
        QVERIFY(tabs->tabBarHidden());
        // The client configuration loads first; the sign-in button waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("txtUserName")), 10000);
        shoot(QStringLiteral("01-sign-in"));

        tap(item(QStringLiteral("txtUserName")));
        type(QStringLiteral("jsmith"));
        tap(item(QStringLiteral("txtPassword")));
        type(QStringLiteral("Sample1!"));
        tap(item(QStringLiteral("UserLoginBtn")));

        // Signed in: the sign-in tab is gone and the six working tabs are enabled.
        QTRY_COMPARE_WITH_TIMEOUT(tabs->rowCount(), 6, 20000);
        for (TabItem *tab : tabs->viewControllers())
            QVERIFY2(tab->enabled(), qPrintable(tab->title()));
        QCOMPARE(tabs->itemAt(0)->title(), QStringLiteral("Home"));
        QVERIFY(!tabs->tabBarHidden());
        shoot(QStringLiteral("02-signed-in"));
        // Whatever the sign-in said (a welcome, a login message) is closed as a rep would.
        while (m_presenter->alerts()->rowCount() > 0)
            QVERIFY(pressAlertButton(QStringLiteral("OK")));
    }

    void syncFromTheSyncTab()
    {
        TabBarController *tabs = m_app->tabBarController();
        // Looked up by tag because positions shift when the sign-in tab goes; the index is then
        // taken from the current list.
        TabItem *sync = tabs->itemWithTag(4);
        QVERIFY(sync);
        tabs->setSelectedIndex(int(tabs->viewControllers().indexOf(sync)));
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("syncItemArea")), 5000);
        shoot(QStringLiteral("04-sync-before"));
        tap(item(QStringLiteral("syncItemArea")));
        // The run starts, shows its overlay and ends; the reference data is then in the store.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->isInSyncingProcess(), QStringLiteral("YES"), 10000);
        shoot(QStringLiteral("05-sync-running"));
        // Null means that no run is going on, which also holds before the tap has taken effect.
        // Without the wait for "YES" above, this one could pass before the run had begun.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->isInSyncingProcess().isNull(), 60000);
        ManagedObjectContext *context = m_app->managedObjectContext();
        // Only the first count is polled; the other two are expected to be there by then.
        QTRY_VERIFY_WITH_TIMEOUT(context->count(FetchRequest(QStringLiteral("HealthCareProfessional"))) > 0, 10000);
        QVERIFY(context->count(FetchRequest(QStringLiteral("Product"))) > 0);
        QVERIFY(context->count(FetchRequest(QStringLiteral("Order"))) > 0);
        QTest::qWait(500);
        shoot(QStringLiteral("06-sync-done"));
        while (m_presenter->alerts()->rowCount() > 0)
            QVERIFY(pressAlertButton(QStringLiteral("OK")));
    }

    void everyTabShows()
    {
        TabBarController *tabs = m_app->tabBarController();
        for (int i = 0; i < tabs->rowCount(); ++i) {
            tabs->setSelectedIndex(i);
            // Tag and title both go into the file name: tag 4 with the title "Sync" would give
            // 03-tab-4-Sync.png. Apart from saving the picture, nothing about the tab is checked.
            shoot(QStringLiteral("03-tab-%1-%2").arg(tabs->itemAt(i)->tag()).arg(tabs->itemAt(i)->title()));
        }
    }
};

QTEST_MAIN(tst_window_e2e)
#include "tst_window_e2e.moc"
