/*
 * Checks the settings built into the app, the parsing of secrets and the search for the secrets
 * file. The parsing tests feed JSON text straight to fromJson(), while secretsLocation() builds a
 * folder tree in a temporary directory and points the environment variables at it. initTestCase()
 * sets the organization and application names first, because they form part of the folder path
 * that Secrets::locate() searches.
 */
#include "app/config/BuildInfo.h"
#include "app/config/BuildSettings.h"
#include "app/config/Secrets.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class tst_config : public QObject
{
    Q_OBJECT
private slots:
    // The names the app runs under, which name its config folders.
    void initTestCase()
    {
        // Both names become folder levels, which is why the paths in secretsLocation() contain
        // Pillbay/Pillbay.
        QCoreApplication::setOrganizationName(QStringLiteral("Pillbay"));
        QCoreApplication::setApplicationName(QStringLiteral("Pillbay"));
    }
    void serviceHostByEnvironment_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("host");
        QTest::newRow("www") << "www"
                             << "prod.example";
        QTest::newRow("QA upper case") << "QA"
                                       << "test.example";
        // An unknown or empty environment gives no host at all instead of falling back to
        // production.
        QTest::newRow("other") << "dev"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void serviceHostByEnvironment()
    {
        QFETCH(QString, environment);
        QFETCH(QString, host);
        const BuildSettings s =
            BuildSettings::fromJson(R"({"productionHost":"prod.example","testHost":"test.example"})");
        QCOMPARE(s.serviceHost(environment), host);
    }
    void compiledInSettingsLoad()
    {
        const BuildSettings &s = BuildSettings::instance();
        QVERIFY(!s.productionHost.isEmpty());
        QCOMPARE(s.probePath, QStringLiteral("/Content/Images/Pillbay.png"));
    }
    void malformedSettingsReportAnError()
    {
        QString error;
        // A parse error is reported through the second argument, and the returned settings keep an
        // empty production host.
        const BuildSettings s = BuildSettings::fromJson("{not json", &error);
        QVERIFY(!error.isEmpty());
        QVERIFY(s.productionHost.isEmpty());
    }
    void secretsFromFile()
    {
        const Secrets s = Secrets::fromJson(R"({"storagePassPhrase":"abc","cipherIV":"00","clientKeys":{"Demo":"k"}})");
        QVERIFY(s.isValid());
        // The file spells the client "Demo" and the lookup uses "demo", so client names have to be
        // found in lower case.
        QCOMPARE(s.clientKeys.value("demo"), QStringLiteral("k"));
        // Valid JSON that is not an object gives secrets that report themselves as not valid.
        QVERIFY(!Secrets::fromJson("[]").isValid());
    }

    // Where the running process finds its secrets: PILLBAY_SECRETS, else the user's config folder,
    // else the system's (each of XDG_CONFIG_DIRS in turn), else the build's development file if any.
    void secretsLocation_data()
    {
        QTest::addColumn<bool>("envFile");
        QTest::addColumn<QStringList>("present"); // config folders holding a secrets.json
        QTest::addColumn<QString>("found");       // the one read; "dev" for the build's fallback
        QTest::newRow("system folder") << false << QStringList{"etc"} << "etc";
        QTest::newRow("second system folder") << false << QStringList{"opt"} << "opt";
        // Both system folders hold the file here, and etc wins because it precedes opt in
        // XDG_CONFIG_DIRS below.
        QTest::newRow("first system folder first") << false << QStringList{"etc", "opt"} << "etc";
        QTest::newRow("user before system") << false << QStringList{"home", "etc"} << "home";
        QTest::newRow("variable before both") << true << QStringList{"home", "etc"} << "env";
        QTest::newRow("none") << false << QStringList{} << "dev";
    }
    void secretsLocation()
    {
        QFETCH(bool, envFile);
        QFETCH(QStringList, present);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir dir(root.path());
        const auto secretsIn = [&](const QString &folder) {
            return dir.filePath(folder + QStringLiteral("/Pillbay/Pillbay/secrets.json"));
        };
        for (const QString &folder : present) {
            QVERIFY(dir.mkpath(folder + QStringLiteral("/Pillbay/Pillbay")));
            QFile file(secretsIn(folder));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"storagePassPhrase":"abc","cipherIV":"00"})");
        }
        // A config folder without the file, and a folder of that name, are passed over.
        QVERIFY(dir.mkpath(QStringLiteral("empty/Pillbay/Pillbay")));
        // A folder takes the place of the file, so a search that only asks whether the path exists
        // would wrongly stop here. It is left out when opt holds the real file, since both need
        // the same path.
        if (!present.contains(QStringLiteral("opt")))
            QVERIFY(dir.mkpath(QStringLiteral("opt/Pillbay/Pillbay/secrets.json")));
        // Nothing is ever written to this path. The row "variable before both" therefore also
        // shows that locate() returns what the variable names without looking for the file.
        const QString envPath = dir.filePath(QStringLiteral("elsewhere.json"));

        // This folder exists only in rows that list "home"; in the others the search has to go
        // past a user folder that is not there.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", (dir.filePath(QStringLiteral("empty")) + u':' + dir.filePath(QStringLiteral("etc"))
                                    + u':' + dir.filePath(QStringLiteral("opt")))
                                       .toLocal8Bit());
        if (envFile)
            qputenv("PILLBAY_SECRETS", envPath.toLocal8Bit());
        else
            qunsetenv("PILLBAY_SECRETS");
        const QString located = Secrets::locate();
        // Unset before the comparisons, because a failing QCOMPARE leaves the function at once and
        // would pass these variables on to later tests.
        qunsetenv("PILLBAY_SECRETS");
        qunsetenv("XDG_CONFIG_DIRS");
        qunsetenv("XDG_CONFIG_HOME");

        if (found == QLatin1String("env")) {
            QCOMPARE(located, envPath);
        } else if (found == QLatin1String("dev")) {
            // A development build falls back to its file of config/, a packager's build to nothing.
            const QString dev = QString::fromUtf8(BuildInfo::devSecretsFile);
            // The expectation depends on the build: the development file counts only if it exists
            // on this machine, otherwise the result has to be empty.
            QCOMPARE(located, QFile::exists(dev) ? dev : QString());
        } else {
            QCOMPARE(located, secretsIn(found));
        }
    }
};

QTEST_GUILESS_MAIN(tst_config)
#include "tst_config.moc"
