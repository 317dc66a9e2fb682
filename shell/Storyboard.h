#pragma once

#include "app/ViewController.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppDelegate;
class TabBarController;

// A tab whose screen this build does not have: it shows "Not available in this version". The Home
// tab's stands in for the Home screen's load, which shows the tab bar that the sign-in screen hid.
class PendingScreen : public ViewController
{
    Q_OBJECT
public:
    PendingScreen(AppDelegate *app, int tag, QObject *parent = nullptr) : ViewController(app, parent), m_tag(tag) {}
    void viewDidLoad() override;

private:
    int m_tag;
};

// The interface description: builds "tabCon" with its tabs, and runs transitions by identifier:
// it makes the destination, lets the source prepare it and pushes, presents or unwinds.
class Storyboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the storyboard")
public:
    struct Screen
    {
        ViewController *controller = nullptr;
        QUrl view;
    };
    using ScreenFactory = std::function<Screen(AppDelegate *)>;
    // Push: onto the source's navigation stack. Modal: presented over the tab bar. Unwind: back to
    // the root of the source's stack, or the source dismissed when it was presented.
    enum class Kind { Push, Modal, Unwind };

    explicit Storyboard(AppDelegate *app, QObject *parent = nullptr);

    // The screen of the tab with this tag; tabs without a registered screen show a placeholder.
    void registerTab(int tag, ScreenFactory factory);
    // A transition and its destination.
    void registerSegue(const QString &identifier, Kind kind, ScreenFactory factory = {});

    // A fresh "tabCon": the sign-in tab and the six working tabs, the tab bar's load run.
    TabBarController *instantiateTabCon();
    // The root replacement of an ended or idle session: a new "tabCon" on the given tab.
    void replaceRoot(const QString &storyboardIdentifier, int selectedTab);
    // Runs a transition from a source screen; false when it is unknown or has no screen to run from.
    bool performSegue(const QString &identifier, QObject *source);

private:
    struct Segue
    {
        Kind kind = Kind::Push;
        ScreenFactory factory;
    };

    AppDelegate *m_app;
    QHash<int, ScreenFactory> m_tabs;
    QHash<QString, Segue> m_segues;
};
