/*
 * Checks how JSON answers of a service become ImportRow attribute lists, and how single values are
 * read as text, numbers and dates. Most tests are table-driven: QtTest runs the slot named with
 * _data first, then the matching slot once per row, which fetches its columns by name. The helpers
 * at the top parse a literal, look an attribute up and tell an unwritten attribute from one
 * written without a value. Several tests switch the default locale or install a translator,
 * process-wide state that they put back before comparing, because a failed QCOMPARE returns from
 * the slot at once.
 */
#include "sync/download/AllocationMapper.h"
#include "sync/download/ImportMapping.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>
#include <QTimeZone>
#include <QTranslator>

namespace {

// A literal that does not parse yields an empty object and no error, so a typing slip in a test's
// JSON behaves as if all keys were absent.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Walks the row in order and returns the first attribute whose name matches exactly, case
// included. An invalid QVariant comes back both for a missing attribute and for one stored without
// a value; pass found, or call hasAttribute(), where that difference matters.
QVariant valueOf(const ImportRow &row, const QString &attribute, bool *found = nullptr)
{
    for (const auto &[name, value] : row)
        if (name == attribute) {
            if (found)
                *found = true;
            return value;
        }
    if (found)
        *found = false;
    return QVariant();
}

// A translator that gives every text of the sync screen a French form, as the French table would.

// The reading of a date text by Qt's general date parser, in the device's zone.
QDateTime generalReading(const QString &text)
{
    // The C locale and the quoted T fix the pattern, so the default locale set by a test has no
    // influence on the expected value.
    QDateTime date = QLocale::c().toDateTime(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // setTimeZone() keeps the clock reading and ties it to the zone, so 08:30 stays 08:30 and is
    // not converted. Text that did not parse stays invalid, which the tests take as "no date".
    if (date.isValid())
        date.setTimeZone(QTimeZone::systemTimeZone());
    return date;
}

// Stands in for a loaded French table. Each text it returns differs from its source, so a label
// that passes through translation in the sync screen's context shows up in a comparison with the
// English text.
class FrenchTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // The view compares characters, not pointers. For other contexts the null QString tells Qt
        // that there is no translation here, and it falls back to the next translator or the
        // source text.
        if (QByteArrayView(context) != "SyncViewController_iPad")
            return {};
        const QByteArrayView source(sourceText);
        if (source == "PARENT: ")
            return QStringLiteral("PARENT : ");
        if (source == "CHILDS: ")
            return QStringLiteral("ENFANTS : ");
        // Even a lone space changes, into a no-break space, so translating just the separator
        // between two labels would also be noticed.
        if (source == " ")
            return QStringLiteral("\u00A0");
        // Texts without an entry of their own get a visible prefix: ", " would come out as "FR ,
        // ".
        return QStringLiteral("FR ") + QString::fromUtf8(sourceText);
    }
    // The base class reports empty when no translation data was loaded, and installTranslator()
    // returns false for an empty translator, which would fail the QVERIFY on installation.
    bool isEmpty() const override { return false; }
};

// The mappings whose texts are copied as the JSON gives them.
enum class Mapping {
    Hcp,
    Order,
    Disbursement,
    OrderLine,
    DisbursementLine,
    Product,
    Territory,
    Fsa,
    Inventory,
    Rep,
    AllocationHeader,
    Allocation
};

// Routes one enum value to its mapping function, so a single table can drive them all. A new
// Mapping value needs a case here, or the empty row at the end is returned and lookups find
// nothing.
ImportRow mapped(Mapping mapping, const QJsonObject &o)
{
    // Returns the text unchanged, since the tests that come through mapped() look at copied texts
    // and not at the enciphered ids.
    const ImportMapping::Encipher plain = [](const QString &t) { return std::optional<QString>(t); };
    switch (mapping) {
    case Mapping::Hcp: {
        QJsonObject named = o;
        // Without a first name hcpRow() returns no row, and dereferencing the empty optional below
        // would be undefined. The insert goes into a copy and replaces a FirstName already there,
        // so this route cannot be used to test that key.
        named.insert("FirstName", "Ann");
        return *ImportMapping::hcpRow(named);
    }
    case Mapping::Order:
        return ImportMapping::orderRow(o);
    case Mapping::Disbursement:
        return ImportMapping::disbursementRow(o);
    case Mapping::OrderLine:
        // The flag picks an order line (false) or a disbursement line (true). The time passed in
        // matters little here; lineRows() checks it with a fixed value.
        return ImportMapping::orderLineRow(o, false, QDateTime::currentDateTime());
    case Mapping::DisbursementLine:
        return ImportMapping::orderLineRow(o, true, QDateTime::currentDateTime());
    case Mapping::Product:
        return ImportMapping::productRow(o);
    case Mapping::Territory:
        return ImportMapping::territoryRow(o);
    case Mapping::Fsa:
        return ImportMapping::fsaRow(o);
    case Mapping::Inventory:
        return ImportMapping::repInventoryRow(o);
    case Mapping::Rep:
        return ImportMapping::repRow(o, plain);
    case Mapping::AllocationHeader:
        return ImportMapping::allocationHeaderRow(o, plain);
    case Mapping::Allocation:
        return AllocationMapper::allocationRow(o, AllocationMapper::Fields::OrderEntry);
    }
    return {};
}

// Needed wherever a test must tell "not written" from "written with no value", which valueOf()
// alone reports alike.
bool hasAttribute(const ImportRow &row, const QString &attribute)
{
    bool found = false;
    valueOf(row, attribute, &found);
    return found;
}

} // namespace

// addColumn() and QFETCH need the enum known to the meta-type system. The macro has to stand at
// global scope, hence after the unnamed namespace closes.
Q_DECLARE_METATYPE(Mapping)

class TestImportMapping : public QObject
{
    Q_OBJECT

private slots:
    // The isNull column separates two outcomes: JSON text, even empty, and numbers give a non-null
    // string, while null, a missing key, a boolean, a list or an object give a null one.
    void text_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("string") << QByteArray(R"({"v":"Ab c"})") << "Ab c" << false;
        QTest::newRow("empty string") << QByteArray(R"({"v":""})") << "" << false;
        QTest::newRow("integer") << QByteArray(R"({"v":123})") << "123" << false;
        // Above 2147483647, the largest signed 32-bit value, and ten digits long: it must come out
        // in full, neither wrapped nor rounded into exponent form.
        QTest::newRow("big id") << QByteArray(R"({"v":4000000001})") << "4000000001" << false;
        QTest::newRow("negative") << QByteArray(R"({"v":-7})") << "-7" << false;
        QTest::newRow("fraction") << QByteArray(R"({"v":2.5})") << "2.5" << false;
        QTest::newRow("null") << QByteArray(R"({"v":null})") << QString() << true;
        QTest::newRow("absent") << QByteArray(R"({})") << QString() << true;
        // A boolean has no text form here, although number() reads the same value as 1.
        QTest::newRow("true") << QByteArray(R"({"v":true})") << QString() << true;
        QTest::newRow("array") << QByteArray(R"({"v":["x"]})") << QString() << true;
        QTest::newRow("object") << QByteArray(R"({"v":{"a":"x"}})") << QString() << true;
    }

    void text()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QFETCH(bool, isNull);
        const QString got = ImportValues::text(QJsonDocument::fromJson(json).object(), "v");
        // Null-ness is compared by itself because Qt treats a null and an empty QString as equal,
        // so comparing the texts could not tell "" from a missing value.
        QCOMPARE(got.isNull(), isNull);
        if (!isNull)
            QCOMPARE(got, expected);
    }

    // An invalid QVariant as the expected value means "no number", which is distinct from zero:
    // false gives 0, while null, a missing key or a word gives nothing.
    void number_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer") << QByteArray(R"({"v":12})") << QVariant(qint64(12));
        QTest::newRow("fraction") << QByteArray(R"({"v":12.25})") << QVariant(12.25);
        QTest::newRow("true") << QByteArray(R"({"v":true})") << QVariant(qint64(1));
        QTest::newRow("false") << QByteArray(R"({"v":false})") << QVariant(qint64(0));
        // Blanks around the digits are dropped before the text is read, so " 40 " gives 40.
        QTest::newRow("numeric text") << QByteArray(R"({"v":" 40 "})") << QVariant(qint64(40));
        QTest::newRow("decimal text, C locale") << QByteArray(R"({"v":"1.5"})") << QVariant(1.5);
        // Paired with the row above: the dot is the decimal mark whatever the default locale, so
        // "1,5" must give no value even though number() runs this under Canadian French, which
        // writes decimals with a comma.
        QTest::newRow("comma decimal is no number") << QByteArray(R"({"v":"1,5"})") << QVariant();
        QTest::newRow("word") << QByteArray(R"({"v":"many"})") << QVariant();
        QTest::newRow("null") << QByteArray(R"({"v":null})") << QVariant();
        QTest::newRow("absent") << QByteArray(R"({})") << QVariant();
        QTest::newRow("array") << QByteArray(R"({"v":[1]})") << QVariant();
    }

    void number()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada)); // the device's language must not matter
        const QVariant got = ImportValues::number(QJsonDocument::fromJson(json).object(), "v");
        // Reset before the comparison: if QCOMPARE failed first, the slot would return and leave
        // the French default in force for the tests that follow. The value put back is the C
        // locale, not whatever was set before.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(got, expected);
    }

    // The accepted form is yyyy-MM-ddTHH:mm:ss with nothing before or after it, read as device
    // local time. An invalid QDateTime in the expected column means that the value must give no
    // date.
    void serviceDate_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("expected");
        const QTimeZone deviceZone = QTimeZone::systemTimeZone(); // America/Toronto under ctest
        // The winter and summer rows use different offsets of the same zone. In Toronto, 08:30 in
        // January is 13:30 UTC (five hours behind), while 23:59:59 on 1 July is 03:59:59 UTC on 2
        // July (four hours behind).
        QTest::newRow("winter") << QJsonValue("2019-01-15T08:30:00")
                                << QDateTime(QDate(2019, 1, 15), QTime(8, 30), deviceZone);
        QTest::newRow("summer") << QJsonValue("2019-07-01T23:59:59")
                                << QDateTime(QDate(2019, 7, 1), QTime(23, 59, 59), deviceZone);
        // A near miss is refused rather than repaired: fractions are not cut off, a space does not
        // pass for the T and a missing time is not taken as midnight.
        QTest::newRow("fraction of a second") << QJsonValue("2019-01-15T08:30:00.123") << QDateTime();
        QTest::newRow("space instead of T") << QJsonValue("2019-01-15 08:30:00") << QDateTime();
        QTest::newRow("no time") << QJsonValue("2019-01-15") << QDateTime();
        QTest::newRow("month 13") << QJsonValue("2019-13-15T08:30:00") << QDateTime();
        // A JSON number gives no date; it is not taken as a count of seconds.
        QTest::newRow("number") << QJsonValue(1547559000) << QDateTime();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QDateTime();
        // The text has the right form, but 2019 is no leap year, so the calendar has to be checked
        // as well as the digits.
        QTest::newRow("29 February of a common year") << QJsonValue("2019-02-29T08:30:00") << QDateTime();
        // The expected value comes from generalReading() instead of being written out, so the row
        // asks for agreement with Qt's parser on digits outside ASCII, whether that parser accepts
        // or refuses them.
        QTest::newRow("full-width digits") << QJsonValue(QStringLiteral("\uff12\uff10\uff11\uff19-01-15T08:30:00"))
                                           << generalReading(QStringLiteral("\uff12\uff10\uff11\uff19-01-15T08:30:00"));
        // Local times the clocks skip or show twice: read as the general parser reads them.
        QTest::newRow("spring-forward gap")
            << QJsonValue("2019-03-10T02:30:00") << generalReading("2019-03-10T02:30:00");
        // In Toronto 01:30 occurs twice on this day, at 05:30 and at 06:30 UTC. The row does not
        // choose one; it demands the same choice that the general parser makes.
        QTest::newRow("fall-back hour") << QJsonValue("2019-11-03T01:30:00") << generalReading("2019-11-03T01:30:00");
    }

    void serviceDate()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QDateTime got = ImportValues::serviceDate(value);
        QDateTime scoped; // as an import reads it, with the zone taken once
        {
            // The object has a name so that it lives until the closing brace; an unnamed temporary
            // would be gone before the next statement reads the date.
            const ImportValues::DeviceZoneScope zone;
            scoped = ImportValues::serviceDate(value);
        }
        QLocale::setDefault(QLocale::c());
        // Both ways of reading must give the same result, so a shortcut taken while the zone is
        // held may not change a date.
        for (const QDateTime &date : {got, scoped}) {
            QCOMPARE(date.isValid(), expected.isValid());
            // Compared in UTC, so the check is on the moment and not on how either value carries
            // its zone. For invalid dates, the validity check above says all there is to say.
            if (expected.isValid())
                QCOMPARE(date.toUTC(), expected.toUTC());
        }
    }

    // These texts name their own zone, unlike service dates, so the expected moments are written
    // in UTC and do not depend on the device's zone.
    void headerDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc"); // invalid: no date
        // Midnight EST is five hours behind UTC, hence 05:00 on the same day.
        QTest::newRow("EST") << "Tue, 1 Jan 2019 00:00:00 EST"
                             << QDateTime(QDate(2019, 1, 1), QTime(5, 0), QTimeZone::utc());
        QTest::newRow("EDT") << "Mon, 1 Jul 2019 12:00:00 EDT"
                             << QDateTime(QDate(2019, 7, 1), QTime(16, 0), QTimeZone::utc());
        // PST is eight hours behind, so the last second of 2019 there falls at 07:59:59 on 1
        // January 2020: day, month and year all have to carry over.
        QTest::newRow("PST") << "Tue, 31 Dec 2019 23:59:59 PST"
                             << QDateTime(QDate(2020, 1, 1), QTime(7, 59, 59), QTimeZone::utc());
        QTest::newRow("GMT") << "Tue, 1 Jan 2019 00:00:00 GMT"
                             << QDateTime(QDate(2019, 1, 1), QTime(0, 0), QTimeZone::utc());
        // The sign reads as local time minus UTC, so GMT-05:00 gives the same moment as EST above.
        QTest::newRow("GMT offset") << "Tue, 1 Jan 2019 00:00:00 GMT-05:00"
                                    << QDateTime(QDate(2019, 1, 1), QTime(5, 0), QTimeZone::utc());
        // An offset ahead of UTC is subtracted: 00:00 less 1 h 30 min is 22:30 on the last day of
        // 2018.
        QTest::newRow("plain offset") << "Tue, 1 Jan 2019 00:00:00 +0130"
                                      << QDateTime(QDate(2018, 12, 31), QTime(22, 30), QTimeZone::utc());
        QTest::newRow("two-digit day") << "Thu, 31 Jan 2019 10:00:00 EST"
                                       << QDateTime(QDate(2019, 1, 31), QTime(15, 0), QTimeZone::utc());
        // A zone that is not recognised, or not given, makes the whole date invalid. Falling back
        // to UTC or to the device's zone would store a wrong moment without notice.
        QTest::newRow("unknown zone") << "Tue, 1 Jan 2019 00:00:00 XYZ" << QDateTime();
        QTest::newRow("no zone") << "Tue, 1 Jan 2019 00:00:00" << QDateTime();
        QTest::newRow("service date format") << "2019-01-01T00:00:00" << QDateTime();
        // French day and month names are refused even though headerDate() runs under a French
        // default locale; the format is English whatever the device speaks.
        QTest::newRow("French names") << "mar., 1 janv. 2019 00:00:00 EST" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void headerDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        // The English names in the valid rows must still be read while the default locale is
        // Canadian French.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
        const QDateTime got = ImportValues::headerDate(QJsonValue(text));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(got.isValid(), utc.isValid());
        if (utc.isValid())
            QCOMPARE(got.toUTC(), utc);
    }

    // A person is imported when FirstName yields non-empty text; otherwise hcpRow() returns no row
    // at all, whatever the other fields hold.
    void hcpSkipped_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("imported");
        QTest::newRow("named") << QByteArray(R"({"FirstName":"Ann","LastName":"Lee"})") << true;
        QTest::newRow("empty first name") << QByteArray(R"({"FirstName":"","LastName":"Lee"})") << false;
        QTest::newRow("null first name") << QByteArray(R"({"FirstName":null,"LastName":"Lee"})") << false;
        QTest::newRow("no first name") << QByteArray(R"({"LastName":"Lee"})") << false;
        QTest::newRow("first name not text") << QByteArray(R"({"FirstName":{"x":1}})") << false;
        // The test is for emptiness without trimming, so one space is enough to keep the person.
        QTest::newRow("first name a space") << QByteArray(R"({"FirstName":" "})") << true;
    }

    void hcpSkipped()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, imported);
        // Looks just at whether the optional holds a row; the contents are covered by
        // hcpSpaceRules().
        QCOMPARE(bool(ImportMapping::hcpRow(QJsonDocument::fromJson(json).object())), imported);
    }

    // Pins down which fields turn missing text into a single space, and from what length a text is
    // kept. The threshold differs by field, so do not fold these rules into one.
    void hcpSpaceRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: key absent
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QVariant>("expected");
        const QVariant space(QStringLiteral(" "));
        // Facility and address lines need at least two characters: "A" becomes a space and "AB" is
        // kept.
        QTest::newRow("facility one letter") << "FacilityName" << QJsonValue("A") << "facility" << space;
        QTest::newRow("facility two letters") << "FacilityName" << QJsonValue("AB") << "facility" << QVariant("AB");
        QTest::newRow("facility empty") << "FacilityName" << QJsonValue("") << "facility" << space;
        QTest::newRow("facility null") << "FacilityName" << QJsonValue(QJsonValue::Null) << "facility" << space;
        QTest::newRow("facility absent") << "FacilityName" << QJsonValue(QJsonValue::Undefined) << "facility" << space;
        QTest::newRow("address2 empty") << "AddressLine2" << QJsonValue("") << "address2" << space;
        QTest::newRow("address1 one letter") << "AddressLine1" << QJsonValue("5") << "address1" << space;
        QTest::newRow("address3 kept") << "AddressLine3" << QJsonValue("Unit 4") << "address3" << QVariant("Unit 4");
        // Suite has a lower threshold than the address lines: one letter is kept, and just the
        // empty text becomes a space.
        QTest::newRow("suite one letter kept") << "Suite" << QJsonValue("B") << "suite" << QVariant("B");
        QTest::newRow("suite empty") << "Suite" << QJsonValue("") << "suite" << space;
        QTest::newRow("phone null") << "Phone" << QJsonValue(QJsonValue::Null) << "phone" << space;
        QTest::newRow("phone kept") << "Phone" << QJsonValue("555-0100") << "phone" << QVariant("555-0100");
        QTest::newRow("fax null") << "Fax" << QJsonValue(QJsonValue::Null) << "fax" << space;
        // Fax replaces null by a space but leaves an empty text empty, so null and "" end up as
        // different stored values.
        QTest::newRow("fax empty stays empty") << "Fax" << QJsonValue("") << "fax" << QVariant("");
        // The key without the second "t" is the one that is read; the next row shows that the
        // usual spelling has no effect. Correcting the key in the mapping would lose the
        // department.
        QTest::newRow("department (service spelling)")
            << "Deparment" << QJsonValue("Cardio") << "department" << QVariant("Cardio");
        QTest::newRow("department correct spelling ignored")
            << "Department" << QJsonValue("Cardio") << "department" << QVariant();
        // The row's id comes from PHLID, and the number 88412 is stored as text. The key named Id
        // goes to identitymanagerid instead, as the next row shows.
        QTest::newRow("PHLID is the id") << "PHLID" << QJsonValue(88412) << "id" << QVariant("88412");
        QTest::newRow("person id") << "Id" << QJsonValue("a-b-c") << "identitymanagerid" << QVariant("a-b-c");
        QTest::newRow("address id") << "AddressId" << QJsonValue(77) << "shiptoaddressid" << QVariant("77");
        // The ClientId sent by the service is ignored; the attribute holds a fixed text.
        QTest::newRow("client id constant") << "ClientId" << QJsonValue("other") << "clientid" << QVariant("TEST123");
    }

    void hcpSpaceRules()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, attribute);
        QFETCH(QVariant, expected);
        // A first name is present in all rows, since without one there would be no row to look
        // into.
        QJsonObject hcp{{"FirstName", "Ann"}};
        // Undefined leaves the key out, while a JSON null is inserted as null, so "absent" and
        // "null" reach the mapping as two different inputs.
        if (!value.isUndefined())
            hcp.insert(key, value);
        const auto row = ImportMapping::hcpRow(hcp);
        // Must come before the dereference: on failure QVERIFY returns from the slot, so *row is
        // not reached with an empty optional.
        QVERIFY(row);
        QCOMPARE(valueOf(*row, attribute), expected);
    }

    // The set column carries a distinction that the value cannot: an attribute written without a
    // value and one left out of the row both read back as an invalid QVariant.
    void orderRow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("set"); // false: the attribute is not written at all
        // The tracking number is left out when the carrier type is exactly "Air". The comparison
        // is case-sensitive, so "AIR" two rows below keeps it.
        QTest::newRow("air has no tracking")
            << QByteArray(R"({"shipping_carrierType":"Air","shipping_trackingnumber":"T1"})") << "trackingnumbers"
            << QVariant() << false;
        QTest::newRow("ground keeps tracking")
            << QByteArray(R"({"shipping_carrierType":"Ground","shipping_trackingnumber":"T1"})") << "trackingnumbers"
            << QVariant("T1") << true;
        QTest::newRow("air (other case) keeps tracking")
            << QByteArray(R"({"shipping_carrierType":"AIR","shipping_trackingnumber":"T1"})") << "trackingnumbers"
            << QVariant("T1") << true;
        QTest::newRow("carrier type") << QByteArray(R"({"shipping_carrierType":"Air"})") << "shipping_type"
                                      << QVariant("Air") << true;
        QTest::newRow("reference number as text")
            << QByteArray(R"({"reference":100234})") << "reference" << QVariant("100234") << true;
        // A null reference is still written, without a value, whereas a null status reason further
        // down is left out of the row altogether.
        QTest::newRow("reference null is empty")
            << QByteArray(R"({"reference":null})") << "reference" << QVariant() << true;
        // The acknowledgement type, like the signature request type, falls back to an empty text
        // when null or absent; both are written in every case shown.
        QTest::newRow("ack null") << QByteArray(R"({"ShipAcknowledgementType":null})") << "ship_acknowledgement_type"
                                  << QVariant("") << true;
        QTest::newRow("ack absent") << QByteArray(R"({})") << "ship_acknowledgement_type" << QVariant("") << true;
        QTest::newRow("ack given") << QByteArray(R"({"ShipAcknowledgementType":"Email"})")
                                   << "ship_acknowledgement_type" << QVariant("Email") << true;
        QTest::newRow("signature request absent")
            << QByteArray(R"({})") << "signature_request_type" << QVariant("") << true;
        QTest::newRow("status reason null")
            << QByteArray(R"({"statusReason":null})") << "statusreason" << QVariant() << false;
        QTest::newRow("status reason") << QByteArray(R"({"statusReason":"Stock"})") << "statusreason"
                                       << QVariant("Stock") << true;
        // Service key and attribute differ here: the plural shipping_provinces feeds
        // shipping_province, and in the next row shipping_line2 feeds shipping_addressline2.
        QTest::newRow("province key") << QByteArray(R"({"shipping_provinces":"ON"})") << "shipping_province"
                                      << QVariant("ON") << true;
        QTest::newRow("line 2 key") << QByteArray(R"({"shipping_line2":"Suite 5"})") << "shipping_addressline2"
                                    << QVariant("Suite 5") << true;
        QTest::newRow("signature") << QByteArray(R"({"shipping_signature64":"c2ln"})") << "signature"
                                   << QVariant("c2ln") << true;
        // Dates differ in how they treat a missing value: a null datesigned is left out, while an
        // unreadable datecreated in the next row is written without a value.
        QTest::newRow("datesigned null") << QByteArray(R"({"datesigned":null})") << "datesigned" << QVariant() << false;
        QTest::newRow("bad datecreated") << QByteArray(R"({"datecreated":"yesterday"})") << "datecreated" << QVariant()
                                         << true;
        QTest::newRow("suite") << QByteArray(R"({"shipping_suite":"Suite 210"})") << "shipping_suite"
                               << QVariant("Suite 210") << true;
        QTest::newRow("suite absent") << QByteArray(R"({})") << "shipping_suite" << QVariant() << false;
        QTest::newRow("notification e-mail")
            << QByteArray(R"({"shipping_email":"a@b.example"})") << "shipping_email" << QVariant("a@b.example") << true;
        QTest::newRow("notification fax")
            << QByteArray(R"({"shipping_fax":"555-0101"})") << "shipping_fax" << QVariant("555-0101") << true;
        QTest::newRow("signature request") << QByteArray(R"({"SignatureRequestType":"Email"})")
                                           << "signature_request_type" << QVariant("Email") << true;
        QTest::newRow("shipping status") << QByteArray(R"({"shipping_status":"Urgent"})") << "shipping_status"
                                         << QVariant("Urgent") << true;
        QTest::newRow("shipping partner")
            << QByteArray(R"({"shipping_partner":"P-7"})") << "shipping_partner" << QVariant("P-7") << true;
        // The schedule numbers are stored as text, 6 as "6", and are left out when the service
        // sends none.
        QTest::newRow("repeat horizon") << QByteArray(R"({"ScheduledOrderMonths":6})") << "scheduled_order_months"
                                        << QVariant("6") << true;
        QTest::newRow("repeat interval") << QByteArray(R"({"ScheduledOrderTimes":2})") << "scheduled_order_times"
                                         << QVariant("2") << true;
        QTest::newRow("no schedule") << QByteArray(R"({})") << "scheduled_order_times" << QVariant() << false;
        // A project code in the answer is not copied. OFFLINE is a value for which
        // keptThroughImport() returns true, so copying it would let the service set that mark on a
        // row.
        QTest::newRow("no project code") << QByteArray(R"({"projectcode":"OFFLINE"})") << "projectcode" << QVariant()
                                         << false;
    }

    void orderRow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, attribute);
        QFETCH(QVariant, expected);
        QFETCH(bool, set);
        const ImportRow row = ImportMapping::orderRow(QJsonDocument::fromJson(json).object());
        // Checked before the value, because the comparison below passes alike for an unwritten
        // attribute and for one written without a value.
        QCOMPARE(hasAttribute(row, attribute), set);
        QCOMPARE(valueOf(row, attribute), expected);
    }

    // Lists fields that copy an empty text as it is, in contrast to the fields in
    // hcpSpaceRules_data() that turn it into a space. A field with such a rule does not belong in
    // this table.
    void emptyTextIsCopiedAsGiven_data()
    {
        QTest::addColumn<Mapping>("mapping");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("hcp last name") << Mapping::Hcp << "LastName"
                                       << "lastname";
        QTest::newRow("hcp e-mail") << Mapping::Hcp << "Email"
                                    << "email";
        QTest::newRow("hcp specialty") << Mapping::Hcp << "Specialty"
                                       << "specialty";
        QTest::newRow("order facility") << Mapping::Order << "shipping_facilityname"
                                        << "shipping_facilityname";
        QTest::newRow("order line 2") << Mapping::Order << "shipping_line2"
                                      << "shipping_addressline2";
        QTest::newRow("order carrier") << Mapping::Order << "shipping_carrierType"
                                       << "shipping_type";
        // The object built for this row holds no carrier type, so the rule that drops tracking
        // numbers for "Air" does not apply.
        QTest::newRow("order tracking") << Mapping::Order << "shipping_trackingnumber"
                                        << "trackingnumbers";
        QTest::newRow("order instructions") << Mapping::Order << "shipping_instructions"
                                            << "shipping_instructions";
        // Belongs to orders alone: disbursementRow() overwrites the status with a fixed text, so a
        // disbursement row here would fail.
        QTest::newRow("order status") << Mapping::Order << "status"
                                      << "status";
        QTest::newRow("order status reason") << Mapping::Order << "statusReason"
                                             << "statusreason";
        QTest::newRow("order signature") << Mapping::Order << "shipping_signature64"
                                         << "signature";
        QTest::newRow("disbursement form") << Mapping::Disbursement << "FormNumber"
                                           << "formnumber";
        QTest::newRow("disbursement phone") << Mapping::Disbursement << "shipping_phone"
                                            << "shipping_phone";
        QTest::newRow("line product name") << Mapping::OrderLine << "Stored_Product_Name"
                                           << "stored_product_name";
        QTest::newRow("disbursement line code") << Mapping::DisbursementLine << "Stored_Product_Code"
                                                << "stored_product_code";
        QTest::newRow("product description") << Mapping::Product << "Description"
                                             << "product_description";
        QTest::newRow("territory name") << Mapping::Territory << "Name"
                                        << "name";
        QTest::newRow("fsa") << Mapping::Fsa << "FSA"
                             << "fsa";
        QTest::newRow("inventory lot") << Mapping::Inventory << "LotCode"
                                       << "lotcode";
        // The single Name of a rep goes into firstname.
        QTest::newRow("rep name") << Mapping::Rep << "Name"
                                  << "firstname";
        QTest::newRow("allocation header name") << Mapping::AllocationHeader << "Name"
                                                << "name";
        QTest::newRow("allocation header year") << Mapping::AllocationHeader << "Year"
                                                << "year";
        QTest::newRow("allocation product name") << Mapping::Allocation << "ProductName"
                                                 << "productname";
        QTest::newRow("allocation territory name") << Mapping::Allocation << "EntityName"
                                                   << "territoryname";
    }

    void emptyTextIsCopiedAsGiven()
    {
        QFETCH(Mapping, mapping);
        QFETCH(QString, key);
        QFETCH(QString, attribute);

        // The object holds just the one key under test, so no other field can supply the value.
        const QVariant empty = valueOf(mapped(mapping, QJsonObject{{key, ""}}), attribute);
        // An unwritten attribute would come back as an invalid QVariant, whose toString() also
        // compares equal to "". The type check, and the null check after it, keep that case from
        // passing as an empty text.
        QCOMPARE(empty.typeId(), int(QMetaType::QString));
        QVERIFY(!empty.toString().isNull());
        QCOMPARE(empty.toString(), QString(""));

        // Null and a missing key must both read back without a value. This does not settle whether
        // the attribute is left out or written without one, which varies by field.
        QVERIFY(!valueOf(mapped(mapping, QJsonObject{{key, QJsonValue::Null}}), attribute).isValid());
        QVERIFY(!valueOf(mapped(mapping, QJsonObject{}), attribute).isValid());
        // The space inside the text must survive, so the value is copied whole.
        QCOMPARE(valueOf(mapped(mapping, QJsonObject{{key, "x y"}}), attribute), QVariant("x y"));
    }

    // The related-orders text is stored data, so its labels must stay English whatever language
    // the screen uses.
    void relatedOrdersUntranslatedUnderFrench()
    {
        FrenchTranslator french;
        QVERIFY(QCoreApplication::installTranslator(&french));
        // The translator is live: a text of the screen does come out French.
        QCOMPARE(QCoreApplication::translate("SyncViewController_iPad", "CHILDS: "), QString("ENFANTS : "));
        const QJsonObject o = obj(R"({"ParentOrderNumber":123,"ChildrenOrders":[4,5]})");
        // All three texts have to be built while the translator is installed; built after its
        // removal, they would be English in any case and the test would prove nothing.
        const QString order = ImportMapping::orderRelatedOrders(o);
        const QString stored = valueOf(ImportMapping::orderRow(o), "related_orders").toString();
        const QString disbursement = valueOf(ImportMapping::disbursementRow(o), "related_orders").toString();
        // Removed before the comparisons, since a failing one leaves the slot at once.
        QCoreApplication::removeTranslator(&french);
        QCOMPARE(order, QString("PARENT: 123 CHILDS: 4, 5"));
        QCOMPARE(stored, QString("PARENT: 123 CHILDS: 4, 5"));
        // A disbursement stores the bare child numbers, with neither labels nor the parent.
        QCOMPARE(disbursement, QString("4, 5"));
    }

    // Three different times, so that a mix-up between the three date attributes would show.
    void orderDates()
    {
        const ImportRow row = ImportMapping::orderRow(obj(
            R"({"datecreated":"2024-03-05T14:00:00","datesigned":"2024-03-05T15:00:00","dateshipped":"2024-03-06T09:00:00"})"));
        const QTimeZone deviceZone = QTimeZone::systemTimeZone(); // America/Toronto under ctest
        // The texts carry no zone and are read as device local time: in Toronto 14:00 on this
        // winter day is 19:00 UTC.
        QCOMPARE(valueOf(row, "datecreated").toDateTime().toUTC(),
                 QDateTime(QDate(2024, 3, 5), QTime(14, 0), deviceZone).toUTC());
        QCOMPARE(valueOf(row, "datesigned").toDateTime().toUTC(),
                 QDateTime(QDate(2024, 3, 5), QTime(15, 0), deviceZone).toUTC());
        QCOMPARE(valueOf(row, "dateshipped").toDateTime().toUTC(),
                 QDateTime(QDate(2024, 3, 6), QTime(9, 0), deviceZone).toUTC());
    }

    // The two expected columns show the two forms made from the same answer: labelled with the
    // parent for an order, child numbers alone for a disbursement.
    void relatedOrders_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("disbursement");
        QTest::newRow("parent and children")
            << QByteArray(R"({"ParentOrderNumber":123,"ChildrenOrders":[4,5]})") << "PARENT: 123 CHILDS: 4, 5"
            << "4, 5";
        // The space after the parent number belongs to the parent part, so it remains at the end
        // even when no children follow. Trimming the result would change the stored text.
        QTest::newRow("parent only") << QByteArray(R"({"ParentOrderNumber":"123","ChildrenOrders":[]})")
                                     << "PARENT: 123 "
                                     << "";
        QTest::newRow("children only") << QByteArray(R"({"ParentOrderNumber":null,"ChildrenOrders":["A7"]})")
                                       << "CHILDS: A7"
                                       << "A7";
        QTest::newRow("nothing") << QByteArray(R"({})") << ""
                                 << "";
        // Only a JSON list counts as children; a text is not split at its commas.
        QTest::newRow("children not a list") << QByteArray(R"({"ChildrenOrders":"4,5"})") << ""
                                             << "";
        // Entries with no text form are skipped together with their separator, so 4, null, an
        // object and 6 give "4, 6" without a gap.
        QTest::newRow("odd children left out")
            << QByteArray(R"({"ChildrenOrders":[4,null,{"x":1},6]})") << "CHILDS: 4, 6"
            << "4, 6";
    }

    void relatedOrders()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, order);
        QFETCH(QString, disbursement);
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        QCOMPARE(ImportMapping::orderRelatedOrders(o), order);
        QCOMPARE(ImportMapping::disbursementRelatedOrders(o), disbursement);
        // The row must store the same text that the function returns. For an answer without
        // related orders, toString() gives an empty text whether or not the attribute was written,
        // so that row does not tell the two apart.
        QCOMPARE(valueOf(ImportMapping::orderRow(o), "related_orders").toString(), order);
        QCOMPARE(valueOf(ImportMapping::disbursementRow(o), "related_orders").toString(), disbursement);
    }

    void disbursementRow()
    {
        const ImportRow row = ImportMapping::disbursementRow(obj(
            R"({"orderId":"D-9","reference":55,"status":"Shipped","shipping_line1":"1 Main","shipping_carrierType":"Air"})"));
        // orderId becomes the id of the row, and the next check makes sure that it is not stored a
        // second time under its own name.
        QCOMPARE(valueOf(row, "id"), QVariant("D-9"));
        QVERIFY(!hasAttribute(row, "orderid"));
        QCOMPARE(valueOf(row, "reference"), QVariant("55"));
        // The answer says "Shipped", but the status of a disbursement row is fixed, so the value
        // sent is not used.
        QCOMPARE(valueOf(row, "status"), QVariant("Disbursement"));
        QCOMPARE(valueOf(row, "shipping_addressline1"), QVariant("1 Main"));
        // An order stores the carrier type as shipping_type; a disbursement leaves it out although
        // the answer contains it.
        QVERIFY(!hasAttribute(row, "shipping_type"));
    }

    // For these fields a value in the answer is stored, and a null one leaves the attribute out of
    // the row instead of writing it empty.
    void disbursementKeepsWhatWasSent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("suite") << "shipping_suite"
                               << "shipping_suite";
        QTest::newRow("e-mail") << "shipping_email"
                                << "shipping_email";
        QTest::newRow("fax") << "shipping_fax"
                             << "shipping_fax";
        QTest::newRow("signature request") << "SignatureRequestType"
                                           << "signature_request_type";
        QTest::newRow("status") << "shipping_status"
                                << "shipping_status";
        QTest::newRow("partner") << "shipping_partner"
                                 << "shipping_partner";
    }

    void disbursementKeepsWhatWasSent()
    {
        QFETCH(QString, key);
        QFETCH(QString, attribute);
        QJsonObject answer{{"orderId", "D-9"}, {key, "sent value"}};
        QCOMPARE(valueOf(ImportMapping::disbursementRow(answer), attribute), QVariant("sent value"));
        // A default-constructed QJsonValue is null, and insert() replaces the value under the
        // existing key, so the second half runs on the same answer with that one field null.
        answer.insert(key, QJsonValue());
        QVERIFY(!hasAttribute(ImportMapping::disbursementRow(answer), attribute));
    }

    // Both kinds of line write the attribute quantityordered but read it from different keys:
    // quantityordered for an order, QuantityDisbursed for a disbursement.
    void lineRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("disbursement");
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QVariant>("lot"); // invalid: not written
        // The answer has a lot code, yet an order line does not store it; lots belong to
        // disbursement lines.
        QTest::newRow("order line") << QByteArray(R"({"ProductId":7,"quantityordered":3,"LotCode":"L1"})") << false
                                    << QVariant(qint64(3)) << QVariant();
        QTest::newRow("disbursed with lot") << QByteArray(R"({"ProductId":"7","QuantityDisbursed":2,"LotCode":"L1"})")
                                            << true << QVariant(qint64(2)) << QVariant("L1");
        // On a disbursement line a missing lot becomes a single space, for null and for an absent
        // key alike.
        QTest::newRow("null lot") << QByteArray(R"({"ProductId":7,"QuantityDisbursed":2,"LotCode":null})") << true
                                  << QVariant(qint64(2)) << QVariant(" ");
        QTest::newRow("absent lot") << QByteArray(R"({"ProductId":7,"QuantityDisbursed":2})") << true
                                    << QVariant(qint64(2)) << QVariant(" ");
        // The 9 must not slip in through the order's key: with no QuantityDisbursed the quantity
        // has no value.
        QTest::newRow("disbursement ignores quantityordered")
            << QByteArray(R"({"quantityordered":9})") << true << QVariant() << QVariant(" ");
    }

    void lineRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, disbursement);
        QFETCH(QVariant, quantity);
        QFETCH(QVariant, lot);
        // A fixed time is handed in and must come back unchanged as datecreated, so the row takes
        // its time from the caller and not from the clock.
        const QDateTime now(QDate(2024, 1, 2), QTime(3, 4));
        const ImportRow row = ImportMapping::orderLineRow(QJsonDocument::fromJson(json).object(), disbursement, now);
        QCOMPARE(valueOf(row, "quantityordered"), quantity);
        QCOMPARE(valueOf(row, "productlotnumber"), lot);
        QCOMPARE(valueOf(row, "datecreated"), QVariant(now));
        // The last row of the table sends no product, so the id is checked where the raw JSON
        // mentions one. The samples send both 7 and "7".
        if (json.contains("ProductId"))
            QCOMPARE(valueOf(row, "productid"), QVariant("7")); // number or text, the same id
    }

    // The rows ask for a match anywhere in the project code on DRAFT, OFFLINE or ERROR, ignoring
    // case and accents: "MYDRAFT2" and "ÉRROR" are kept, while "TEMP", an empty text and a null
    // one are not.
    void keptThroughImport_data()
    {
        QTest::addColumn<QString>("projectcode");
        QTest::addColumn<bool>("kept");
        QTest::newRow("DRAFT") << "DRAFT" << true;
        QTest::newRow("OFFLINE") << "OFFLINE" << true;
        QTest::newRow("ERROR") << "ERROR" << true;
        QTest::newRow("lower case") << "offline" << true;
        QTest::newRow("accent") << QString::fromUtf8("ÉRROR") << true;
        QTest::newRow("inside a text") << "MYDRAFT2" << true;
        QTest::newRow("TEMP") << "TEMP" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("none") << QString() << false;
    }

    void keptThroughImport()
    {
        QFETCH(QString, projectcode);
        QFETCH(bool, kept);
        QCOMPARE(ImportMapping::keptThroughImport(projectcode), kept);
    }

    // Shape checks come down to what may be walked: a null or missing inner list is accepted as
    // nothing to do, while a value of the wrong kind rejects the whole answer.
    void shapes_data()
    {
        QTest::addColumn<QByteArray>("json"); // wrapped: {"v": ...}
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("valid");
        // Held as int so that the table needs no meta-type for Shape; shapes() casts back.
        const int array = int(ImportMapping::Shape::ArrayOfObjects);
        const int object = int(ImportMapping::Shape::Object);
        const int alloc = int(ImportMapping::Shape::Allocation);
        QTest::newRow("objects") << QByteArray(R"([{"a":1},{}])") << array << true;
        QTest::newRow("an object where a list is walked") << QByteArray(R"({"a":1})") << array << false;
        // One entry that is not an object is enough to refuse the list, even if the others are
        // fine.
        QTest::newRow("numbers in the list") << QByteArray(R"([{"a":1},2])") << array << false;
        QTest::newRow("lines not a list") << QByteArray(R"([{"orderLineItems":"x"}])") << array << false;
        // The check reaches one level down: orderLineItems, when it is neither absent nor null,
        // must itself be a list of objects.
        QTest::newRow("lines not objects") << QByteArray(R"([{"orderLineItems":[1]}])") << array << false;
        QTest::newRow("lines null") << QByteArray(R"([{"orderLineItems":null}])") << array << true;
        QTest::newRow("object") << QByteArray(R"({"Id":1})") << object << true;
        QTest::newRow("list where an object is read") << QByteArray(R"([{"Id":1}])") << object << false;
        QTest::newRow("allocation") << QByteArray(R"({"Territories":[{"AvailableOrderItems":[],"Allocations":[]}]})")
                                    << alloc << true;
        // Territories may be missing or null, but when present it must be a list of objects, and
        // so must the offered items inside a territory.
        QTest::newRow("allocation without territories") << QByteArray(R"({"Id":1})") << alloc << true;
        QTest::newRow("territories null") << QByteArray(R"({"Territories":null})") << alloc << true;
        QTest::newRow("territories a text") << QByteArray(R"({"Territories":"none"})") << alloc << false;
        QTest::newRow("territory a number") << QByteArray(R"({"Territories":[3]})") << alloc << false;
        QTest::newRow("allocations an object")
            << QByteArray(R"({"Territories":[{"Allocations":{}}]})") << alloc << false;
        QTest::newRow("offered items numbers")
            << QByteArray(R"({"Territories":[{"AvailableOrderItems":[1,2]}]})") << alloc << false;
        QTest::newRow("allocation answer a list") << QByteArray(R"([{"Territories":[]}])") << alloc << false;
    }

    void shapes()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, shape);
        QFETCH(bool, valid);
        // Wrapped in an object, a list and an object can both be taken out as a QJsonValue in the
        // same way; parsed bare, the document would need array() for one and object() for the
        // other.
        const QJsonValue value = QJsonDocument::fromJson("{\"v\":" + json + "}").object().value("v");
        QCOMPARE(ImportMapping::hasShape(value, ImportMapping::Shape(shape)), valid);
    }

    // Covers the smaller reference mappings with one sample each, mainly the renamed attributes
    // and whether a number is stored as text or as a number.
    void referenceRows()
    {
        // Leaves a visible mark, so "enc(C-1)" proves that the id went through the cipher instead
        // of being copied.
        const auto encipher = [](const QString &t) -> std::optional<QString> { return "enc(" + t + ")"; };
        const ImportRow header = ImportMapping::allocationHeaderRow(
            obj(R"({"Id":12,"ClientId":"C-1","Name":"2019","Description":"Year","DateStart":"Tue, 1 Jan 2019 00:00:00 EST","Inactive":false,"Year":null})"),
            encipher);
        QCOMPARE(valueOf(header, "id"), QVariant("12"));
        QCOMPARE(valueOf(header, "clientid"), QVariant("enc(C-1)"));
        QCOMPARE(valueOf(header, "allocdescription"), QVariant("Year"));
        // The JSON false is stored as the number 0.
        QCOMPARE(valueOf(header, "inactive"), QVariant(qint64(0)));
        QCOMPARE(valueOf(header, "datestart").toDateTime().toUTC(),
                 QDateTime(QDate(2019, 1, 1), QTime(5, 0), QTimeZone::utc()));
        // The answer has no DateEnd, so the attribute reads back without a value.
        QCOMPARE(valueOf(header, "dateend"), QVariant());
        QVERIFY(!hasAttribute(header, "year"));
        // A numeric year is stored as the text "2019", while the null year above leaves the
        // attribute out.
        QCOMPARE(valueOf(ImportMapping::allocationHeaderRow(obj(R"({"Year":2019})"), encipher), "year"),
                 QVariant("2019"));
        // A cipher that fails leaves the id empty rather than storing it in the clear.
        const auto failing = [](const QString &) -> std::optional<QString> { return std::nullopt; };
        QCOMPARE(valueOf(ImportMapping::repRow(obj(R"({"Id":"R-1","Name":"Jo"})"), failing), "clientid"), QVariant());
        // The rep's Id is stored, enciphered, as clientid.
        QCOMPARE(valueOf(ImportMapping::repRow(obj(R"({"Id":"R-1","Name":"Jo"})"), encipher), "clientid"),
                 QVariant("enc(R-1)"));

        const ImportRow lot = ImportMapping::repInventoryRow(
            obj(R"({"LotCode":"L9","ProductId":3,"QtyAvailable":"12","ProductName":"P"})"));
        QCOMPARE(valueOf(lot, "productid"), QVariant("3"));
        // A quantity sent as the text "12" becomes a number, while the product id just above goes
        // the other way, from the number 3 to text.
        QCOMPARE(valueOf(lot, "qtyavailable"), QVariant(qint64(12)));
        QCOMPARE(valueOf(lot, "max"), QVariant());
        const ImportRow fsa =
            ImportMapping::fsaRow(obj(R"({"FSA":"M5V","FSAGrnShipDays":2,"FSAAirShipDays":1,"TerritoryId":9})"));
        QCOMPARE(valueOf(fsa, "territory_id"), QVariant("9"));
        // Attribute names are matched with their case, so the mixed-case spelling here is part of
        // what is tested. Ship days are stored as text, unlike the quantities.
        QCOMPARE(valueOf(fsa, "fsaGrnShipDays"), QVariant("2"));
        const ImportRow product = ImportMapping::productRow(obj(R"({"Id":5,"Description":"D","UnitMultiplier":10})"));
        QCOMPARE(valueOf(product, "id"), QVariant("5"));
        // Description is renamed to product_description, while the multiplier below stays a
        // number.
        QCOMPARE(valueOf(product, "product_description"), QVariant("D"));
        QCOMPARE(valueOf(product, "unitmultiplier"), QVariant(qint64(10)));
        // The territory's Id is stored as territory_id, the attribute name that the FSA row uses
        // for its TerritoryId, both as text.
        QCOMPARE(valueOf(ImportMapping::territoryRow(obj(R"({"Id":4,"Name":"North"})")), "territory_id"),
                 QVariant("4"));
    }
};

// Creates a QCoreApplication without any GUI, which installTranslator() and the command-line
// handling of QtTest need. The .moc include after it is required because the Q_OBJECT class is
// declared in a .cpp; its meta-object is how QtTest finds the slots.
QTEST_GUILESS_MAIN(TestImportMapping)
#include "tst_importmapping.moc"
