/*
 * Keeps a stack of screens as a flat list model in which a popped page remains a row until its
 * view may go. The first rows are the live pages, bottom to top, and the rows after them are the
 * leaving ones. push() inserts at the border between the two, pop() moves the border down by one,
 * and free() removes a leaving row and deletes its controller. A function set through setRelease()
 * decides when free() runs; with none set, it runs at once.
 */
#include "app/NavigationController.h"

#include "app/ViewController.h"

namespace {
// One function shared by all navigation controllers, built on first use.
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
    // The stack takes ownership here; the controller lives until free() or the stack's own end.
    controller->setParent(this);
    controller->setNavigationController(this);
    // Before the rows of the pages leaving.
    const int row = int(m_pages.size());
    // With two live pages and one leaving, the new page takes row 2 and the leaving one moves to
    // row 3.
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
    // The page's row stays where it is, now the first of the leaving ones, not on top.
    const Page page = m_pages.takeLast();
    // Prepended to keep the row number: popping the third page leaves two live ones, and the first
    // leaving row is again row 2. The view keeps its item and only the top role changes.
    m_leaving.prepend(page);
    page.controller->setNavigationController(nullptr);
    const int row = int(m_pages.size());
    emit dataChanged(index(row), index(row), {TopRole});
    emit countChanged();
    topChanged();
    // The callback may come late, so both ends are guarded pointers and it does nothing once
    // either is gone.
    auto freeIt = [stack = QPointer<NavigationController>(this), screen = QPointer<ViewController>(page.controller)] {
        if (stack && screen)
            stack->free(screen);
    };
    if (release())
        release()(page.controller, freeIt);
    else
        freeIt();
}

void NavigationController::free(ViewController *controller)
{
    for (int i = 0; i < m_leaving.size(); ++i) {
        if (m_leaving.at(i).controller != controller)
            continue;
        // Worked out at the time of the call, as pushes and pops since the page left may have
        // shifted its row.
        const int row = int(m_pages.size()) + i;
        beginRemoveRows({}, row, row);
        m_leaving.removeAt(i);
        endRemoveRows();
        // Deleted after the view the row's removal hands to the event loop.
        controller->deleteLater();
        return;
    }
}

void NavigationController::popTo(ViewController *controller)
{
    // Without this check the loop would empty the stack and then never end, since pop() does
    // nothing on an empty one.
    if (!contains(controller))
        return;
    while (topViewController() != controller)
        pop();
}

void NavigationController::topChanged()
{
    // Covers all live rows, because the page that was on top before changes along with the new
    // one.
    if (!m_pages.isEmpty())
        emit dataChanged(index(0), index(int(m_pages.size()) - 1), {TopRole});
}

int NavigationController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size() + m_leaving.size());
}

QVariant NavigationController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const bool leaving = row >= m_pages.size();
    const Page &page = leaving ? m_leaving.at(row - m_pages.size()) : m_pages.at(row);
    switch (role) {
    case ControllerRole:
        return QVariant::fromValue(static_cast<QObject *>(page.controller));
    case ViewRole:
        return page.view;
    case TopRole:
        return !leaving && row == m_pages.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> NavigationController::roleNames() const
{
    return {{ControllerRole, "controller"}, {ViewRole, "view"}, {TopRole, "isTop"}};
}
