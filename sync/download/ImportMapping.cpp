/*
 * Checks the service's parsed answers and turns their elements into rows of attribute and value
 * pairs for the store. hasShape tells whether an answer's lists can be walked; the row functions
 * then read one JSON object at a time and write to no store themselves. Values pass through the
 * readers of ImportValues, and one that is missing or unreadable becomes an invalid QVariant,
 * which ImportStore::applyRow skips, so the attribute keeps what the object already had. Fields
 * that need a definite value get a space, an empty string or a constant instead.
 */
#include "sync/download/ImportMapping.h"

#include "app/store/OrderCodes.h"
#include "platform/settings/UserDefaults.h"

namespace ImportMapping {

using namespace ImportValues;
using namespace Qt::StringLiterals;

namespace {

bool isArrayOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &element : value.toArray())
        if (!element.isObject())
            return false;
    return true;
}

// A nested list the importer walks: absent or null is an empty list, anything else must be objects.
bool optionalArrayOfObjects(const QJsonObject &object, const char *key)
{
    // value() gives Undefined for a missing key, which differs from an explicit null. Both may
    // pass because toArray() yields an empty array for either, so the walk that follows finds
    // nothing.
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() || isArrayOfObjects(v);
}

// The " " rules of the HCP import: the text when it passes, else one space.
QString spaceUnless(const QString &value, bool passes)
{
    return passes ? value : QStringLiteral(" ");
}

// Unlike addText, this gives a string even when the key is missing, so applyRow writes the
// attribute instead of skipping it.
QString textOrEmpty(const QJsonObject &object, const char *key)
{
    const QString t = text(object, key);
    return t.isNull() ? QString(QLatin1String("")) : t;
}

// Children may be strings or numbers, as text() reads both: [13, "14"] gives "13, 14". Empty
// strings, nulls and nested objects are dropped and leave no stray separators. With no child left
// the joined string can be null, which disbursementRelatedOrders allows for.
QString joinedChildren(const QJsonObject &object)
{
    QStringList children;
    for (const QJsonValue &child : object.value(QLatin1String("ChildrenOrders")).toArray()) {
        const QString t = text(child);
        if (!t.isEmpty())
            children.append(t);
    }
    return children.join(QStringLiteral(", "));
}

void add(ImportRow &row, const QString &attribute, QVariant value)
{
    row.emplaceBack(attribute, std::move(value));
}

// given() keeps missing and empty apart: a missing key adds an invalid value that applyRow skips,
// while "" is added as a real value and overwrites the attribute.
void addText(ImportRow &row, const QString &attribute, const QJsonObject &object, const char *key)
{
    add(row, attribute, given(text(object, key)));
}

void addNumber(ImportRow &row, const QString &attribute, const QJsonObject &object, const char *key)
{
    add(row, attribute, number(object, key));
}

// A QVariant holding an invalid QDateTime would itself count as valid and be written by applyRow;
// the empty QVariant makes it skip the attribute.
void addDate(ImportRow &row, const QString &attribute, const QJsonObject &object, const char *key)
{
    const QDateTime date = serviceDate(object.value(QLatin1String(key)));
    add(row, attribute, date.isValid() ? QVariant(date) : QVariant());
}

// Without the key, without a cipher function or after a failed encryption the value stays unset,
// so the plain id never takes its place in the row.
QVariant enciphered(const QJsonObject &object, const char *key, const Encipher &encipher)
{
    const QString plain = text(object, key);
    if (plain.isNull() || !encipher)
        return QVariant();
    const auto cipher = encipher(plain);
    return cipher ? QVariant(*cipher) : QVariant();
}

// The shipping block both downloads share.
void addShipping(ImportRow &row, const QJsonObject &o)
{
    // The two sides differ in places: shipping_line1 fills shipping_addressline1 and
    // shipping_provinces fills shipping_province, so a key cannot be derived from its attribute.
    addText(row, u"shipping_facilityname"_s, o, "shipping_facilityname");
    addText(row, u"shipping_firstname"_s, o, "shipping_firstname");
    addText(row, u"shipping_lastname"_s, o, "shipping_lastname");
    addText(row, u"shipping_addressline1"_s, o, "shipping_line1");
    addText(row, u"shipping_addressline2"_s, o, "shipping_line2");
    addText(row, u"shipping_addressline3"_s, o, "shipping_line3");
    addText(row, u"shipping_postalcode"_s, o, "shipping_postalcode");
    addText(row, u"shipping_city"_s, o, "shipping_city");
    addText(row, u"shipping_province"_s, o, "shipping_provinces");
}

// What the rep sent with a request that the order screen shows again for a stored one: only the
// values the answer carries, so an answer without them leaves nothing behind.
void addSentValues(ImportRow &row, const QJsonObject &o)
{
    // present() accepts an empty string, so a value sent as "" is written and clears the
    // attribute, whereas a missing or null one adds no entry.
    for (const auto &[attribute, key] :
         {std::pair{u"shipping_suite"_s, "shipping_suite"}, std::pair{u"shipping_status"_s, "shipping_status"},
          std::pair{u"shipping_partner"_s, "shipping_partner"}, std::pair{u"shipping_email"_s, "shipping_email"},
          std::pair{u"shipping_fax"_s, "shipping_fax"}})
        if (present(o, key))
            addText(row, attribute, o, key);
}

} // namespace

bool hasShape(const QJsonValue &value, Shape shape)
{
    switch (shape) {
    case Shape::ArrayOfObjects:
        // The outer array is checked before the nested lists, because toObject() on anything else
        // gives an empty object, which would pass the check below.
        if (!isArrayOfObjects(value))
            return false;
        for (const QJsonValue &element : value.toArray())
            if (!optionalArrayOfObjects(element.toObject(), "orderLineItems"))
                return false;
        return true;
    case Shape::Object:
        return value.isObject();
    case Shape::Allocation: {
        if (!value.isObject())
            return false;
        const QJsonObject answer = value.toObject();
        // A missing list passes and leaves the loop below nothing to walk. One territory with a
        // malformed nested list rejects the whole answer.
        if (!optionalArrayOfObjects(answer, "Territories"))
            return false;
        for (const QJsonValue &territory : answer.value(QLatin1String("Territories")).toArray())
            if (!optionalArrayOfObjects(territory.toObject(), "AvailableOrderItems")
                || !optionalArrayOfObjects(territory.toObject(), "Allocations"))
                return false;
        return true;
    }
    }
    // Reached only for a value outside the enumerators, since the cases above all return; such a
    // shape is refused.
    return false;
}

std::optional<ImportRow> hcpRow(const QJsonObject &h)
{
    const QString firstName = text(h, "FirstName");
    // isEmpty() holds for a null string too. The name is not trimmed, so one made of a single
    // space still gives a row.
    if (firstName.isEmpty())
        return std::nullopt;
    ImportRow row;
    row.reserve(23);
    add(row, u"clientid"_s, QStringLiteral("TEST123"));
    add(row, u"firstname"_s, firstName);
    addText(row, u"lastname"_s, h, "LastName");
    addText(row, u"shiptoaddressid"_s, h, "AddressId");
    addText(row, u"identitymanagerid"_s, h, "Id");
    const QString phone = text(h, "Phone");
    add(row, u"phone"_s, spaceUnless(phone, !phone.isNull()));
    const QString fax = text(h, "Fax");
    add(row, u"fax"_s, spaceUnless(fax, !fax.isNull()));
    const QString facility = text(h, "FacilityName");
    // A null string has size 0, so a missing facility and one of a single character such as "-"
    // both become a space, while "ER" is kept. The address lines below follow the same rule; phone
    // and fax keep an empty string.
    add(row, u"facility"_s, spaceUnless(facility, facility.size() > 1));
    addText(row, u"department"_s, h, "Deparment");
    const QString suite = text(h, "Suite");
    add(row, u"suite"_s, spaceUnless(suite, !suite.isEmpty()));
    for (const auto &[key, attribute] :
         {std::pair{"AddressLine1", u"address1"_s}, std::pair{"AddressLine2", u"address2"_s},
          std::pair{"AddressLine3", u"address3"_s}}) {
        const QString line = text(h, key);
        add(row, attribute, spaceUnless(line, line.size() > 1));
    }
    addText(row, u"email"_s, h, "Email");
    addText(row, u"city"_s, h, "City");
    addText(row, u"province"_s, h, "Province");
    addText(row, u"postal"_s, h, "PostalCode");
    addText(row, u"title"_s, h, "Title");
    addText(row, u"language"_s, h, "Language");
    addText(row, u"gender"_s, h, "Gender");
    addText(row, u"id"_s, h, "PHLID");
    addText(row, u"specialty"_s, h, "Specialty");
    addText(row, u"specialty2"_s, h, "Specialty2");
    return row;
}

ImportRow orderRow(const QJsonObject &o)
{
    ImportRow row;
    row.reserve(32);
    addText(row, u"orderid"_s, o, "orderId");
    addText(row, u"reference"_s, o, "reference");
    addText(row, u"refprefix"_s, o, "refprefix");
    addShipping(row, o);
    addText(row, u"shipping_instructions"_s, o, "shipping_instructions");
    const QString carrier = text(o, "shipping_carrierType");
    add(row, u"shipping_type"_s, given(carrier));
    // The comparison is exact: "Air" leaves the tracking number out of the row, while "air",
    // another carrier or none at all lets it through.
    if (carrier != QLatin1String("Air"))
        addText(row, u"trackingnumbers"_s, o, "shipping_trackingnumber");
    // These two are written as empty strings when missing; disbursementRow adds no entry for a
    // missing "SignatureRequestType".
    add(row, u"ship_acknowledgement_type"_s, textOrEmpty(o, "ShipAcknowledgementType"));
    add(row, u"signature_request_type"_s, textOrEmpty(o, "SignatureRequestType"));
    addSentValues(row, o);
    addText(row, u"shipping_phone"_s, o, "shipping_phone");
    addText(row, u"shipping_phoneextension"_s, o, "shipping_phoneextension");
    // The repeat schedule: the horizon in months and the interval.
    if (present(o, "ScheduledOrderMonths"))
        addText(row, u"scheduled_order_months"_s, o, "ScheduledOrderMonths");
    if (present(o, "ScheduledOrderTimes"))
        addText(row, u"scheduled_order_times"_s, o, "ScheduledOrderTimes");
    addText(row, u"formnumber"_s, o, "FormNumber");
    addText(row, u"status"_s, o, "status");
    if (present(o, "statusReason"))
        addText(row, u"statusreason"_s, o, "statusReason");
    addText(row, u"signature"_s, o, "shipping_signature64");
    addDate(row, u"datecreated"_s, o, "datecreated");
    if (present(o, "datesigned"))
        addDate(row, u"datesigned"_s, o, "datesigned");
    if (present(o, "dateshipped"))
        addDate(row, u"dateshipped"_s, o, "dateshipped");
    add(row, u"related_orders"_s, orderRelatedOrders(o));
    return row;
}

ImportRow disbursementRow(const QJsonObject &o)
{
    ImportRow row;
    row.reserve(20);
    // The same "orderId" key fills "id" here but "orderid" in orderRow.
    addText(row, u"id"_s, o, "orderId");
    addText(row, u"reference"_s, o, "reference");
    addText(row, u"refprefix"_s, o, "refprefix");
    addShipping(row, o);
    addSentValues(row, o);
    if (present(o, "SignatureRequestType"))
        addText(row, u"signature_request_type"_s, o, "SignatureRequestType");
    addText(row, u"shipping_phone"_s, o, "shipping_phone");
    addText(row, u"shipping_phoneextension"_s, o, "shipping_phoneextension");
    addText(row, u"formnumber"_s, o, "FormNumber");
    // The answer's own status is not read; the constant is stored whatever the answer says.
    add(row, u"status"_s, OrderCodes::kStatusDisbursement);
    addText(row, u"signature"_s, o, "shipping_signature64");
    addDate(row, u"datecreated"_s, o, "datecreated");
    if (present(o, "datesigned"))
        addDate(row, u"datesigned"_s, o, "datesigned");
    add(row, u"related_orders"_s, disbursementRelatedOrders(o));
    return row;
}

ImportRow orderLineRow(const QJsonObject &l, bool disbursement, const QDateTime &now)
{
    ImportRow row;
    row.reserve(8);
    addText(row, u"orderid"_s, l, "Orderid");
    addText(row, u"productid"_s, l, "ProductId");
    addText(row, u"stored_product_name"_s, l, "Stored_Product_Name");
    addText(row, u"stored_product_description"_s, l, "Stored_Product_Description");
    addText(row, u"stored_product_code"_s, l, "Stored_Product_Code");
    // Both kinds fill quantityordered, but from different keys. Only a disbursement line gets a
    // lot number, where a missing one becomes a space and "" stays "".
    if (disbursement) {
        addNumber(row, u"quantityordered"_s, l, "QuantityDisbursed");
        const QString lot = text(l, "LotCode");
        add(row, u"productlotnumber"_s, lot.isNull() ? QStringLiteral(" ") : lot);
    } else {
        addNumber(row, u"quantityordered"_s, l, "quantityordered");
    }
    add(row, u"datecreated"_s, now);
    return row;
}

QList<QJsonObject> lineItems(const QJsonObject &order)
{
    QList<QJsonObject> lines;
    // A missing list, or a value that is no array, gives an empty result, so no shape check is
    // needed before the call.
    for (const QJsonValue &line : order.value(QLatin1String("orderLineItems")).toArray())
        if (line.isObject())
            lines.append(line.toObject());
    return lines;
}

QString orderRelatedOrders(const QJsonObject &o)
{
    // A stored value that other screens read back: never translated, whatever the device language.
    QString related = QLatin1String("");
    // Parent 12 with children 13 and 14 gives "PARENT: 12 CHILDS: 13, 14"; without children the
    // space after the number stays, as in "PARENT: 12 ". With neither, the result is empty but not
    // null.
    if (present(o, "ParentOrderNumber")) {
        related += QLatin1String("PARENT: ");
        related += text(o, "ParentOrderNumber");
        related += QLatin1Char(' ');
    }
    const QString children = joinedChildren(o);
    if (!children.isEmpty()) {
        related += QLatin1String("CHILDS: ");
        related += children;
    }
    return related;
}

QString disbursementRelatedOrders(const QJsonObject &o)
{
    const QString children = joinedChildren(o);
    // Keeps the result non-null when no child is left, as in orderRelatedOrders.
    return children.isNull() ? QString(QLatin1String("")) : children;
}

ImportRow productRow(const QJsonObject &p)
{
    ImportRow row;
    addText(row, u"code"_s, p, "Code");
    addText(row, u"name"_s, p, "Name");
    addText(row, u"product_description"_s, p, "Description");
    // number() also reads numeric text, so "12" is added as 12; text that is no number leaves the
    // attribute unset.
    addNumber(row, u"lowlevelquantity"_s, p, "LowLevelQuantity");
    addText(row, u"type"_s, p, "Type");
    addText(row, u"status"_s, p, "Status");
    addNumber(row, u"unitmultiplier"_s, p, "UnitMultiplier");
    addText(row, u"id"_s, p, "Id");
    return row;
}

ImportRow territoryRow(const QJsonObject &t)
{
    ImportRow row;
    addText(row, u"name"_s, t, "Name");
    addText(row, u"territory_id"_s, t, "Id");
    return row;
}

ImportRow fsaRow(const QJsonObject &f)
{
    ImportRow row;
    addText(row, u"fsa"_s, f, "FSA");
    // The ship days are kept in the form the service sends; readers take their integer value.
    addText(row, u"fsaGrnShipDays"_s, f, "FSAGrnShipDays");
    addText(row, u"fsaAirShipDays"_s, f, "FSAAirShipDays");
    addText(row, u"territory_id"_s, f, "TerritoryId");
    return row;
}

ImportRow repInventoryRow(const QJsonObject &lot)
{
    ImportRow row;
    // The lot code and product id go in as text even if the service sends numbers, so 42 becomes
    // "42"; the two quantities go in as numbers.
    addText(row, u"lotcode"_s, lot, "LotCode");
    addText(row, u"productid"_s, lot, "ProductId");
    addNumber(row, u"qtyavailable"_s, lot, "QtyAvailable");
    addText(row, u"productname"_s, lot, "ProductName");
    addNumber(row, u"max"_s, lot, "Max");
    return row;
}

ImportRow repRow(const QJsonObject &user, const Encipher &encipher)
{
    ImportRow row;
    // If the encryption fails, the row still carries the name, only without a value for clientid.
    add(row, u"clientid"_s, enciphered(user, "Id", encipher));
    addText(row, u"firstname"_s, user, "Name");
    return row;
}

ImportRow allocationHeaderRow(const QJsonObject &a, const Encipher &encipher)
{
    ImportRow row;
    addText(row, u"id"_s, a, "Id");
    add(row, u"clientid"_s, enciphered(a, "ClientId", encipher));
    addText(row, u"name"_s, a, "Name");
    addText(row, u"allocdescription"_s, a, "Description");
    for (const auto &[key, attribute] : {std::pair{"DateStart", u"datestart"_s}, std::pair{"DateEnd", u"dateend"_s}}) {
        // These dates name their zone in the text, a form serviceDate would reject, so headerDate
        // reads them.
        const QDateTime date = headerDate(a.value(QLatin1String(key)));
        add(row, attribute, date.isValid() ? QVariant(date) : QVariant());
    }
    addNumber(row, u"inactive"_s, a, "Inactive");
    if (present(a, "Year"))
        addText(row, u"year"_s, a, "Year");
    return row;
}

bool keptThroughImport(const QString &projectcode)
{
    // The fold comes first because Qt::CaseInsensitive does not match accented letters with plain
    // ones. A marker may stand anywhere in the code, and one match is enough.
    const QString folded = UserDefaults::fold(projectcode);
    return folded.contains(OrderCodes::kDraft, Qt::CaseInsensitive)
           || folded.contains(OrderCodes::kOffline, Qt::CaseInsensitive)
           || folded.contains(OrderCodes::kHeld, Qt::CaseInsensitive);
}

} // namespace ImportMapping
