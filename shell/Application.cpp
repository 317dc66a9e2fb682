#include "shell/Application.h"

#include "app/AppLifecycle.h"
#include "app/KBKeyboardHandler.h"
#include "app/NavigationController.h"
#include "app/TabBarController.h"
#include "app/ViewController.h"
#include "platform/ui/LocalOnlyNetworkAccess.h"
#include "platform/ui/QmlPresenter.h"
#include "shell/ScreenRegistry.h"
#include "shell/Storyboard.h"
#include "sync/download/FreedMemory.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

namespace {
// The work left for after the first frame waits this long for a window that is not exposed (hidden
// at start, so drawing nothing), and at most the longer time for one whose frame is on the way.
constexpr int kUndrawnWindowLimitMs = 500;
constexpr int kFirstFrameLimitMs = 3000;
// A screen taken off a stack is deleted by then at the latest, drawn or not.
constexpr int kScreenReleaseLimitMs = 1000;

// The font configuration's match and the font file's face for the application's font, which the
// first screen's texts share whatever their size (some 4 million instructions at their first
// layout otherwise).
void prepareFirstFont()
{
    (void)QFontMetricsF(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Sign In"));
}

// Set as the program starts, before any thread of Qt's has met another in malloc.
[[maybe_unused]] const bool kFreedMemoryConfigured = (FreedMemory::configure(), true);
} // namespace

Application::Application(const Options &options, QObject *parent)
    : QObject(parent), m_presenter(std::make_unique<QmlPresenter>())
{
    if (options.endingDurationMs >= 0)
        m_presenter->setEndingDuration(options.endingDurationMs);
    AppDelegate::Services services;
    services.presenter = m_presenter.get();
    services.defaults = options.defaults;
    services.documentsDirectory = options.documentsDirectory;
    services.reachability = options.reachability;
    services.reachabilityStartsLater = true;
    m_app = std::make_unique<AppDelegate>(services);
    m_storyboard = std::make_unique<Storyboard>(m_app.get());
    registerScreens(*m_storyboard);

    // Every transition and root replacement a screen asks of the presenter runs in the storyboard.
    connect(m_presenter.get(), &QmlPresenter::segueRequested, m_storyboard.get(),
            [this](const QString &identifier, QObject *source) { m_storyboard->performSegue(identifier, source); });
    connect(m_presenter.get(), &QmlPresenter::rootReplacementRequested, m_storyboard.get(),
            [this](const QString &identifier, int tab) { m_storyboard->replaceRoot(identifier, tab); });
}

Application::~Application()
{
    terminate();
    NavigationController::setRelease({});
    // The window and its items go first, while the screens they show still exist; then the
    // screens (with the root), then the services.
    releaseWindowItems();
    m_root.reset();
    m_engine.reset();
    if (TabBarController *tabs = m_app->tabBarController())
        tabs->setOnScreen(false);
    m_idle.reset();
    m_lifecycle.reset();
    m_storyboard.reset();
    m_app.reset();
}

bool Application::launch()
{
    if (!m_app->application_didFinishLaunchingWithOptions())
        return false;
    m_storyboard->replaceRoot(QStringLiteral("tabCon"), 0);

    // A plain engine, not an application engine: that one also installs a file selector, which
    // looks for "+selector" folders beside every address the window resolves (a walk of the
    // resource tree each: some 6 % of the work before the first frame, the loading thread's
    // most), and the system locale's table of Qt's own texts, where main installs the table of
    // the rep's language itself.
    m_engine = std::make_unique<QQmlEngine>();
    // What the interface draws never reaches the network on its own.
    m_networkAccess = std::make_unique<LocalOnlyNetworkAccessFactory>();
    m_engine->setNetworkAccessManagerFactory(m_networkAccess.get());
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // The window's types load on the QML loading thread (some 30 ms, most of it Qt's own modules);
    // meanwhile the UI thread makes the font its first texts are drawn in, and the synchronous
    // load then waits for what is left.
    const QUrl mainView(QStringLiteral("qrc:/Pillbay/Shell/Main.qml"));
    QQmlComponent loading(m_engine.get());
    loading.loadUrl(mainView, QQmlComponent::Asynchronous);
    prepareFirstFont();
    QQmlComponent main(m_engine.get(), mainView);
    // The first screen's view and the stack that shows it are loaded on the QML loading thread
    // while the window's own items are made: their loaders then find them ready instead of
    // waiting for that thread in turn.
    std::vector<std::unique_ptr<QQmlComponent>> ahead;
    for (const QUrl &view : firstViews(mainView))
        ahead.push_back(std::make_unique<QQmlComponent>(m_engine.get(), view, QQmlComponent::Asynchronous));
    m_root.reset(main.isReady() ? main.beginCreate(m_engine->rootContext()) : nullptr);
    if (m_root) {
        m_window = qobject_cast<QQuickWindow *>(m_root.get());
        // Asynchronous loaders make their items between the window's frames: the window paces
        // them from before the first one starts.
        if (m_window)
            m_engine->setIncubationController(m_window->incubationController());
        main.setInitialProperties(m_root.get(),
                                  {{QStringLiteral("app"), QVariant::fromValue(m_app.get())},
                                   {QStringLiteral("presenter"), QVariant::fromValue(m_presenter.get())}});
        main.completeCreate();
    }
    if (!m_window || main.isError()) {
        for (const QQmlError &error : main.errors())
            qWarning("%s", qPrintable(error.toString()));
        m_window = nullptr;
        m_root.reset();
        return false;
    }
    wireWindow();
    return true;
}

QList<QUrl> Application::firstViews(const QUrl &mainView) const
{
    // The stack's view sits beside the window's, as the tab shell names it.
    QList<QUrl> views{mainView.resolved(QUrl(QStringLiteral("NavigationStackView.qml")))};
    const TabBarController *tabs = m_app->tabBarController();
    const TabItem *tab = tabs ? tabs->itemAt(tabs->selectedIndex()) : nullptr;
    const NavigationController *stack = tab ? tab->navigation() : nullptr;
    if (stack && stack->depth() > 0) {
        const QModelIndex top = stack->index(stack->depth() - 1);
        const QUrl view = stack->data(top, NavigationController::ViewRole).toUrl();
        if (!view.isEmpty())
            views.append(view);
    }
    return views;
}

QIcon Application::windowIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/assets/app-icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

void Application::afterFirstFrame(QObject *context, std::function<void()> work)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    auto runOnce = [pending] {
        if (const std::function<void()> run = std::exchange(*pending, {}))
            run();
    };
    connect(m_window, &QQuickWindow::frameSwapped, context, runOnce,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(kUndrawnWindowLimitMs, context, [this, runOnce] {
        if (!m_window || !m_window->isExposed())
            runOnce();
    });
    QTimer::singleShot(kFirstFrameLimitMs, context, runOnce);
}

void Application::wireWindow()
{
    // Once the first frame is up: the icon (the application's and the window's), as QIcon decodes
    // its six pictures as they are added, on the UI thread, which held the frame up; and what the
    // window's first screen does not show (Main.qml).
    afterFirstFrame(this, [this] {
        if (!m_window)
            return;
        const QIcon icon = windowIcon();
        QGuiApplication::setWindowIcon(icon);
        m_window->setIcon(icon);
        m_window->setProperty("firstFrameDrawn", true);
    });

    auto orientation = [this] {
        return m_window->width() >= m_window->height() ? int(Qt::LandscapeOrientation) : int(Qt::PortraitOrientation);
    };
    m_app->setInterfaceOrientation(orientation());
    // Only a turn between portrait and landscape is a rotation; other resizes are not.
    auto turned = [this, orientation] {
        if (m_window->width() > 0 && m_window->height() > 0)
            m_app->setInterfaceOrientation(orientation());
    };
    connect(m_window, &QWindow::widthChanged, this, turned);
    connect(m_window, &QWindow::heightChanged, this, turned);

    m_lifecycle = std::make_unique<AppLifecycle>(m_app.get());
    auto landscape = [orientation] { return orientation() == int(Qt::LandscapeOrientation); };
    connect(
        qApp, &QGuiApplication::applicationStateChanged, m_lifecycle.get(),
        [this, landscape](Qt::ApplicationState state) { m_lifecycle->applicationStateChanged(state, landscape()); });
    // On a desktop a minimised window is the background.
    connect(m_window, &QWindow::visibilityChanged, m_lifecycle.get(),
            [this, landscape](QWindow::Visibility visibility) {
                const bool hidden = visibility == QWindow::Minimized || visibility == QWindow::Hidden;
                m_lifecycle->applicationStateChanged(
                    hidden ? Qt::ApplicationHidden : QGuiApplication::applicationState(), landscape());
            });

    // The on-screen keyboard, told to the application's keyboard handler as it shows and hides.
    QInputMethod *keyboard = QGuiApplication::inputMethod();
    connect(keyboard, &QInputMethod::keyboardRectangleChanged, this, [this, keyboard] {
        KBKeyboardHandler *handler = m_app->keyboardHandler();
        if (!handler)
            return;
        const QRectF frame = keyboard->keyboardRectangle();
        if (keyboard->isVisible() && frame.height() > 0)
            handler->keyboardWillShow(frame);
        else
            handler->keyboardWillHide(handler->frame());
    });

    // The reachability watch starts once the first frame is up: loading the network backends is
    // no part of delivering the frame.
    afterFirstFrame(m_app.get(), [this] { m_app->startWatchingReachability(); });

    // A screen taken off a stack goes once the window has drawn what shows in its place, its view
    // first: a picker of ten thousand HCPs takes tens of milliseconds to delete, and an order
    // screen's rows some milliseconds, which would otherwise add to the frame of the screen shown
    // instead.
    NavigationController::setRelease(
        [window = QPointer<QQuickWindow>(m_window)](ViewController *screen, std::function<void()> free) {
            if (!window || !window->isVisible()) {
                free();
                return;
            }
            connect(window, &QQuickWindow::frameSwapped, screen, free,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            QTimer::singleShot(kScreenReleaseLimitMs, screen, free);
        });

    m_idle = std::make_unique<IdleTimeChecker>(m_app.get());
    qApp->installEventFilter(m_idle.get());
    connect(qApp, &QGuiApplication::aboutToQuit, this, &Application::terminate);
}

void Application::releaseWindowItems()
{
    if (!m_window)
        return;
    // The window going away is no rotation and no trip to the background.
    disconnect(m_window, nullptr, this, nullptr);
    if (m_lifecycle)
        disconnect(m_window, nullptr, m_lifecycle.get(), nullptr);
    // Qt Quick 6.4 keeps the textures, pixmaps and images of the items still in a window when the
    // window is deleted. So the items go first; then the pixmap cache lets go of their images and
    // one more frame frees their textures, while the window still exists.
    // The picture chooser's dialog (Qt Quick Dialogs' own, made by the FileDialog on first open) is
    // a child of the window and its items live in the window's overlay: deleted after the window's
    // items, it keeps their images too. So it goes first, with the deletions it leaves behind.
    QList<QPointer<QObject>> dialogs;
    for (QObject *child : m_window->children())
        if (child->inherits("QQuickDialog"))
            dialogs.append(child);
    for (const QPointer<QObject> &dialog : std::as_const(dialogs))
        delete dialog.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *content = qvariant_cast<QQuickItem *>(m_window->property("contentItem"));
    if (!content)
        content = m_window->contentItem();
    const QList<QQuickItem *> items = content->childItems();
    for (QQuickItem *item : items)
        delete item;
    m_window->releaseResources();
    (void)m_window->grabWindow();
    m_window = nullptr;
}

void Application::terminate()
{
    if (m_terminated || !m_app)
        return;
    m_terminated = true;
    m_app->applicationWillTerminate();
}

std::unique_ptr<Application> makeApplication(const Application::Options &options)
{
    auto application = std::make_unique<Application>(options);
    if (!application->launch())
        return nullptr;
    return application;
}
