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
    // On a desktop another window taking the focus makes the application inactive while its window
    // stays in sight: only hiding it leaves the foreground, and only then does the cover show.
    if (isBackground(state)) {
        if (!isBackground(previous)) {
            m_app->applicationWillResignActive(landscape);
            m_app->applicationDidEnterBackground();
        }
        return;
    }
    if (isBackground(previous)) {
        m_app->applicationWillEnterForeground();
        m_app->applicationDidBecomeActive();
    }
}

IdleTimeChecker::IdleTimeChecker(AppDelegate *app, QObject *parent)
    : QObject(parent), m_app(app), m_idleTimer(new QTimer(this))
{
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &IdleTimeChecker::idleTimerExceeded);
}

bool IdleTimeChecker::eventFilter(QObject *watched, QEvent *event)
{
    if (m_app->globalTimeOut() != 0 && isUse(event->type()))
        resetIdleTimer();
    return QObject::eventFilter(watched, event);
}

// A touch that begins or ends, and on a desktop a mouse press or release and a key.
bool IdleTimeChecker::isUse(QEvent::Type type)
{
    switch (type) {
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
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
