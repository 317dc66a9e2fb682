/*
 * Turns registered factories into screens. A factory runs only when a tab bar is built or a
 * transition is performed, so registration has to come first. replaceRoot hands a new tab bar to
 * the application, and performSegue then works on whichever one the application holds at that
 * moment.
 */
#include "shell/Storyboard.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShell, "pillbay.shell")

void PendingScreen::viewDidLoad()
{
    TabBarController *tabs = tabBarController();
    // Only tag 1 shows the bar again; the other placeholders leave it as it is.
    if (m_tag == 1 && tabs)
        tabs->setTabBarHidden(false);
}

Storyboard::Storyboard(AppDelegate *app, QObject *parent) : QObject(parent), m_app(app) {}

void Storyboard::registerTab(int tag, ScreenFactory factory)
{
    m_tabs.insert(tag, std::move(factory));
}

void Storyboard::registerSegue(const QString &identifier, Kind kind, ScreenFactory factory)
{
    m_segues.insert(identifier, {kind, std::move(factory)});
}

TabBarController *Storyboard::instantiateTabCon()
{
    auto *tabs = new TabBarController(m_app);
    for (int tag = 0; tag <= 6; ++tag) {
        Screen screen;
        if (auto factory = m_tabs.value(tag))
            screen = factory(m_app);
        // Catches both an unregistered tag, whose empty factory is skipped, and a factory that
        // returned no controller. Tags 0 to 6 thus give seven tabs, each at the index equal to its
        // tag.
        if (!screen.controller) {
            screen.controller = new PendingScreen(m_app, tag);
            screen.view = QUrl(QStringLiteral("qrc:/Pillbay/Shell/PendingScreen.qml"));
        }
        tabs->addTab(new TabItem(tag, screen.controller, screen.view));
    }
    return tabs;
}

void Storyboard::replaceRoot(const QString &storyboardIdentifier, int selectedTab)
{
    if (storyboardIdentifier != QLatin1String("tabCon")) {
        qCWarning(lcShell) << "no root named" << storyboardIdentifier;
        return;
    }
    TabBarController *tabs = instantiateTabCon();
    tabs->setSelectedIndex(selectedTab);
    m_app->setTabBarController(tabs);
    // The tab bar loads as the window's root, after its first screen is in place.
    tabs->viewDidLoad();
}

bool Storyboard::performSegue(const QString &identifier, QObject *source)
{
    TabBarController *tabs = m_app->tabBarController();
    auto *from = qobject_cast<ViewController *>(source);
    // `found` is read again after the factory and prepareForSegue have run, so neither may
    // register a transition: an insertion invalidates the iterator.
    const auto found = m_segues.constFind(identifier);
    if (!tabs || found == m_segues.constEnd()) {
        qCWarning(lcShell) << "no transition named" << identifier;
        return false;
    }
    if (found->kind == Kind::Unwind) {
        if (!from)
            return false;
        if (from->isPresented())
            tabs->dismissViewController(from);
        else
            tabs->popToRootViewController(from);
        return true;
    }
    // Push and Modal need a factory; registered without one, they end here with false and no
    // warning. Unwind has already returned and needs none.
    const Screen screen = found->factory ? found->factory(m_app) : Screen{};
    if (!screen.controller)
        return false;
    // The source sets what its destination needs before the destination loads.
    if (from)
        from->prepareForSegue(identifier, screen.controller);
    if (found->kind == Kind::Modal)
        tabs->presentViewController(screen.controller, screen.view);
    else
        tabs->pushViewController(from, screen.controller, screen.view);
    return true;
}
