#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

class ViewController;

// One stack of screens (a tab's navigation, or the modal screens over the tab bar). It owns its
// screens; the view shows the top one. It changes the stack only; the tab bar controller decides
// which screen is visible and runs the appearance hooks around each change.
class NavigationController : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Roles { ControllerRole = Qt::UserRole + 1, ViewRole, TopRole };

    struct Page
    {
        ViewController *controller = nullptr;
        QUrl view;
    };

    explicit NavigationController(QObject *parent = nullptr);
    ~NavigationController() override;

    ViewController *topViewController() const;
    ViewController *rootViewController() const;
    ViewController *controllerAt(int index) const;
    QList<ViewController *> viewControllers() const;
    bool contains(const ViewController *controller) const;
    int depth() const { return int(m_pages.size()); }

    // Stack changes; a controller that leaves the stack is handed to the release (deleted later).
    void push(ViewController *controller, const QUrl &view);
    void pop();
    void popTo(ViewController *controller);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What becomes of a screen taken off a stack, for every stack: deleted as the event loop next
    // turns unless the composition sets another way (it keeps the screen until the window has
    // drawn what replaced it, so a large list's teardown never delays that frame). An empty one
    // restores the default.
    using Release = std::function<void(ViewController *)>;
    static void setRelease(Release release);

signals:
    void countChanged();

private:
    void topChanged();

    QList<Page> m_pages;
};
