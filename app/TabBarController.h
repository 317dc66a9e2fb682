#pragma once

#include "app/NavigationController.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class AppDelegate;
class ViewController;

// One tab of the tab bar: its item (tag, title, enabled) and the navigation stack of its screens,
// the tab's own screen at the root. The badge is the presenter's (by tag).
class TabItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(NavigationController *navigation READ navigation CONSTANT)
public:
    TabItem(int tag, ViewController *controller, const QUrl &view, QObject *parent = nullptr);

    int tag() const { return m_tag; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The tab's own screen (the root of its stack).
    ViewController *controller() const;
    NavigationController *navigation() const { return m_navigation; }

signals:
    void changed();

private:
    int m_tag;
    QString m_title;
    bool m_enabled = true;
    NavigationController *m_navigation;
};

// "tabCon": the window's root. Holds the sign-in tab first and, after sign-in, the six working
// tabs, each with its navigation stack, and the stack of screens presented over them. Every change
// of what shows (tab change, push, pop, present, dismiss, becoming or leaving the root) runs the
// appearance hooks of the screen that goes and the one that comes. Keeps the Sync tab's badge of
// pending orders current and listens to reachability.
class TabBarController : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool tabBarHidden READ tabBarHidden WRITE setTabBarHidden NOTIFY tabBarChanged)
    Q_PROPERTY(bool translucent READ translucent WRITE setTranslucent NOTIFY tabBarChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(NavigationController *presented READ presented CONSTANT)
public:
    enum Roles { TagRole = Qt::UserRole + 1, TitleRole, EnabledRole, NavigationRole, ItemRole };

    explicit TabBarController(AppDelegate *app, QObject *parent = nullptr);
    ~TabBarController() override;

    // The tabs in order; the controller takes ownership.
    void addTab(TabItem *item);
    QList<TabItem *> viewControllers() const { return m_items; }
    Q_INVOKABLE TabItem *itemWithTag(int tag) const;
    Q_INVOKABLE TabItem *itemAt(int index) const;
    // Removes this very tab (by identity, never by index) and keeps the selection on the same screen.
    void removeTab(TabItem *item);

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    bool tabBarHidden() const { return m_tabBarHidden; }
    void setTabBarHidden(bool hidden);
    bool translucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    // Navigation. A push goes onto the stack that holds the source (the selected tab's otherwise).
    void pushViewController(ViewController *source, ViewController *controller, const QUrl &view);
    void popViewController(ViewController *controller);
    void popToRootViewController(ViewController *source);
    void presentViewController(ViewController *controller, const QUrl &view);
    void dismissViewController(ViewController *controller);
    NavigationController *presented() const { return m_presented; }
    // The screen the rep sees: the top presented one, else the top of the selected tab's stack.
    ViewController *visibleViewController() const;
    // Whether this is the window's root; the visible screen appears or disappears with it.
    void setOnScreen(bool onScreen);
    bool isOnScreen() const { return m_onScreen; }
    // The window turned between portrait and landscape: the screens learn it, the visible one
    // gets the rotation hooks.
    void setInterfaceOrientation(int orientation);
    int interfaceOrientation() const { return m_orientation; }

    // The pending project codes counted for the Sync badge.
    QStringList listOptions() const { return m_listOptions; }

    void viewDidLoad();
    void reachabilityChanged();
    // Counts the pending orders, keeps the count in the state record and badges the tab tagged 4.
    void updateInterfaceWithReachability();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void selectedIndexChanged();
    void tabBarChanged();
    void countChanged();

private:
    void itemChanged(TabItem *item);
    void adopt(ViewController *controller);
    NavigationController *navigationOf(const ViewController *controller) const;
    // Runs a change of the stacks or the selection and the appearance hooks around it.
    template<typename Change> void transition(Change change);

    AppDelegate *m_app;
    QList<TabItem *> m_items;
    NavigationController *m_presented;
    int m_selectedIndex = 0;
    bool m_tabBarHidden = false;
    bool m_translucent = false;
    bool m_onScreen = false;
    int m_orientation;
    QStringList m_listOptions;
};
