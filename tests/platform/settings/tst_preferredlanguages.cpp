/*
 * Checks which languages are read from the system and which one the application speaks. The cases
 * that depend on the environment run a small probe program in a child process and read its output,
 * so each row starts with fresh locale state and the test's own environment stays as it was. The
 * cases that start from a given list call PreferredLanguages directly.
 */
#include "platform/settings/PreferredLanguages.h"

#include <QProcess>
#include <QtTest>

// The preferred languages the sign-in and help screens follow: a machine without a locale is English.
class tst_preferredlanguages : public QObject
{
    Q_OBJECT

    // The list the app sees in a process started with these locale settings (LANGUAGE unset when null).
    static QStringList languagesUnder(const QString &locale, const QString &language, const QStringList &arguments = {})
    {
        // The rest of the environment is passed on, since the child may need it to run at all.
        // Only the locale variables are cleared, so that the settings of the machine running the
        // test cannot decide a row.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        // LC_ALL outranks LC_MESSAGES and LANG, so this value settles the locale whichever of them
        // is consulted.
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        if (!language.isNull())
            env.insert(QStringLiteral("LANGUAGE"), language);
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(LANGUAGES_PROBE), arguments);
        // A probe that does not start, runs past 30 seconds, crashes or exits with an error gives
        // one marker entry instead of an empty list. Its first two letters, "<p", match no
        // expected language, so the row fails and the cause shows.
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return {QStringLiteral("<probe failed>")};
        // The probe ends each entry with a newline, which would leave an empty last part: "fr\n"
        // must give one entry, not two.
        return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void systemLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language"); // LANGUAGE; null: unset
        QTest::addColumn<QString>("first");    // first two letters of the first entry
        QTest::newRow("C") << "C" << QString() << "en";
        QTest::newRow("POSIX") << "POSIX" << QString() << "en";
        QTest::newRow("C.UTF-8") << "C.UTF-8" << QString() << "en";
        QTest::newRow("fr_CA") << "fr_CA" << QString() << "fr";
        QTest::newRow("fr_CA.UTF-8") << "fr_CA.UTF-8" << QString() << "fr";
        QTest::newRow("en_US") << "en_US" << QString() << "en";
        QTest::newRow("de_DE stays German") << "de_DE.UTF-8" << QString() << "de";
        QTest::newRow("empty") << "" << QString() << "en";
        // C.UTF-8 alone gives "en" in a row above, so "fr" can only come from LANGUAGE.
        QTest::newRow("LANGUAGE=fr under C") << "C.UTF-8"
                                             << "fr"
                                             << "fr";
    }
    void systemLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QFETCH(QString, first);
        const QStringList languages = languagesUnder(locale, language);
        QVERIFY2(!languages.isEmpty(), "no language at all");
        // Comparing two letters leaves region and separator open: "fr_CA" and "fr-CA" both pass as
        // "fr".
        QCOMPARE(languages.first().left(2).toLower(), first);
        // Searches the whole list, since a raw C or POSIX behind a good first entry would be wrong
        // too.
        QVERIFY2(!languages.contains(QStringLiteral("C")) && !languages.contains(QStringLiteral("POSIX")),
                 qPrintable(languages.join(QLatin1Char(','))));
    }

    // The one decision of the translator and of every text chosen by language.
    void appLanguageUnderTheSystemLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language"); // LANGUAGE; null: unset
        QTest::addColumn<QString>("spoken");
        QTest::newRow("C") << "C" << QString() << "en";
        QTest::newRow("POSIX") << "POSIX" << QString() << "en";
        QTest::newRow("C.UTF-8") << "C.UTF-8" << QString() << "en";
        QTest::newRow("fr_CA.UTF-8") << "fr_CA.UTF-8" << QString() << "fr";
        // The same locale gives "de" as the first system language in systemLocale_data(); only the
        // spoken language falls back to English.
        QTest::newRow("de_DE speaks English") << "de_DE.UTF-8" << QString() << "en";
        QTest::newRow("LANGUAGE=fr under C") << "C.UTF-8"
                                             << "fr"
                                             << "fr";
    }
    void appLanguageUnderTheSystemLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // value(0) yields a null string when the probe printed nothing, so that case ends as a
        // mismatch and not as an out-of-range access.
        QTEST(languagesUnder(locale, language, {QStringLiteral("--app")}).value(0), "spoken");
    }

    void appLanguageOfAList_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("fr-CA") << QStringList{"fr-CA", "en"} << "fr";
        QTest::newRow("FR in capitals") << QStringList{"FR"} << "fr";
        // Order decides: French is in the list too, but English stands before it.
        QTest::newRow("English first") << QStringList{"en-CA", "fr-CA"} << "en";
        QTest::newRow("another language") << QStringList{"es-ES"} << "en";
        QTest::newRow("nothing") << QStringList{} << "en";
    }
    void appLanguageOfAList()
    {
        QFETCH(QStringList, languages);
        QTEST(PreferredLanguages::appLanguage(languages), "spoken");
    }

    void systemNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("languages");
        QTest::newRow("C") << QStringList{"C"} << QStringList{"en"};
        QTest::newRow("POSIX") << QStringList{"POSIX"} << QStringList{"en"};
        QTest::newRow("C.UTF-8") << QStringList{"C.UTF-8"} << QStringList{"en"};
        QTest::newRow("C with a modifier") << QStringList{"C@euro"} << QStringList{"en"};
        QTest::newRow("fr_CA kept") << QStringList{"fr_CA"} << QStringList{"fr_CA"};
        QTest::newRow("en_US kept") << QStringList{"en_US"} << QStringList{"en_US"};
        QTest::newRow("empty name") << QStringList{""} << QStringList{"en"};
        // Even no names at all give one language, so the result has a first entry here as well.
        QTest::newRow("empty list") << QStringList{} << QStringList{"en"};
        // The C entry is replaced where it stands, neither dropped nor moved to the end: three
        // names in, three languages out.
        QTest::newRow("order kept") << QStringList{"fr-CA", "C", "de"} << QStringList{"fr-CA", "en", "de"};
        // Guards against matching on the first letter alone, ignoring case, which would turn
        // Catalan into English.
        QTest::newRow("a name that only begins with C") << QStringList{"ca-ES"} << QStringList{"ca-ES"};
    }
    void systemNames()
    {
        QFETCH(QStringList, names);
        QTEST(PreferredLanguages::fromSystemNames(names), "languages");
    }
};

QTEST_GUILESS_MAIN(tst_preferredlanguages)
#include "tst_preferredlanguages.moc"
