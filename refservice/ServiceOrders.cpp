// Order and disbursement creation from the app's order document.
#include "refservice/OrderDocumentReader.h"
#include "refservice/Service.h"

#include <QDateTime>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRefService)

namespace refservice {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

QString replyReference(const HeldOrder &o)
{
    return QStringLiteral("[%1:%2]")
        .arg(o.wire.value(QLatin1String("refprefix")).toString())
        .arg(o.wire.value(QLatin1String("reference")).toInteger());
}

// The reference that names a document on the device: the sync upload's "unique_reference", or the
// reference the order screen sends as "Creference".
QString deviceReference(const OrderDocumentContent &doc)
{
    const QString unique = doc.value(QStringLiteral("unique_reference"));
    return unique.isEmpty() ? doc.value(QStringLiteral("Creference")) : unique;
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

int positiveQuantity(const QString &text)
{
    bool ok = false;
    const int q = text.toInt(&ok);
    return ok && q > 0 ? q : 0;
}

} // namespace

Answer Service::createOrder(const Rep &rep, const QByteArray &body)
{
    return create(rep, body, HeldOrder::Kind::Order);
}

Answer Service::createDisbursement(const Rep &rep, const QByteArray &body)
{
    return create(rep, body, HeldOrder::Kind::Disbursement);
}

QString Service::checkDocument(const Rep &rep, const OrderDocumentContent &doc, HeldOrder::Kind kind) const
{
    if (doc.value(QStringLiteral("iPadOrderId")).isEmpty())
        return QStringLiteral("missing element iPadOrderId");
    if (doc.value(QStringLiteral("ClientId")).isEmpty())
        return QStringLiteral("missing element ClientId");
    if (!m_data.client(doc.value(QStringLiteral("ClientId"))))
        return QStringLiteral("unknown ClientId");
    if (doc.value(QStringLiteral("ShipToId")).isEmpty())
        return QStringLiteral("missing element ShipToId");
    if (!m_data.hcp(doc.value(QStringLiteral("ShipToId"))))
        return QStringLiteral("unknown ShipToId");
    if (doc.lines.isEmpty())
        return QStringLiteral("the order has no line item");
    for (const OrderDocumentContent::Line &line : doc.lines) {
        bool ok = false;
        const int productId = line.productId.toInt(&ok);
        if (!ok || !m_data.product(productId))
            return QStringLiteral("unknown ProductId %1").arg(line.productId);
        if (positiveQuantity(line.quantity) == 0)
            return QStringLiteral("QuantityOrdered of product %1 is not a positive number").arg(line.productId);
        if (kind != HeldOrder::Kind::Disbursement)
            continue;
        bool held = false;
        for (const QJsonValue &lot : rep.inventory)
            held = held
                   || (lot.toObject().value(QLatin1String("ProductId")).toInt() == productId
                       && lot.toObject().value(QLatin1String("LotCode")).toString() == line.lotCode);
        if (line.lotCode.isEmpty() || !held)
            return QStringLiteral("LotCode %1 of product %2 is not in the rep's inventory")
                .arg(line.lotCode, line.productId);
    }
    return {};
}

const HeldOrder *Service::duplicateOf(const OrderDocumentContent &doc) const
{
    const QString ipadId = doc.value(QStringLiteral("iPadOrderId"));
    const QString reference = deviceReference(doc);
    for (const HeldOrder &o : m_data.orders) {
        if ((!ipadId.isEmpty() && o.iPadOrderId == ipadId) || (!reference.isEmpty() && o.uniqueReference == reference))
            return &o;
    }
    return nullptr;
}

namespace {

// Takes `quantity` from the product's allocation in `allocations`; with a territory, only from an
// allocation of that territory.
void consumeIn(QJsonArray &allocations, int territoryId, int productId, int quantity)
{
    for (qsizetype i = 0; i < allocations.size(); ++i) {
        QJsonObject a = allocations[i].toObject();
        if (a.value(QLatin1String("ProductId")).toInt() != productId
            || (territoryId != 0 && a.value(QLatin1String("TerritoryId")).toInt() != territoryId))
            continue;
        const int used = a.value(QLatin1String("QuantityUsed")).toInt() + quantity;
        const int total = a.value(QLatin1String("TotalMax")).toInt();
        const int stock = qMax(0, a.value(QLatin1String("AvailableInventory")).toInt() - quantity);
        a.insert(QStringLiteral("QuantityUsed"), used);
        a.insert(QStringLiteral("AvailableAllocation"), total - used);
        a.insert(QStringLiteral("PercentageUsed"), total > 0 ? used * 100 / total : 100);
        a.insert(QStringLiteral("AvailableInventory"), stock);
        a.insert(QStringLiteral("HasAvailableInventory"), stock > 0);
        allocations[i] = a;
        return;
    }
}

} // namespace

void Service::consumeAllocation(int territoryId, const QString &addressId, int productId, int quantity)
{
    if (Territory *t = m_data.territory(territoryId))
        consumeIn(t->allocations, 0, productId, quantity);
    const auto own = m_data.hcpAllocations.find(addressId);
    if (own != m_data.hcpAllocations.end())
        consumeIn(*own, territoryId, productId, quantity);
}

void Service::consumeLot(Rep &rep, int productId, const QString &lotCode, int quantity)
{
    for (int i = 0; i < rep.inventory.size(); ++i) {
        QJsonObject lot = rep.inventory[i].toObject();
        if (lot.value(QLatin1String("ProductId")).toInt() == productId
            && lot.value(QLatin1String("LotCode")).toString() == lotCode) {
            lot.insert(QStringLiteral("QtyAvailable"),
                       qMax(0, lot.value(QLatin1String("QtyAvailable")).toInt() - quantity));
            rep.inventory[i] = lot;
            return;
        }
    }
}

Answer Service::create(const Rep &rep, const QByteArray &body, HeldOrder::Kind kind)
{
    const bool disbursement = kind == HeldOrder::Kind::Disbursement;
    const QString noun = disbursement ? QStringLiteral("Disbursement") : QStringLiteral("Order");
    QString why;
    const std::optional<OrderDocumentContent> doc = readOrderDocument(body, &why);
    if (doc)
        why = checkDocument(rep, *doc, kind);
    if (!why.isEmpty()) {
        qCInfo(lcRefService) << noun << "refused:" << why;
        return textAnswer(QStringLiteral("%1 error: %2").arg(noun, why));
    }
    if (const HeldOrder *held = duplicateOf(*doc)) {
        qCInfo(lcRefService) << noun << "already held:" << replyReference(*held);
        return textAnswer(
            QStringLiteral("DUPLICATE %1, already registered as %2").arg(noun.toLower(), replyReference(*held)));
    }

    const QJsonObject hcp = *m_data.hcp(doc->value(QStringLiteral("ShipToId")));
    const int hcpTerritory = m_data.territoryOfPostalCode(hcp.value(QLatin1String("PostalCode")).toString());
    const int sentTerritory = doc->value(QStringLiteral("TerritoryId")).toInt();
    const int territoryId = rep.territoryIds.contains(sentTerritory) ? sentTerritory : hcpTerritory;
    QDateTime created =
        QDateTime::fromString(doc->value(QStringLiteral("DateCreated")), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    if (!created.isValid())
        created = now().toLocalTime();

    HeldOrder held;
    held.kind = kind;
    held.repUserName = rep.userName;
    held.hcpId = idText(hcp.value(QLatin1String("Id")));
    held.iPadOrderId = doc->value(QStringLiteral("iPadOrderId"));
    held.uniqueReference = deviceReference(*doc);
    held.territoryId = territoryId;

    const int orderId = m_data.nextOrderId();
    QJsonObject &w = held.wire;
    w.insert("orderId", orderId);
    w.insert("reference", m_data.nextReference(kind));
    w.insert("refprefix", disbursement ? "DB" : "SR");
    w.insert("shipping_facilityname", doc->value("Shipping_FacilityName"));
    w.insert("shipping_firstname", doc->value("ShippingFirstName"));
    w.insert("shipping_lastname", doc->value("ShippingLastName"));
    w.insert("shipping_line1", doc->value("Shipping_AddressLine1"));
    w.insert("shipping_line2", doc->value("Shipping_AddressLine2"));
    w.insert("shipping_line3", doc->value("Shipping_AddressLine3"));
    w.insert("shipping_postalcode", doc->value("Shipping_PostalCode"));
    w.insert("shipping_city", doc->value("Shipping_City"));
    w.insert("shipping_provinces", doc->value("Shipping_Province"));
    w.insert("shipping_phone", doc->value("Shipping_Phone"));
    w.insert("shipping_phoneextension", doc->value("Shipping_PhoneExtension"));
    w.insert("FormNumber", QStringLiteral("%1%2").arg(disbursement ? 'D' : 'F').arg(orderId));
    w.insert("shipping_signature64", doc->value("Signature"));
    w.insert("datecreated", created.toString(kDateFormat));
    w.insert("datesigned", created.toString(kDateFormat));
    w.insert("ChildrenOrders", QJsonArray());
    if (!disbursement) {
        w.insert("shipping_instructions", doc->value("ShippingInstructions"));
        w.insert("shipping_carrierType", doc->value("Shipping_Type"));
        w.insert("shipping_trackingnumber", QJsonValue());
        w.insert("ShipAcknowledgementType", textOrNull(doc->value("ShipAcknowledgementType")));
        w.insert("SignatureRequestType", textOrNull(doc->value("SignatureRequestType")));
        w.insert("shipping_email", doc->value("Shipping_Email"));
        w.insert("shipping_fax", doc->value("Shipping_Fax"));
        w.insert("status", "New");
        w.insert("statusReason", QJsonValue());
        w.insert("dateshipped", QJsonValue());
        w.insert("ParentOrderNumber", QJsonValue());
    }
    QJsonArray lines;
    Rep *owner = m_data.rep(rep.userName);
    for (const OrderDocumentContent::Line &line : doc->lines) {
        const int productId = line.productId.toInt();
        const int quantity = positiveQuantity(line.quantity);
        const QJsonObject p = *m_data.product(productId);
        QJsonObject l{{"Orderid", orderId},
                      {"ProductId", productId},
                      {"Stored_Product_Name", p.value(QLatin1String("Name"))},
                      {"Stored_Product_Description", p.value(QLatin1String("Description"))},
                      {"Stored_Product_Code", p.value(QLatin1String("Code"))}};
        if (disbursement) {
            l.insert("QuantityDisbursed", quantity);
            l.insert("LotCode", line.lotCode);
            consumeLot(*owner, productId, line.lotCode, quantity);
        } else {
            l.insert("quantityordered", quantity);
            consumeAllocation(territoryId, idText(hcp.value(QLatin1String("AddressId"))), productId, quantity);
        }
        lines.append(l);
    }
    w.insert("orderLineItems", lines);
    m_data.orders.append(held);
    m_prepared.clear();
    qCInfo(lcRefService) << noun << "created:" << replyReference(held);
    return textAnswer(QStringLiteral("%1 created %2").arg(noun, replyReference(held)));
}

} // namespace refservice
