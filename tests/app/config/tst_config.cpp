#include "app/config/BuildSettings.h"
#include "app/config/Secrets.h"

#include <QtTest>

class tst_config : public QObject
{
    Q_OBJECT
private slots:
    void serviceHostByEnvironment_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("host");
        QTest::newRow("www") << "www"
                             << "prod.example";
        QTest::newRow("QA upper case") << "QA"
                                       << "test.example";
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
        const BuildSettings s = BuildSettings::fromJson("{not json", &error);
        QVERIFY(!error.isEmpty());
        QVERIFY(s.productionHost.isEmpty());
    }
    void secretsFromFile()
    {
        const Secrets s = Secrets::fromJson(R"({"storagePassPhrase":"abc","cipherIV":"00","clientKeys":{"Demo":"k"}})");
        QVERIFY(s.isValid());
        QCOMPARE(s.clientKeys.value("demo"), QStringLiteral("k"));
        QVERIFY(!Secrets::fromJson("[]").isValid());
    }
};

QTEST_GUILESS_MAIN(tst_config)
#include "tst_config.moc"
