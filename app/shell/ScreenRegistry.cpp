#include "app/shell/ScreenRegistry.h"

#include "app/KBKeyboardHandler.h"
#include "app/shell/Storyboard.h"
#include "app/session/HelpViewController.h"
#include "app/session/LoginViewController.h"
#include "app/session/RecoveryViewController.h"
#include "sync/screen/SyncViewController_iPad.h"

namespace {
template<typename Controller>
Storyboard::ScreenFactory screen(const char *view)
{
    const QUrl url(QString::fromLatin1(view));
    return [url](AppDelegate *app, QObject *parent) {
        return Storyboard::Screen{new Controller(app, parent), url};
    };
}
} // namespace

void registerScreens(Storyboard &storyboard)
{
    const QUrl loginView(QStringLiteral("qrc:/Pillbay/Session/LoginView.qml"));
    storyboard.registerTab(0, [loginView](AppDelegate *app, QObject *parent) {
        auto *login = new LoginViewController(app, parent);
        // Each sign-in screen takes the application's one keyboard handler as its delegate.
        KBKeyboardHandler::setCurrent(new KBKeyboardHandler(login, login));
        return Storyboard::Screen{login, loginView};
    });
    storyboard.registerTab(4, screen<SyncViewController_iPad>("qrc:/Pillbay/Sync/SyncView.qml"));
    storyboard.registerTab(6, screen<HelpViewController>("qrc:/Pillbay/Session/HelpView.qml"));
    storyboard.registerSegue(LoginViewController::kRecoverySegue,
                             screen<RecoveryViewController>("qrc:/Pillbay/Session/RecoveryView.qml"));
}
