#include "app/TabBarController.h"
#include "app/config/BuildInfo.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/PreferredLanguages.h"
#include "shell/Application.h"
#include "shell/Translations.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <ctime>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_ShellPlugin)

namespace {
// English is the source; French when it is the first preferred language, the same rule the screens
// use, so the table and the screens' own by-language texts always agree. Qt's own table comes with
// ours, for the texts of its stock dialogs.
void installTranslator(QGuiApplication &app)
{
    if (PreferredLanguages::appLanguage() != QLatin1String("fr"))
        return;
    if (!Translations::installOurs(app, QStringLiteral(":/i18n/pillbay_fr.qm")))
        qWarning("the French translation table could not be loaded; the texts stay in English");
    if (!Translations::installQts(app))
        qWarning("Qt's French translations are not installed; its dialogs stay in English");
}

// The font database (the system's font configuration and its list of fonts) is read on a pool
// thread while the window's QML loads: the database is locked while it fills, so the first text
// waits for it only if it is not read yet. The application waits for the pool before it ends.
void readFontDatabaseAhead()
{
    QThreadPool::globalInstance()->start([] { (void)QFontDatabase::families(); });
}

// Milliseconds since the kernel started this process (its start time is kept in clock ticks since boot).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startSeconds = fields.at(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startSeconds) * 1000.0;
}

// Prints the time from the process start to the window's first frame, then quits.
int startupTime(QGuiApplication &qtApplication, Application &application)
{
    QQuickWindow *window = application.window();
    if (!window)
        return 2;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &qtApplication,
        [&qtApplication] {
            std::printf("first frame %.1f ms after the process started\n", msSinceProcessStart());
            std::fflush(stdout);
            qtApplication.quit();
        },
        Qt::SingleShotConnection);
    window->requestUpdate();
    return qtApplication.exec();
}

// Shows every tab once and saves a picture of each when asked; the window is already loaded.
int selfTest(Application &application, const QString &screenshotDir)
{
    QQuickWindow *window = application.window();
    TabBarController *tabs = application.app().tabBarController();
    if (!window || !tabs || tabs->rowCount() != 7)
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
    QGuiApplication qtApplication(argc, argv);
    qtApplication.setOrganizationName(QStringLiteral("Pillbay"));
    qtApplication.setApplicationName(QStringLiteral("Pillbay"));
    qtApplication.setApplicationVersion(QString::fromUtf8(BuildInfo::shortVersion));
    // The installed desktop entry's name: the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(BuildInfo::bundleIdentifier));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Pillbay sampling: sample requests, orders and reports for pharmaceutical sales reps."));
    QCommandLineOption selfTestOption(QStringLiteral("self-test"), QStringLiteral("Load the window and quit."));
    QCommandLineOption screenshotsOption(QStringLiteral("screenshots"),
                                         QStringLiteral("With --self-test: save a picture of every tab here."),
                                         QStringLiteral("dir"));
    QCommandLineOption startupTimeOption(QStringLiteral("startup-time"),
                                         QStringLiteral("Print the time from the start to the first frame and quit."));
    parser.addOptions({selfTestOption, screenshotsOption, startupTimeOption});
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(qtApplication);
    readFontDatabaseAhead();

    installTranslator(qtApplication);

    // The self-test proves that the window loads; it asks nothing of the configured service: the
    // network counts as unreachable, so the sign-in screen reads the client's file instead.
    std::unique_ptr<ReachabilityMonitor> offline;
    Application::Options options;
    if (parser.isSet(selfTestOption)) {
        offline = std::make_unique<ReachabilityMonitor>(QUrl(), nullptr, ReachabilityMonitor::Mode::Manual);
        offline->setStatus(ReachabilityMonitor::NotReachable);
        options.reachability = offline.get();
    }
    std::unique_ptr<Application> application = makeApplication(options);
    if (!application)
        return 1;
    if (parser.isSet(selfTestOption))
        return selfTest(*application, parser.value(screenshotsOption));
    if (parser.isSet(startupTimeOption))
        return startupTime(qtApplication, *application);
    return qtApplication.exec();
}
