#pragma once

#include "app/AppDelegate.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class AppLifecycle;
class IdleTimeChecker;
class QIcon;
class QQmlEngine;
class LocalOnlyNetworkAccessFactory;
class QQuickWindow;
class QmlPresenter;
class Storyboard;

// What a test replaces in the composition; the application leaves it empty.
struct ApplicationOptions
{
    UserDefaults *defaults = nullptr;            // the standard defaults when null
    QString documentsDirectory;                  // the app's documents folder when empty
    ReachabilityMonitor *reachability = nullptr; // one for the production web host when null
    int endingDurationMs = -1;                   // the overlay endings' time on screen; the default when < 0
};

// The composition of the running application, shared by main and the end-to-end tests: the
// presenter, the delegate with its services, the storyboard with every screen, the window and the
// wiring between them (transitions, root replacement, orientation, lifecycle, keyboard, idle).
class Application : public QObject
{
    Q_OBJECT
public:
    using Options = ApplicationOptions;

    explicit Application(const Options &options = {}, QObject *parent = nullptr);
    ~Application() override;

    // Launches the delegate, makes the first "tabCon" and loads the window; false when the window
    // cannot be loaded.
    bool launch();
    // The termination clean-up (also run when the application quits).
    void terminate();

    AppDelegate &app() const { return *m_app; }
    QmlPresenter &presenter() const { return *m_presenter; }
    Storyboard &storyboard() const { return *m_storyboard; }
    QQuickWindow *window() const { return m_window; }
    // The application's icon at the sizes a window manager asks for.
    static QIcon windowIcon();

private:
    // The views the window (at `mainView`) shows first: the stack's, then the selected tab's top
    // screen's.
    QList<QUrl> firstViews(const QUrl &mainView) const;
    void wireWindow();
    // Runs `work` once, queued after the window's first frame, or after a short while when the
    // window is not exposed (hidden at start); nothing once `context` is gone.
    void afterFirstFrame(QObject *context, std::function<void()> work);
    void releaseWindowItems();

    std::unique_ptr<QmlPresenter> m_presenter;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Storyboard> m_storyboard;
    // Outlives the engine, which asks it for its network managers.
    std::unique_ptr<LocalOnlyNetworkAccessFactory> m_networkAccess;
    std::unique_ptr<QQmlEngine> m_engine;
    // The window, made by the engine and deleted before it.
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<AppLifecycle> m_lifecycle;
    std::unique_ptr<IdleTimeChecker> m_idle;
    QQuickWindow *m_window = nullptr;
    bool m_terminated = false;
};

// The application as main runs it.
std::unique_ptr<Application> makeApplication(const Application::Options &options = {});
