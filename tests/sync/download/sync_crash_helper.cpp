// Child process of tst_synccrash: runs the sync's file writing or its import in a loop until it is
// killed. Prints one line once the work is under way.
//   sync_crash_helper write DIR   rewrites every data file, alternating two versions of each
//   sync_crash_helper import DIR  imports the data files of DIR into the store in DIR/store

#include "CrashFixture.h"

#include "app/AppState.h"
#include "app/store/PersistentStack.h"
#include "platform/settings/UserDefaults.h"
#include "sync/download/DataImport.h"
#include "tests/support/HelperProcess.h"

#include <QCoreApplication>
#include <QHash>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    testsupport::exitWithParent();
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);

    if (mode == QLatin1String("write")) {
        QHash<QString, QByteArray> bodies[2];
        for (int version : {0, 1})
            for (const QString &kind : CrashFixture::kinds())
                bodies[version].insert(kind, CrashFixture::body(kind, version, CrashFixture::largeHcpAnswer));
        for (int round = 0;; ++round) {
            for (const QString &kind : CrashFixture::kinds())
                writeDataFile(dir, kind, bodies[round % 2].value(kind), CrashFixture::pass());
            if (round == 0) {
                std::printf("writing\n");
                std::fflush(stdout);
            }
        }
    }
    if (mode != QLatin1String("import"))
        return 2;

    PersistentStack stack(CrashFixture::storeDirectory(dir));
    AppState state;
    UserDefaults defaults(dir + QStringLiteral("/defaults.ini"));
    ImportServices services;
    services.context = stack.managedObjectContext();
    services.state = &state;
    services.defaults = &defaults;
    services.encipher = [](const QString &t) { return std::optional<QString>(t); };
    DataImport import(services);
    const ImportFiles files = readImportFiles(dir, CrashFixture::pass(), true);
    QObject::connect(&import, &DataImport::finished, [&] { import.start(files, true, ImportCounters()); });
    import.start(files, true, ImportCounters());
    std::printf("importing\n");
    std::fflush(stdout);
    return app.exec();
}
