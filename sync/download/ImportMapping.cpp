#include "sync/download/ImportMapping.h"

#include "platform/settings/UserDefaults.h"

namespace ImportMapping {

using namespace ImportValues;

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
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() || isArrayOfObjects(v);
}

// The " " rules of the HCP import: the text when it passes, else one space.
QString spaceUnless(const QString &value, bool passes)
{
    return passes ? value : QStringLiteral(" ");
}

QString textOrEmpty(const QJsonObject &object, const char *key)
{
    const QString t = text(object, key);
    return t.isNull() ? QString(QLatin1String("")) : t;
}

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

void add(ImportRow &row, const char *attribute, const QVariant &value)
{
    row.append({QLatin1String(attribute), value});
}

void addText(ImportRow &row, const char *attribute, const QJsonObject &object, const char *key)
{
    add(row, attribute, given(text(object, key)));
}

void addNumber(ImportRow &row, const char *attribute, const QJsonObject &object, const char *key)
{
    add(row, attribute, number(object, key));
}

void addDate(ImportRow &row, const char *attribute, const QJsonObject &object, const char *key)
{
    const QDateTime date = serviceDate(object.value(QLatin1String(key)));
    add(row, attribute, date.isValid() ? QVariant(date) : QVariant());
}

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
    addText(row, "shipping_facilityname", o, "shipping_facilityname");
    addText(row, "shipping_firstname", o, "shipping_firstname");
    addText(row, "shipping_lastname", o, "shipping_lastname");
    addText(row, "shipping_addressline1", o, "shipping_line1");
    addText(row, "shipping_addressline2", o, "shipping_line2");
    addText(row, "shipping_addressline3", o, "shipping_line3");
    addText(row, "shipping_postalcode", o, "shipping_postalcode");
    addText(row, "shipping_city", o, "shipping_city");
    addText(row, "shipping_province", o, "shipping_provinces");
}

} // namespace

bool hasShape(const QJsonValue &value, Shape shape)
{
    switch (shape) {
    case Shape::ArrayOfObjects:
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
        if (!optionalArrayOfObjects(answer, "Territories"))
            return false;
        for (const QJsonValue &territory : answer.value(QLatin1String("Territories")).toArray())
            if (!optionalArrayOfObjects(territory.toObject(), "AvailableOrderItems")
                || !optionalArrayOfObjects(territory.toObject(), "Allocations"))
                return false;
        return true;
    }
    }
    return false;
}

std::optional<ImportRow> hcpRow(const QJsonObject &h)
{
    const QString firstName = text(h, "FirstName");
    if (firstName.isEmpty())
        return std::nullopt;
    ImportRow row;
    row.reserve(23);
    add(row, "clientid", QStringLiteral("TEST123"));
    add(row, "firstname", firstName);
    addText(row, "lastname", h, "LastName");
    addText(row, "shiptoaddressid", h, "AddressId");
    addText(row, "identitymanagerid", h, "Id");
    const QString phone = text(h, "Phone");
    add(row, "phone", spaceUnless(phone, !phone.isNull()));
    const QString fax = text(h, "Fax");
    add(row, "fax", spaceUnless(fax, !fax.isNull()));
    const QString facility = text(h, "FacilityName");
    add(row, "facility", spaceUnless(facility, facility.size() > 1));
    addText(row, "department", h, "Deparment");
    const QString suite = text(h, "Suite");
    add(row, "suite", spaceUnless(suite, !suite.isEmpty()));
    for (const auto &[key, attribute] : {std::pair{"AddressLine1", "address1"}, std::pair{"AddressLine2", "address2"},
                                         std::pair{"AddressLine3", "address3"}}) {
        const QString line = text(h, key);
        add(row, attribute, spaceUnless(line, line.size() > 1));
    }
    addText(row, "email", h, "Email");
    addText(row, "city", h, "City");
    addText(row, "province", h, "Province");
    addText(row, "postal", h, "PostalCode");
    addText(row, "title", h, "Title");
    addText(row, "language", h, "Language");
    addText(row, "gender", h, "Gender");
    addText(row, "id", h, "PHLID");
    addText(row, "specialty", h, "Specialty");
    addText(row, "specialty2", h, "Specialty2");
    return row;
}

ImportRow orderRow(const QJsonObject &o)
{
    ImportRow row;
    row.reserve(32);
    addText(row, "orderid", o, "orderId");
    addText(row, "reference", o, "reference");
    addText(row, "refprefix", o, "refprefix");
    addShipping(row, o);
    addText(row, "shipping_instructions", o, "shipping_instructions");
    const QString carrier = text(o, "shipping_carrierType");
    add(row, "shipping_type", given(carrier));
    if (carrier != QLatin1String("Air"))
        addText(row, "trackingnumbers", o, "shipping_trackingnumber");
    add(row, "ship_acknowledgement_type", textOrEmpty(o, "ShipAcknowledgementType"));
    add(row, "signature_request_type", textOrEmpty(o, "SignatureRequestType"));
    addText(row, "shipping_email", o, "shipping_email");
    addText(row, "shipping_phone", o, "shipping_phone");
    addText(row, "shipping_fax", o, "shipping_fax");
    addText(row, "shipping_phoneextension", o, "shipping_phoneextension");
    addText(row, "formnumber", o, "FormNumber");
    addText(row, "status", o, "status");
    if (present(o, "statusReason"))
        addText(row, "statusreason", o, "statusReason");
    addText(row, "signature", o, "shipping_signature64");
    addDate(row, "datecreated", o, "datecreated");
    if (present(o, "datesigned"))
        addDate(row, "datesigned", o, "datesigned");
    if (present(o, "dateshipped"))
        addDate(row, "dateshipped", o, "dateshipped");
    add(row, "related_orders", orderRelatedOrders(o));
    return row;
}

ImportRow disbursementRow(const QJsonObject &o)
{
    ImportRow row;
    row.reserve(20);
    addText(row, "id", o, "orderId");
    addText(row, "reference", o, "reference");
    addText(row, "refprefix", o, "refprefix");
    addShipping(row, o);
    addText(row, "shipping_phone", o, "shipping_phone");
    addText(row, "shipping_phoneextension", o, "shipping_phoneextension");
    addText(row, "formnumber", o, "FormNumber");
    add(row, "status", QStringLiteral("Disbursement"));
    addText(row, "signature", o, "shipping_signature64");
    addDate(row, "datecreated", o, "datecreated");
    if (present(o, "datesigned"))
        addDate(row, "datesigned", o, "datesigned");
    add(row, "related_orders", disbursementRelatedOrders(o));
    return row;
}

ImportRow orderLineRow(const QJsonObject &l, bool disbursement, const QDateTime &now)
{
    ImportRow row;
    row.reserve(8);
    addText(row, "orderid", l, "Orderid");
    addText(row, "productid", l, "ProductId");
    addText(row, "stored_product_name", l, "Stored_Product_Name");
    addText(row, "stored_product_description", l, "Stored_Product_Description");
    addText(row, "stored_product_code", l, "Stored_Product_Code");
    if (disbursement) {
        addNumber(row, "quantityordered", l, "QuantityDisbursed");
        const QString lot = text(l, "LotCode");
        add(row, "productlotnumber", lot.isNull() ? QStringLiteral(" ") : lot);
    } else {
        addNumber(row, "quantityordered", l, "quantityordered");
    }
    add(row, "datecreated", now);
    return row;
}

QList<QJsonObject> lineItems(const QJsonObject &order)
{
    QList<QJsonObject> lines;
    for (const QJsonValue &line : order.value(QLatin1String("orderLineItems")).toArray())
        if (line.isObject())
            lines.append(line.toObject());
    return lines;
}

QString orderRelatedOrders(const QJsonObject &o)
{
    // A stored value that other screens read back: never translated, whatever the device language.
    QString related = QLatin1String("");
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
    return children.isNull() ? QString(QLatin1String("")) : children;
}

ImportRow productRow(const QJsonObject &p)
{
    ImportRow row;
    addText(row, "code", p, "Code");
    addText(row, "name", p, "Name");
    addText(row, "product_description", p, "Description");
    addNumber(row, "lowlevelquantity", p, "LowLevelQuantity");
    addText(row, "type", p, "Type");
    addText(row, "status", p, "Status");
    addNumber(row, "unitmultiplier", p, "UnitMultiplier");
    addText(row, "id", p, "Id");
    return row;
}

ImportRow territoryRow(const QJsonObject &t)
{
    ImportRow row;
    addText(row, "name", t, "Name");
    addText(row, "territory_id", t, "Id");
    return row;
}

ImportRow fsaRow(const QJsonObject &f)
{
    ImportRow row;
    addText(row, "fsa", f, "FSA");
    // The ship days are kept in the form the service sends; readers take their integer value.
    addText(row, "fsaGrnShipDays", f, "FSAGrnShipDays");
    addText(row, "fsaAirShipDays", f, "FSAAirShipDays");
    addText(row, "territory_id", f, "TerritoryId");
    return row;
}

ImportRow repInventoryRow(const QJsonObject &lot)
{
    ImportRow row;
    addText(row, "lotcode", lot, "LotCode");
    addText(row, "productid", lot, "ProductId");
    addNumber(row, "qtyavailable", lot, "QtyAvailable");
    addText(row, "productname", lot, "ProductName");
    addNumber(row, "max", lot, "Max");
    return row;
}

ImportRow repRow(const QJsonObject &user, const Encipher &encipher)
{
    ImportRow row;
    add(row, "clientid", enciphered(user, "Id", encipher));
    addText(row, "firstname", user, "Name");
    return row;
}

ImportRow allocationHeaderRow(const QJsonObject &a, const Encipher &encipher)
{
    ImportRow row;
    addText(row, "id", a, "Id");
    add(row, "clientid", enciphered(a, "ClientId", encipher));
    addText(row, "name", a, "Name");
    addText(row, "allocdescription", a, "Description");
    for (const auto &[key, attribute] : {std::pair{"DateStart", "datestart"}, std::pair{"DateEnd", "dateend"}}) {
        const QDateTime date = headerDate(a.value(QLatin1String(key)));
        add(row, attribute, date.isValid() ? QVariant(date) : QVariant());
    }
    addNumber(row, "inactive", a, "Inactive");
    if (present(a, "Year"))
        addText(row, "year", a, "Year");
    return row;
}

bool keptThroughImport(const QString &projectcode)
{
    const QString folded = UserDefaults::fold(projectcode);
    return folded.contains(QLatin1String("draft")) || folded.contains(QLatin1String("offline"))
           || folded.contains(QLatin1String("error"));
}

} // namespace ImportMapping
