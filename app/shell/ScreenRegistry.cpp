/*
 * Tells the storyboard how to build its screens: a tab tag or a segue is paired with a factory
 * that creates the controller and names its QML view. No screen is built here; that happens when
 * the storyboard runs a factory. Tags 1, 3 and 5 get no factory, so the storyboard puts a
 * placeholder there.
 */
#include "app/shell/ScreenRegistry.h"

#include "app/AppDelegate.h"
#include "app/KBKeyboardHandler.h"
#include "app/session/HelpViewController.h"
#include "app/session/LoginViewController.h"
#include "app/session/RecoveryViewController.h"
#include "app/shell/Storyboard.h"
#include "browse/OrderViewController.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "sync/screen/SyncViewController_iPad.h"

namespace {
// The URL is captured by value, so the factory does not need the view pointer after this call.
template<typename Controller> Storyboard::ScreenFactory screen(const char *view)
{
    const QUrl url(QString::fromLatin1(view));
    return [url](AppDelegate *app) { return Storyboard::Screen{new Controller(app), url}; };
}
} // namespace

void registerScreens(Storyboard &storyboard)
{
    const QUrl loginView(QStringLiteral("qrc:/Pillbay/Session/LoginView.qml"));
    // Tab 0 has its own factory because screen() only builds a controller, and this one must also
    // install a keyboard handler.
    storyboard.registerTab(0, [loginView](AppDelegate *app) {
        auto *login = new LoginViewController(app);
        // Each sign-in screen takes the application's one keyboard handler as its delegate.
        app->setKeyboardHandler(new KBKeyboardHandler(login, login));
        return Storyboard::Screen{login, loginView};
    });
    storyboard.registerTab(2, screen<OrderViewController>("qrc:/Pillbay/Browse/OrderView.qml"));
    storyboard.registerTab(4, screen<SyncViewController_iPad>("qrc:/Pillbay/Sync/SyncView.qml"));
    storyboard.registerTab(6, screen<HelpViewController>("qrc:/Pillbay/Session/HelpView.qml"));
    storyboard.registerSegue(LoginViewController::kRecoverySegue, Storyboard::Kind::Modal,
                             screen<RecoveryViewController>("qrc:/Pillbay/Session/RecoveryView.qml"));

    // Every order screen shares one session: the edit lock, the signature being entered and the
    // signature pad's points outlive the instance that set them.
    auto *orderSession = new OrderScreenSession(&storyboard);
    const QUrl orderView(QStringLiteral("qrc:/Pillbay/OrderEntry/OrderDetailView.qml"));
    // Copies the pointer, not the session, so both order segues below and every screen they build
    // use the same object.
    const Storyboard::ScreenFactory orderScreen = [orderSession, orderView](AppDelegate *app) {
        return Storyboard::Screen{new OrderDetailViewController_iPad(app, orderSession), orderView};
    };
    storyboard.registerSegue(OrderViewController::kNewOrderSegue, Storyboard::Kind::Push, orderScreen);
    storyboard.registerSegue(OrderViewController::kViewOrderDetailsSegue, Storyboard::Kind::Push, orderScreen);
    // Registered without a factory, unlike the segues above, so it names no controller to build.
    storyboard.registerSegue(OrderDetailViewController_iPad::kUnwindToOrdersSegue, Storyboard::Kind::Unwind);
}
