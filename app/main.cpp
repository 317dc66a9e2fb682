#include "app/AppDelegate.h"
#include "app/AppLifecycle.h"
#include "app/KBKeyboardHandler.h"
#include "app/shell/ScreenRegistry.h"
#include "app/shell/Storyboard.h"
#include "app/TabBarController.h"
#include "platform/ui/QmlPresenter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_AppPlugin)

namespace {
// English is the source; French when it is the first preferred language.
void installTranslator(QGuiApplication &app)
{
    const QStringList languages = QLocale().uiLanguages();
    if (languages.isEmpty() || !languages.first().toLower().startsWith(QLatin1String("fr")))
        return;
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral(":/i18n/pillbay_fr.qm")))
        app.installTranslator(translator);
}

bool isLandscape(QQmlApplicationEngine &engine)
{
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    return !window || window->width() >= window->height();
}

// Loads the window, shows every tab once and saves a picture of each when asked; quits.
int selfTest(QQmlApplicationEngine &engine, AppDelegate &app, const QString &screenshotDir)
{
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        return 1;
    TabBarController *tabs = app.tabBarController();
    if (!tabs || tabs->rowCount() != 7)
        return 2;
    if (screenshotDir.isEmpty())
        return 0;
    QDir().mkpath(screenshotDir);
    for (int i = 0; i < tabs->rowCount(); ++i) {
        tabs->setSelectedIndex(i);
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        const QImage shot = window->grabWindow();
        if (shot.isNull())
            return 3;
        shot.save(QDir(screenshotDir).filePath(QStringLiteral("tab%1-tag%2.png").arg(i).arg(tabs->itemAt(i)->tag())));
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("Pillbay"));
    application.setApplicationName(QStringLiteral("Pillbay"));

    QCommandLineParser parser;
    QCommandLineOption selfTestOption(QStringLiteral("self-test"), QStringLiteral("Load the window and quit."));
    QCommandLineOption screenshotsOption(QStringLiteral("screenshots"),
                                         QStringLiteral("With --self-test: save a picture of every tab here."),
                                         QStringLiteral("dir"));
    parser.addOptions({selfTestOption, screenshotsOption});
    parser.addHelpOption();
    parser.process(application);

    installTranslator(application);

    QmlPresenter presenter;
    AppDelegate::Services services;
    services.presenter = &presenter;
    AppDelegate app(services);
    app.application_didFinishLaunchingWithOptions();

    Storyboard storyboard(&app);
    registerScreens(storyboard);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)},
                                 {QStringLiteral("presenter"), QVariant::fromValue(&presenter)},
                                 {QStringLiteral("storyboard"), QVariant::fromValue(&storyboard)}});
    engine.load(QUrl(QStringLiteral("qrc:/Pillbay/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    AppLifecycle lifecycle(&app);
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &lifecycle,
                     [&](Qt::ApplicationState state) { lifecycle.applicationStateChanged(state, isLandscape(engine)); });
    // On a desktop a minimised window is the background.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first())) {
        QObject::connect(window, &QWindow::visibilityChanged, &lifecycle, [&](QWindow::Visibility visibility) {
            const bool hidden = visibility == QWindow::Minimized || visibility == QWindow::Hidden;
            lifecycle.applicationStateChanged(hidden ? Qt::ApplicationHidden : application.applicationState(),
                                              isLandscape(engine));
        });
    }
    // The on-screen keyboard, told to the current keyboard handler as it shows and hides.
    QInputMethod *keyboard = QGuiApplication::inputMethod();
    QObject::connect(keyboard, &QInputMethod::keyboardRectangleChanged, &app, [keyboard] {
        KBKeyboardHandler *handler = KBKeyboardHandler::current();
        if (!handler)
            return;
        const QRectF frame = keyboard->keyboardRectangle();
        if (keyboard->isVisible() && frame.height() > 0)
            handler->keyboardWillShow(frame);
        else
            handler->keyboardWillHide(handler->frame());
    });
    IdleTimeChecker idle(&app);
    application.installEventFilter(&idle);
    QObject::connect(&application, &QGuiApplication::aboutToQuit, &app, &AppDelegate::applicationWillTerminate);

    if (parser.isSet(selfTestOption)) {
        const int rc = selfTest(engine, app, parser.value(screenshotsOption));
        app.applicationWillTerminate();
        return rc;
    }
    return application.exec();
}
