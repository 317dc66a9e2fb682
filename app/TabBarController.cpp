#include "app/TabBarController.h"

#include "app/AppDelegate.h"
#include "app/store/PendingOrders.h"
#include "platform/net/ReachabilityMonitor.h"

TabItem::TabItem(int tag, QObject *controller, const QUrl &view, QObject *parent)
    : QObject(parent), m_tag(tag), m_controller(controller), m_view(view)
{
}

void TabItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void TabItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void TabItem::setBadge(const QString &badge)
{
    if (m_badge == badge)
        return;
    m_badge = badge;
    emit changed();
}

TabBarController::TabBarController(AppDelegate *app, QObject *parent)
    : QAbstractListModel(parent), m_app(app)
{
}

void TabBarController::addTab(TabItem *item)
{
    item->setParent(this);
    beginInsertRows({}, int(m_items.size()), int(m_items.size()));
    m_items.append(item);
    endInsertRows();
    connect(item, &TabItem::changed, this, [this, item] { itemChanged(item); });
    emit countChanged();
}

TabItem *TabBarController::itemWithTag(int tag) const
{
    for (TabItem *item : m_items) {
        if (item->tag() == tag)
            return item;
    }
    return nullptr;
}

TabItem *TabBarController::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void TabBarController::removeTab(TabItem *item)
{
    const int row = int(m_items.indexOf(item));
    if (row < 0)
        return;
    TabItem *selected = itemAt(m_selectedIndex);
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
    item->deleteLater();
    emit countChanged();
    const int again = selected && selected != item ? int(m_items.indexOf(selected)) : 0;
    m_selectedIndex = -1;
    setSelectedIndex(qMax(0, again));
}

void TabBarController::setSelectedIndex(int index)
{
    if (index == m_selectedIndex || index < 0 || index >= m_items.size())
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

void TabBarController::setTabBarHidden(bool hidden)
{
    if (m_tabBarHidden == hidden)
        return;
    m_tabBarHidden = hidden;
    emit tabBarChanged();
}

void TabBarController::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    emit tabBarChanged();
}

void TabBarController::viewDidLoad()
{
    m_listOptions = PendingOrders::projectCodes();
    if (ReachabilityMonitor *monitor = m_app->mainReachability())
        connect(monitor, &ReachabilityMonitor::statusChanged, this, &TabBarController::reachabilityChanged);
    updateInterfaceWithReachability();
}

void TabBarController::reachabilityChanged()
{
    m_app->setWorkingInOfflineMode(false);
    updateInterfaceWithReachability();
}

void TabBarController::updateInterfaceWithReachability()
{
    const int count = m_app->pendingOrderCount();
    // A store that cannot be read says nothing about pending orders: the badge stays as it is.
    if (count < 0)
        return;
    m_app->setNumberOfflineRecords(uint(count));
    for (TabItem *item : m_items) {
        if (item->tag() == 4)
            item->setBadge(count > 0 ? QString::number(count) : QString());
    }
}

int TabBarController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TabBarController::data(const QModelIndex &index, int role) const
{
    TabItem *item = itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case TagRole:
        return item->tag();
    case TitleRole:
        return item->title();
    case EnabledRole:
        return item->enabled();
    case BadgeRole:
        return item->badge();
    case ControllerRole:
        return QVariant::fromValue(item->controller());
    case ViewRole:
        return item->view();
    case ItemRole:
        return QVariant::fromValue(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> TabBarController::roleNames() const
{
    return {{TagRole, "tag"},           {TitleRole, "title"}, {EnabledRole, "enabled"}, {BadgeRole, "badge"},
            {ControllerRole, "controller"}, {ViewRole, "view"},   {ItemRole, "item"}};
}

void TabBarController::itemChanged(TabItem *item)
{
    const int row = int(m_items.indexOf(item));
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}
