#pragma once

#include <QEvent>
#include <QObject>

class AppDelegate;

// Maps Qt's application states onto the delegate's resign-active, become-active, background and
// foreground steps. A desktop window that is hidden or minimised counts as the background; a window
// that only lost the focus to another one is still in the foreground (no privacy cover).
class AppLifecycle : public QObject
{
    Q_OBJECT
public:
    explicit AppLifecycle(AppDelegate *app, QObject *parent = nullptr);

    void applicationStateChanged(Qt::ApplicationState state, bool landscape);
    Qt::ApplicationState state() const { return m_state; }

private:
    static bool isBackground(Qt::ApplicationState state)
    {
        return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    }

    AppDelegate *m_app;
    Qt::ApplicationState m_state = Qt::ApplicationActive;
};

// The application's event watcher for the idle timer: on a touch that begins or ends (or a mouse
// press or release, a wheel turn or a key) it re-arms a one-shot timer of `globalTimeOut` seconds that posts
// "DefreshList". With `globalTimeOut` 0 it never arms.
class IdleTimeChecker : public QObject
{
    Q_OBJECT
public:
    explicit IdleTimeChecker(AppDelegate *app, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resetIdleTimer();
    void idleTimerExceeded();
    bool isArmed() const;

private:
    static bool isUse(QEvent::Type type);

    AppDelegate *m_app;
    class QTimer *m_idleTimer;
};
