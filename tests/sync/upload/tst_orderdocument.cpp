// The order document (both writers, byte for byte) and the order reply rule.
#include "GoldenFile.h"
#include "sync/upload/OrderDocument.h"
#include "sync/upload/OrderReply.h"

#include <QTimeZone>
#include <QXmlStreamReader>
#include <QtTest>

#include <limits>

namespace {

// Stands for the user in both the sync context and the order-entry dictionary.
// syncDocumentWithoutClientId counts its appearances in a document, so no other fixture value may
// contain this text.
const QString kUuid = QStringLiteral("0F8E5C2A-3B1D-4E6F-9A7B-1C2D3E4F5A6B");

// A QDateTime built from a date and a time alone is in the process's local time. The document
// writer prints local clock time, so dates made here come out digit for digit in whatever zone the
// test runs.
QDateTime local(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// A fixed moment and fixed ids keep the sync documents byte-identical from run to run, which the
// golden comparisons need. The client id is the optional part of the context and can be reset by a
// test.
OrderDocument::SyncContext fixedContext()
{
    return {kUuid, local(2024, 3, 5, 14, 7, 9), QStringLiteral("8D1B7F80-CLIENT")};
}

// A pending delivery request as the store keeps it: a suite that the sync writer never sends, no
// fax (one space is sent), an empty e-mail (left out) and a facility name that needs escaping.
PendingOrder storedOrder()
{
    PendingOrder order;
    // The keys are the store's attribute names, not the element names of the document; the sync
    // writer maps one to the other, for example shipping_city to Shipping_City. A missing key and
    // an empty text are different inputs, and several rules below depend on that difference.
    order.values = {
        {"status", "New"},
        {"projectcode", "OFFLINE"},
        {"unique_reference", "5E1A9C3D-77B0-4C4B-9D55-0A1B2C3D4E5F"},
        {"iPadOrderId", "A1B2C3D4-0000-4000-8000-000000000001"},
        {"territoryid", "T-100"},
        {"allocationid", "AL-2024"},
        {"shiptoid", "PERSON-42"},
        {"shipping_addressid", "ADDR-7"},
        {"datecreated", local(2024, 3, 4, 9, 30)},
        {"shipping_facilityname", "Smith & Sons <Clinic>"},
        {"shipping_firstname", "Ann"},
        {"shipping_lastname", "O'Neil"},
        {"shipping_suite", "Suite 200"},
        {"shipping_addressline1", "12 Main St"},
        {"shipping_addressline2", ""},
        {"shipping_city", "Toronto"},
        {"shipping_postalcode", "M5V 2T6"},
        {"shipping_province", "ON"},
        {"shipping_status", "Active"},
        {"shipping_phone", "416-555-0100"},
        {"shipping_email", ""},
        {"shipping_partner", "RVX"},
        {"shipping_instructions", "Leave at front desk"},
        {"shipping_type", "Ground"},
        {"ship_acknowledgement_type", "email"},
        {"signature_request_type", ""},
        {"signature", "W3sieCI6MSwieSI6Mn1d"},
        {"scheduled_order_months", "6"},
        {"scheduled_order_times", "2"},
        {"related_orders", "Wait until next sync"},
    };
    // Each line is product, quantity and lot. The second has a lot on purpose although this is no
    // disbursement: syncLinesOnlyCarryLotsForDisbursements expects no LotCode anywhere in this
    // order's document.
    order.lines = {{"P-1", 5, QVariant()}, {"P-2", 12, "LOT-IGNORED"}};
    return order;
}

// Starts from storedOrder() and changes only what differs, so an edit to the base order reaches
// both sync golden files.
PendingOrder storedDisbursement()
{
    PendingOrder order = storedOrder();
    order.values["status"] = "Disbursement";
    order.values["projectcode"] = "ERROR";
    // The months are removed while the times stay as an empty text, which gives the document both
    // ways of having no schedule. syncScheduleTail expects 0 for either one.
    order.values.remove("scheduled_order_months");
    order.values["scheduled_order_times"] = "";
    order.values["shipping_type"] = " ";
    order.values["shipping_instructions"] = " ";
    // Stored before the held orders kept their suite and related orders.
    order.values.remove("shipping_suite");
    order.values.remove("related_orders");
    // One line has a lot and one has none, so the document must show both forms: LOT-A1 in its
    // element, and a LotCode element holding a single space.
    order.lines = {{"P-9", 3, "LOT-A1"}, {"P-10", 1, QVariant()}};
    return order;
}

// These keys are already element names, unlike those of storedOrder(). A QVariantMap sorts by key,
// so the order of the entries here has no effect; the document's order comes from
// orderEntryElementOrder(). A new key changes the 42 checked in orderEntryDictionaryHas42Elements
// and the order-entry golden file.
QVariantMap orderEntryDictionary()
{
    return {
        {"UserId", kUuid},
        {"Token", kUuid},
        {"OwnerId", kUuid},
        {"CreatorId", kUuid},
        {"AppVersion", "v3.4.1b1"},
        {"iPadOrderId", "B7C8D9E0-0000-4000-8000-000000000002"},
        {"TerritoryId", "T-100"},
        {"AllocationId", "AL-2024"},
        {"Longitude", ""},
        {"Latitude", ""},
        {"ShipToId", "PERSON-42"},
        {"ClientId", "8D1B7F80-CLIENT"},
        {"DateEntered", "2024-03-05T14:07:09Z"},
        {"DateCreated", "2024-03-05T14:07:09Z"},
        {"DateModified", "2024-03-05T14:07:09Z"},
        {"ApplicationSource", "MobilePillbay"},
        {"Creference", "C0FFEE00-0000-4000-8000-000000000003"},
        {"ShippingAddressId", "ADDR-7"},
        {"Shipping_FacilityName", "Smith & Sons"},
        {"ShippingFirstName", "Ann"},
        {"ShippingLastName", "O'Neil"},
        {"Shipping_Suite", ""},
        {"Shipping_AddressLine1", "12 Main St"},
        {"Shipping_AddressLine2", ""},
        {"Shipping_AddressLine3", ""},
        {"Shipping_City", "Toronto"},
        {"Shipping_PostalCode", "M5V 2T6"},
        {"Shipping_Province", "ON"},
        {"Shipping_Status", "Active"},
        {"Shipping_PhoneExtension", " "},
        {"ScheduledOrderTimes", "2"},
        {"ScheduledOrderMonths", "6"},
        {"RelatedOrders", "Wait until next sync"},
        {"Shipping_Partner", "RVX"},
        {"ShippingInstructions", "Ring twice"},
        {"Shipping_Type", "Air"},
        {"ShipAcknowledgementType", "email"},
        {"SignatureRequestType", ""},
        {"Shipping_Email", "ann@example.com"},
        {"Shipping_Phone", "416-555-0100"},
        {"Shipping_Fax", "416-555-0199"},
        {"Signature", "W3sieCI6MSwieSI6Mn1d"},
    };
}

// Decodes the UTF-8 document so that text searches compare characters, not bytes; accented values
// such as Québec can then be matched directly. The golden tests skip this step and compare the raw
// bytes.
QString documentText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace

// QtTest runs the private slots in the order declared and feeds each test the rows of the slot
// with the same name plus "_data". The fixtures are functions that return fresh values, so a test
// may change its order or context without touching the next one.
class tst_OrderDocument : public QObject
{
    Q_OBJECT

private slots:
    void goldenSyncOrder();
    void goldenSyncDisbursement();
    void goldenOrderEntryOrder();
    void orderEntryDictionaryHas42Elements();

    void escapeXml_data();
    void escapeXml();
    void controlCharacterKeepsDocumentWellFormed();
    void valuesComeBackFromTheDocument_data();
    void valuesComeBackFromTheDocument();
    void documentDate_data();
    void documentDate();
    void textFormOfNumbers_data();
    void textFormOfNumbers();

    void syncAttributeRules_data();
    void syncAttributeRules();
    void syncScheduleTail_data();
    void syncScheduleTail();
    void syncLinesOnlyCarryLotsForDisbursements();
    void syncDocumentWithoutClientId();
    void elementNameThatIsNotXmlIsLeftOut();
    void elementNameEndingInALineBreakIsLeftOut_data();
    void elementNameEndingInALineBreakIsLeftOut();

    void orderEntryLinesAboveZeroOnly();
    void orderEntryContacts_data();
    void orderEntryContacts();
    void signatureRequestType_data();
    void signatureRequestType();

    void parseOrderReply_data();
    void parseOrderReply();
    void replyFromBody();
    void duplicate_data();
    void duplicate();
};

void tst_OrderDocument::goldenSyncOrder()
{
    // The whole document is compared, including line breaks and element order, so an intended
    // change to the writer or to a fixture also needs a new golden file. A golden file that can't
    // be opened fails the test.
    QVERIFY(GoldenFile::matches("sync_order.xml", OrderDocument::syncDocument(storedOrder(), fixedContext())));
}

void tst_OrderDocument::goldenSyncDisbursement()
{
    QVERIFY(GoldenFile::matches("sync_disbursement.xml",
                                OrderDocument::syncDocument(storedDisbursement(), fixedContext())));
}

void tst_OrderDocument::goldenOrderEntryOrder()
{
    // The quantities 4, 0 and 1 put a zero line between two real ones; by the rule in
    // orderEntryLinesAboveZeroOnly, P-2 gets no line item. The last argument below is false, where
    // that other test passes true and expects a LotCode.
    const QList<OrderDocument::OrderEntryLine> lines = {{"P-1", 4, "LOT-X"}, {"P-2", 0, ""}, {"P-3", 1, ""}};
    QVERIFY(GoldenFile::matches("orderentry_order.xml",
                                OrderDocument::orderEntryDocument(orderEntryDictionary(), lines, false)));
}

void tst_OrderDocument::orderEntryDictionaryHas42Elements()
{
    const QStringList order = OrderDocument::orderEntryElementOrder();
    QCOMPARE(order.size(), 42);
    // The set drops repeats, so this catches a name listed twice: 42 entries with one repeat would
    // pass the check above but leave 41 here.
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), 42);
    // Every key of a full dictionary has its place; none falls to the sorted remainder.
    const QVariantMap dict = orderEntryDictionary();
    QCOMPARE(dict.size(), 42);
    // The map hands its keys over in sorted order, so equality with the element order shows that
    // the pairs were really rearranged and that no key was lost or added.
    const auto pairs = OrderDocument::orderEntryValuePairs(dict);
    QStringList names;
    for (const auto &pair : pairs)
        names << pair.first;
    QCOMPARE(names, order);
}

// The rules are those for element text. Quotes pass unchanged, which is fine between tags but
// would not do inside an attribute value.
void tst_OrderDocument::escapeXml_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "Ann"
                           << "Ann";
    QTest::newRow("ampersand") << "Smith & Sons"
                               << "Smith &amp; Sons";
    QTest::newRow("angles") << "<b>x</b>"
                            << "&lt;b&gt;x&lt;/b&gt;";
    // An ampersand is escaped even when it already begins an entity. Otherwise a value typed as
    // "&amp;" would be read back as a single "&". It also means that a text must be escaped once
    // only.
    QTest::newRow("entity text stays literal") << "&amp;"
                                               << "&amp;amp;";
    QTest::newRow("quotes kept") << "O'Neil \"Jr\""
                                 << "O'Neil \"Jr\"";
    QTest::newRow("tab and line feed kept") << "a\tb\nc"
                                            << "a\tb\nc";
    // An XML parser turns a raw carriage return, alone or before a line feed, into a line feed.
    // Written as the reference &#13; it survives the parse.
    QTest::newRow("carriage return as a reference") << "c\rd"
                                                    << "c&#13;d";
    QTest::newRow("CR LF keeps its CR") << "c\r\nd"
                                        << "c&#13;\nd";
    // U+FEFF is a legal XML character, even though it serves as a byte order mark at the start of
    // a file. It has to stay apart from U+FFFE, which is dropped below.
    QTest::newRow("U+FEFF kept") << QString(QChar(0xFEFF)) + "a" + QChar(0xFEFF)
                                 << QString(QChar(0xFEFF)) + "a" + QChar(0xFEFF);
    // XML 1.0 forbids these characters even as numeric references, so dropping them is the only
    // way to keep the document parseable. Tab, line feed and carriage return are the exceptions
    // below U+0020.
    QTest::newRow("control characters dropped") << QString("a") + QChar(0x01) + "b" + QChar(0x1F) + QChar(0x0B) + "c"
                                                << "abc";
    // The input is joined from pieces because a plain C string literal would end at the NUL and
    // the "y" would never reach the function.
    QTest::newRow("nul dropped") << QString("x") + QChar(0) + "y"
                                 << "xy";
    QTest::newRow("accents kept") << "Montréal Œuvre"
                                  << "Montréal Œuvre";
    // These four bytes are U+1F48A, which QString holds as two units: 0x1F48A - 0x10000 = 0xF48A,
    // whose upper bits give 0xD83D and whose low ten bits give 0xDC8A. The pair has to be judged
    // together, since either half alone is dropped in the next rows.
    QTest::newRow("astral pair kept") << QString::fromUtf8("pill \xF0\x9F\x92\x8A")
                                      << QString::fromUtf8("pill \xF0\x9F\x92\x8A");
    QTest::newRow("lone high surrogate dropped") << QString("a") + QChar(0xD83D) + "b"
                                                 << "ab";
    // Here the text ends at the half pair, while the row above has a letter after it; a check that
    // looks at neighbouring units must cope with both ends of the text.
    QTest::newRow("lone low surrogate dropped") << QString("a") + QChar(0xDC8A) << "a";
    QTest::newRow("noncharacters dropped") << QString("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b"
                                           << "ab";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_OrderDocument::escapeXml()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(OrderDocument::escapeXml(input), expected);
}

void tst_OrderDocument::controlCharacterKeepsDocumentWellFormed()
{
    PendingOrder order = storedOrder();
    // Bell and escape are dropped and the ampersand is escaped, so "Back door", two control
    // characters and " & ring" must be read back as "Back door & ring".
    order.values["shipping_instructions"] = QString("Back door") + QChar(0x07) + QChar(0x1B) + " & ring";
    const QByteArray doc = OrderDocument::syncDocument(order, fixedContext());
    QXmlStreamReader reader(doc);
    QString instructions;
    // atEnd() also becomes true on a parse error, so the loop ends on a malformed document too.
    // The hasError() check after it is what tells the two endings apart.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"ShippingInstructions")
            instructions = reader.readElementText();
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(instructions, QString("Back door & ring"));
}

// Follows a value through writing and parsing, where escapeXml_data looks at the escaped text
// alone. The two columns differ only in the last row, as characters that XML forbids can't come
// back.
void tst_OrderDocument::valuesComeBackFromTheDocument_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // what a parser reads back

    const QChar bom(0xFEFF);
    QTest::newRow("plain") << "Ring twice"
                           << "Ring twice";
    QTest::newRow("markup characters") << "A & B <c> \"d\" 'e'"
                                       << "A & B <c> \"d\" 'e'";
    QTest::newRow("carriage return") << "line 1\rline 2"
                                     << "line 1\rline 2";
    QTest::newRow("CR LF") << "line 1\r\nline 2\r\n"
                           << "line 1\r\nline 2\r\n";
    QTest::newRow("lone CR at the end") << "x\r"
                                        << "x\r";
    QTest::newRow("line feed and tab") << "a\n\tb"
                                       << "a\n\tb";
    QTest::newRow("U+FEFF alone") << QString(bom) << QString(bom);
    QTest::newRow("U+FEFF first, inside and last")
        << bom + QString("a") + bom + "b" + bom << bom + QString("a") + bom + "b" + bom;
    // The literal is split after \xA9 because a hex escape takes in as many hex digits as follow,
    // and the "a" of "al" is one. Joined together, it would be a single escape that is out of
    // range.
    QTest::newRow("astral and accents") << QString::fromUtf8("Montr\xC3\xA9"
                                                             "al \xF0\x9F\x92\x8A")
                                        << QString::fromUtf8("Montr\xC3\xA9"
                                                             "al \xF0\x9F\x92\x8A");
    // The value looks like references but is plain text. Its ampersands are escaped, so the parser
    // returns the same characters instead of a carriage return and an ampersand.
    QTest::newRow("reference text stays text") << "&#13;&amp;"
                                               << "&#13;&amp;";
    QTest::newRow("forbidden characters dropped") << QString("a") + QChar(0x01) + QChar(0xFFFE) + "b"
                                                  << "ab";
}

void tst_OrderDocument::valuesComeBackFromTheDocument()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The same value goes in as an ordinary element and as a line's lot, so both paths through the
    // writer must escape it. The final true is needed for the LotCode to be written.
    const QByteArray doc =
        OrderDocument::writeOrderDocument({{"ShippingInstructions", value}}, std::nullopt, {{"P-1", "2", value}}, true);
    QXmlStreamReader reader(doc);
    QStringList found;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && (reader.name() == u"ShippingInstructions" || reader.name() == u"LotCode"))
            found << reader.readElementText();
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // Two entries are required, so a missing or repeated element fails as well as a changed text.
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator of macro arguments.
    QCOMPARE(found, (QStringList{expected, expected}));
}

// The "Z" at the end is fixed text here and doesn't mean UTC: 08:05:03 local time stays 08:05:03
// in winter and in summer.
void tst_OrderDocument::documentDate_data()
{
    QTest::addColumn<QDateTime>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("winter local") << local(2024, 1, 15, 8, 5, 3) << "2024-01-15T08:05:03Z";
    QTest::newRow("summer local") << local(2024, 7, 1, 23, 59, 59) << "2024-07-01T23:59:59Z";
    QTest::newRow("midnight") << local(2024, 12, 31, 0, 0, 0) << "2024-12-31T00:00:00Z";
    // No conversion to UTC: a UTC moment is written as the device's local time.
    QTest::newRow("utc input shown local, EST")
        << QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc()) << "2024-01-15T07:00:00Z";
    // Noon UTC is 07:00 at five hours behind in January and 08:00 at four hours behind in July.
    // These two rows therefore hold only when the process runs in a zone with the Eastern offsets;
    // the rows above hold in other zones too.
    QTest::newRow("utc input shown local, EDT")
        << QDateTime(QDate(2024, 7, 15), QTime(12, 0), QTimeZone::utc()) << "2024-07-15T08:00:00Z";
}

void tst_OrderDocument::documentDate()
{
    QFETCH(QDateTime, input);
    QFETCH(QString, expected);
    QCOMPARE(OrderDocument::documentDate(input), expected);
}

void tst_OrderDocument::textFormOfNumbers_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<QString>("expected");

    // A whole number stored as a double is sent without a decimal point or zeros, as a quantity or
    // count would be.
    QTest::newRow("integral") << 12.0 << "12";
    QTest::newRow("fraction") << 2.5 << "2.5";
    QTest::newRow("negative integral") << -3.0 << "-3";
    // Past qint64's range a stored number must not be converted to it (undefined behaviour).
    QTest::newRow("above qint64") << 1e20 << "1e+20";
    QTest::newRow("below qint64") << -1e19 << "-1e+19";
    // The largest qint64 is 9223372036854775807, one less than this value, and a double can't hold
    // it exactly: converted, it rounds up to this very number. A range check written as "not above
    // the maximum" in doubles would let it through, so the bound has to exclude it.
    QTest::newRow("two to the 63rd") << 9223372036854775808.0 << "9.22337203685478e+18";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
}

void tst_OrderDocument::textFormOfNumbers()
{
    QFETCH(double, input);
    QFETCH(QString, expected);
    QCOMPARE(OrderDocument::textForm(QVariant(input)), expected);
}

// An invalid QVariant() stands for an attribute the store doesn't have, while QVariant("") is one
// that is present but empty. An empty last column means that the element must not appear at all.
void tst_OrderDocument::syncAttributeRules_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("expectedLine"); // empty: the element is left out

    QTest::newRow("absent fax sends one space") << "shipping_fax" << QVariant() << "Shipping_Fax"
                                                << "<Shipping_Fax> </Shipping_Fax>";
    QTest::newRow("empty e-mail left out") << "shipping_email" << QVariant("") << "Shipping_Email"
                                           << "";
    QTest::newRow("text value") << "shipping_city" << QVariant("Québec") << "Shipping_City"
                                << "<Shipping_City>Québec</Shipping_City>";
    // A held order keeps its suite and related orders; one stored before them sends neither.
    QTest::newRow("suite sent") << "shipping_suite" << QVariant("Suite 9") << "Shipping_Suite"
                                << "<Shipping_Suite>Suite 9</Shipping_Suite>";
    QTest::newRow("absent suite left out") << "shipping_suite" << QVariant() << "Shipping_Suite"
                                           << "";
    QTest::newRow("related orders sent") << "related_orders" << QVariant("PARENT: 77") << "RelatedOrders"
                                         << "<RelatedOrders>PARENT: 77</RelatedOrders>";
    QTest::newRow("absent related orders left out") << "related_orders" << QVariant() << "RelatedOrders"
                                                    << "";
    // The missing value is replaced by one space and the suffix " - Offline" is still added, which
    // is why two spaces come before the hyphen.
    QTest::newRow("absent unique reference") << "unique_reference" << QVariant() << "unique_reference"
                                             << "<unique_reference>  - Offline</unique_reference>";
    QTest::newRow("unique reference tagged offline") << "unique_reference" << QVariant("U-1") << "unique_reference"
                                                     << "<unique_reference>U-1 - Offline</unique_reference>";
    QTest::newRow("absent created date") << "datecreated" << QVariant() << "DateCreated"
                                         << "<DateCreated> </DateCreated>";
    // The attribute feeds two elements: this row reads DateEntered, while the row above reads
    // DateCreated from the same datecreated.
    QTest::newRow("created date as document date")
        << "datecreated" << QVariant(local(2023, 11, 2, 17, 4, 0)) << "DateEntered"
        << "<DateEntered>2023-11-02T17:04:00Z</DateEntered>";
    QTest::newRow("escaped signature") << "signature" << QVariant("a<b") << "Signature"
                                       << "<Signature>a&lt;b</Signature>";
}

void tst_OrderDocument::syncAttributeRules()
{
    QFETCH(QString, attribute);
    QFETCH(QVariant, value);
    QFETCH(QString, element);
    QFETCH(QString, expectedLine);

    PendingOrder order = storedOrder();
    // A row without a value takes the key out of the map instead of storing an invalid value under
    // it, so that the order looks like one saved without the attribute.
    if (value.isValid())
        order.values[attribute] = value;
    else
        order.values.remove(attribute);
    // The writer puts each simple element on a line of its own, which lets a whole line be
    // compared. The search text includes both angle brackets, so a longer element name with the
    // same beginning isn't matched.
    const QStringList lines = documentText(OrderDocument::syncDocument(order, fixedContext())).split('\n');
    const auto opening = QStringLiteral("<%1>").arg(element);
    const QStringList found = lines.filter(opening);
    if (expectedLine.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(found.join('|')));
    } else {
        // The list must hold exactly this line; an element written twice would give two entries
        // and fail.
        QCOMPARE(found, QStringList{expectedLine});
    }
}

void tst_OrderDocument::syncScheduleTail_data()
{
    QTest::addColumn<QVariant>("months");
    QTest::addColumn<QVariant>("times");
    QTest::addColumn<qint64>("expectedMonths");
    QTest::addColumn<qint64>("expectedTimes");

    QTest::newRow("texts") << QVariant("6") << QVariant("2") << qint64(6) << qint64(2);
    QTest::newRow("absent") << QVariant() << QVariant() << qint64(0) << qint64(0);
    QTest::newRow("empty texts") << QVariant("") << QVariant("") << qint64(0) << qint64(0);
    // Reading skips the leading blank, takes digits up to the first other character and ignores
    // the rest: " 12 months" gives 12 and "3x" gives 3. A text with no digits at the start gives
    // 0, as the next row shows.
    QTest::newRow("leading digits") << QVariant(" 12 months") << QVariant("3x") << qint64(12) << qint64(3);
    QTest::newRow("not a number") << QVariant("abc") << QVariant("-") << qint64(0) << qint64(0);
    QTest::newRow("numbers") << QVariant(4) << QVariant(1) << qint64(4) << qint64(1);
}

void tst_OrderDocument::syncScheduleTail()
{
    QFETCH(QVariant, months);
    QFETCH(QVariant, times);
    QFETCH(qint64, expectedMonths);
    QFETCH(qint64, expectedTimes);

    PendingOrder order = storedOrder();
    // Unlike syncAttributeRules, this stores the value even when it is invalid, so the "absent"
    // row has the key with nothing in it. That too must count as 0.
    order.values["scheduled_order_months"] = months;
    order.values["scheduled_order_times"] = times;
    const QString doc = documentText(OrderDocument::syncDocument(order, fixedContext()));
    QVERIFY(doc.contains(QStringLiteral("<ScheduledOrderMonths>%1</ScheduledOrderMonths>\n").arg(expectedMonths)));
    QVERIFY(doc.contains(QStringLiteral("<ScheduledOrderTimes>%1</ScheduledOrderTimes>\n").arg(expectedTimes)));
    // A sync document has DateSigned twice, where an order-entry document has it once (see
    // orderEntryLinesAboveZeroOnly). Removing the second as a repeat would change the layout and
    // break this count.
    QCOMPARE(doc.count(QStringLiteral("<DateSigned xsi:nil=\"true\" />")), 2);
    QCOMPARE(doc.count(QStringLiteral("<IsDraft xsi:nil=\"true\" />")), 1);
}

void tst_OrderDocument::syncLinesOnlyCarryLotsForDisbursements()
{
    const QString order = documentText(OrderDocument::syncDocument(storedOrder(), fixedContext()));
    // Searching for the bare name also catches an empty or closed LotCode element. The order's
    // second line does have a lot, so it is the writer that leaves it out.
    QVERIFY(!order.contains("LotCode"));
    QCOMPARE(order.count("<NewMobileOrderLineItem>"), 2);

    const QString disb = documentText(OrderDocument::syncDocument(storedDisbursement(), fixedContext()));
    QCOMPARE(disb.count("<LotCode>"), 2);
    QVERIFY(disb.contains("<LotCode>LOT-A1</LotCode>"));
    QVERIFY(disb.contains("<LotCode> </LotCode>")); // a line without a lot keeps its element
}

void tst_OrderDocument::syncDocumentWithoutClientId()
{
    OrderDocument::SyncContext context = fixedContext();
    // Without a client id the element stays and holds one space, the same filler as for an absent
    // fax or created date.
    context.clientId.reset();
    const QString doc = documentText(OrderDocument::syncDocument(storedOrder(), context));
    QVERIFY(doc.contains("<ClientId> </ClientId>\n"));
    // The user's id must still appear four times, so a missing client id neither removes it from
    // its own elements nor puts it in place of the client's.
    QCOMPARE(doc.count(kUuid), 4);
}

void tst_OrderDocument::elementNameThatIsNotXmlIsLeftOut()
{
    // Each ignoreMessage() call covers one warning, and QtTest fails the test if that warning
    // never comes. Two calls are needed, for "Bad><x" and for the empty name, and both must come
    // before the document is written.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("element name left out"));
    const OrderDocument::ValuePairs pairs = {{"Good", "1"}, {"Bad><x", "2"}, {"", "3"}};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("element name left out"));
    const QString doc = documentText(OrderDocument::writeOrderDocument(pairs, std::nullopt, {}, false));
    QVERIFY(doc.contains("<Good>1</Good>\n"));
    QVERIFY(!doc.contains("Bad"));
    // The third pair has an empty name to search for, so its value between two tags is the only
    // trace it could leave.
    QVERIFY(!doc.contains(">3<"));
}

void tst_OrderDocument::elementNameEndingInALineBreakIsLeftOut_data()
{
    QTest::addColumn<QString>("name");
    // In a regular expression "$" also matches just before a final line feed, so a name check that
    // ends in "$" would accept this name. The row requires the match to reach the true end of the
    // text.
    QTest::newRow("line feed") << "Shipping_City\n";
    QTest::newRow("CR LF") << "Shipping_City\r\n";
    QTest::newRow("leading line feed") << "\nShipping_City";
    QTest::newRow("line break inside") << "Shipping\n_City";
}

void tst_OrderDocument::elementNameEndingInALineBreakIsLeftOut()
{
    QFETCH(QString, name);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("element name left out"));
    const QString doc =
        documentText(OrderDocument::writeOrderDocument({{"Good", "1"}, {name, "Toronto"}}, std::nullopt, {}, false));
    QVERIFY(doc.contains("<Good>1</Good>\n"));
    // The value is checked because a name with a line break in it could slip past a search for the
    // name. The parse below then shows that what remains is still well formed.
    QVERIFY(!doc.contains("Toronto"));
    QXmlStreamReader reader(doc);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void tst_OrderDocument::orderEntryLinesAboveZeroOnly()
{
    // Zero and negative quantities are both dropped along with their lots, so of 0, -2 and 7 only
    // P-3 is left. The check below also fixes the order of the three elements inside a line item.
    const QList<OrderDocument::OrderEntryLine> lines = {{"P-1", 0, "L1"}, {"P-2", -2, "L2"}, {"P-3", 7, "L3"}};
    const QString doc = documentText(OrderDocument::orderEntryDocument(orderEntryDictionary(), lines, true));
    QCOMPARE(doc.count("<NewMobileOrderLineItem>"), 1);
    QVERIFY(doc.contains("<ProductId>P-3</ProductId>\n<QuantityOrdered>7</QuantityOrdered>\n<LotCode>L3</LotCode>\n"));
    // An order-entry document has one DateSigned and no schedule tail.
    QCOMPARE(doc.count("<DateSigned xsi:nil=\"true\" />"), 1);
    // This single element comes from the dictionary's own ScheduledOrderTimes; a schedule tail
    // would add a second one.
    QCOMPARE(doc.count("<ScheduledOrderTimes>"), 1);
}

// Each contact is chosen by itself. The e-mail is the request's if one is asked for by e-mail,
// then the notification address if notifications are on and it isn't empty, then the hcp value.
// The phone is the request's for SMS, and the fax is the request's for a fax with a number;
// otherwise both stay with the hcp value.
void tst_OrderDocument::orderEntryContacts_data()
{
    QTest::addColumn<int>("requests"); // bit 0 e-mail, bit 1 SMS, bit 2 fax
    QTest::addColumn<bool>("notifications");
    QTest::addColumn<QString>("notificationEmail");
    QTest::addColumn<QString>("requestFax");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("fax");

    QTest::newRow("no request, no notification") << 0 << false << ""
                                                 << ""
                                                 << "hcp@x.ca"
                                                 << "hcp-phone"
                                                 << "hcp-fax";
    QTest::newRow("notification e-mail") << 0 << true << "note@x.ca"
                                         << ""
                                         << "note@x.ca"
                                         << "hcp-phone"
                                         << "hcp-fax";
    QTest::newRow("notifications on, empty e-mail") << 0 << true << ""
                                                    << ""
                                                    << "hcp@x.ca"
                                                    << "hcp-phone"
                                                    << "hcp-fax";
    // Both a request address and a notification address are available, and the request wins. The
    // fax number is filled in as well but isn't used, because bit 2 isn't set.
    QTest::newRow("request by e-mail") << 1 << true << "note@x.ca"
                                       << "req-fax"
                                       << "req@x.ca"
                                       << "hcp-phone"
                                       << "hcp-fax";
    QTest::newRow("request by SMS") << 2 << false << ""
                                    << "req-fax"
                                    << "hcp@x.ca"
                                    << "req-sms"
                                    << "hcp-fax";
    // 5 is 4 + 1, fax and e-mail together: those two contacts come from the request while the
    // phone keeps the hcp value, since the SMS bit is clear.
    QTest::newRow("request by e-mail and fax") << 5 << false << ""
                                               << "req-fax"
                                               << "req@x.ca"
                                               << "hcp-phone"
                                               << "req-fax";
    QTest::newRow("request by fax only") << 4 << false << ""
                                         << "req-fax"
                                         << "hcp@x.ca"
                                         << "hcp-phone"
                                         << "req-fax";
    // Asking for a fax isn't enough: with no number given, the hcp fax is kept instead of being
    // overwritten with an empty text.
    QTest::newRow("fax request, empty number") << 4 << false << ""
                                               << ""
                                               << "hcp@x.ca"
                                               << "hcp-phone"
                                               << "hcp-fax";
}

void tst_OrderDocument::orderEntryContacts()
{
    QFETCH(int, requests);
    QFETCH(bool, notifications);
    QFETCH(QString, notificationEmail);
    QFETCH(QString, requestFax);

    OrderDocument::ContactInputs in;
    // Each mask leaves zero or its own bit, and the conversion to bool turns any nonzero result
    // into true; for requests = 5 this gives true, false, true.
    in.requestByEmail = requests & 1;
    in.requestBySms = requests & 2;
    in.requestByFax = requests & 4;
    in.signatureRequestEmail = "req@x.ca";
    in.signatureRequestSms = "req-sms";
    in.signatureRequestFax = requestFax;
    in.notificationsOn = notifications;
    in.notificationEmail = notificationEmail;
    in.hcpEmail = "hcp@x.ca";
    in.hcpPhone = "hcp-phone";
    in.hcpFax = "hcp-fax";
    const auto contacts = OrderDocument::orderEntryContacts(in);
    QTEST(contacts.email, "email");
    QTEST(contacts.phone, "phone");
    QTEST(contacts.fax, "fax");
}

void tst_OrderDocument::signatureRequestType_data()
{
    QTest::addColumn<bool>("byEmail");
    QTest::addColumn<bool>("bySms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both") << true << true << "both";
    QTest::newRow("email") << true << false << "email";
    QTest::newRow("sms") << false << true << "sms";
    // Fax has no word of its own in this field, so a request by fax alone gives the same empty
    // text as no request.
    QTest::newRow("neither (fax or no channel)") << false << false << "";
}

void tst_OrderDocument::signatureRequestType()
{
    QFETCH(bool, byEmail);
    QFETCH(bool, bySms);
    QTEST(OrderDocument::signatureRequestType(byEmail, bySms), "expected");
}

// A reply is accepted when its first bracket pair holds a prefix, a colon and a number, and the
// word "error" in lower case is nowhere in the text. Refused rows expect an empty prefix and
// number, so a refusal must leave no half-read reference behind.
void tst_OrderDocument::parseOrderReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");

    QTest::newRow("created") << "Order created [ORD:12345]" << true << "ORD"
                             << "12345";
    QTest::newRow("bare reference") << "[SR:1234]" << true << "SR"
                                    << "1234";
    // The blanks are allowed around the digits but not trimmed, so they also end up in the
    // combined reference " ORD : 5 ".
    QTest::newRow("blanks around the number are kept") << "[ ORD : 5 ]" << true << " ORD "
                                                       << " 5 ";
    QTest::newRow("a second colon is not a number") << "ok [A:1:2]" << false << ""
                                                    << "";
    QTest::newRow("no number") << "[ORD:]" << false << ""
                               << "";
    QTest::newRow("blank number") << "[ORD:  ]" << false << ""
                                  << "";
    QTest::newRow("words, no number") << "[A:B:C]" << false << ""
                                      << "";
    QTest::newRow("signed number") << "[ORD:-5]" << false << ""
                                   << "";
    // This text has brackets and a colon and doesn't contain "error", so only the rule that a
    // number must follow the colon turns it down. Without that rule a server failure would pass
    // for a stored order.
    QTest::newRow("server exception answered with 200")
        << "[SqlException (0x80131904): Timeout expired. The timeout period elapsed prior to completion of the "
           "operation or the server is not responding.]"
        << false << ""
        << "";
    QTest::newRow("upper-case Error is not the error word") << "Error? [ORD:7]" << true << "ORD"
                                                            << "7";
    QTest::newRow("first bracket pair decides") << "[X:1] [Y:2]" << true << "X"
                                                << "1";
    QTest::newRow("empty prefix") << "[:99]" << true << ""
                                  << "99";
    // The reference is complete and stands before the word, yet the reply is refused: the error
    // word outweighs a valid bracket pair wherever it is.
    QTest::newRow("error word") << "[ORD:12345] error" << false << ""
                                << "";
    QTest::newRow("no colon inside") << "[ORD12345]" << false << ""
                                     << "";
    QTest::newRow("colon outside only") << "a: [ORD12345]" << false << ""
                                        << "";
    // The closing bracket comes before the opening one, so there is no pair, even though both
    // characters and a colon are present.
    QTest::newRow("no closing after opening") << "] x [ORD:1" << false << ""
                                              << "";
    QTest::newRow("colon but no brackets") << "Created: 12345" << false << ""
                                           << "";
    QTest::newRow("sign-in page") << "<html><title>Sign In</title></html>" << false << ""
                                  << "";
    QTest::newRow("empty text") << "" << false << ""
                                << "";
    QTest::newRow("duplicate reply") << "DUPLICATE order" << false << ""
                                     << "";
    // Being called a duplicate doesn't refuse a reply by itself; the reference in brackets makes
    // it accepted. Code that asks both questions must therefore expect accepted and duplicate
    // together.
    QTest::newRow("duplicate naming the held order") << "DUPLICATE order, already registered as [SR:7]" << true << "SR"
                                                     << "7";
    QTest::newRow("duplicate line refused") << "Order error: DUPLICATE line for product 1001" << false << ""
                                            << "";
}

void tst_OrderDocument::parseOrderReply()
{
    QFETCH(QString, reply);
    QFETCH(bool, accepted);
    const OrderReply result = OrderReply::parseOrderReply(std::optional<QString>(reply));
    QCOMPARE(result.accepted, accepted);
    QTEST(result.prefix, "prefix");
    QTEST(result.number, "number");
    // The joined form is checked for accepted replies only. An empty prefix still keeps its colon,
    // so "[:99]" gives ":99".
    if (accepted)
        QCOMPARE(result.reference, result.prefix + ":" + result.number);
}

void tst_OrderDocument::replyFromBody()
{
    // No body at all, and below it no text, count as not accepted; neither is treated as an empty
    // success.
    QVERIFY(!OrderReply::parseOrderReplyBody(std::nullopt).accepted);
    QVERIFY(!OrderReply::parseOrderReply(std::optional<QString>()).accepted);
    // The body arrives as bytes and must be decoded as UTF-8. É takes two bytes, so reading one
    // byte per character would give a prefix of three characters instead of "ÉQ".
    const OrderReply reply = OrderReply::parseOrderReplyBody(QByteArray("Créée [ÉQ:5]"));
    QVERIFY(reply.accepted);
    QCOMPARE(reply.prefix, QString("ÉQ"));
    QCOMPARE(reply.number, QString("5"));
}

void tst_OrderDocument::duplicate_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("capitals") << "Order DUPLICATED" << true;
    // The shortest text that counts shows that the match is on "DUPLI", which covers both
    // DUPLICATE and DUPLICATED. Case matters, as the next row shows.
    QTest::newRow("bare") << "DUPLI" << true;
    QTest::newRow("lower case is not") << "duplicate" << false;
    QTest::newRow("accepted") << "[ORD:1]" << false;
}

void tst_OrderDocument::duplicate()
{
    QFETCH(QString, reply);
    QTEST(OrderReply::isDuplicate(reply), "duplicate");
    // A reply that never came is not a duplicate. This doesn't depend on the row and simply runs
    // with each one.
    QVERIFY(!OrderReply::isDuplicate(std::nullopt));
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_OrderDocument)
#include "tst_orderdocument.moc"
