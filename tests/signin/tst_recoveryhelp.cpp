/*
 * Checks the rules behind the recovery form and the HTML of the help page as plain functions: text
 * goes in, and a value or a whole page comes out, with no screen and no network. The table-driven
 * tests come in pairs: the slot ending in _data fills a table, and the slot of the same name runs
 * once per row, fetching its inputs by column name and comparing the result with an expected
 * column. The page tests share inputs(), so a row names just the letters, language or environment
 * it is about.
 */
#include "SessionFixture.h"

#include "signin/HelpPage.h"
#include "signin/RecoveryRules.h"

#include <QtTest>

// Qt Test stores table cells as meta-type values, so the enum needs this declaration before it can
// be a column type in recoveryAnswer_data(). It stands at namespace scope because the macro
// specialises a template there.
Q_DECLARE_METATYPE(RecoveryRules::Answer)

class tst_recoveryhelp : public QObject
{
    Q_OBJECT

    static HelpPage::Inputs inputs(const QString &letters, const QString &language = QStringLiteral("en"),
                                   const QString &environment = QStringLiteral("www"))
    {
        // The values fill the struct by position, and environment comes before language here while
        // the parameters have them the other way round. With both being strings, a swap would
        // still compile and would just build the wrong page.
        return {letters, QStringLiteral("Brenmoor"), QStringLiteral("3.4.1"), QStringLiteral("7"), environment,
                language};
    }

private slots:
    // Qt Test calls this once before the first test, so every row below runs with the fixture's
    // settings in place.
    void initTestCase() { useSessionFixtureSettings(); }

    // The names just have to be present, while the address must also have the right form. Each
    // refused row spoils one entry and keeps the other two good, so a failure points at a single
    // rule.
    void entries_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "Jane"
                               << "Smith"
                               << "jane.smith@example.ca" << true;
        // Together with the next two rows this brackets the length of the last part of the domain:
        // "ca" and "info" pass, "c" is too short and "museum" too long. The plus sign in the local
        // part is accepted too.
        QTest::newRow("four-letter domain") << "Jane"
                                            << "Smith"
                                            << "j+s@mail.info" << true;
        QTest::newRow("six-letter domain") << "Jane"
                                           << "Smith"
                                           << "jane@example.museum" << false;
        QTest::newRow("one-letter domain") << "Jane"
                                           << "Smith"
                                           << "jane@example.c" << false;
        // The address is judged as typed. The same text without the spaces passes, so this row
        // shows that the rule doesn't trim before it matches.
        QTest::newRow("spaces around") << "Jane"
                                       << "Smith"
                                       << " jane@example.ca " << false;
        QTest::newRow("no at") << "Jane"
                               << "Smith"
                               << "jane.example.ca" << false;
        QTest::newRow("first name missing") << ""
                                            << "Smith"
                                            << "jane@example.ca" << false;
        QTest::newRow("last name missing") << "Jane"
                                           << ""
                                           << "jane@example.ca" << false;
        QTest::newRow("email missing") << "Jane"
                                       << "Smith"
                                       << "" << false;
    }
    void entries()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, email);
        // QTEST fetches the "valid" column itself, which is why that column has no QFETCH above.
        QTEST(RecoveryRules::entriesAreValid(first, last, email), "valid");
    }

    // The answer is read from the reply's text, once the transport and the status have been found
    // good. The rows fix the order of those checks as well as the phrases, because the recovery
    // screen picks its alert from the result.
    void recoveryAnswer_data()
    {
        using A = RecoveryRules::Answer;
        QTest::addColumn<bool>("transportError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<A>("answer");
        QTest::newRow("not found") << false << 200 << QByteArray("The user could not be found.") << A::UserNotFound;
        // The phrase is found inside a longer text and in any mix of capitals, as this row and the
        // next show.
        QTest::newRow("not found in capitals")
            << false << 200 << QByteArray("USER COULD NOT BE FOUND") << A::UserNotFound;
        QTest::newRow("mixed case") << false << 200 << QByteArray("Could Not Be Found") << A::UserNotFound;
        // Both phrases occur here and "not found" wins, although it comes second in the text.
        // Testing for the sent phrase first would turn this answer into EmailSent.
        QTest::newRow("both phrases") << false << 200 << QByteArray("an email has been sent... no: could not be found")
                                      << A::UserNotFound;
        QTest::newRow("sent") << false << 200 << QByteArray("An email has been sent to your account.") << A::EmailSent;
        QTest::newRow("other text") << false << 200 << QByteArray("Thank you") << A::Unknown;
        QTest::newRow("empty") << false << 200 << QByteArray() << A::Unknown;
        // The byte 0xff can't occur in UTF-8. The sent phrase before it is intact, yet the answer
        // is Unknown, so a body that doesn't decode as a whole is not searched.
        QTest::newRow("not UTF-8") << false << 200 << QByteArray("an email has been sent \xff") << A::Unknown;
        // The body alone would mean EmailSent. The status decides first, so a failed request can't
        // be reported as a success.
        QTest::newRow("status 500") << false << 500 << QByteArray("an email has been sent") << A::Error;
        // With a transport error there is no HTTP status to judge, so the flag alone has to lead
        // to Error.
        QTest::newRow("transport") << true << 0 << QByteArray() << A::Error;
    }
    void recoveryAnswer()
    {
        QFETCH(bool, transportError);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QTEST(RecoveryRules::classifyAnswer(transportError, status, body), "answer");
    }

    // One client name goes through three functions, because the recovery screen and the help page
    // don't share one mapping. By default the first two give the client's own name as the mailbox,
    // and sales has a common one.
    void supportAddresses_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<QString>("helpClient");
        QTest::addColumn<QString>("helpSales");
        QTest::newRow("demo") << "Brenmoor"
                              << "Brenmoor@support.example.test"
                              << "Brenmoor@support.example.test"
                              << "salessupport@support.example.test";
        // This client differs between the screens: recovery sends the user to another mailbox,
        // while the help page keeps the client's own name.
        QTest::newRow("bexton") << "bexton"
                                << "sorvane@support.example.test"
                                << "bexton@support.example.test"
                                << "salessupport@support.example.test";
        // Here all three functions agree on one mailbox, which replaces the common sales address
        // as well.
        QTest::newRow("ridadazorizevora") << "ridadazorizevora"
                                          << "hornvale@support.example.test"
                                          << "hornvale@support.example.test"
                                          << "hornvale@support.example.test";
        // The special cases match the exact spelling. With a capital B the name falls through to
        // the default rule and keeps its capital in the address.
        QTest::newRow("Bexton is not bexton") << "Bexton"
                                              << "Bexton@support.example.test"
                                              << "Bexton@support.example.test"
                                              << "salessupport@support.example.test";
    }
    void supportAddresses()
    {
        QFETCH(QString, client);
        QTEST(RecoveryRules::supportAddress(client), "recovery");
        QTEST(HelpPage::clientSupportAddress(client), "helpClient");
        QTEST(HelpPage::salesSupportAddress(client), "helpSales");
    }

    // The client's letters choose the sections of the page. Letters from a to h count and the
    // others are dropped, so "abcdeijklm" comes down to "abcde".
    void helpSections_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("sections");
        QTest::newRow("abcdeijklm") << "abcdeijklm"
                                    << "abcde";
        QTest::newRow("abcdefghiklm") << "abcdefghiklm"
                                      << "abcdefgh";
        // The result follows the order of the alphabet and not that of the setting: "hca" becomes
        // "ach". The page therefore has the same layout however the letters were entered.
        QTest::newRow("letters out of order") << "hca"
                                              << "ach";
        QTest::newRow("none of a to h") << "ijklm"
                                        << "";
        // An unset string means all eight sections, whereas the row above, with letters but none
        // from a to h, means no section at all. Treating the two alike would blank the page of a
        // client without the setting.
        QTest::newRow("unset") << QString() << "abcdefgh";
    }
    void helpSections()
    {
        QFETCH(QString, letters);
        QTEST(HelpPage::includedSections(letters), "sections");
    }

    void helpPageContent_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The client's mail link comes with section e, so it's present here. The texts expected to
        // be absent belong to sections f to h, and the next row finds them once those letters are
        // added.
        QTest::newRow("a to e") << "abcdeijklm"
                                << QStringList{"useful links and resources", "Access the IPAD user manual",
                                               "mailto:Brenmoor@support.example.test"}
                                << QStringList{"salessupport", "VOV", "HELP desk"};
        QTest::newRow("all eight") << "abcdefghiklm"
                                   << QStringList{"VOV", "HELP desk", "mailto:salessupport@support.example.test"}
                                   << QStringList{};
        // With no section chosen the header still appears, and the build number "7" is padded to
        // three digits as "007". The header's own spans carry a style attribute, so a bare
        // "<span>" or "<ul>" would have to come from a section.
        QTest::newRow("header alone") << "ijklm" << QStringList{"Version 3.4.1", "Build Number 007"}
                                      << QStringList{"<span>", "<ul>"};
    }
    void helpPageContent()
    {
        QFETCH(QString, letters);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString page = HelpPage::build(inputs(letters));
        // The frame is checked for every row, so that leaving sections out can't cut off the
        // opening or closing tags.
        QVERIFY(page.startsWith(QStringLiteral("<body style='background-color:white;color:#000'>")));
        QVERIFY(page.endsWith(QStringLiteral(" </div></body>")));
        // The message is the text looked for. Without it a failure would name the row but not
        // which of the row's texts was at fault.
        for (const QString &text : present)
            QVERIFY2(page.contains(text), qPrintable(text));
        for (const QString &text : absent)
            QVERIFY2(!page.contains(text), qPrintable(text));
    }

    void helpPageExactForOneSection()
    {
        // The whole page is compared character by character for the shortest useful case, the
        // header and section e. Spaces between the tags count too, so a change to the template's
        // layout fails here even when the contains() checks above still pass.
        const QString page = HelpPage::build(inputs(QStringLiteral("e")));
        QCOMPARE(page, QStringLiteral(
                           "<body style='background-color:white;color:#000'><div> <p ><center><span "
                           "style='font-weight:bold;font-size:24px;color:#004050'> Version 3.4.1</span> <span "
                           "style='font-weight:thin;font-size:16px;color:#004050'>&nbsp; &nbsp; Build Number 007 "
                           "&nbsp; &nbsp; </span></center></p></br> <p><ul><li><a "
                           "href='mailto:Brenmoor@support.example.test'>Brenmoor@support.example.test</a></li></ul></p>"
                           " </div></body>"));
    }

    // French has its own welcome text and guide. German stands for a language without a
    // translation and gets the English ones, which makes its expected values equal to those of the
    // "en" row. The "v3.4.1" in the path comes from the version in inputs().
    void helpLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("welcome");
        QTest::addColumn<QString>("guide");
        QTest::newRow("fr") << "fr"
                            << "Bienvenue sur la page d'accueil"
                            << "https://guides.example.test/media/user-guides/v3.4.1/PBR_Sampling_IPAD_FR.pdf";
        QTest::newRow("de") << "de"
                            << "Welcome to the IPAD sampling"
                            << "https://guides.example.test/media/user-guides/v3.4.1/PBR_Sampling_IPAD_EN.pdf";
        QTest::newRow("en") << "en"
                            << "Welcome to the IPAD sampling"
                            << "https://guides.example.test/media/user-guides/v3.4.1/PBR_Sampling_IPAD_EN.pdf";
    }
    void helpLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, welcome);
        QFETCH(QString, guide);
        const QString page = HelpPage::build(inputs(QStringLiteral("ab"), language));
        QVERIFY(page.contains(welcome));
        // The address is looked for inside its opening tag, so it has to be the target of a link
        // and not just text on the page.
        QVERIFY(page.contains(QStringLiteral("<a href='%1'>").arg(guide)));
    }

    // The environment is compared without regard to case here: "qa" and "QA" both add the marker
    // and move the guide to the other host. The recovery screen treats the two spellings
    // differently.
    void helpQaMarker_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("guideHost");
        QTest::newRow("qa") << "qa" << true << "guides-qa.example.test";
        QTest::newRow("QA") << "QA" << true << "guides-qa.example.test";
        QTest::newRow("www") << "www" << false << "guides.example.test";
    }
    void helpQaMarker()
    {
        QFETCH(QString, environment);
        QFETCH(bool, marker);
        QFETCH(QString, guideHost);
        const QString page = HelpPage::build(inputs(QStringLiteral("b"), QStringLiteral("en"), environment));
        QCOMPARE(page.contains(QStringLiteral("</span></br></br><span style='font-size:18px;color:#4BA100'>[QA - "
                                              "Environment]</span></center>")),
                 marker);
        // Scheme, host and path are joined before the search, so neither host name can match as a
        // part of the other.
        QVERIFY(page.contains(QStringLiteral("https://") + guideHost + QStringLiteral("/media/user-guides/v3.4.1/")));
    }

    void helpPictures()
    {
        // The client's name goes into the file name with its capitals kept.
        QCOMPARE(HelpPage::logoName(QStringLiteral("Brenmoor")), QStringLiteral("logo_Brenmoor_blk.png"));
        QCOMPARE(HelpPage::backgroundAtBuild(Qt::LandscapeOrientation), QStringLiteral("Default-Portrait.png"));
        QCOMPARE(HelpPage::backgroundAtBuild(Qt::PortraitOrientation), QStringLiteral("Default-Landscape.png"));
        QCOMPARE(HelpPage::backgroundAfterRotation(Qt::PortraitOrientation), QStringLiteral("Default-Portrait-.png"));
        // An inverted landscape counts as landscape, so both ways of holding the device sideways
        // use one picture.
        QCOMPARE(HelpPage::backgroundAfterRotation(Qt::InvertedLandscapeOrientation),
                 QStringLiteral("Default-Landscape-.png"));
        // The primary orientation is neither portrait nor landscape, and the answer is a null
        // string in place of a default picture. A caller has to be ready for that.
        QVERIFY(HelpPage::backgroundAfterRotation(Qt::PrimaryOrientation).isNull());
        QCOMPARE(HelpPage::barColor(QStringLiteral("QA")), QColor::fromRgbF(0.15f, 0.45f, 0.13f));
        QCOMPARE(HelpPage::barColor(QStringLiteral("www")), QColor::fromRgbF(0, 0.25f, 0.31f));
    }
};

// A core application is enough here, since QColor is a plain value that needs no GUI. The moc file
// is included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_recoveryhelp)
#include "tst_recoveryhelp.moc"
