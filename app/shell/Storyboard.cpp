/*
 * Creates screens from registered factories: the seven tabs at once, and segue destinations one at
 * a time as they are asked for. Tab factories must be registered before instantiateTabCon runs,
 * because it looks each one up once and fills the gaps with a PendingScreen. destinationOfSegue
 * hands the controller and view to its caller and does not show them itself.
 */
#include "app/shell/Storyboard.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"

#include <QMetaObject>

void PendingScreen::viewDidLoad()
{
    TabBarController *tabs = m_app->tabBarController();
    if (m_tag == 1 && tabs)
        tabs->setTabBarHidden(false);
}

Storyboard::Storyboard(AppDelegate *app, QObject *parent) : QObject(parent), m_app(app) {}

void Storyboard::registerTab(int tag, ScreenFactory factory)
{
    m_tabs.insert(tag, std::move(factory));
}

void Storyboard::registerSegue(const QString &identifier, ScreenFactory factory)
{
    m_segues.insert(identifier, std::move(factory));
}

TabBarController *Storyboard::instantiateTabCon()
{
    auto *tabs = new TabBarController(m_app);
    for (int tag = 0; tag <= 6; ++tag) {
        Screen screen;
        // An unregistered tag gives an empty function, so the test fails and the placeholder below
        // takes over.
        if (auto factory = m_tabs.value(tag))
            screen = factory(m_app, tabs);
        if (!screen.controller) {
            screen.controller = new PendingScreen(m_app, tag, tabs);
            screen.view = QUrl(QStringLiteral("qrc:/Pillbay/App/PendingScreen.qml"));
        }
        tabs->addTab(new TabItem(tag, screen.controller, screen.view));
    }
    // Runs after the loop, when tags 0 to 6 have all been added.
    tabs->viewDidLoad();
    return tabs;
}

QVariantMap Storyboard::destinationOfSegue(const QString &identifier, QObject *source)
{
    const ScreenFactory factory = m_segues.value(identifier);
    // An unknown identifier gives the caller an empty map, and the source's prepareForSegue is not
    // called.
    if (!factory)
        return {};
    const Screen screen = factory(m_app, source);
    if (!screen.controller)
        return {};
    // The source may set properties on its destination before it shows.
    if (source && source->metaObject()->indexOfMethod("prepareForSegue(QString,QObject*)") >= 0)
        QMetaObject::invokeMethod(source, "prepareForSegue", Q_ARG(QString, identifier), Q_ARG(QObject *, screen.controller));
    return {{QStringLiteral("controller"), QVariant::fromValue(screen.controller)},
            {QStringLiteral("view"), screen.view}};
}
