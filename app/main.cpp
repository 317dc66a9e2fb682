/*
 * Starts the Qt application, installs the French texts when they apply, builds the window and then
 * enters the event loop, or runs the self-test in its place. The steps in main depend on their
 * order: names and options come first, then the translator, then the Application that loads the
 * texts. The exit code tells the outcomes apart: 1 when no Application could be made, 2 or 3 from
 * the self-test.
 */
#include "app/TabBarController.h"
#include "app/shell/Application.h"
#include "platform/settings/PreferredLanguages.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins have to be imported by name, or the linker may drop them and their
// modules would not be found at run time.
Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_AppPlugin)

namespace {
// English is the source; French when it is the first preferred language, the same rule the screens
// use, so the table and the screens' own by-language texts always agree.
void installTranslator(QGuiApplication &app)
{
    const QString first = PreferredLanguages::system().first();
    // Only the first two letters count, in any case: "fr-CA" and "FR" both give "fr", while
    // "en-CA" leaves the source texts in place.
    if (!first.left(2).toLower().startsWith(QLatin1String("fr")))
        return;
    // The application owns the translator, because installTranslator only keeps a pointer and the
    // object has to outlive this function.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral(":/i18n/pillbay_fr.qm")))
        app.installTranslator(translator);
    else
        qWarning("the French translation table could not be loaded; the texts stay in English");
}

// Shows every tab once and saves a picture of each when asked; the window is already loaded.
int selfTest(Application &application, const QString &screenshotDir)
{
    QQuickWindow *window = application.window();
    TabBarController *tabs = application.app().tabBarController();
    // A missing window, a missing tab bar or a tab count other than 7 ends the test before any
    // picture is taken.
    if (!window || !tabs || tabs->rowCount() != 7)
        return 2;
    if (screenshotDir.isEmpty())
        return 0;
    QDir().mkpath(screenshotDir);
    for (int i = 0; i < tabs->rowCount(); ++i) {
        tabs->setSelectedIndex(i);
        // The main event loop is not running during the self-test, so this local one gives the
        // newly selected tab 300 ms to be laid out and painted before the grab.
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
    QGuiApplication qtApplication(argc, argv);
    qtApplication.setOrganizationName(QStringLiteral("Pillbay"));
    qtApplication.setApplicationName(QStringLiteral("Pillbay"));

    QCommandLineParser parser;
    QCommandLineOption selfTestOption(QStringLiteral("self-test"), QStringLiteral("Load the window and quit."));
    QCommandLineOption screenshotsOption(QStringLiteral("screenshots"),
                                         QStringLiteral("With --self-test: save a picture of every tab here."),
                                         QStringLiteral("dir"));
    parser.addOptions({selfTestOption, screenshotsOption});
    parser.addHelpOption();
    parser.process(qtApplication);

    // Has to come before makeApplication, since texts already looked up while the window loads
    // would not change when a translator is installed later.
    installTranslator(qtApplication);

    // Declared after qtApplication and therefore destroyed before it, so the window and its
    // objects go while Qt is still up.
    std::unique_ptr<Application> application = makeApplication();
    if (!application)
        return 1;
    if (parser.isSet(selfTestOption))
        return selfTest(*application, parser.value(screenshotsOption));
    return qtApplication.exec();
}
