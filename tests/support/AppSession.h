#pragma once

// The whole application on the reference service, as the end-to-end tests of the screens run it:
// the app's QML modules, the service on the development certificates, the app's own composition in
// a temporary profile, its real window and a driver for it, the French table for a test's French
// twin, and the steps every such test starts with (the rep signs in through the sign-in screen,
// then syncs from the Sync tab). Header only, included by a test's one source file; its users link
// the composition (PILLBAY_E2E_LIBS) and pillbay_test_support.

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/QmlPresenter.h"
#include "shell/Application.h"
#include "sync/screen/SyncScreenRules.h"
#include "tests/support/AppQmlModules.h"
#include "tests/support/DevService.h"
#include "tests/support/WindowDriver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace testsupport {

// The name of the tab bar's button for the tab with this tag (TabBarItems.qml: "tab" + the tag).
inline QString tabButton(int tag)
{
    return QStringLiteral("tab%1").arg(tag);
}

// The French table of a test's French twin (built with PILLBAY_FRENCH_QM), or none.
#ifdef PILLBAY_FRENCH_QM
static constexpr const char *kFrenchTable = PILLBAY_FRENCH_QM;
#else
static constexpr const char *kFrenchTable = nullptr;
#endif

class AppSession
{
public:
    // The service with these options; the build settings point at it. Faults and rules can be set
    // on server() before launch().
    bool startService(const refservice::Server::Options &options = devServerOptions())
    {
        QStandardPaths::setTestModeEnabled(true);
        m_service = startDevService(options);
        if (!m_service)
            return false;
        pointBuildSettingsAt(*m_service->server());
        return true;
    }

    // The language the test shows the app in: French in a French twin, else English. Its
    // pictures carry it.
    static QString language() { return kFrenchTable ? QStringLiteral("fr") : QStringLiteral("en"); }
    // Installs a French twin's table; false when it cannot be loaded.
    bool installTranslation()
    {
        if (!kFrenchTable)
            return true;
        if (!m_translator.load(QString::fromUtf8(kFrenchTable))) {
            qWarning("could not load %s", kFrenchTable);
            return false;
        }
        QCoreApplication::installTranslator(&m_translator);
        return true;
    }

    // The application's composition in a fresh profile, not launched: a test may add screens to
    // its storyboard before launching it. The launch makes it when the test has not.
    Application &compose()
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        Application::Options composition;
        composition.defaults = m_defaults.get();
        composition.documentsDirectory = documentsDirectory();
        composition.endingDurationMs = 50;
        m_application = std::make_unique<Application>(composition);
        return *m_application;
    }
    // The application launched and a driver for its window, whose first frame is still to come;
    // pictures go to `shots`.
    bool launchWindow(const QString &shots, const QString &suffix = QString())
    {
        if (!m_application)
            compose();
        if (!m_application->launch() || !m_application->window())
            return false;
        m_ui = WindowDriver(m_application->window(), &m_application->presenter(), shots, suffix);
        return true;
    }
    // The same, and its window shown.
    bool launch(const QString &shots, const QString &suffix = QString())
    {
        return launchWindow(shots, suffix) && QTest::qWaitForWindowExposed(m_application->window());
    }

    // The window first, then the service it talks to.
    void stop()
    {
        m_application.reset();
        m_service.reset();
    }

    QString documentsDirectory() const { return m_dir.filePath(QStringLiteral("Documents")); }
    // A path in the session's temporary folder, for a test's own files.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    UserDefaults &defaults() const { return *m_defaults; }
    refservice::Server *server() const { return m_service ? m_service->server() : nullptr; }
    Application &application() const { return *m_application; }
    AppDelegate &app() const { return m_application->app(); }
    QmlPresenter &presenter() const { return m_application->presenter(); }
    TabBarController *tabs() const { return m_application ? app().tabBarController() : nullptr; }
    // The root screen of the tab with this tag, and the screen showing now, when they are a Screen.
    template<typename Screen> Screen *tabScreen(int tag) const
    {
        TabItem *tab = tabs() ? tabs()->itemWithTag(tag) : nullptr;
        return tab ? qobject_cast<Screen *>(tab->controller()) : nullptr;
    }
    template<typename Screen> Screen *visible() const
    {
        return tabs() ? qobject_cast<Screen *>(tabs()->visibleViewController()) : nullptr;
    }
    const WindowDriver &ui() const { return m_ui; }

    // The rep signs in through the sign-in screen once the client's configuration is in, and closes
    // whatever the sign-in says. Ends on the working tabs with no overlay up.
    void signIn(const QString &user = QStringLiteral("jsmith"), const QString &password = QStringLiteral("Sample1!"))
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("txtUserName")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().globalClientOptionCanDisburseOn(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.closeAlerts();
        m_ui.tap(m_ui.topItem(QStringLiteral("txtUserName")));
        m_ui.type(user);
        m_ui.tap(m_ui.topItem(QStringLiteral("txtPassword")));
        m_ui.type(password);
        m_ui.tap(m_ui.topItem(QStringLiteral("UserLoginBtn")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->rowCount(), 6, 20000);
        QTRY_VERIFY(m_ui.topItem(tabButton(TabTag::Sync)));
        // The dashboard fills its product table behind the overlay, which takes every touch.
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 20000);
        m_ui.closeAlerts();
    }

    // A sync as the rep starts it on the Sync tab: by the prompt that held orders bring when
    // `prompted`, else by the sync row. Waits for its end, closes its messages and goes to the tab
    // `backTo` (the Orders tab by default).
    void syncFromTheSyncTab(bool prompted = false, int backTo = TabTag::Orders)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.topItem(tabButton(TabTag::Sync)));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("syncItemArea")));
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        // The screen's first visit says that no data is loaded yet, or asks for the sync that held
        // orders need.
        if (prompted
            && QTest::qWaitFor([this] { return m_ui.drawn(SyncScreenRules::text("Synchronization required")); },
                               2000)) {
            QVERIFY(m_ui.pressSheetButton(SyncScreenRules::text("OK")));
        } else {
            // (A later visit says nothing: the wait then just ends.)
            [[maybe_unused]] const bool told =
                QTest::qWaitFor([this] { return presenter().alerts()->rowCount() > 0; }, 2000);
            m_ui.closeAlerts();
            m_ui.tap(m_ui.topItem(QStringLiteral("syncItemArea")));
        }
        const bool started =
            QTest::qWaitFor([this] { return app().isInSyncingProcess() == QLatin1String("YES"); }, 10000);
        QVERIFY2(started, qPrintable(openAlertTitles().join(QLatin1String(" / "))));
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        QTest::qWait(300);
        m_ui.closeAlerts();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.topItem(tabButton(backTo)));
        QTRY_VERIFY(tabs()->itemAt(tabs()->selectedIndex()) == tabs()->itemWithTag(backTo));
    }

    QStringList openAlertTitles() const
    {
        QStringList titles;
        AlertStack *alerts = presenter().alerts();
        for (int row = 0; row < alerts->rowCount(); ++row)
            titles << alerts->data(alerts->index(row), AlertStack::TitleRole).toString();
        return titles;
    }

private:
    QTranslator m_translator;
    QTemporaryDir m_dir;
    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Application> m_application;
    WindowDriver m_ui;
};

} // namespace testsupport
