#include "app/NavigationController.h"

#include "app/ViewController.h"

namespace {
NavigationController::Release &release()
{
    static NavigationController::Release theRelease;
    return theRelease;
}
} // namespace

void NavigationController::setRelease(Release how)
{
    release() = std::move(how);
}

NavigationController::NavigationController(QObject *parent) : QAbstractListModel(parent) {}

NavigationController::~NavigationController() = default;

ViewController *NavigationController::topViewController() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last().controller;
}

ViewController *NavigationController::rootViewController() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.first().controller;
}

ViewController *NavigationController::controllerAt(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).controller : nullptr;
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> controllers;
    for (const Page &page : m_pages)
        controllers.append(page.controller);
    return controllers;
}

bool NavigationController::contains(const ViewController *controller) const
{
    for (const Page &page : m_pages) {
        if (page.controller == controller)
            return true;
    }
    return false;
}

void NavigationController::push(ViewController *controller, const QUrl &view)
{
    if (!controller || contains(controller))
        return;
    controller->setParent(this);
    controller->setNavigationController(this);
    const int row = int(m_pages.size());
    beginInsertRows({}, row, row);
    m_pages.append({controller, view});
    endInsertRows();
    emit countChanged();
    topChanged();
}

void NavigationController::pop()
{
    if (m_pages.isEmpty())
        return;
    const int row = int(m_pages.size()) - 1;
    beginRemoveRows({}, row, row);
    const Page page = m_pages.takeLast();
    endRemoveRows();
    page.controller->setNavigationController(nullptr);
    if (release())
        release()(page.controller);
    else
        page.controller->deleteLater();
    emit countChanged();
    topChanged();
}

void NavigationController::popTo(ViewController *controller)
{
    if (!contains(controller))
        return;
    while (topViewController() != controller)
        pop();
}

void NavigationController::topChanged()
{
    if (!m_pages.isEmpty())
        emit dataChanged(index(0), index(int(m_pages.size()) - 1), {TopRole});
}

int NavigationController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant NavigationController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pages.size())
        return {};
    const Page &page = m_pages.at(index.row());
    switch (role) {
    case ControllerRole:
        return QVariant::fromValue(static_cast<QObject *>(page.controller));
    case ViewRole:
        return page.view;
    case TopRole:
        return index.row() == m_pages.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> NavigationController::roleNames() const
{
    return {{ControllerRole, "controller"}, {ViewRole, "view"}, {TopRole, "isTop"}};
}
