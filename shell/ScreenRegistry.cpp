/*
 * Fills the storyboard's table of tabs and segues, pairing identifiers with factories that make a
 * controller and name its QML view. Apart from the session the order screens share, nothing is
 * built here: a factory runs later, when the storyboard needs its screen, and is handed only the
 * delegate. Most screens come from one template; sign-in and the order screens have factories of
 * their own because they need more than a controller and a view. Unwind segues carry no factory,
 * as they go back to a screen that already exists.
 */
#include "shell/ScreenRegistry.h"

#include "app/AppDelegate.h"
#include "app/KBKeyboardHandler.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "browse/CallReportHcpChoice.h"
#include "browse/CallReportViewController.h"
#include "browse/HcpAdditionalDetails.h"
#include "browse/HcpDetailController.h"
#include "browse/HcpListViewController.h"
#include "browse/OrderSelectViewController.h"
#include "browse/OrderViewController.h"
#include "orderentry/pickers/HcpChoice.h"
#include "orderentry/pickers/ProductChoice.h"
#include "orderentry/pickers/TemplateSelection.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "reports/HomeViewController.h"
#include "reports/NvMenuViewController.h"
#include "reports/ReportScreens.h"
#include "shell/Storyboard.h"
#include "signin/HelpViewController.h"
#include "signin/LoginViewController.h"
#include "signin/RecoveryViewController.h"
#include "sync/screen/SyncViewController_iPad.h"

#include <QtQml/qqmlextensionplugin.h>

// Every composition that shows the Home and Reports tabs has their views.
Q_IMPORT_QML_PLUGIN(Pillbay_ReportsPlugin)

namespace {
// Works for a controller that can be constructed from the delegate alone. Each call of the factory
// makes a new controller, so a screen opened twice keeps nothing from its first showing unless
// that state lives elsewhere.
template<typename Controller> Storyboard::ScreenFactory screen(const char *view)
{
    // Converted once and captured by value, so the factory does not depend on the `view` pointer
    // later.
    const QUrl url(QString::fromLatin1(view));
    return [url](AppDelegate *app) { return Storyboard::Screen{new Controller(app), url}; };
}
} // namespace

// The Application constructor calls this before launch() asks for the first "tabCon", so the
// factories are in place by the time a tab's screen is wanted.
void registerScreens(Storyboard &storyboard)
{
    const QUrl loginView(QStringLiteral("qrc:/Pillbay/SignIn/LoginView.qml"));
    // Not made by screen<>(), because this factory must also install the keyboard handler each
    // time it makes a sign-in screen.
    storyboard.registerTab(TabTag::SignIn, [loginView](AppDelegate *app) {
        auto *login = new LoginViewController(app);
        // Each sign-in screen takes the application's one keyboard handler as its delegate.
        app->setKeyboardHandler(new KBKeyboardHandler(login, login));
        return Storyboard::Screen{login, loginView};
    });
    storyboard.registerTab(TabTag::Home, screen<HomeViewController>("qrc:/Pillbay/Reports/HomeView.qml"));
    storyboard.registerTab(TabTag::Orders, screen<OrderViewController>("qrc:/Pillbay/Browse/OrderView.qml"));
    storyboard.registerTab(TabTag::Hcps, screen<HcpListViewController>("qrc:/Pillbay/Browse/HcpListView.qml"));
    storyboard.registerTab(TabTag::Sync, screen<SyncViewController_iPad>("qrc:/Pillbay/Sync/SyncView.qml"));
    storyboard.registerTab(TabTag::Reports, screen<NvMenuViewController>("qrc:/Pillbay/Reports/ReportsMenuView.qml"));
    storyboard.registerTab(TabTag::Help, screen<HelpViewController>("qrc:/Pillbay/SignIn/HelpView.qml"));
    storyboard.registerSegue(LoginViewController::kRecoverySegue, Storyboard::Kind::Modal,
                             screen<RecoveryViewController>("qrc:/Pillbay/SignIn/RecoveryView.qml"));

    // Every order screen shares one session: the edit lock, the signature being entered and the
    // signature pad's points outlive the instance that set them.
    auto *orderSession = new OrderScreenSession(&storyboard);
    const QUrl orderView(QStringLiteral("qrc:/Pillbay/OrderEntry/OrderDetailView.qml"));
    // The session is captured as a bare pointer, so it must live for as long as the storyboard can
    // call this factory.
    const Storyboard::ScreenFactory orderScreen = [orderSession, orderView](AppDelegate *app) {
        return Storyboard::Screen{new OrderDetailViewController_iPad(app, orderSession), orderView};
    };
    // New and existing orders share one factory, which is not told which of the two it serves;
    // that difference has to reach the screen by another way than this table.
    storyboard.registerSegue(OrderViewController::kNewOrderSegue, Storyboard::Kind::Push, orderScreen);
    storyboard.registerSegue(OrderViewController::kViewOrderDetailsSegue, Storyboard::Kind::Push, orderScreen);
    storyboard.registerSegue(OrderDetailViewController_iPad::kUnwindToOrdersSegue, Storyboard::Kind::Unwind);

    // The order screen's pickers open over it; a picker's Done closes it and puts a fresh order
    // screen, built from the record, in place of the one that opened it.
    storyboard.registerSegue(OrderDetailViewController_iPad::kChooseHcpSegue, Storyboard::Kind::Modal,
                             screen<HcpChoice>("qrc:/Pillbay/Pickers/PickerView.qml"));
    // The pickers share one view and differ only in the controller behind it, so a change to
    // PickerView.qml affects them all, the call report's HCP picker included.
    storyboard.registerSegue(OrderDetailViewController_iPad::kProductChoiceSegue, Storyboard::Kind::Modal,
                             screen<ProductChoice>("qrc:/Pillbay/Pickers/PickerView.qml"));
    storyboard.registerSegue(OrderDetailViewController_iPad::kTemplateSegue, Storyboard::Kind::Modal,
                             screen<TemplateSelection>("qrc:/Pillbay/Pickers/PickerView.qml"));
    storyboard.registerSegue(HcpChoice::kCancelSegue, Storyboard::Kind::Unwind);
    storyboard.registerSegue(ProductChoice::kCancelSegue, Storyboard::Kind::Unwind);
    // Clears the way before the storyboard pushes the result. With the stack at list, order A and
    // a picker open over A, the picker is dismissed, A is popped, and the returned order B is
    // pushed, leaving list, B. Going back from B then reaches the list and not the outdated A.
    const Storyboard::ScreenFactory freshOrderScreen = [orderScreen](AppDelegate *app) {
        if (TabBarController *tabs = app->tabBarController()) {
            if (ViewController *picker = tabs->presented()->topViewController())
                tabs->dismissViewController(picker);
            // Looked up only after the picker is dismissed, since until then the picker covers the
            // order screen. The cast keeps any other kind of screen from being popped.
            if (auto *opener = qobject_cast<OrderDetailViewController_iPad *>(tabs->visibleViewController()))
                tabs->popViewController(opener);
        }
        // The replacement gets the same session as the screen it replaces, so the edit lock and a
        // signature being entered carry over.
        return orderScreen(app);
    };
    // Push and not Unwind, because Done ends on a newly made screen, whereas Cancel returns to the
    // one that is already there.
    for (const QString &done : {HcpChoice::kDoneSegue, ProductChoice::kDoneSegue, TemplateSelection::kDoneSegue})
        storyboard.registerSegue(done, Storyboard::Kind::Push, freshOrderScreen);

    // The reports menu's rows open their reports; each report goes back to the menu.
    const QStringList reports = NvMenuViewController::cellIdentifiers();
    // Reports are matched to rows by position: 0 is usage, 1 allocation, 2 team and 3 facility.
    // Reordering cellIdentifiers() would silently open the wrong report, and the list must hold at
    // least four entries.
    storyboard.registerSegue(reports.at(0), Storyboard::Kind::Push,
                             screen<myUsageViewController>("qrc:/Pillbay/Reports/ReportListView.qml"));
    storyboard.registerSegue(reports.at(1), Storyboard::Kind::Push,
                             screen<myAllocationViewController>("qrc:/Pillbay/Reports/AllocationReportView.qml"));
    // Draws with the same list view as the usage report; only the controller differs.
    storyboard.registerSegue(reports.at(2), Storyboard::Kind::Push,
                             screen<myTeamViewController>("qrc:/Pillbay/Reports/ReportListView.qml"));
    storyboard.registerSegue(reports.at(3), Storyboard::Kind::Push,
                             screen<myFacilityViewController>("qrc:/Pillbay/Reports/FacilityReportView.qml"));
    storyboard.registerSegue(NvMenuViewController::kUnwindToMenuSegue, Storyboard::Kind::Unwind);
    storyboard.registerSegue(HcpListViewController::kDetailSegue, Storyboard::Kind::Push,
                             screen<HcpDetailController>("qrc:/Pillbay/Browse/HcpDetailView.qml"));
    storyboard.registerSegue(HcpDetailController::kAdditionalDetailsSegue, Storyboard::Kind::Push,
                             screen<HcpAdditionalDetails>("qrc:/Pillbay/Browse/HcpAdditionalDetailsView.qml"));
    // The plain factory, as no picker is open and the HCP's detail must stay beneath the order. If
    // a picker's Done later replaces that order, the detail is still the screen under the new one.
    storyboard.registerSegue(HcpDetailController::kCreateOrderSegue, Storyboard::Kind::Push, orderScreen);

    // A call-report order opens the call report on the Orders tab; its two pickers open over it.
    storyboard.registerSegue(OrderViewController::kCallReportSegue, Storyboard::Kind::Push,
                             screen<CallReportViewController>("qrc:/Pillbay/Browse/CallReportView.qml"));
    storyboard.registerSegue(CallReportViewController::kSelectOrdersSegue, Storyboard::Kind::Modal,
                             screen<OrderSelectViewController>("qrc:/Pillbay/Browse/OrderSelectView.qml"));
    // No segue here swaps the call report for a fresh one after a choice, unlike the order
    // screen's pickers.
    storyboard.registerSegue(CallReportViewController::kSelectHcpSegue, Storyboard::Kind::Modal,
                             screen<CallReportHcpChoice>("qrc:/Pillbay/Pickers/PickerView.qml"));
}
