// Child process of tst_uploadcrash: the sync screen on the store and settings in DIR syncs with the
// reference service at URL (the upload of its pending orders, then the download). It prints
// "uploading" once the upload is under way and "order N" each time an order's reply was dealt with.
//   upload_crash_helper kill DIR URL COOKIE CA_FILE PAUSE_MS    then waits to be killed
//   upload_crash_helper finish DIR URL COOKIE CA_FILE PAUSE_MS  ends (status 0) after the download
#include "SyncRig.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/MemorySecretBackend.h"

#include "app/security/KeychainItemWrapper.h"
#include "sync/download/DataDownload.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    testsupport::exitWithParent();
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.size() != 7 || (args.at(1) != QLatin1String("kill") && args.at(1) != QLatin1String("finish")))
        return 2;
    const bool finish = args.at(1) == QLatin1String("finish");

    BuildSettings settings = BuildSettings::instance();
    settings.extraCaCertificates = {args.at(5)};
    settings.pinnedCertificate.clear();
    BuildSettings::setInstance(settings);
    MemorySecretBackend::install();
    KeychainItemWrapper::storeSessionCookie(args.at(4));

    SyncViewController_iPad::Options options;
    options.uploadTiming = {args.at(6).toInt(), 0};
    SyncRig rig(args.at(3), true, options, true, args.at(2));
    if (finish)
        QObject::connect(rig.screen->download(), &DataDownload::finished, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(rig.screen->upload(), &OrderUpload::orderFinished, &app, [](int index) {
        std::printf("order %d\n", index);
        std::fflush(stdout);
    });

    QTimer underWay;
    underWay.setInterval(1);
    QObject::connect(&underWay, &QTimer::timeout, &app, [&] {
        if (!rig.screen->upload()->isRunning())
            return;
        underWay.stop();
        std::printf("uploading\n");
        std::fflush(stdout);
    });
    underWay.start();
    rig.screen->executeSyncingProcess();
    return app.exec();
}
