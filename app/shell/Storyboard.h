#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppDelegate;
class TabBarController;

// A tab whose screen this build does not have: it shows the tab's title only. The Home tab's
// stands in for the Home screen's load, which shows the tab bar that the sign-in screen hid.
class PendingScreen : public QObject
{
    Q_OBJECT
public:
    PendingScreen(AppDelegate *app, int tag, QObject *parent) : QObject(parent), m_app(app), m_tag(tag) {}
    Q_INVOKABLE void viewDidLoad();

private:
    AppDelegate *m_app;
    int m_tag;
};

// The interface description: builds "tabCon" with its tabs and resolves transitions by identifier to
// their destination screen (a controller and its view).
class Storyboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the storyboard")
public:
    struct Screen
    {
        QObject *controller = nullptr;
        QUrl view;
    };
    using ScreenFactory = std::function<Screen(AppDelegate *, QObject *parent)>;

    explicit Storyboard(AppDelegate *app, QObject *parent = nullptr);

    // The screen of the tab with this tag; tabs without a registered screen show a placeholder.
    void registerTab(int tag, ScreenFactory factory);
    // The destination of a transition.
    void registerSegue(const QString &identifier, ScreenFactory factory);

    // A fresh "tabCon": the sign-in tab and the six working tabs, the tab bar's load run.
    Q_INVOKABLE TabBarController *instantiateTabCon();
    // {controller, view} of a transition's destination, after the source prepared it; empty when unknown.
    Q_INVOKABLE QVariantMap destinationOfSegue(const QString &identifier, QObject *source);

private:
    AppDelegate *m_app;
    QHash<int, ScreenFactory> m_tabs;
    QHash<QString, ScreenFactory> m_segues;
};
