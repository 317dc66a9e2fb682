// The sync screen's rules and texts: messages, the automatic-sync prompt, the pending table rows,
// the settings and profile overlay and the sync report.
#include "refservice/Service.h"
#include "sync/screen/SyncScreenRules.h"

#include <QTimeZone>
#include <QTranslator>
#include <QtTest>

using namespace SyncScreenRules;

namespace {

// Builds a time without naming a zone, so Qt reads it as local time of the machine running the
// test. Months count from 1: local(2024, 2, 3, 14, 5) is 3 February, 14:05.
QDateTime local(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Stands for the French table: every text of the sync screen's context comes back marked.
class MarkingTranslator : public QTranslator
{
public:
    // Qt asks installed translators in turn and takes the first result that is not null. The
    // prefix makes it visible in a result whether a text went through the lookup.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // The view compares characters, not pointers. For a foreign context the null string lets
        // Qt go on to the next translator or fall back to the source text.
        if (QByteArrayView(context) != SyncScreenRules::translationContext)
            return {};
        return QStringLiteral("fr:") + QString::fromUtf8(sourceText);
    }
    // A QTranslator with no file loaded counts as empty, and installTranslator() then returns
    // false. Without this override the check on installing it would fail.
    bool isEmpty() const override { return false; }
};

} // namespace

// Qt Test runs each slot ending in _data first to fill a table, then calls the slot of the same
// name once per row. The rules under test are free functions that take their whole input as
// arguments, so a row needs no screen, store or clock. Several slots share a name with the rule
// they test, which is why those calls are qualified with the namespace.
class tst_SyncScreenRules : public QObject
{
    Q_OBJECT

private slots:
    void dataLoadedMessage_data();
    void dataLoadedMessage();
    void dataLoaded_data();
    void dataLoaded();
    void autoSyncPrompt_data();
    void autoSyncPrompt();
    void daysOutstanding_data();
    void daysOutstanding();
    void pendingSectionsRows();
    void pendingSummary_data();
    void pendingSummary();
    void pendingSummaryShowsTheServiceReply();
    void signInPage_data();
    void signInPage();
    void serviceReplyLine_data();
    void serviceReplyLine();
    void textsGoThroughTheTable();
    void unlistedTextIsReported();
    void settingsBlock_data();
    void settingsBlock();
    void profileBlock();
    void recordsBlock_data();
    void recordsBlock();
    void recordsBlockWithoutCredentials();
    void overlayText();
    void report();
    void lastSyncDateText();
};

// Covers all four combinations of the two flags. Being offline decides first that there is a
// message, and the loaded flag then only changes its title.
void tst_SyncScreenRules::dataLoadedMessage_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("title"); // empty: no message
    QTest::addColumn<QString>("message");

    QTest::newRow("loaded, online") << true << true << ""
                                    << "";
    QTest::newRow("loaded, offline") << true << false << "Syncing of Data Requires An Internet Connection"
                                     << "Internet connection is required to load data";
    QTest::newRow("first start, offline") << false << false << "Initial Load Requires An Internet Connection"
                                          << "Internet connection is required to load data";
    QTest::newRow("first start, online") << false << true << "Please load data to enable features"
                                         << "Initial Setup Requires Loading of Data";
}

void tst_SyncScreenRules::dataLoadedMessage()
{
    QFETCH(bool, loaded);
    QFETCH(bool, online);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // The namespace is needed here: inside the class the bare name would find this slot, which
    // takes no arguments.
    const auto result = SyncScreenRules::dataLoadedMessage(loaded, online);
    // An empty title in the row stands for an empty optional, so loaded and online must give no
    // message at all rather than one with blank texts.
    QCOMPARE(result.has_value(), !title.isEmpty());
    if (result) {
        QCOMPARE(result->title, title);
        QCOMPARE(result->message, message);
    }
}

void tst_SyncScreenRules::dataLoaded_data()
{
    QTest::addColumn<QString>("allocationId");
    QTest::addColumn<bool>("loaded");
    // A null and an empty QString are different states in Qt, and both have to count as not
    // loaded.
    QTest::newRow("null") << QString() << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("id") << "AL-1" << true;
    // The id is not trimmed before the test, so a single space is enough to count as loaded.
    QTest::newRow("blank still counts") << " " << true;
}

void tst_SyncScreenRules::dataLoaded()
{
    QFETCH(QString, allocationId);
    // QTEST fetches the named column of the current row itself and compares it with the first
    // argument.
    QTEST(isDataLoaded(allocationId), "loaded");
}

void tst_SyncScreenRules::autoSyncPrompt_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<int>("pending");
    QTest::addColumn<bool>("autoSync");
    QTest::addColumn<bool>("syncing");
    QTest::addColumn<bool>("prompt");

    // The baseline that allows the prompt. Each refusing row below changes exactly one of these
    // inputs, so a failure points at the condition that was lost.
    QTest::newRow("all conditions") << true << 2 << true << false << true;
    QTest::newRow("one order") << true << 1 << true << false << true;
    QTest::newRow("offline") << false << 2 << true << false << false;
    QTest::newRow("nothing pending") << true << 0 << true << false << false;
    // A negative count must refuse as well. A rule written as pending != 0 would pass the zero row
    // and fail here.
    QTest::newRow("store unreadable") << true << -1 << true << false << false;
    QTest::newRow("auto sync off") << true << 2 << false << false << false;
    QTest::newRow("sync running") << true << 2 << true << true << false;
}

void tst_SyncScreenRules::autoSyncPrompt()
{
    QFETCH(bool, internet);
    QFETCH(int, pending);
    QFETCH(bool, autoSync);
    QFETCH(bool, syncing);
    QTEST(shouldPromptAutoSync(internet, pending, autoSync, syncing), "prompt");
}

void tst_SyncScreenRules::daysOutstanding_data()
{
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("days");

    // Midnight lies between the two times but only 10 hours and 1 minute have passed. Subtracting
    // the dates alone would give 1, so the clock time has to count too.
    QTest::newRow("yesterday 23:59, this morning")
        << local(2024, 5, 1, 23, 59) << local(2024, 5, 2, 10, 0) << qint64(0);
    QTest::newRow("one minute short of a day") << local(2024, 5, 1, 23, 59) << local(2024, 5, 2, 23, 58) << qint64(0);
    // The limit is inclusive: the day is complete at the same clock time, while the row above, one
    // minute earlier, still gives 0.
    QTest::newRow("exactly one day") << local(2024, 5, 1, 23, 59) << local(2024, 5, 2, 23, 59) << qint64(1);
    QTest::newRow("three days and a bit") << local(2024, 5, 1, 8, 0) << local(2024, 5, 4, 8, 1) << qint64(3);
    QTest::newRow("same moment") << local(2024, 5, 1, 8, 0) << local(2024, 5, 1, 8, 0) << qint64(0);
    // 23 hours of clock time over the spring change are one calendar day.
    QTest::newRow("over daylight saving") << local(2024, 3, 9, 12, 0) << local(2024, 3, 10, 12, 0) << qint64(1);
    // 30 December to 2 January is three days, so the count cannot come from day or year numbers
    // taken separately.
    QTest::newRow("over a year end") << local(2023, 12, 30, 9, 0) << local(2024, 1, 2, 9, 0) << qint64(3);
    // An invalid creation date gives 0 instead of a count from some default date.
    QTest::newRow("unknown date") << QDateTime() << local(2024, 1, 2, 9, 0) << qint64(0);
}

void tst_SyncScreenRules::daysOutstanding()
{
    QFETCH(QDateTime, created);
    QFETCH(QDateTime, now);
    QTEST(SyncScreenRules::daysOutstanding(created, now), "days");
}

void tst_SyncScreenRules::pendingSectionsRows()
{
    PendingRow order;
    order.datecreated = local(2024, 2, 3, 14, 5);
    // Lower case on purpose, since the header row is expected to show both names in capitals.
    order.firstName = "ann";
    order.lastName = "o'neil";
    order.projectcode = "OFFLINE";
    order.status = "New";
    order.lines = {{"Product A", 5}, {"Product B", 12}};
    order.objectId = 7;
    // A copy, so the second order keeps the date, last name, status and object id of the first and
    // differs only in its lines and first name.
    PendingRow second = order;
    second.lines = {};
    second.firstName = "Bob";

    // From 3 February 14:05 to 6 February 15:00 is three days and 55 minutes, which gives the 3 in
    // the summary row.
    const QList<TableSection> sections = pendingSections({order, second}, local(2024, 2, 6, 15, 0));
    QCOMPARE(sections.size(), 2);

    const QList<TableRow> &rows = sections.at(0).rows;
    QCOMPARE(rows.size(), 4); // header, two lines, summary
    QCOMPARE(rows.at(0).cellIdentifier, headerCell);
    QCOMPARE(rows.at(0).values.value(textTag).toString(), QString("Feb 03, 2024 14:05"));
    QCOMPARE(rows.at(0).values.value(detailTag).toString(), QString("ANN, O'NEIL"));
    QCOMPARE(rows.at(1).cellIdentifier, lineCell);
    QCOMPARE(rows.at(1).values.value(textTag).toString(), QString("Product A [5]"));
    QCOMPARE(rows.at(2).values.value(textTag).toString(), QString("Product B [12]"));
    QCOMPARE(rows.at(3).cellIdentifier, summaryCell);
    QCOMPARE(rows.at(3).values.value(textTag).toString(), QString("New"));
    QCOMPARE(rows.at(3).values.value(detailTag).toString(), QString("3 DAYS OUTSTANDING"));
    // The order's object id is on every row of its section, headers and lines included, so the
    // order can be found from whichever row is at hand.
    for (const TableRow &row : rows)
        QCOMPARE(row.payload, QVariant(7));

    QCOMPARE(sections.at(1).rows.size(), 2); // no lines: header and summary
    QCOMPARE(sections.at(1).rows.at(0).values.value(detailTag).toString(), QString("BOB, O'NEIL"));
    // No orders means no sections, not one section without rows.
    QVERIFY(pendingSections({}, QDateTime::currentDateTime()).isEmpty());
}

// The project code ERROR takes the place of the status in the summary; with OFFLINE the status
// itself is shown.
void tst_SyncScreenRules::pendingSummary_data()
{
    QTest::addColumn<QString>("projectcode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("shown");
    QTest::newRow("error order") << "ERROR"
                                 << "New"
                                 << "Error";
    QTest::newRow("offline order") << "OFFLINE"
                                   << "New"
                                   << "New";
    QTest::newRow("offline disbursement") << "OFFLINE"
                                          << "Disbursement"
                                          << "Disbursement";
}

void tst_SyncScreenRules::pendingSummary()
{
    QFETCH(QString, projectcode);
    QFETCH(QString, status);
    PendingRow order;
    order.datecreated = local(2024, 2, 3, 14, 5);
    order.projectcode = projectcode;
    order.status = status;
    // 14:05 to 20:00 on the same day is under 24 hours, hence the 0 days expected below.
    const auto sections = pendingSections({order}, local(2024, 2, 3, 20, 0));
    // The summary is the last row of a section however many lines the order has. This order has
    // none, so it is the second of two.
    QTEST(sections.at(0).rows.last().values.value(textTag).toString(), "shown");
    QCOMPARE(sections.at(0).rows.last().values.value(detailTag).toString(), QString("0 DAYS OUTSTANDING"));
}

void tst_SyncScreenRules::pendingSummaryShowsTheServiceReply()
{
    PendingRow refused;
    refused.projectcode = "ERROR";
    refused.status = "New";
    refused.serviceReply = "Order error: DUPLICATE line for product 1001";
    // Differs from the refused order only in its reply, so any difference between the two
    // summaries comes from the reply.
    PendingRow quiet = refused;
    quiet.serviceReply.clear();
    const auto sections = pendingSections({refused, quiet}, local(2024, 2, 3, 20, 0));

    const TableRow &summary = sections.at(0).rows.last();
    QCOMPARE(sections.at(0).rows.size(), 2); // still header and summary: the reply is a view of the summary
    QCOMPARE(summary.values.value(replyTag).toString(), QString("Order error: DUPLICATE line for product 1001"));
    QCOMPARE(summary.values.value(textTag).toString(), QString("Error"));
    // The summary row grows to make room for the reply. Without one it keeps the height of the
    // header row, as checked below.
    QVERIFY(summary.height > sections.at(0).rows.first().height);

    const TableRow &plain = sections.at(1).rows.last();
    // The key must be absent, not present with an empty text, so a reader can test for it with
    // contains().
    QVERIFY(!plain.values.contains(replyTag));
    QCOMPARE(plain.height, sections.at(1).rows.first().height);
}

void tst_SyncScreenRules::serviceReplyLine_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "Order error: unknown ShipToId"
                           << "Order error: unknown ShipToId";
    // Leading and trailing space goes, and each run of spaces, tabs and line breaks inside becomes
    // one space.
    QTest::newRow("line breaks and runs of space") << "  Order error:\r\n  bad\tline  "
                                                   << "Order error: bad line";
    // Tags have to leave a gap behind: nothing but tags stands between "Sign In" and "User name",
    // and simply deleting them would join the words.
    QTest::newRow("sign-in page") << "<!DOCTYPE html>\n<html><body><h1>Sign In</h1><p>User name</p></body></html>"
                                  << "Sign In User name";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("markup only") << "<html></html>"
                                 << "";
    // With no closing bracket, everything from the tag's start to the end of the reply is dropped,
    // so the address and script inside it never reach the line.
    QTest::newRow("a tag never closed") << "Refused <img src=\"http://127.0.0.1:9/p.png\" onerror=\"x()\""
                                        << "Refused";
    // The closing bracket stands on a later line than the opening one, so removing tags has to
    // work across line breaks. The break left after "Refused" is trimmed.
    QTest::newRow("a tag never closed, over lines") << "Refused\n<a href='x'\n>"
                                                    << "Refused";
    // A less-than sign followed by a space does not open a tag, so the comparison in the text
    // survives.
    QTest::newRow("a lone less-than") << "Quantity < 5 refused"
                                      << "Quantity < 5 refused";
    // Here nothing follows the sign at all, and it is still kept as text.
    QTest::newRow("a lone less-than at the end") << "Quantity <"
                                                 << "Quantity <";
    // The limit is 200 QChars including the ellipsis: 250 are cut to 199 and the ellipsis is
    // added.
    QTest::newRow("long") << QString(250, QChar('x')) << QString(199, QChar('x')) + QChar(0x2026);
    // Four UTF-8 bytes make one character that QString stores as two QChars, a surrogate pair.
    const QString pill = QString::fromUtf8("\xF0\x9F\x92\x8A");
    // The pair fills positions 199 and 200. A plain cut after 199 would keep only its first half,
    // so the cut moves back to 198 and the result is 199 QChars long with the ellipsis.
    QTest::newRow("never half a character")
        << QString(198, QChar('x')) + pill + QString(10, QChar('y')) << QString(198, QChar('x')) + QChar(0x2026);
}

void tst_SyncScreenRules::signInPage_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("signInPage");
    // Takes the body from the reference service itself instead of a copy, so a change to that page
    // is tested against the rule.
    QTest::newRow("the service's sign-in page") << QString::fromUtf8(refservice::Service::signInPage().body) << true;
    // Leading space is skipped and the doctype is not required.
    QTest::newRow("a page without doctype") << "  <html><body>Sign in</body></html>" << true;
    QTest::newRow("a refusal") << "Order error: unknown ShipToId" << false;
    // An angle bracket inside a refusal is not enough to make it a page; otherwise the reason for
    // the refusal would be taken for a sign-in request.
    QTest::newRow("a refusal naming markup") << "Order error: <Shipping_Suite> too long" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_SyncScreenRules::signInPage()
{
    QFETCH(QString, reply);
    QTEST(SyncScreenRules::isSignInPage(reply), "signInPage");
}

void tst_SyncScreenRules::serviceReplyLine()
{
    QFETCH(QString, reply);
    QTEST(SyncScreenRules::serviceReplyLine(reply), "line");
}

void tst_SyncScreenRules::textsGoThroughTheTable()
{
    const QStringList sources = texts();
    // A set drops duplicates, so equal sizes prove that each text is listed once.
    QCOMPARE(QSet<QString>(sources.cbegin(), sources.cend()).size(), sources.size());
    QVERIFY(!sources.contains("PARENT: ") && !sources.contains("CHILDS: "));

    MarkingTranslator french;
    // From here to removeTranslator() every lookup in the sync screen's context comes back marked.
    // The results are gathered in between and mostly checked afterwards.
    QVERIFY(QCoreApplication::installTranslator(&french));
    for (const QString &source : sources)
        QCOMPARE(text(source.toUtf8().constData()), "fr:" + source);
    const auto message = SyncScreenRules::dataLoadedMessage(false, true);
    PendingRow order;
    order.projectcode = "ERROR";
    order.status = "New";
    // Held by value, because the list of sections is a temporary that is gone at the end of this
    // statement.
    const auto summary = pendingSections({order}, local(2024, 2, 3, 20, 0)).at(0).rows.last();
    // The profile overlay, the sync summary and the download names go through the table too;
    // the values in them (a client's name, the numbers of the stored counts) stay as they are.
    const QString settings = SyncScreenRules::settingsBlock("Demo Pharma", "https://qa.example.test", true, false);
    const QString profile = SyncScreenRules::profileBlock({"Toronto Central"});
    CredentialsRecord record;
    record.receivedHcp = "hcps: 12";
    const QString records = SyncScreenRules::recordsBlock(record);
    SyncCounters counters;
    counters.totHcp = 12;
    const QString report = reportMessage(counters);
    const QString user = downloadName("USER");
    const QString populating = downloadName("Populating Client");
    // The strings gathered above keep their marks, since they were built while the translator was
    // installed.
    QCoreApplication::removeTranslator(&french);

    // YES comes from the back order flag, passed as true, and NO from flags that are off. The
    // block is printed if the check fails.
    QVERIFY2(settings.startsWith("fr:SETTINGS") && settings.contains("DEMO PHARMA") && settings.contains("fr:YES")
                 && settings.contains("fr:NO"),
             qPrintable(settings));
    QVERIFY2(profile.startsWith("fr:PROFILE INFORMATION") && profile.contains("Toronto Central"), qPrintable(profile));
    // The leading space belongs to the layout and stays outside the translated text.
    QVERIFY2(records.startsWith("fr:RECORDS RECIEVED") && records.contains(" fr:hcps: 12\n"), qPrintable(records));
    QVERIFY2(report.startsWith("fr:Total Time:") && report.contains("12"), qPrintable(report));
    QCOMPARE(user, QString("fr:user"));
    QCOMPARE(populating, QString("fr:populating client"));
    // The same call now gives the plain name, so the table is asked on each call and no earlier
    // translation is kept.
    QCOMPARE(downloadName("USER"), QString("user"));

    // Must come before the two lines below, which dereference the optional.
    QVERIFY(message);
    QCOMPARE(message->title, QString("fr:Please load data to enable features"));
    QCOMPARE(message->message, QString("fr:Initial Setup Requires Loading of Data"));
    QCOMPARE(summary.values.value(textTag).toString(), QString("fr:Error"));
    // The order has no creation date, so the count is 0. The number stands outside the translated
    // label.
    QCOMPARE(summary.values.value(detailTag).toString(), QString("0 fr:DAYS OUTSTANDING"));
}

void tst_SyncScreenRules::unlistedTextIsReported()
{
    // Has to be set before the call that warns. It also makes the warning compulsory: the test
    // fails if no matching message arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("missing from the translation list.*Not a sync text"));
    // A text that is not in the list is still returned unchanged, so the screen shows the source
    // text and only the log tells of the gap.
    QCOMPARE(text("Not a sync text"), QString("Not a sync text"));
}

void tst_SyncScreenRules::settingsBlock_data()
{
    QTest::addColumn<bool>("bo");
    QTest::addColumn<bool>("disburse");
    QTest::addColumn<QString>("expected");

    // The spacing is compared exactly: two spaces after the first three labels, none after the
    // last two, and one space behind the disbursement value. The web support line reads NO in all
    // rows, as no argument feeds it.
    QTest::newRow("back orders and disbursements")
        << true << true
        << "SETTINGS\n\nCLIENT NAME:  DEMO PHARMA\nENVIRONMENT:  https://qa.example.test\nBACKORDER ACTIVE:  YES\n"
           "DISBURSEMENT ACTIVE:YES \nWEB-SUPPORT ACTIVE:NO\n\n";
    QTest::newRow("neither")
        << false << false
        << "SETTINGS\n\nCLIENT NAME:  DEMO PHARMA\nENVIRONMENT:  https://qa.example.test\nBACKORDER ACTIVE:  NO\n"
           "DISBURSEMENT ACTIVE:NO \nWEB-SUPPORT ACTIVE:NO\n\n";
    // The only row where the flags differ, so it is the one that catches the two arguments being
    // swapped.
    QTest::newRow("disbursements only")
        << false << true
        << "SETTINGS\n\nCLIENT NAME:  DEMO PHARMA\nENVIRONMENT:  https://qa.example.test\nBACKORDER ACTIVE:  NO\n"
           "DISBURSEMENT ACTIVE:YES \nWEB-SUPPORT ACTIVE:NO\n\n";
}

void tst_SyncScreenRules::settingsBlock()
{
    QFETCH(bool, bo);
    QFETCH(bool, disburse);
    QTEST(SyncScreenRules::settingsBlock("Demo Pharma", "https://qa.example.test", bo, disburse), "expected");
}

void tst_SyncScreenRules::profileBlock()
{
    // Each territory brings its own space and line break, and two more breaks close the block,
    // which makes three after the last name.
    QCOMPARE(SyncScreenRules::profileBlock({"North", "South", "Centre"}),
             QString("PROFILE INFORMATION\n\nREP-TERRITORY(S):  North \nSouth \nCentre \n\n\n"));
    // With no territories the label and the two closing breaks remain.
    QCOMPARE(SyncScreenRules::profileBlock({}), QString("PROFILE INFORMATION\n\nREP-TERRITORY(S):  \n\n"));
    QCOMPARE(SyncScreenRules::profileBlock({"North", "South", "Centre"}).count(" \n"), 3);
}

void tst_SyncScreenRules::recordsBlock_data()
{
    QTest::addColumn<QDateTime>("synced");
    QTest::addColumn<QString>("shown");
    // US Eastern time follows daylight saving; the device zone here is Toronto, the same rules.
    QTest::newRow("winter, UTC stored") << QDateTime(QDate(2024, 1, 10), QTime(17, 30), QTimeZone::utc())
                                        << "2024-01-10 12:30:00 EST";
    // The same UTC clock time as the winter row: 17:30 less four hours is 13:30 in summer, less
    // five is 12:30 in winter. The zone's short name has to change along with the hour.
    QTest::newRow("summer, UTC stored") << QDateTime(QDate(2024, 7, 10), QTime(17, 30), QTimeZone::utc())
                                        << "2024-07-10 13:30:00 EDT";
    // An invalid date leaves the text after "Time:" empty, without a zone name.
    QTest::newRow("no date") << QDateTime() << "";
}

void tst_SyncScreenRules::recordsBlock()
{
    QFETCH(QDateTime, synced);
    QFETCH(QString, shown);
    // Filled by position, so this depends on the order in which CredentialsRecord declares its
    // fields. The texts already carry their labels, and the block only lays them out.
    CredentialsRecord record{synced,      "hcps: 3",        "products: 4", "territory(s): 1", "allocated product: 9",
                             "orders: 2", "disbursement: 0"};
    QCOMPARE(SyncScreenRules::recordsBlock(record),
             QString("RECORDS RECIEVED\n\n LAST SYNC:  Time: %1\n hcps: 3\n products: 4\n territory(s): 1\n"
                     " allocated product: 9\n orders: 2\n disbursement: 0\n")
                 .arg(shown));
}

void tst_SyncScreenRules::recordsBlockWithoutCredentials()
{
    // Without a record the layout stays the same: the time is blank and six lines holding a single
    // space stand where the counts would be.
    QCOMPARE(SyncScreenRules::recordsBlock(std::nullopt),
             QString("RECORDS RECIEVED\n\n LAST SYNC:  Time: \n \n \n \n \n \n \n"));
}

void tst_SyncScreenRules::overlayText()
{
    // The three blocks are joined by one space each and are not trimmed, so the second and third
    // start with a space after the line break before them.
    QCOMPARE(profileOverlayText("A\n", "B\n", "C"), QString("A\n B\n C"));
}

void tst_SyncScreenRules::report()
{
    SyncCounters counters;
    // All the counters get different numbers, so a value printed under the wrong label shows up.
    counters.totTime = 12;
    counters.totHcp = 150;
    counters.totProd = 20;
    counters.totTerr = 3;
    counters.totAlloc = 40;
    counters.totOrders = 7;
    // This counter and the next appear only in the received texts further down; the message and
    // the data report leave them out.
    counters.totDisb = 2;
    counters.totRepinv = 5;
    // Line breaks separate the entries, and none follows the last.
    QCOMPARE(
        reportMessage(counters),
        QString("Total Time:12(s)\nHcp(s):150\nProduct(s):20\nTerritory(s):3\nAllocated Product(s):40\nOrder(s):7"));
    QCOMPARE(syncDataReport(counters), (QStringList{"total time 12", "hcp(s) 150", "prod(s) 20", "territory(s) 3",
                                                    "allocated product(s) 40", "order(s) 7"}));
    // A list of pairs, so the order counts as well as the content. The texts have the same form as
    // those the records block is given, for example "hcps: 150".
    const QList<QPair<QString, QString>> expected = {{"received_hcp", "hcps: 150"},
                                                     {"received_prod", "products: 20"},
                                                     {"received_territory", "territory(s): 3"},
                                                     {"received_alloc", "allocated product: 40"},
                                                     {"received_orders", "orders: 7"},
                                                     {"received_disb", "disbursement: 2"},
                                                     {"received_repinv", "rep inventory: 5"}};
    QCOMPARE(receivedTexts(counters), expected);
}

void tst_SyncScreenRules::lastSyncDateText()
{
    // In US Eastern time this clock time occurs twice that night. The text names no zone, so it
    // reads the same for both.
    QCOMPARE(SyncScreenRules::lastSyncDateText(local(2024, 11, 3, 1, 30)), QString("2024-11-03 01:30:00"));
    QCOMPARE(shortStamp(local(2024, 11, 3, 21, 4)), QString("Nov 03, 2024 21:04"));
    // An invalid date gives an empty text, not a placeholder.
    QCOMPARE(shortStamp(QDateTime()), QString());
}

// Creates a QCoreApplication without any GUI, which is what installing a translator needs; the
// rules run without a display.
QTEST_GUILESS_MAIN(tst_SyncScreenRules)
#include "tst_syncscreenrules.moc"
