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
    // The screens on the stack (the model's rows also hold the screens leaving it).
    Q_PROPERTY(int count READ depth NOTIFY countChanged)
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

    // Stack changes; a controller that leaves the stack is handed to the release (deleted later,
    // after its view).
    void push(ViewController *controller, const QUrl &view);
    void pop();
    void popTo(ViewController *controller);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // When a screen taken off a stack goes, for every stack. The release is handed the screen and
    // what frees it: the screen's view leaves the model (its row stays, hidden, until then), then
    // the screen is deleted. Without a release both go as the event loop next turns; the
    // composition frees them once the window has drawn what replaced the screen, so neither a
    // large list's teardown nor its view's delays that frame. Freeing twice does nothing more.
    using Release = std::function<void(ViewController *screen, std::function<void()> free)>;
    static void setRelease(Release release);

signals:
    void countChanged();

private:
    void topChanged();
    void free(ViewController *controller);

    QList<Page> m_pages;
    // Pages off the stack whose views have not gone yet: the model's rows after the stack's.
    QList<Page> m_leaving;
};
