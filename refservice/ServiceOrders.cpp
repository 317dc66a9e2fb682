// Order and disbursement creation from the app's order document.
#include "refservice/OrderDocumentReader.h"
#include "refservice/Service.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMap>

// Turns a posted order document into a held order. A document is read, checked, compared with
// those already held and tested against the order rules before anything is booked, so a refusal
// leaves orders, allocations, lots and number sequences as they were. Each stage relies on the one
// before: the booking code looks up the HCP and products without testing, because the check has
// already found them. After booking, the prepared downloads are dropped so that the next ones show
// the new state.
Q_DECLARE_LOGGING_CATEGORY(lcRefService)

namespace refservice {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

// Gives for example "[SR:1234]". The duplicate answer uses it too, so a resent document gets the
// reference of its first registration.
QString replyReference(const HeldOrder &o)
{
    return QStringLiteral("[%1:%2]")
        .arg(o.wire.value(QLatin1String("refprefix")).toString())
        .arg(o.wire.value(QLatin1String("reference")).toInteger());
}

// The reference that names a document on the device: the sync upload's "unique_reference", or the
// reference the order screen sends as "Creference". The upload writes it "<uuid> - Offline", the
// order screen the bare UUID: both name the same order, so the suffix is dropped.
QString deviceReference(const OrderDocumentContent &doc)
{
    // Read trimmed, an upload without a reference of its own sends "- Offline".
    static const QString offline = QStringLiteral("- Offline");
    // The upload's own field wins; "Creference" is read only when that one is empty.
    QString reference = doc.value(QStringLiteral("unique_reference"));
    if (reference.isEmpty())
        reference = doc.value(QStringLiteral("Creference"));
    // "ABC - Offline" loses its last nine characters and, once trimmed, gives "ABC". A bare "-
    // Offline" gives an empty reference, which duplicateOf ignores.
    if (reference.endsWith(offline))
        reference.chop(offline.size());
    return reference.trimmed();
}

// A schedule of the document: the order screen sends the interval as ScheduledOrderTimes and the
// horizon as ScheduledOrderMonths, the sync upload the same two in its tail.
int scheduleValue(const OrderDocumentContent &doc, const char *name)
{
    // Missing or unreadable text gives 0, which create takes as no schedule. A negative number
    // comes through and is turned down there.
    bool ok = false;
    const int n = doc.value(QLatin1String(name)).toInt(&ok);
    return ok ? n : 0;
}

// Longer schedules are not something a rep can choose; they would only flood the downloads.
constexpr int kLongestHorizonMonths = 120;

// The quoted Z is matched as a plain letter, so the clock time is taken as written, with no shift
// between time zones.
const QString kCreatedFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");

// Sends JSON null in place of empty text.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// Returns 0 for whatever is not a whole number above zero: "", "-3", "2.5" or a number too large
// for an int. checkDocument refuses on that 0, so later callers get a quantity of at least 1.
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

// Returns the first problem found, or an empty text when the document can be booked. create
// dereferences the HCP and product lookups on the strength of this, so a test dropped here must be
// replaced there.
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
    // One bad line refuses the whole document; no order is booked in part.
    for (const OrderDocumentContent::Line &line : doc.lines) {
        bool ok = false;
        const int productId = line.productId.toInt(&ok);
        if (!ok || !m_data.product(productId))
            return QStringLiteral("unknown ProductId %1").arg(line.productId);
        if (positiveQuantity(line.quantity) == 0)
            return QStringLiteral("QuantityOrdered of product %1 is not a positive number").arg(line.productId);
        // Only disbursements draw on the rep's own lots, so an order line needs no LotCode.
        if (kind != HeldOrder::Kind::Disbursement)
            continue;
        bool held = false;
        // Product and lot code must match in the same inventory entry. Only the presence of the
        // lot matters here; the quantity is left to brokenRule.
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

// Either identifier is enough for a match. The returned pointer leads into m_data.orders, so use
// it before that list changes, as create does.
const HeldOrder *Service::duplicateOf(const OrderDocumentContent &doc) const
{
    const QString ipadId = doc.value(QStringLiteral("iPadOrderId"));
    const QString reference = deviceReference(doc);
    // Neither kind nor rep is compared, so an identifier counts as taken across all held
    // documents.
    for (const HeldOrder &o : m_data.orders) {
        // Empty identifiers are left out of the comparison, otherwise a document without a
        // reference would match the child orders, whose identifiers are cleared. The reference
        // ignores case, the iPadOrderId does not.
        if ((!ipadId.isEmpty() && o.iPadOrderId == ipadId)
            || (!reference.isEmpty() && o.uniqueReference.compare(reference, Qt::CaseInsensitive) == 0))
            return &o;
    }
    return nullptr;
}

namespace {

// Takes `quantity` from the product's allocation in `allocations`; with a territory, only from an
// allocation of that territory.
void consumeIn(QJsonArray &allocations, int territoryId, int productId, int quantity)
{
    // Charges the first matching entry only, then returns. Without a match nothing changes.
    for (qsizetype i = 0; i < allocations.size(); ++i) {
        QJsonObject a = allocations[i].toObject();
        // Territory 0 means that the entry's own territory is not compared.
        if (a.value(QLatin1String("ProductId")).toInt() != productId
            || (territoryId != 0 && a.value(QLatin1String("TerritoryId")).toInt() != territoryId))
            continue;
        // With TotalMax 40, 10 used and 12 in stock, a quantity of 5 gives 15 used, 25 available,
        // 37 percent (rounded down) and a stock of 7.
        const int used = a.value(QLatin1String("QuantityUsed")).toInt() + quantity;
        const int total = a.value(QLatin1String("TotalMax")).toInt();
        const int stock = qMax(0, a.value(QLatin1String("AvailableInventory")).toInt() - quantity);
        a.insert(QStringLiteral("QuantityUsed"), used);
        // May go below zero when the allocation rule is off, as the quantity is then not held to
        // what is left.
        a.insert(QStringLiteral("AvailableAllocation"), total - used);
        // A total of 0 counts as fully used, which also avoids dividing by zero.
        a.insert(QStringLiteral("PercentageUsed"), total > 0 ? used * 100 / total : 100);
        a.insert(QStringLiteral("AvailableInventory"), stock);
        a.insert(QStringLiteral("HasAvailableInventory"), stock > 0);
        allocations[i] = a;
        return;
    }
}

} // namespace

// Charges both the territory's allocation and the HCP's own, where each exists. The territory's
// list needs no filter, hence the 0; an HCP's list is filtered by the order's territory.
void Service::consumeAllocation(int territoryId, const QString &addressId, int productId, int quantity)
{
    if (Territory *t = m_data.territory(territoryId))
        consumeIn(t->allocations, 0, productId, quantity);
    // A lookup with find adds no empty entry for an HCP without allocations of its own.
    const auto own = m_data.hcpAllocations.find(addressId);
    if (own != m_data.hcpAllocations.end())
        consumeIn(*own, territoryId, productId, quantity);
}

// Lowers the first lot that matches product and code and stops at 0: 3 taken from 2 leaves 0. It
// can come to that only when the stock rule is off.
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

// Returns the first broken rule. The signature comes first, then each product in ascending id: an
// order is tested for allocation before maximum, a disbursement for maximum before stock. It
// changes nothing, so create can call it before booking.
QPair<QString, QString> Service::brokenRule(const Rep &rep, const OrderDocumentContent &doc, HeldOrder::Kind kind,
                                            int territoryId, const QString &addressId) const
{
    // Either a signature or a request for one satisfies the rule.
    if (m_rules.signature && doc.value(QStringLiteral("Signature")).isEmpty()
        && doc.value(QStringLiteral("SignatureRequestType")).isEmpty())
        return {QStringLiteral("signature"), QStringLiteral("neither a signature nor a signature request")};

    // A product on several lines counts once, with its lines added up.
    QMap<QPair<int, QString>, qint64> totals; // lines of up to INT_MAX each may add up beyond it
    // Two order lines of 6 and 5 for one product are tested as 11, so splitting a quantity does
    // not get past a limit of 10. Disbursements are added up per lot, because their limits belong
    // to the lot.
    for (const OrderDocumentContent::Line &line : doc.lines)
        totals[{line.productId.toInt(), kind == HeldOrder::Kind::Disbursement ? line.lotCode : QString()}] +=
            positiveQuantity(line.quantity);

    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        const int productId = it.key().first;
        const qint64 quantity = it.value();
        if (kind == HeldOrder::Kind::Disbursement) {
            QJsonObject lot;
            for (const QJsonValue &l : rep.inventory)
                if (l.toObject().value(QLatin1String("ProductId")).toInt() == productId
                    && l.toObject().value(QLatin1String("LotCode")).toString() == it.key().second)
                    lot = l.toObject();
            const int max = lot.value(QLatin1String("Max")).toInt();
            // A maximum of 0, or none at all, means no limit.
            if (m_rules.orderMax && max > 0 && quantity > max)
                return {QStringLiteral("maximum"), QStringLiteral("%1 of lot %2 is beyond its maximum of %3")
                                                       .arg(quantity)
                                                       .arg(it.key().second)
                                                       .arg(max)};
            const int stock = lot.value(QLatin1String("QtyAvailable")).toInt();
            // Unlike the maximum, a stock of 0 is a real limit and refuses any quantity.
            if (m_rules.lotStock && quantity > stock)
                return {QStringLiteral("stock"), QStringLiteral("%1 of lot %2 is beyond its stock of %3")
                                                     .arg(quantity)
                                                     .arg(it.key().second)
                                                     .arg(stock)};
            continue;
        }
        // The HCP's own allocation of the product in that territory stands in for the territory's.
        std::optional<QJsonObject> allocation;
        // A match overwrites the earlier result, so the order of the two calls matters: the HCP's
        // own entry, looked up last, wins, and the territory's stays when there is none.
        auto look = [&](const QJsonArray &allocations) {
            for (const QJsonValue &a : allocations)
                if (a.toObject().value(QLatin1String("ProductId")).toInt() == productId
                    && a.toObject().value(QLatin1String("TerritoryId")).toInt() == territoryId)
                    allocation = a.toObject();
        };
        if (const Territory *t = m_data.territory(territoryId))
            look(t->allocations);
        look(m_data.hcpAllocations.value(addressId));
        if (m_rules.allocation) {
            if (!allocation)
                return {QStringLiteral("allocation"), QStringLiteral("product %1 has no allocation").arg(productId)};
            // This is the figure consumeIn lowers with each order, so earlier orders reduce what a
            // later one may take.
            const int available = allocation->value(QLatin1String("AvailableAllocation")).toInt();
            if (quantity > available)
                return {QStringLiteral("allocation"), QStringLiteral("%1 of product %2 is beyond its allocation of %3")
                                                          .arg(quantity)
                                                          .arg(productId)
                                                          .arg(available)};
        }
        // Without an allocation there is no maximum to apply, and the order passes this test.
        const int orderMax = allocation ? allocation->value(QLatin1String("OrderMax")).toInt() : 0;
        if (m_rules.orderMax && orderMax > 0 && quantity > orderMax)
            return {QStringLiteral("maximum"), QStringLiteral("%1 of product %2 is beyond its order maximum of %3")
                                                   .arg(quantity)
                                                   .arg(productId)
                                                   .arg(orderMax)};
    }
    return {};
}

// Books one child for each interval up to the horizon. The interval must be at least 1, or the
// loop would not end; create makes sure of that before calling.
void Service::addChildOrders(qsizetype parentIndex, int intervalMonths, int horizonMonths)
{
    // A copy, because the appends below may move the list's elements. The parent is reached again
    // by index for the same reason.
    const HeldOrder parent = m_data.orders.at(parentIndex);
    const qint64 parentReference = parent.wire.value(QLatin1String("reference")).toInteger();
    const QDateTime created =
        QDateTime::fromString(parent.wire.value(QLatin1String("datecreated")).toString(), kDateFormat);
    QJsonArray children;
    // Interval 3 with horizon 12 gives children at months 3, 6, 9 and 12; interval 5 gives 5 and
    // 10.
    for (int month = intervalMonths; month <= horizonMonths; month += intervalMonths) {
        HeldOrder child = parent;
        // Children drop the device identifiers, so a resent document is matched with the parent
        // alone.
        child.iPadOrderId.clear();
        child.uniqueReference.clear();
        child.elements = QJsonObject();
        const int orderId = m_data.nextOrderId();
        const qint64 reference = m_data.nextReference(HeldOrder::Kind::Order);
        QJsonObject &w = child.wire;
        w.insert("orderId", orderId);
        w.insert("reference", reference);
        w.insert("FormNumber", QStringLiteral("F%1").arg(orderId));
        // Counted from the parent's date, not the previous child's: a parent made on the 31st
        // gives the last day of a shorter month, yet the 31st again in a longer one.
        w.insert("datecreated", created.addMonths(month).toString(kDateFormat));
        w.insert("status", "New");
        // Parent and children are linked by reference number, not by orderId.
        w.insert("ParentOrderNumber", parentReference);
        w.insert("ChildrenOrders", QJsonArray());
        // Set to 0 so that a child does not read as a repeating order itself.
        w.insert("ScheduledOrderTimes", 0);
        w.insert("ScheduledOrderMonths", 0);
        // The copied lines still carry the parent's order id and need the child's.
        QJsonArray lines = w.value(QLatin1String("orderLineItems")).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QJsonObject l = lines[i].toObject();
            l.insert("Orderid", orderId);
            lines[i] = l;
        }
        w.insert("orderLineItems", lines);
        m_data.orders.append(child);
        children.append(reference);
    }
    m_data.orders[parentIndex].wire.insert("ChildrenOrders", children);
}

// The steps must keep their order: read, check, duplicates, rules, then booking. Numbers are drawn
// and allocations or lots charged only once nothing can refuse the document any more.
Answer Service::create(const Rep &rep, const QByteArray &body, HeldOrder::Kind kind)
{
    const bool disbursement = kind == HeldOrder::Kind::Disbursement;
    const QString noun = disbursement ? QStringLiteral("Disbursement") : QStringLiteral("Order");
    // Every refusal goes through here, so it is logged, kept in m_refused with the raw body, and
    // answered as text.
    auto refuse = [&](const QString &rule, const QString &why, const QString &ipadId) {
        qCInfo(lcRefService) << noun << "refused:" << why;
        m_refused.append(RefusedOrder{disbursement ? QStringLiteral("/Services/CreateDisbursement")
                                                   : QStringLiteral("/Services/CreateOrder"),
                                      rule, why, ipadId, body});
        return textAnswer(QStringLiteral("%1 error: %2").arg(noun, why));
    };
    QString why;
    const std::optional<OrderDocumentContent> doc = readOrderDocument(body, &why);
    if (doc)
        why = checkDocument(rep, *doc, kind);
    // Everything below dereferences doc, so a failed read must have left its reason in why.
    if (!why.isEmpty())
        return refuse(QStringLiteral("document"), why, doc ? doc->value(QStringLiteral("iPadOrderId")) : QString());
    // A document already held is answered as such before any rule: resending an accepted order
    // must never read as refused because that order has since used up its allocation.
    if (const HeldOrder *held = duplicateOf(*doc)) {
        qCInfo(lcRefService) << noun << "already held:" << replyReference(*held);
        return textAnswer(
            QStringLiteral("DUPLICATE %1, already registered as %2").arg(noun.toLower(), replyReference(*held)));
    }

    const QJsonObject hcp = *m_data.hcp(doc->value(QStringLiteral("ShipToId")));
    const QString addressId = idText(hcp.value(QLatin1String("AddressId")));
    const int hcpTerritory = m_data.territoryOfPostalCode(hcp.value(QLatin1String("PostalCode")).toString());
    // A missing or unreadable territory becomes 0 and normally falls through to the HCP's.
    const int sentTerritory = doc->value(QStringLiteral("TerritoryId")).toInt();
    // The sent territory counts only if it is one of the rep's. A rep with 3 and 5 who sends 5
    // gets 5; sending 9 gives the territory of the HCP's postal code.
    const int territoryId = rep.territoryIds.contains(sentTerritory) ? sentTerritory : hcpTerritory;
    const auto [rule, broken] = brokenRule(rep, *doc, kind, territoryId, addressId);
    if (!rule.isEmpty())
        return refuse(rule, broken, doc->value(QStringLiteral("iPadOrderId")));

    // A date that does not fit the format does not refuse the order; the service's own clock takes
    // its place.
    QDateTime created = QDateTime::fromString(doc->value(QStringLiteral("DateCreated")), kCreatedFormat);
    if (!created.isValid())
        created = now().toLocalTime();

    HeldOrder held;
    held.kind = kind;
    held.repUserName = rep.userName;
    held.hcpId = idText(hcp.value(QLatin1String("Id")));
    held.iPadOrderId = doc->value(QStringLiteral("iPadOrderId"));
    // Stored in the shortened form, because duplicateOf shortens the incoming reference before
    // comparing.
    held.uniqueReference = deviceReference(*doc);
    held.territoryId = territoryId;
    for (auto it = doc->values.cbegin(); it != doc->values.cend(); ++it)
        held.elements.insert(it.key(), it.value());

    const int interval = disbursement ? 0 : scheduleValue(*doc, "ScheduledOrderTimes");
    const int horizon = disbursement ? 0 : scheduleValue(*doc, "ScheduledOrderMonths");
    // Interval 3 with horizon 12 repeats. Interval 6 with horizon 3, or a horizon of 121, does
    // not: the order is then booked once, with both schedule fields at 0.
    const bool repeats = interval >= 1 && horizon >= interval && horizon <= kLongestHorizonMonths;

    const int orderId = m_data.nextOrderId();
    // A reference into held, so whatever goes into w must be there before held is appended below.
    QJsonObject &w = held.wire;
    w.insert("orderId", orderId);
    w.insert("reference", m_data.nextReference(kind));
    w.insert("refprefix", disbursement ? "DB" : "SR");
    w.insert("shipping_facilityname", doc->value("Shipping_FacilityName"));
    w.insert("shipping_firstname", doc->value("ShippingFirstName"));
    w.insert("shipping_lastname", doc->value("ShippingLastName"));
    w.insert("shipping_suite", doc->value("Shipping_Suite"));
    w.insert("shipping_line1", doc->value("Shipping_AddressLine1"));
    w.insert("shipping_line2", doc->value("Shipping_AddressLine2"));
    w.insert("shipping_line3", doc->value("Shipping_AddressLine3"));
    w.insert("shipping_postalcode", doc->value("Shipping_PostalCode"));
    w.insert("shipping_city", doc->value("Shipping_City"));
    w.insert("shipping_provinces", doc->value("Shipping_Province"));
    w.insert("shipping_status", doc->value("Shipping_Status"));
    w.insert("shipping_phone", doc->value("Shipping_Phone"));
    w.insert("shipping_phoneextension", doc->value("Shipping_PhoneExtension"));
    w.insert("shipping_email", doc->value("Shipping_Email"));
    w.insert("shipping_fax", doc->value("Shipping_Fax"));
    w.insert("shipping_partner", doc->value("Shipping_Partner"));
    w.insert("FormNumber", QStringLiteral("%1%2").arg(disbursement ? 'D' : 'F').arg(orderId));
    w.insert("shipping_signature64", doc->value("Signature"));
    w.insert("SignatureRequestType", textOrNull(doc->value("SignatureRequestType")));
    w.insert("datecreated", created.toString(kDateFormat));
    w.insert("datesigned", created.toString(kDateFormat));
    // Starts empty; addChildOrders fills it in on the stored order when the order repeats.
    w.insert("ChildrenOrders", QJsonArray());
    // A disbursement has no delivery, status or schedule fields, so readers of these must expect
    // them to be missing.
    if (!disbursement) {
        w.insert("shipping_instructions", doc->value("ShippingInstructions"));
        w.insert("shipping_carrierType", doc->value("Shipping_Type"));
        w.insert("shipping_trackingnumber", QJsonValue());
        w.insert("ShipAcknowledgementType", textOrNull(doc->value("ShipAcknowledgementType")));
        w.insert("ScheduledOrderTimes", repeats ? interval : 0);
        w.insert("ScheduledOrderMonths", repeats ? horizon : 0);
        w.insert("status", "New");
        w.insert("statusReason", QJsonValue());
        w.insert("dateshipped", QJsonValue());
        w.insert("ParentOrderNumber", QJsonValue());
    }
    QJsonArray lines;
    // rep is const here, and the lot quantities have to be lowered in the data set's own record.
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
            // The usage report and the order details read this exact name; a disbursement line has
            // QuantityDisbursed instead.
            l.insert("quantityordered", quantity);
            // Charged line by line, while brokenRule has already tested the lines of a product
            // together.
            consumeAllocation(territoryId, addressId, productId, quantity);
        }
        lines.append(l);
    }
    w.insert("orderLineItems", lines);
    m_data.orders.append(held);
    // The later orders of a repeat are booked now and ship on their dates; they use no allocation
    // until then.
    if (repeats)
        addChildOrders(m_data.orders.size() - 1, interval, horizon);
    // Comes after the last change to the data set, children included, so that no download is
    // served from bytes made before it.
    m_prepared.clear();
    qCInfo(lcRefService) << noun << "created:" << replyReference(held);
    return textAnswer(QStringLiteral("%1 created %2").arg(noun, replyReference(held)));
}

} // namespace refservice
