/*
 * Changes to the tabs, the selection and the stacks run inside transition(), which compares the
 * visible screen before and after and fires the appearance hooks only if it differs. Screens are
 * adopted before they come into view, so a screen's request to close finds the stack that holds
 * it. The presented stack is looked at before the selected tab's. Going on or off screen and
 * rotating call the visible screen's hooks directly. A reachability change ends the offline mode
 * and recounts the pending orders for the badge.
 */
#include "app/TabBarController.h"

#include "app/AppDelegate.h"
#include "app/TabTag.h"
#include "app/ViewController.h"
#include "app/store/PendingOrders.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/Presenter.h"

namespace {
constexpr int kSyncTabTag = TabTag::Sync;
}

TabItem::TabItem(int tag, ViewController *controller, const QUrl &view, QObject *parent)
    : QObject(parent), m_tag(tag), m_navigation(new NavigationController(this))
{
    // This first push makes the screen the root that controller() returns. No hooks run: the item
    // is not in a tab bar yet.
    m_navigation->push(controller, view);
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

ViewController *TabItem::controller() const
{
    return m_navigation->rootViewController();
}

// The app's orientation is taken over at once, so a screen adopted before any rotation already
// gets the right one; without an app it is landscape.
TabBarController::TabBarController(AppDelegate *app, QObject *parent)
    : QAbstractListModel(parent), m_app(app), m_presented(new NavigationController(this)),
      m_orientation(app ? app->interfaceOrientation() : int(Qt::LandscapeOrientation))
{
}

TabBarController::~TabBarController() = default;

template<typename Change> void TabBarController::transition(Change change)
{
    // Off screen both ends read as null: the change still runs but no hook fires, and
    // setOnScreen(true) runs the appearing hooks later.
    ViewController *before = m_onScreen ? visibleViewController() : nullptr;
    change();
    ViewController *after = m_onScreen ? visibleViewController() : nullptr;
    // The same screen stays visible when, for example, a push goes onto a tab that is not selected
    // or onto a stack covered by a presented screen.
    if (before == after)
        return;
    // The incoming screen knows its orientation before viewDidLoad runs, and has loaded before the
    // outgoing one hears anything. Pushing B over A gives: B loads, A will disappear, B will
    // appear, A did disappear, B did appear.
    if (after) {
        after->setInterfaceOrientation(m_orientation);
        after->loadViewIfNeeded();
    }
    // The outgoing screen may have just left its stack, so it must outlive the change; that is why
    // screens and removed tabs are deleted later, not inside change().
    if (before)
        before->beginAppearanceTransition(false);
    if (after)
        after->beginAppearanceTransition(true);
    if (before)
        before->endAppearanceTransition();
    if (after)
        after->endAppearanceTransition();
}

void TabBarController::adopt(ViewController *controller)
{
    if (!controller)
        return;
    controller->setInterfaceOrientation(m_orientation);
    // A screen that closes itself leaves whichever stack holds it.
    disconnect(controller, &ViewController::dismissRequested, this, nullptr);
    // The earlier connection is dropped first, so a screen adopted twice still asks for one
    // dismissal per request.
    connect(controller, &ViewController::dismissRequested, this,
            [this, controller] { dismissViewController(controller); });
}

void TabBarController::addTab(TabItem *item)
{
    item->setParent(this);
    adopt(item->controller());
    // The selected index starts at 0 with no item behind it, so adding the first tab can itself
    // make a screen visible and has to run the hooks.
    transition([&] {
        beginInsertRows({}, int(m_items.size()), int(m_items.size()));
        m_items.append(item);
        endInsertRows();
    });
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
    // Null for an index out of range lets callers pass m_selectedIndex even while there are no
    // tabs.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void TabBarController::removeTab(TabItem *item)
{
    const int row = int(m_items.indexOf(item));
    if (row < 0)
        return;
    // The selected tab is remembered by pointer because rows shift: with A, B, C and C selected at
    // 2, removing A leaves C at 1. Removing the selected tab itself selects row 0.
    TabItem *selected = itemAt(m_selectedIndex);
    transition([&] {
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        const int again = selected && selected != item ? int(m_items.indexOf(selected)) : 0;
        m_selectedIndex = qMax(0, again);
    });
    // Deleted only after the transition, as the tab's screen may just have received its
    // disappearing hooks.
    item->deleteLater();
    emit countChanged();
    // Sent even if the number is the same: removing the selected tab at 0 leaves the index at 0
    // but puts another tab there.
    emit selectedIndexChanged();
}

void TabBarController::setSelectedIndex(int index)
{
    if (index == m_selectedIndex || index < 0 || index >= m_items.size())
        return;
    transition([&] { m_selectedIndex = index; });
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

NavigationController *TabBarController::navigationOf(const ViewController *controller) const
{
    if (controller) {
        if (m_presented->contains(controller))
            return m_presented;
        for (TabItem *item : m_items) {
            if (item->navigation()->contains(controller))
                return item->navigation();
        }
    }
    // A null or unknown controller also ends up here, so a result does not prove that the stack
    // holds the controller; popViewController() checks the top for that reason.
    TabItem *selected = itemAt(m_selectedIndex);
    return selected ? selected->navigation() : nullptr;
}

void TabBarController::pushViewController(ViewController *source, ViewController *controller, const QUrl &view)
{
    NavigationController *navigation = navigationOf(source);
    if (!navigation || !controller)
        return;
    adopt(controller);
    transition([&] { navigation->push(controller, view); });
}

void TabBarController::popViewController(ViewController *controller)
{
    NavigationController *navigation = navigationOf(controller);
    // A tab's own screen stays; a presented screen is dismissed instead.
    if (!navigation || navigation == m_presented || navigation->topViewController() != controller
        || navigation->depth() < 2)
        return;
    transition([&] { navigation->pop(); });
}

void TabBarController::popToRootViewController(ViewController *source)
{
    NavigationController *navigation = navigationOf(source);
    if (!navigation || navigation == m_presented || navigation->depth() < 2)
        return;
    // One transition covers the whole pop: with A, B, C on the stack, C disappears and A appears,
    // while B, already hidden, gets no hooks.
    transition([&] { navigation->popTo(navigation->rootViewController()); });
}

void TabBarController::presentViewController(ViewController *controller, const QUrl &view)
{
    if (!controller)
        return;
    adopt(controller);
    // Set before the transition so that the screen's load and appearance hooks already see
    // isPresented() as true.
    controller->setPresented(true);
    transition([&] { m_presented->push(controller, view); });
}

void TabBarController::dismissViewController(ViewController *controller)
{
    // With A, B, C presented, dismissing A pops C, B and then A in one transition, so only C gets
    // the disappearing hooks. The contains() check guarantees that the loop meets the controller
    // before the stack runs out.
    if (m_presented->contains(controller)) {
        // Dismissing a presented screen also takes away what it presented.
        transition([&] {
            while (m_presented->depth() > 0 && m_presented->topViewController() != controller)
                m_presented->pop();
            m_presented->pop();
        });
        return;
    }
    popViewController(controller);
}

ViewController *TabBarController::visibleViewController() const
{
    if (ViewController *top = m_presented->topViewController())
        return top;
    TabItem *selected = itemAt(m_selectedIndex);
    return selected ? selected->navigation()->topViewController() : nullptr;
}

void TabBarController::setOnScreen(bool onScreen)
{
    if (m_onScreen == onScreen)
        return;
    ViewController *visible = visibleViewController();
    if (onScreen && visible) {
        // Raised before the hooks, so a screen pushed from within one gets a transition of its
        // own. On the way out the flag drops only after the hooks have returned.
        m_onScreen = true;
        visible->setInterfaceOrientation(m_orientation);
        visible->beginAppearanceTransition(true);
        visible->endAppearanceTransition();
        return;
    }
    if (!onScreen && visible) {
        visible->beginAppearanceTransition(false);
        visible->endAppearanceTransition();
    }
    m_onScreen = onScreen;
}

void TabBarController::setInterfaceOrientation(int orientation)
{
    if (m_orientation == orientation)
        return;
    const int from = m_orientation;
    // Stored before the hooks run, so a screen adopted from inside one already gets the new
    // orientation. The visible screen's own value is still the old one during the two will-hooks
    // and is the new one in the did-hook.
    m_orientation = orientation;
    ViewController *visible = m_onScreen ? visibleViewController() : nullptr;
    if (visible && visible->isViewLoaded()) {
        visible->willRotateToInterfaceOrientation_duration(orientation, 0.3);
        visible->willAnimateRotationToInterfaceOrientation_duration(orientation, 0.3);
    }
    auto tell = [orientation](NavigationController *navigation) {
        // Covered screens are told too, so going back to one after a turn does not show it with
        // the old orientation.
        for (ViewController *controller : navigation->viewControllers())
            controller->setInterfaceOrientation(orientation);
    };
    tell(m_presented);
    for (TabItem *item : m_items)
        tell(item->navigation());
    if (visible && visible->isViewLoaded())
        visible->didRotateFromInterfaceOrientation(from);
}

void TabBarController::viewDidLoad()
{
    // Filled once, here. The badge's number comes from the app's pendingOrderCount(), not from the
    // length of this list.
    m_listOptions = PendingOrders::projectCodes();
    if (ReachabilityMonitor *monitor = m_app->mainReachability())
        connect(monitor, &ReachabilityMonitor::statusChanged, this, &TabBarController::reachabilityChanged);
    // Gives the badge its first value without waiting for a status change.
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
    // The count is recorded even while there is no Sync tab; only the badge needs the tab and a
    // presenter. Three pending orders show "3", none clears the text instead of showing "0".
    m_app->setNumberOfflineRecords(uint(count));
    if (Presenter *presenter = m_app->presenter(); presenter && itemWithTag(kSyncTabTag))
        presenter->setTabBadge(kSyncTabTag, count > 0 ? QString::number(count) : QString());
}

int TabBarController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TabBarController::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which itemAt() turns into null and so into an empty value.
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
    case NavigationRole:
        return QVariant::fromValue(item->navigation());
    case ItemRole:
        return QVariant::fromValue(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> TabBarController::roleNames() const
{
    return {{TagRole, "tag"},
            {TitleRole, "title"},
            {EnabledRole, "enabled"},
            {NavigationRole, "navigation"},
            {ItemRole, "item"}};
}

void TabBarController::itemChanged(TabItem *item)
{
    // Looked up at each change because rows move as tabs are removed; a removed tab still waiting
    // for deletion gives -1 and is ignored.
    const int row = int(m_items.indexOf(item));
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}
