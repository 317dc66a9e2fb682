/*
 * Checks template names, writes a template with its lines, and deletes drafts, all through the
 * context the caller passes in. Creating and deleting each save at once and roll the context back
 * if the save fails. createTemplate stores the name as given and calls neither cappedName nor
 * checkName, so the caller has to run those first.
 */
#include "orderentry/screen/OrderTemplates.h"

#include "app/store/OrderCodes.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/ShipEstimate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace OrderTemplates {

namespace {
QString trimmedOfBlanksAndTabs(const QString &name)
{
    // Only spaces and tabs count as blank; a line break inside the name's ends stays and adds to
    // its length. For " \tA " the loops stop at 2 and 3, leaving "A", which checkName finds too
    // short. A name made only of blanks gives an empty text.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype from = 0;
    qsizetype to = name.size();
    while (from < to && blank(name.at(from)))
        ++from;
    while (to > from && blank(name.at(to - 1)))
        --to;
    return name.mid(from, to - from);
}
} // namespace

QString cappedName(const QString &name)
{
    return name.left(kNameLength);
}

NameCheck checkName(ManagedObjectContext &context, const QString &name)
{
    if (trimmedOfBlanksAndTabs(name).size() < 2)
        return NameCheck::Invalid;
    FetchRequest request(QStringLiteral("OrderTemplate"));
    // The query gets the name as typed, outer blanks included; the trimmed copy served only for
    // the length test.
    request.setPredicate(Predicate::like(QStringLiteral("templatename"), name));
    // One match is enough to refuse the name, so the store need not count further.
    request.setFetchLimit(1);
    return context.count(request) == 0 ? NameCheck::Accepted : NameCheck::InUse;
}

ManagedObjectPtr createTemplate(ManagedObjectContext &context, const SubmitInputs &in, const QString &name,
                                const QList<ManagedObjectPtr> &lines, const QString &uuid)
{
    // The address comes from the same dictionary builder that belongs to order submission, called
    // here for a "normal" order, so a change to its keys or values also affects templates.
    const QVariantMap dict = OrderSubmit::orderValue_Dict(in, QStringLiteral("normal"), uuid);
    ManagedObjectPtr tmpl = context.insertObject(QStringLiteral("OrderTemplate"));
    if (!tmpl)
        return {};
    // A key the dictionary lacks gives an empty text and no error, so a misspelt key would go
    // unnoticed. The keys are not uniform: "ShippingFirstName" has no underscore, "Shipping_City"
    // has one.
    const auto fromDict = [&](const char *attribute, const char *key) {
        tmpl->setValue(QLatin1String(attribute), dict.value(QLatin1String(key)).toString());
    };
    tmpl->setValue(QStringLiteral("templatename"), name);
    fromDict("shiptoid", "ShipToId");
    fromDict("shipping_firstname", "ShippingFirstName");
    fromDict("shipping_lastname", "ShippingLastName");
    fromDict("shipping_facilityname", "Shipping_FacilityName");
    // The suite goes with the address, so an order from the template ships where the draft would.
    fromDict("shipping_suite", "Shipping_Suite");
    fromDict("shipping_addressline1", "Shipping_AddressLine1");
    fromDict("shipping_addressline2", "Shipping_AddressLine2");
    fromDict("shipping_addressline3", "Shipping_AddressLine3");
    fromDict("shipping_city", "Shipping_City");
    fromDict("shipping_province", "Shipping_Province");
    fromDict("shipping_postalcode", "Shipping_PostalCode");
    fromDict("shipping_email", "Shipping_Email");
    fromDict("shipping_phone", "Shipping_Phone");
    fromDict("shipping_fax", "Shipping_Fax");
    fromDict("shipping_addressid", "ShippingAddressId");
    // From the record, not from rows that may not be drawn; the carrier as its code in any language.
    tmpl->setValue(QStringLiteral("shipping_instructions"),
                   in.instructions.isNull() ? QStringLiteral("") : in.instructions);
    // Emptiness is tested first because a missing carrier would otherwise be read as ground and
    // stored as a real choice.
    tmpl->setValue(QStringLiteral("shipping_type"),
                   in.carrier.isEmpty() ? QStringLiteral("")
                                        : ShipEstimate::storedCode(ShipEstimate::carrierOfStoredText(in.carrier)));
    tmpl->setValue(QStringLiteral("territoryid"), in.territoryId.isNull() ? QStringLiteral("") : in.territoryId);
    tmpl->setValue(QStringLiteral("orderid"), OrderCodes::kTemplateOrderId);
    tmpl->setValue(QStringLiteral("datecreated"), in.now);
    tmpl->setValue(QStringLiteral("reference"), QStringLiteral(""));

    for (const ManagedObjectPtr &line : lines) {
        ManagedObjectPtr row = context.insertObject(QStringLiteral("OrderTemplateLine"));
        if (!row)
            continue;
        row->setValue(QStringLiteral("orderid"), OrderCodes::kTemplateLineOrderId);
        row->setValue(QStringLiteral("productid"), line->value(QStringLiteral("productid")));
        row->setValue(QStringLiteral("stored_product_name"), line->value(QStringLiteral("productname")));
        row->setValue(QStringLiteral("stored_product_description"), line->value(QStringLiteral("productdescription")));
        row->setValue(QStringLiteral("stored_product_code"), QStringLiteral("--"));
        // The quantity is narrowed to 32 bits and then widened to the stored type. An input that
        // is not a number becomes 0, and the line is still added.
        row->setValue(QStringLiteral("quantityordered"),
                      qint64(qint32(line->value(QStringLiteral("user_input")).toLongLong())));
        row->setValue(QStringLiteral("datecreated"), in.now);
        // This relationship ties the line to its template. The orderid set above is one constant
        // shared by all template lines and cannot tell templates apart.
        row->setObject(QStringLiteral("toOrdTempHdr"), tmpl);
    }
    QString error;
    if (!context.save(&error)) {
        qCWarning(lcOrderEntry) << "the template could not be saved:" << error;
        // Drops the inserted template and lines, so a later save on this context does not write
        // them after all.
        context.rollback();
        return {};
    }
    return tmpl;
}

bool removeDraft(ManagedObjectContext &context, const ManagedObjectPtr &draft)
{
    // A null draft or a refused deletion ends here, before anything is saved.
    if (!draft || !context.deleteObject(draft))
        return false;
    QString error;
    if (!context.save(&error)) {
        qCWarning(lcOrderEntry) << "the draft could not be deleted:" << error;
        // Undoes the pending deletion, so the draft is not removed by a later save.
        context.rollback();
        return false;
    }
    return true;
}

} // namespace OrderTemplates
