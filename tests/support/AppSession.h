#pragma once

// The whole application on the reference service, as the end-to-end tests of the screens run it:
// the service on the development certificates, the app's own composition in a temporary profile,
// its real window and a driver for it, and the steps every such test starts with (the rep signs
// in through the sign-in screen, then syncs from the Sync tab). Header only; its users link the
// composition (PILLBAY_E2E_LIBS) and pillbay_test_support.

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/QmlPresenter.h"
#include "shell/Application.h"
#include "sync/screen/SyncScreenRules.h"
#include "tests/support/DevService.h"
#include "tests/support/WindowDriver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace testsupport {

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

    // The application in a fresh profile, its window shown; pictures go to `shots`.
    bool launch(const QString &shots, const QString &suffix = QString())
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        Application::Options composition;
        composition.defaults = m_defaults.get();
        composition.documentsDirectory = documentsDirectory();
        composition.endingDurationMs = 50;
        m_application = std::make_unique<Application>(composition);
        if (!m_application->launch() || !m_application->window())
            return false;
        m_ui = WindowDriver(m_application->window(), &m_application->presenter(), shots, suffix);
        return QTest::qWaitForWindowExposed(m_application->window());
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
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("tab4")));
        // The dashboard fills its product table behind the overlay, which takes every touch.
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 20000);
        m_ui.closeAlerts();
    }

    // A sync as the rep starts it on the Sync tab: by the prompt that held orders bring when
    // `prompted`, else by the sync row. Waits for its end, closes its messages and goes to the tab
    // `backTo` (the Orders tab by default).
    void syncFromTheSyncTab(bool prompted = false, int backTo = 2)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.topItem(QStringLiteral("tab4")));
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
        m_ui.tap(m_ui.topItem(QStringLiteral("tab%1").arg(backTo)));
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
    QTemporaryDir m_dir;
    std::unique_ptr<refservice::ServerThread> m_service;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Application> m_application;
    WindowDriver m_ui;
};

} // namespace testsupport
