#include "app/AppLifecycle.h"

#include "app/AppDelegate.h"
#include "app/NotificationCenter.h"

#include <QEvent>
#include <QTimer>

AppLifecycle::AppLifecycle(AppDelegate *app, QObject *parent) : QObject(parent), m_app(app) {}

void AppLifecycle::applicationStateChanged(Qt::ApplicationState state, bool landscape)
{
    const Qt::ApplicationState previous = m_state;
    if (state == previous)
        return;
    m_state = state;
    if (isBackground(state)) {
        if (previous == Qt::ApplicationActive)
            m_app->applicationWillResignActive(landscape);
        if (!isBackground(previous))
            m_app->applicationDidEnterBackground();
        return;
    }
    if (isBackground(previous))
        m_app->applicationWillEnterForeground();
    if (state == Qt::ApplicationInactive)
        m_app->applicationWillResignActive(landscape);
    else if (state == Qt::ApplicationActive)
        m_app->applicationDidBecomeActive();
}

IdleTimeChecker::IdleTimeChecker(AppDelegate *app, QObject *parent)
    : QObject(parent), m_app(app), m_idleTimer(new QTimer(this))
{
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &IdleTimeChecker::idleTimerExceeded);
}

bool IdleTimeChecker::eventFilter(QObject *watched, QEvent *event)
{
    if (m_app->globalTimeOut() != 0 && (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchEnd))
        resetIdleTimer();
    return QObject::eventFilter(watched, event);
}

void IdleTimeChecker::resetIdleTimer()
{
    m_idleTimer->stop();
    const int seconds = m_app->globalTimeOut();
    if (seconds > 0)
        m_idleTimer->start(seconds * 1000);
}

void IdleTimeChecker::idleTimerExceeded()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("DefreshList"));
}

bool IdleTimeChecker::isArmed() const
{
    return m_idleTimer->isActive();
}
