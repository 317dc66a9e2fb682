#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class AppDelegate;

// One tab of the tab bar: its item (tag, title, enabled, badge) and the screen it shows.
class TabItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY changed)
    Q_PROPERTY(QObject *controller READ controller CONSTANT)
    Q_PROPERTY(QUrl view READ view CONSTANT)
public:
    TabItem(int tag, QObject *controller, const QUrl &view, QObject *parent = nullptr);

    int tag() const { return m_tag; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString badge() const { return m_badge; } // empty: no badge
    void setBadge(const QString &badge);
    QObject *controller() const { return m_controller; }
    QUrl view() const { return m_view; }

signals:
    void changed();

private:
    int m_tag;
    QString m_title;
    bool m_enabled = true;
    QString m_badge;
    QPointer<QObject> m_controller;
    QUrl m_view;
};

// "tabCon": the window's root. Holds the sign-in tab first and, after sign-in, the six working
// tabs; keeps the Sync tab's badge of pending orders current and listens to reachability.
class TabBarController : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool tabBarHidden READ tabBarHidden WRITE setTabBarHidden NOTIFY tabBarChanged)
    Q_PROPERTY(bool translucent READ translucent WRITE setTranslucent NOTIFY tabBarChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Roles { TagRole = Qt::UserRole + 1, TitleRole, EnabledRole, BadgeRole, ControllerRole, ViewRole, ItemRole };

    explicit TabBarController(AppDelegate *app, QObject *parent = nullptr);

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

    AppDelegate *m_app;
    QList<TabItem *> m_items;
    int m_selectedIndex = 0;
    bool m_tabBarHidden = false;
    bool m_translucent = false;
    QStringList m_listOptions;
};
