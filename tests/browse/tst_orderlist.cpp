// The order list's rules on a real store: the status groups, the scope titles, the search words,
// the fetch order, the duplicates rule and the texts of the rows.
#include "tests/browse/BrowseRig.h"

#include "browse/BrowseViewTag.h"
#include "browse/OrderDuplicates.h"
#include "browse/OrderListFetch.h"
#include "browse/OrderListRows.h"
#include "browse/OrderStatusGroups.h"

#include <QtTest>

namespace {

// Builds the list in the order it is given, so a comparison with it checks the sorting of a fetch
// as well as which orders came back.
QStringList referencesOf(const QList<ManagedObjectPtr> &orders)
{
    QStringList references;
    for (const ManagedObjectPtr &o : orders)
        references << o->value(QStringLiteral("reference")).toString();
    return references;
}

// Lets one table hold both an empty text and an attribute that is absent, which are separate cases
// in statusGroups_data.
const QString kMissing = QStringLiteral("<missing>");

// "<missing>" in a table stands for an attribute that is not set.
QString given(const QString &text)
{
    // The result for the marker is a null QString, not merely an empty one; summaryTexts relies on
    // isNull to tell them apart.
    return text == kMissing ? QString() : text;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot named like a test with
// "_data" added fills the table first, and the test then runs once for each row. Tests that need
// orders build a local BrowseRig, so no row sees the orders of another.
class tst_OrderList : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. It moves the standard paths to separate test locations, so
    // it has to come before any rig is made.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The pairing goes by name alone: a test renamed without its "_data" slot would find no
    // columns to fetch.
    void statusGroups_data();
    void statusGroups();
    void indexBelowOneIsGroupZero();
    void scopeTitles_data();
    void scopeTitles();
    void searchWords_data();
    void searchWords();
    void search_data();
    void search();
    void scopes_data();
    void scopes();
    void naturalSortNewestNumberFirst_data();
    void naturalSortNewestNumberFirst();
    void removeDuplicates_data();
    void removeDuplicates();
    void headerTexts_data();
    void headerTexts();
    void shipToText();
    void lineTexts_data();
    void lineTexts();
    void summaryTexts_data();
    void summaryTexts();
    void sectionRows();
};

// The groups column names every index from 0 to 7 whose predicate matches an order with that
// status, in ascending order. Group 0 is not the sum of the others: it takes whatever is not a
// draft, so "Returned" and an order with no status belong to it and to nothing else.
void tst_OrderList::statusGroups_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("groups");
    QTest::newRow("draft") << "DRAFT" << QList<int>{5};
    QTest::newRow("active") << "Active" << QList<int>{0, 1};
    QTest::newRow("new") << "New" << QList<int>{0, 1};
    QTest::newRow("ready for shipping") << "ReadyForShipping" << QList<int>{0, 1};
    QTest::newRow("sent to warehouse") << "SentToWarehouse" << QList<int>{0, 1};
    QTest::newRow("on hold") << "OnHold" << QList<int>{0, 2};
    QTest::newRow("shipped") << "Shipped" << QList<int>{0, 3};
    QTest::newRow("cancelled") << "Cancelled" << QList<int>{0, 4};
    QTest::newRow("disbursement") << "Disbursement" << QList<int>{0, 6};
    QTest::newRow("call report") << "CallReport" << QList<int>{0, 7};
    QTest::newRow("outside every list") << "Returned" << QList<int>{0};
    QTest::newRow("empty") << "" << QList<int>{0};
    QTest::newRow("no status") << kMissing << QList<int>{0};
    // The comparison is exact. "Draft" is not "DRAFT", so it lands in group 0 and not in the draft
    // group 5.
    QTest::newRow("other case: new") << "new" << QList<int>{0};
    QTest::newRow("other case: Draft") << "Draft" << QList<int>{0};
    QTest::newRow("not trimmed") << " Shipped" << QList<int>{0};
}

void tst_OrderList::statusGroups()
{
    QFETCH(QString, status);
    QFETCH(QList<int>, groups);
    BrowseRig rig;
    rig.order(QStringLiteral("1"), given(status));
    QVERIFY(rig.save());
    QList<int> found;
    // The store holds a single order, so a count of 1 means that the group's predicate matches it.
    // All eight groups are tried, which also catches a status that shows up in a group too many.
    // "OnHold" matches at 0 and at 2, giving {0, 2}.
    for (int group = 0; group <= 7; ++group) {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(statusGroupPredicate(group));
        if (rig.context().count(request) == 1)
            found << group;
    }
    QCOMPARE(found, groups);
}

void tst_OrderList::indexBelowOneIsGroupZero()
{
    BrowseRig rig;
    rig.order(QStringLiteral("1"), QStringLiteral("DRAFT"));
    rig.order(QStringLiteral("2"), QStringLiteral("Shipped"));
    rig.order(QStringLiteral("3"), QString());
    QVERIFY(rig.save());
    FetchRequest request(QStringLiteral("Order"));
    // The predicate brings no order of its own, so the request sorts by ascending reference to
    // make the comparison below stable.
    request.setSortDescriptors({{QStringLiteral("reference"), true}});
    // A negative index must act as group 0: the draft "1" is left out, while "3", which has no
    // status, is kept.
    request.setPredicate(statusGroupPredicate(-1));
    QCOMPARE(referencesOf(rig.context().fetch(request)), QStringList({"2", "3"}));
}

// One client name, in any case but as the whole name, gets five titles. Any other name, the empty
// one included, gets the draft title as a sixth.
void tst_OrderList::scopeTitles_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QStringList>("titles");
    // A title's position is the scope number used in scopes_data: "Shipped" stands at 3 and the
    // draft title, when present, at 5. Moving a title would therefore change what it lists.
    const QStringList five = {"All", "In Progress", "On Hold", "Shipped", "Cancelled"};
    QTest::newRow("bexton") << "bexton" << five;
    QTest::newRow("Bexton") << "Bexton" << five;
    QTest::newRow("BEXTON") << "BEXTON" << five;
    QTest::newRow("another client") << "Demo Pharma" << (five + QStringList{"**Draft**"});
    QTest::newRow("a longer name") << "bexton labs" << (five + QStringList{"**Draft**"});
    QTest::newRow("no client name") << QString() << (five + QStringList{"**Draft**"});
}

void tst_OrderList::scopeTitles()
{
    QFETCH(QString, client);
    QFETCH(QStringList, titles);
    QCOMPARE(OrderListRows::scopeTitles(client), titles);
}

void tst_OrderList::searchWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("two words") << "Lee Ann" << QStringList{"Lee", "Ann"};
    QTest::newRow("leading, trailing and doubled blanks") << "  Lee   Ann  " << QStringList{"Lee", "Ann"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blanks only") << "    " << QStringList{};
    // Only the blank separates words, so a tab inside a word stays part of it. In the next row the
    // blank splits first, leaving "\tAnn", and trimming the piece then removes the tab.
    QTest::newRow("a tab is no separator") << "Lee\tAnn" << QStringList{"Lee\tAnn"};
    QTest::newRow("a tab next to a blank is trimmed") << "Lee \tAnn" << QStringList{"Lee", "Ann"};
    // A search takes the first 20 words of the first 256 characters.
    QStringList twenty;
    // The words w0 to w19 with their blanks take 69 characters, well under 256, so it is the word
    // limit alone that cuts this text.
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("w%1").arg(i);
    QTest::newRow("the first 20 words") << (twenty.join(' ') + " extra more") << twenty;
    QTest::newRow("20,000 words") << QStringList(20000, QStringLiteral("Lee")).join(' ') << QStringList(20, "Lee");
    // The 250 letters and the blank use 251 characters. Five remain, so the second word is cut to
    // "bcdef" rather than dropped.
    QTest::newRow("the first 256 characters")
        << (QString(250, 'a') + " bcdefgh") << QStringList{QString(250, 'a'), "bcdef"};
    // The emoji is a surrogate pair at positions 255 and 256, counted from 0. A plain cut after
    // 256 units would keep its first half, which is no valid character, so the cut has to move
    // back to 255.
    QTest::newRow("a character of two units across the bound is left out whole")
        << (QString(255, 'a') + QString::fromUtf8("\U0001F600") + "b") << QStringList{QString(255, 'a')};
    QTest::newRow("100,000 characters in one word") << QString(100000, 'x') << QStringList{QString(256, 'x')};
}

void tst_OrderList::searchWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(OrderListFetch::searchWords(text), words);
}

// The listed column is in fetch order, highest reference first, and its rows refer to the four
// orders made in search().
void tst_OrderList::search_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    // The draft "3456" is in the store too but does not belong to scope 0.
    QTest::newRow("nothing typed") << 0 << "" << QStringList{"9012", "5678", "1234"};
    QTest::newRow("last name") << 0 << "lee" << QStringList{"1234"};
    // "ann" is found inside the last name "Annand" and as the first name "Ann". The draft's "Ann"
    // Smith stays hidden, because the scope applies together with the words.
    QTest::newRow("in a first or a last name") << 0 << "ann" << QStringList{"9012", "1234"};
    // Each word may match in a different field, here the first name and the reference, but every
    // word has to match somewhere.
    QTest::newRow("two words in two fields") << 0 << "ann 1234" << QStringList{"1234"};
    QTest::newRow("blanks change nothing") << 0 << "  ann   lee  " << QStringList{"1234"};
    QTest::newRow("any case") << 0 << "ANN LEE" << QStringList{"1234"};
    QTest::newRow("without accents") << 0 << "eloise" << QStringList{"5678"};
    QTest::newRow("accents and capitals") << 0 << QString::fromUtf8("ÉLOÏSE") << QStringList{"5678"};
    // Accents are ignored on both sides: this row has one only in the typed text, while "eloise"
    // above has none where the stored name does.
    QTest::newRow("accent typed, none stored") << 0 << QString::fromUtf8("Tremblày") << QStringList{"5678"};
    QTest::newRow("postal code") << 0 << "k1a" << QStringList{"1234"};
    QTest::newRow("part of an order number") << 0 << "56" << QStringList{"5678"};
    QTest::newRow("every word must match") << 0 << "ann zzz" << QStringList{};
    // In an SQL LIKE pattern a percent sign matches anything and would list every order of the
    // scope, so it has to be taken literally.
    QTest::newRow("a percent sign is a plain character") << 0 << "%" << QStringList{};
    // All four orders carry this facility name, so searching that field would list three of them
    // here.
    QTest::newRow("not searched: the facility") << 0 << "Clinic" << QStringList{};
    QTest::newRow("drafts only in the draft scope") << 5 << "ann" << QStringList{"3456"};
    // A long paste searches its first 20 words: what they find, and no failure.
    QTest::newRow("20,000 words") << 0 << QStringList(20000, QStringLiteral("ann")).join(' ')
                                  << QStringList{"9012", "1234"};
    // "zzz" is the 21st word and is dropped. Were it kept, the result would be empty, as in the
    // "ann zzz" row.
    QTest::newRow("20 matching words, then one that matches nothing")
        << 0 << (QStringList(20, QStringLiteral("lee")).join(' ') + " zzz") << QStringList{"1234"};
    QTest::newRow("100,000 characters") << 0 << QString(100000, QLatin1Char('x')) << QStringList{};
}

void tst_OrderList::search()
{
    QFETCH(int, scope);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    BrowseRig rig;
    // Names and postal codes are read as UTF-8 because "Éloïse" is outside ASCII; references and
    // statuses are plain ASCII.
    auto person = [&](const char *reference, const char *status, const char *first, const char *last,
                      const char *postal) {
        ManagedObjectPtr o = rig.order(QLatin1String(reference), QLatin1String(status));
        o->setValue(QStringLiteral("shipping_firstname"), QString::fromUtf8(first));
        o->setValue(QStringLiteral("shipping_lastname"), QString::fromUtf8(last));
        o->setValue(QStringLiteral("shipping_postalcode"), QString::fromUtf8(postal));
        o->setValue(QStringLiteral("shipping_facilityname"), QStringLiteral("Clinic"));
    };
    person("1234", "New", "Ann", "Lee", "K1A 0B1");
    person("5678", "Shipped", "Éloïse", "Tremblay", "H2X 1Y4");
    person("9012", "Cancelled", "Bob", "Annand", "M5V 2T6");
    person("3456", "DRAFT", "Ann", "Smith", "K2P 1L4");
    QVERIFY(rig.save());
    QCOMPARE(referencesOf(rig.context().fetch(OrderListFetch::request(scope, text))), listed);
}

void tst_OrderList::scopes_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("listed");
    // Orders 7 and 8, a disbursement and one without a status, appear in this scope only. None of
    // the five other scopes lists them.
    QTest::newRow("All: never a draft") << 0 << QStringList{"8", "7", "6", "5", "4", "3", "2"};
    QTest::newRow("In Progress") << 1 << QStringList{"3", "2"};
    QTest::newRow("On Hold") << 2 << QStringList{"4"};
    QTest::newRow("Shipped") << 3 << QStringList{"5"};
    QTest::newRow("Cancelled") << 4 << QStringList{"6"};
    QTest::newRow("Draft: only drafts") << 5 << QStringList{"1"};
}

void tst_OrderList::scopes()
{
    QFETCH(int, scope);
    QFETCH(QStringList, listed);
    BrowseRig rig;
    // The first two orders also carry a project code and a unique reference. The scopes go by
    // status alone, so the offline order "2" is listed under In Progress like the plain "3".
    rig.order("1", "DRAFT", "DRAFT", BrowseRig::newUuid());
    rig.order("2", "New", "OFFLINE", BrowseRig::newUuid());
    rig.order("3", "Active");
    rig.order("4", "OnHold");
    rig.order("5", "Shipped");
    rig.order("6", "Cancelled");
    rig.order("7", "Disbursement");
    rig.order("8", QString());
    QVERIFY(rig.save());
    QCOMPARE(referencesOf(rig.context().fetch(OrderListFetch::request(scope, QString()))), listed);
}

// Digits compare as numbers and letters without regard to case, in descending order. A plain
// descending text sort would give 9, 2, 100, 10 for the second row, and would put "sr9" first in
// the third because small letters sort after capitals.
void tst_OrderList::naturalSortNewestNumberFirst_data()
{
    QTest::addColumn<QStringList>("references");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("SR9 and SR10") << QStringList{"SR9", "SR10"} << QStringList{"SR10", "SR9"};
    QTest::newRow("numbers by value") << QStringList{"9", "100", "10", "2"} << QStringList{"100", "10", "9", "2"};
    QTest::newRow("any case") << QStringList{"sr9", "SR10", "Sr11"} << QStringList{"Sr11", "SR10", "sr9"};
}

void tst_OrderList::naturalSortNewestNumberFirst()
{
    QFETCH(QStringList, references);
    QFETCH(QStringList, listed);
    BrowseRig rig;
    for (const QString &reference : references)
        rig.order(reference, QStringLiteral("New"));
    QVERIFY(rig.save());
    QCOMPARE(referencesOf(rig.context().fetch(OrderListFetch::request(0, QString()))), listed);
}

void tst_OrderList::removeDuplicates_data()
{
    // Each order: "reference|prefix|status|own" (own: made on the device, with a unique_reference).
    QTest::addColumn<QStringList>("orders");
    // Each kept entry is "reference|prefix|own" without the status, and the entries must be
    // written in text order, because the test sorts what is left before comparing.
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("removed");
    QTest::newRow("the downloaded copy of an accepted order goes")
        << QStringList{"1234|SR|New|own", "1234|SR|Active|"} << QStringList{"1234|SR|own"} << 1;
    QTest::newRow("two downloaded orders without a device twin stay")
        << QStringList{"1234|SR|New|", "1234|SR|Active|"} << QStringList{"1234|SR|", "1234|SR|"} << 0;
    // The device order is a draft, so the downloaded order with the same number and prefix is not
    // taken for its copy.
    QTest::newRow("a draft has no downloaded copy")
        << QStringList{"1234|SR|DRAFT|own", "1234|SR|Active|"} << QStringList{"1234|SR|", "1234|SR|own"} << 0;
    // This number is a placeholder that unrelated orders can share, so equal numbers prove nothing
    // and both orders stay. The same holds for "ERROR" below.
    QTest::newRow("the offline placeholder matches nothing") << QStringList{"999999999||New|own", "999999999||Shipped|"}
                                                             << QStringList{"999999999||", "999999999||own"} << 0;
    QTest::newRow("the refused placeholder matches nothing")
        << QStringList{"ERROR|ERR|New|own", "ERROR|ERR|Shipped|"} << QStringList{"ERROR|ERR|", "ERROR|ERR|own"} << 0;
    QTest::newRow("another prefix is another order")
        << QStringList{"1234|SR|New|own", "1234|DB|Disbursement|"} << QStringList{"1234|DB|", "1234|SR|own"} << 0;
    // The number must be equal as a whole, not just at its start. "12345|SR|" is listed first
    // because the character 5 sorts before the bar.
    QTest::newRow("a longer number is another order")
        << QStringList{"1234|SR|New|own", "12345|SR|Active|"} << QStringList{"12345|SR|", "1234|SR|own"} << 0;
    // An absent status is not taken for a draft, so the downloaded copy still goes.
    QTest::newRow("a device order without a status still counts")
        << QStringList{"77|SR||own", "77|SR|Shipped|"} << QStringList{"77|SR|own"} << 1;
    QTest::newRow("a disbursement made on the device")
        << QStringList{"55|DB|Disbursement|own", "55|DB|Disbursement|", "56|DB|Disbursement|"}
        << QStringList{"55|DB|own", "56|DB|"} << 1;
    // The count is of orders removed, not of pairs: order 1 loses two copies. Order 2 has no
    // device twin and order 3 has no copy, so both stay.
    QTest::newRow("several copies go, others stay")
        << QStringList{"1|SR|New|own", "1|SR|Active|", "1|SR|Shipped|", "2|SR|New|", "3|SR|New|own"}
        << QStringList{"1|SR|own", "2|SR|", "3|SR|own"} << 2;
}

void tst_OrderList::removeDuplicates()
{
    QFETCH(QStringList, orders);
    QFETCH(QStringList, kept);
    QFETCH(int, removed);
    BrowseRig rig;
    for (const QString &spec : orders) {
        // The split keeps empty parts, so "1234|SR|Active|" still gives four fields and f[3]
        // exists even for a downloaded order.
        const QStringList f = spec.split(QLatin1Char('|'));
        // Empty fields become null strings, so that they stand for absent attributes. An own order
        // gets a project code and a fresh unique reference; a downloaded one gets neither.
        ManagedObjectPtr o = rig.order(
            f[0], f[2].isEmpty() ? QString() : f[2], f[3] == QLatin1String("own") ? QStringLiteral("TEMP") : QString(),
            f[3] == QLatin1String("own") ? BrowseRig::newUuid() : QString(), {}, f[1].isEmpty() ? QString() : f[1]);
        QVERIFY(o);
    }
    QVERIFY(rig.save());
    QCOMPARE(OrderDuplicates::removeDuplicates(rig.context()), removed);
    // The removal has to save its own deletions: nothing may be left pending in the context for
    // the caller.
    QVERIFY(!rig.context().hasChanges());
    QStringList left;
    for (const ManagedObjectPtr &o : rig.context().fetch(FetchRequest(QStringLiteral("Order"))))
        left << QStringLiteral("%1|%2|%3")
                    .arg(o->value("reference").toString(), o->value("refprefix").toString(),
                         o->value("unique_reference").isNull() ? QString() : QStringLiteral("own"));
    left.sort();
    QCOMPARE(left, kept);
}

void tst_OrderList::headerTexts_data()
{
    QTest::addColumn<QString>("projectcode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("signedDate");
    QTest::addColumn<QString>("text");
    // The placeholder number is stored but must not be printed, so the brackets are left out
    // altogether.
    QTest::newRow("saved offline: the date alone") << "OFFLINE"
                                                   << "New" << kMissing << "999999999" << true << false << "05/03/2024";
    QTest::newRow("draft: the date alone") << "DRAFT"
                                           << "DRAFT" << kMissing << kMissing << true << false << "05/03/2024";
    QTest::newRow("accepted on the device") << "TEMP"
                                            << "New"
                                            << "SR"
                                            << "1234" << true << false << "05/03/2024 [SR1234]";
    QTest::newRow("downloaded") << kMissing << "Shipped"
                                << "SR"
                                << "1234" << true << true << "05/03/2024 [SR1234]";
    // Prefix and reference are joined without a separator, which gives "ERRERROR" for a refused
    // order.
    QTest::newRow("refused") << "ERROR"
                             << "New"
                             << "ERR"
                             << "ERROR" << true << false << "05/03/2024 [ERRERROR]";
    // Dates print day first. Only a disbursement takes the signing date, 7 March; the shipped
    // order above has one too and still prints 5 March.
    QTest::newRow("disbursement: the signing date") << kMissing << "Disbursement"
                                                    << "DB"
                                                    << "77" << true << true << "07/03/2024 [DB77]";
    QTest::newRow("no prefix prints nothing")
        << kMissing << "Shipped" << kMissing << "1234" << true << false << "05/03/2024 [1234]";
    QTest::newRow("no prefix and no number")
        << kMissing << "Shipped" << kMissing << kMissing << true << false << "05/03/2024 []";
    // The signing date is set here but does not stand in for the missing creation date. The blank
    // before the bracket stays. The next row shows the reverse: a disbursement does not fall back
    // on its creation date.
    QTest::newRow("no creation date") << kMissing << "Shipped"
                                      << "SR"
                                      << "1234" << false << true << " [SR1234]";
    QTest::newRow("disbursement without a signing date") << kMissing << "Disbursement"
                                                         << "DB"
                                                         << "77" << true << false << " [DB77]";
    QTest::newRow("offline without a date") << "OFFLINE"
                                            << "New" << kMissing << "999999999" << false << false << "";
}

void tst_OrderList::headerTexts()
{
    QFETCH(QString, projectcode);
    QFETCH(QString, status);
    QFETCH(QString, prefix);
    QFETCH(QString, reference);
    QFETCH(bool, created);
    QFETCH(bool, signedDate);
    QFETCH(QString, text);
    BrowseRig rig;
    ManagedObjectPtr o = rig.order(given(reference), status, given(projectcode), QString(), {}, given(prefix));
    // Half an hour before midnight makes a time shift visible: moving the value forward by 30
    // minutes or more would print 06/03/2024.
    o->setValue(QStringLiteral("datecreated"),
                created ? QVariant(QDateTime(QDate(2024, 3, 5), QTime(23, 30))) : QVariant());
    if (signedDate)
        o->setValue(QStringLiteral("datesigned"), QDateTime(QDate(2024, 3, 7), QTime(8, 0)));
    QCOMPARE(OrderListRows::headerText(*o), text);
    QVERIFY(!OrderListRows::headerText(*o).contains(QLatin1String("null")));
}

void tst_OrderList::shipToText()
{
    BrowseRig rig;
    ManagedObjectPtr o = rig.order(QStringLiteral("1"), QStringLiteral("New"));
    // The rig fills in the ship-to names and ends the last name with the order's reference, hence
    // "Lee-1".
    QCOMPARE(OrderListRows::shipToText(*o), QStringLiteral("Ann, Lee-1"));
    // Without a first name, the comma and its blank remain in the text.
    o->setValue(QStringLiteral("shipping_firstname"), QVariant());
    QCOMPARE(OrderListRows::shipToText(*o), QStringLiteral(", Lee-1"));
}

void tst_OrderList::lineTexts_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("lot");
    QTest::addColumn<QString>("text");
    QTest::newRow("request: the name alone") << "New"
                                             << "10 mg tablets"
                                             << "L55"
                                             << "Zolex";
    QTest::newRow("disbursement: name, description and lot") << "Disbursement"
                                                             << "10 mg tablets"
                                                             << "L55"
                                                             << "Zolex 10 mg tablets L55";
    // The description brings its own blank, so leaving it out gives no double blank. The blank
    // before the lot stays even when the lot is missing, as the next row shows.
    QTest::newRow("disbursement without a description") << "Disbursement" << kMissing << "L55"
                                                        << "Zolex L55";
    QTest::newRow("disbursement without a lot") << "Disbursement"
                                                << "10 mg tablets" << kMissing << "Zolex 10 mg tablets ";
}

void tst_OrderList::lineTexts()
{
    QFETCH(QString, status);
    QFETCH(QString, description);
    QFETCH(QString, lot);
    QFETCH(QString, text);
    BrowseRig rig;
    ManagedObjectPtr o = rig.order(QStringLiteral("1"), status, QString(), QString(),
                                   {{QStringLiteral("Zolex"), 12, given(description), given(lot)}});
    const QList<ManagedObjectPtr> lines = OrderListRows::sortedLines(*o);
    // A failed comparison leaves the test at once, so first() below is not reached on an empty
    // list.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(OrderListRows::productText(*o, *lines.first()), text);
    QCOMPARE(OrderListRows::quantityText(*lines.first()), QStringLiteral("12"));
    // A quantity that is not set prints as empty text, not as 0.
    lines.first()->setValue(QStringLiteral("quantityordered"), QVariant());
    QCOMPARE(OrderListRows::quantityText(*lines.first()), QString());
}

void tst_OrderList::summaryTexts_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    // The blank between status and reason is always written, so with both missing the text is a
    // single blank.
    QTest::newRow("status without a reason keeps its blank") << "Shipped" << kMissing << "Shipped ";
    QTest::newRow("status and reason") << "OnHold"
                                       << "Awaiting stock"
                                       << "OnHold Awaiting stock";
    QTest::newRow("nothing") << kMissing << kMissing << " ";
}

void tst_OrderList::summaryTexts()
{
    QFETCH(QString, status);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    BrowseRig rig;
    ManagedObjectPtr o = rig.order(QStringLiteral("1"), given(status));
    // The attribute is left untouched when the row gives no reason, so the text is built from a
    // missing value and not from an empty one.
    if (!given(reason).isNull())
        o->setValue(QStringLiteral("statusreason"), reason);
    QCOMPARE(OrderListRows::summaryText(*o), text);
}

void tst_OrderList::sectionRows()
{
    BrowseRig rig;
    ManagedObjectPtr none = rig.order(QStringLiteral("1"), QStringLiteral("New"));
    // The names are entered out of order and in mixed case, so neither the order of entry nor a
    // sort that ignores case would pass below.
    ManagedObjectPtr three = rig.order(QStringLiteral("2"), QStringLiteral("New"), QString(), QString(),
                                       {{QStringLiteral("Zeta"), 1, {}, {}},
                                        {QStringLiteral("alpha"), 2, {}, {}},
                                        {QStringLiteral("Beta"), 3, {}, {}}});
    QVERIFY(rig.save());

    const TableSection empty = OrderListRows::section(*none);
    // An order without lines still gets its header and summary rows. Checking the size first
    // protects the two at() calls.
    QCOMPARE(empty.rows.size(), 2);
    QCOMPARE(empty.rows.at(0).cellIdentifier, QStringLiteral("_topHeader"));
    QCOMPARE(empty.rows.at(1).cellIdentifier, QStringLiteral("_summary"));

    const TableSection full = OrderListRows::section(*three);
    QStringList kinds;
    QStringList products;
    // Joining each product with its quantity, as in "Beta=3", shows that the two come from the
    // same line and were not sorted apart.
    for (const TableRow &row : full.rows) {
        kinds << row.cellIdentifier;
        if (row.cellIdentifier == QLatin1String("_lineItem"))
            products << row.values.value(BrowseViewTag::ProductText).toString() + QLatin1Char('=')
                            + row.values.value(BrowseViewTag::Quantity).toString();
    }
    QCOMPARE(kinds, QStringList({"_topHeader", "_lineItem", "_lineItem", "_lineItem", "_summary"}));
    // Product names in code-point order, as stored.
    QCOMPARE(products, QStringList({"Beta=3", "Zeta=1", "alpha=2"}));
    // The button belongs to the summary row, which is last, and the ship-to name to the header
    // row, which is first.
    QCOMPARE(full.rows.last().values.value(BrowseViewTag::ViewDetailsButton).toString(),
             QStringLiteral("View Details"));
    QCOMPARE(full.rows.first().values.value(BrowseViewTag::ShipToName).toString(), QStringLiteral("Ann, Lee-2"));
}

// Supplies the main function that runs the slots. The moc file is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_OrderList)
#include "tst_orderlist.moc"
