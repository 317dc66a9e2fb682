/*
 * Builds the XML bytes of an order or disbursement, from a stored pending order or from the order
 * screen's dictionary. Each source is first reduced to name and value pairs, line items and, for
 * the sync, a schedule tail; `writeOrderDocument()` then turns these into text, and is where empty
 * pairs are dropped and values escaped. An empty value therefore means "leave the element out",
 * while a single space means "write it blank", and the helpers choose between the two. The order
 * screen's contact and signature choices are worked out here as well. No state is kept between
 * calls.
 */
#include "sync/upload/OrderDocument.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

Q_LOGGING_CATEGORY(lcOrderDocument, "pillbay.sync")

namespace {

// Not empty on purpose: the writer skips empty pairs, so a blank is what keeps an element such as
// `Shipping_Fax` in the document.
const QString kSpace = QStringLiteral(" ");

// The ranges are those XML 1.0 allows. Tab, LF and CR are the only characters below U+0020 among
// them, and the gap from U+D800 to U+DFFF is the surrogates.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Element names come from the writers' own tables; one that is not a plain XML name would break
// the document, so it is left out rather than written. The whole name must match: "$" alone would
// let a trailing line break through.
bool isElementName(const QString &name)
{
    // Stricter than XML itself, which also allows colons and letters beyond ASCII. "Shipping_City"
    // passes; "1st" and "Ship To" do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_.-]*")));
    return pattern.match(name).hasMatch();
}

void appendLine(QString &out, const QString &line)
{
    out += line;
    out += QLatin1Char('\n');
}

// Only the value is escaped. The name goes in as it is, so it must be a literal or have passed
// `isElementName()`.
void appendElement(QString &out, const QString &name, const QString &value)
{
    // Both texts are given to one `arg()` call, which replaces the markers in a single pass. With
    // two chained calls a "%1" or "%2" typed into a value could be taken for a marker.
    appendLine(out, QStringLiteral("<%1>%2</%1>").arg(name, OrderDocument::escapeXml(value)));
}

// The sync screen's nil-safe text: an absent attribute is " " so its element is still written.
QString syncText(const QVariant &value)
{
    // A stored empty text is not absent: it stays empty, and as a pair it is then left out by the
    // writer.
    if (!value.isValid() || value.isNull())
        return kSpace;
    return OrderDocument::textForm(value);
}

// The elements a held order gained later: an absent attribute (an order stored before) leaves the
// element out instead of sending a blank.
QString heldText(const QVariant &value)
{
    // The empty result is what makes the writer skip the pair.
    if (!value.isValid() || value.isNull())
        return {};
    return OrderDocument::textForm(value);
}

// The leading integer of a text, as the stored schedule texts are read; 0 when there is none.
qint64 leadingInteger(const QVariant &value)
{
    // "3 months" gives 3, " -2x" gives -2 and "none" gives 0.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d+)"));
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() != QMetaType::QString) {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        return ok ? number : 0;
    }
    const auto match = pattern.match(value.toString());
    if (!match.hasMatch())
        return 0;
    // The pattern accepts any number of digits, so a figure too large for qint64 fails here and
    // counts as 0.
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok);
    return ok ? number : 0;
}

} // namespace

// Works in one pass over the UTF-16 units, so the "&" of an inserted entity is not escaped again:
// "a<b & c" becomes "a&lt;b &amp; c". Pass raw text only, as "&amp;" would come out as
// "&amp;amp;".
QString OrderDocument::escapeXml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A pair is one character beyond U+FFFF, always allowed: copied as it is.
            out += ch;
            // Advances past the low half, which the next round would otherwise drop as a lone one.
            out += text.at(++i);
            continue;
        }
        if (ch.isSurrogate())
            continue; // a lone half of a pair is no character at all
        const char16_t c = ch.unicode();
        if (!isXmlChar(c))
            continue;
        // Quotes are left alone because the values are written between tags. Inside an attribute
        // they would need escaping too.
        switch (c) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\r':
            // A parser turns a literal CR (and CR LF) into LF; only a reference survives as CR.
            out += QLatin1String("&#13;");
            break;
        default:
            // Copied as a QChar: decoding one code point (fromUcs4) would take U+FEFF for a byte-order
            // mark and drop it.
            out += ch;
        }
    }
    return out;
}

// The C locale keeps the digits and separators the same whatever the device's language. A time of
// 14:05:09 UTC on a device five hours behind is written as 09:05:09 with the Z after it.
QString OrderDocument::documentDate(const QDateTime &dateTime)
{
    return QLocale::c().toString(dateTime.toLocalTime(), QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'"));
}

QString OrderDocument::textForm(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return documentDate(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Only a value inside qint64's range may be converted; NaN, infinities and huge values may not.
        const bool inRange = number >= -9223372036854775808.0 && number < 9223372036854775808.0;
        // Tests for a whole number by converting there and back: 12.0 survives and is written
        // "12", while 12.5 comes back as 12 and falls through. The range test must come first,
        // since converting an out-of-range double is undefined.
        if (inRange && number == double(qint64(number)))
            return QString::number(qint64(number));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written "0.3".
        return QString::number(number, 'g', 15);
    }
    case QMetaType::Bool:
        // The default branch would write "true" or "false" instead.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

// Elements appear in the order of `values`, then the nil elements, the tail and the lines.
// Changing the order of a pair list therefore changes the document.
QByteArray OrderDocument::writeOrderDocument(const ValuePairs &values, const std::optional<ScheduleTail> &tail,
                                             const QList<LineItem> &lines, bool disbursement)
{
    QString out;
    appendLine(out, QStringLiteral("<?xml version=\"1.0\"?>"));
    appendLine(out, QStringLiteral("<NewMobileOrderModel xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"));
    for (const auto &[name, value] : values) {
        // Tested before the name, so an empty pair with an unusable name is skipped without a
        // warning.
        if (value.isEmpty())
            continue;
        if (!isElementName(name)) {
            qCWarning(lcOrderDocument) << "element name left out of the order document:" << name;
            continue;
        }
        appendElement(out, name, value);
    }
    appendLine(out, QStringLiteral("<IsDraft xsi:nil=\"true\" />"));
    appendLine(out, QStringLiteral("<DateSigned xsi:nil=\"true\" />"));
    // The sync passes a tail; order entry passes none and can carry its schedule elements among
    // its pairs instead.
    if (tail) {
        appendLine(out, QStringLiteral("<ScheduledOrderMonths>%1</ScheduledOrderMonths>").arg(tail->months));
        appendLine(out, QStringLiteral("<ScheduledOrderTimes>%1</ScheduledOrderTimes>").arg(tail->times));
        appendLine(out, QStringLiteral("<DateSigned xsi:nil=\"true\" />"));
    }
    appendLine(out, QStringLiteral("<OrderLineItems>"));
    // Unlike the pairs, a line's elements are written even when their value is empty.
    for (const LineItem &line : lines) {
        appendLine(out, QStringLiteral("<NewMobileOrderLineItem>"));
        appendElement(out, QStringLiteral("ProductId"), line.productId);
        appendElement(out, QStringLiteral("QuantityOrdered"), line.quantityOrdered);
        if (disbursement)
            appendElement(out, QStringLiteral("LotCode"), line.lotCode);
        appendLine(out, QStringLiteral("</NewMobileOrderLineItem>"));
    }
    appendLine(out, QStringLiteral("</OrderLineItems>"));
    appendLine(out, QStringLiteral("</NewMobileOrderModel>"));
    // The XML declaration names no encoding, and UTF-8 is what a parser then assumes.
    return out.toUtf8();
}

OrderDocument::ValuePairs OrderDocument::syncValuePairs(const PendingOrder &order, const SyncContext &context)
{
    // A key missing from the map yields an invalid variant, which becomes a blank here and an
    // empty text in `held` below. Which of the two a pair uses decides whether an absent attribute
    // is still sent.
    const auto attr = [&order](const char *name) { return syncText(order.values.value(QLatin1String(name))); };
    const auto held = [&order](const char *name) { return heldText(order.values.value(QLatin1String(name))); };
    const QString uuid = context.uuid;
    // Serves both DateEntered and DateCreated, so an order uploaded days later keeps its creation
    // time. Only DateModified takes the time of the upload.
    const QString created = attr("datecreated");

    // The list order is the document order. A stored reference "A17" is sent as "A17 - Offline".
    return {
        {QStringLiteral("UserId"), uuid},
        {QStringLiteral("Token"), uuid},
        {QStringLiteral("OwnerId"), uuid},
        {QStringLiteral("CreatorId"), uuid},
        {QStringLiteral("iPadOrderId"), attr("iPadOrderId")},
        {QStringLiteral("TerritoryId"), attr("territoryid")},
        {QStringLiteral("AllocationId"), attr("allocationid")},
        {QStringLiteral("ShipToId"), attr("shiptoid")},
        {QStringLiteral("ClientId"), context.clientId ? *context.clientId : kSpace},
        {QStringLiteral("ApplicationSource"), QStringLiteral("MobilePillbay")},
        {QStringLiteral("unique_reference"), QStringLiteral("%1 - %2").arg(attr("unique_reference"), "Offline")},
        {QStringLiteral("ShippingAddressId"), attr("shipping_addressid")},
        {QStringLiteral("DateEntered"), created},
        {QStringLiteral("DateCreated"), created},
        {QStringLiteral("DateModified"), documentDate(context.now)},
        {QStringLiteral("Shipping_FacilityName"), attr("shipping_facilityname")},
        {QStringLiteral("ShippingFirstName"), attr("shipping_firstname")},
        {QStringLiteral("ShippingLastName"), attr("shipping_lastname")},
        // A held order sends what the online submit sends: its suite and related orders too.
        {QStringLiteral("Shipping_Suite"), held("shipping_suite")},
        {QStringLiteral("Shipping_AddressLine1"), attr("shipping_addressline1")},
        {QStringLiteral("Shipping_AddressLine2"), attr("shipping_addressline2")},
        {QStringLiteral("Shipping_AddressLine3"), attr("shipping_addressline3")},
        {QStringLiteral("Shipping_City"), attr("shipping_city")},
        {QStringLiteral("Shipping_PostalCode"), attr("shipping_postalcode")},
        {QStringLiteral("Shipping_Province"), attr("shipping_province")},
        {QStringLiteral("Shipping_Status"), attr("shipping_status")},
        {QStringLiteral("Shipping_Phone"), attr("shipping_phone")},
        {QStringLiteral("Shipping_PhoneExtension"), kSpace},
        {QStringLiteral("Shipping_Fax"), attr("shipping_fax")},
        {QStringLiteral("Shipping_Email"), attr("shipping_email")},
        {QStringLiteral("Shipping_Partner"), attr("shipping_partner")},
        {QStringLiteral("ShippingInstructions"), attr("shipping_instructions")},
        {QStringLiteral("Shipping_Type"), attr("shipping_type")},
        {QStringLiteral("ShipAcknowledgementType"), attr("ship_acknowledgement_type")},
        {QStringLiteral("SignatureRequestType"), attr("signature_request_type")},
        {QStringLiteral("RelatedOrders"), held("related_orders")},
        {QStringLiteral("Signature"), attr("signature")},
    };
}

// Yields a tail for any order: a missing or unreadable attribute gives 0, and the element is
// written with that 0.
OrderDocument::ScheduleTail OrderDocument::syncScheduleTail(const PendingOrder &order)
{
    return {leadingInteger(order.values.value(QStringLiteral("scheduled_order_months"))),
            leadingInteger(order.values.value(QStringLiteral("scheduled_order_times")))};
}

// Keeps lines of any quantity, where order entry drops those at 0 or below. In a disbursement a
// missing lot number becomes a blank.
QList<OrderDocument::LineItem> OrderDocument::syncLineItems(const PendingOrder &order)
{
    QList<LineItem> items;
    items.reserve(order.lines.size());
    const bool disbursement = order.isDisbursement();
    for (const PendingOrder::Line &line : order.lines) {
        items.append({syncText(line.productid), syncText(line.quantityordered),
                      disbursement ? syncText(line.productlotnumber) : QString()});
    }
    return items;
}

// The lines and the writer both take the disbursement choice from the order's status, so the lot
// codes are filled exactly when they are written.
QByteArray OrderDocument::syncDocument(const PendingOrder &order, const SyncContext &context)
{
    return writeOrderDocument(syncValuePairs(order, context), syncScheduleTail(order), syncLineItems(order),
                              order.isDisbursement());
}

// The position in this list is the position in the document. A name absent from it is still sent,
// but after all of these.
QStringList OrderDocument::orderEntryElementOrder()
{
    static const QStringList order = {
        "UserId",
        "Token",
        "OwnerId",
        "CreatorId",
        "AppVersion",
        "iPadOrderId",
        "TerritoryId",
        "AllocationId",
        "Longitude",
        "Latitude",
        "ShipToId",
        "ClientId",
        "ApplicationSource",
        "Creference",
        "ShippingAddressId",
        "DateEntered",
        "DateCreated",
        "DateModified",
        "Shipping_FacilityName",
        "ShippingFirstName",
        "ShippingLastName",
        "Shipping_Suite",
        "Shipping_AddressLine1",
        "Shipping_AddressLine2",
        "Shipping_AddressLine3",
        "Shipping_City",
        "Shipping_PostalCode",
        "Shipping_Province",
        "Shipping_Status",
        "Shipping_Phone",
        "Shipping_PhoneExtension",
        "Shipping_Fax",
        "Shipping_Email",
        "Shipping_Partner",
        "ShippingInstructions",
        "Shipping_Type",
        "ShipAcknowledgementType",
        "SignatureRequestType",
        "ScheduledOrderTimes",
        "ScheduledOrderMonths",
        "RelatedOrders",
        "Signature",
    };
    return order;
}

// Takes the known names first, then the rest: keys "Zeta", "UserId" and "Alpha" come out as
// UserId, Alpha, Zeta. Known names missing from the dictionary get no pair.
OrderDocument::ValuePairs OrderDocument::orderEntryValuePairs(const QVariantMap &orderValueDict)
{
    ValuePairs pairs;
    const QStringList known = orderEntryElementOrder();
    // An absent value becomes empty, not a blank as in the sync, so the writer leaves its element
    // out.
    const auto text = [](const QVariant &value) {
        return value.isValid() && !value.isNull() ? textForm(value) : QString();
    };
    for (const QString &name : known) {
        const auto it = orderValueDict.constFind(name);
        if (it != orderValueDict.constEnd())
            pairs.append({name, text(*it)});
    }
    QStringList others;
    for (auto it = orderValueDict.constBegin(); it != orderValueDict.constEnd(); ++it) {
        if (!known.contains(it.key()))
            others.append(it.key());
    }
    // Compares UTF-16 units, so capitals sort before small letters: "Zone" precedes "area".
    std::sort(others.begin(), others.end());
    for (const QString &name : others)
        pairs.append({name, text(orderValueDict.value(name))});
    return pairs;
}

QByteArray OrderDocument::orderEntryDocument(const QVariantMap &orderValueDict, const QList<OrderEntryLine> &lines,
                                             bool disbursement)
{
    QList<LineItem> items;
    for (const OrderEntryLine &line : lines) {
        // Quantities 0, 2 and -1 leave one line. When none is above 0 the document still has its
        // `OrderLineItems` element, with nothing in it.
        if (line.userInput > 0)
            items.append({line.productId, QString::number(line.userInput), disbursement ? line.lotCode : QString()});
    }
    return writeOrderDocument(orderEntryValuePairs(orderValueDict), std::nullopt, items, disbursement);
}

OrderDocument::Contacts OrderDocument::orderEntryContacts(const ContactInputs &in)
{
    Contacts contacts;
    // A request by email takes its address even if that is empty, whereas an empty notification
    // address falls back to the HCP's.
    if (in.requestByEmail)
        contacts.email = in.signatureRequestEmail;
    else if (in.notificationsOn && !in.notificationEmail.isEmpty())
        contacts.email = in.notificationEmail;
    else
        contacts.email = in.hcpEmail;

    contacts.phone = in.requestBySms ? in.signatureRequestSms : in.hcpPhone;

    // With an email or SMS request and no fax request, the HCP's number is used even if a request
    // number was entered. In the other cases, no request at all included, an entered request
    // number wins.
    if ((in.requestByEmail || in.requestBySms) && !in.requestByFax)
        contacts.fax = in.hcpFax;
    else if (!in.signatureRequestFax.isEmpty())
        contacts.fax = in.signatureRequestFax;
    else
        contacts.fax = in.hcpFax;
    return contacts;
}

QString OrderDocument::signatureRequestType(bool byEmail, bool bySms)
{
    // Must come first, or a request by both ways would be reported as "email" alone.
    if (byEmail && bySms)
        return QStringLiteral("both");
    if (byEmail)
        return QStringLiteral("email");
    if (bySms)
        return QStringLiteral("sms");
    // The service knows no fax type: a request by fax goes with its number alone.
    return {};
}
