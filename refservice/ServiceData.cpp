// The reference data downloads, the live allocation and inventory calls, the HCP order histories
// and the reports.
#include "refservice/Service.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace refservice {

namespace {

// Builds JSON answers from the data set. Document lists are filtered from the one list of held
// orders by kind and by rep or HCP, and pass on each order's stored wire object as it is. The
// allocation answers share one builder, which the HCP variant then edits on its own copy. The two
// order reports read the line items inside the wire objects, so they depend on the field names
// that order creation writes there.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

// Keeps the order of the data set's list, so the scheduled children of a repeat follow their
// parent.
QJsonArray heldOf(const Dataset &d, const Rep &rep, HeldOrder::Kind kind)
{
    QJsonArray out;
    for (const HeldOrder &o : d.orders)
        if (o.kind == kind && o.repUserName == rep.userName)
            out.append(o.wire);
    return out;
}

// Orders of one HCP, newest first, at most `limit` (no limit when below 1).
QJsonArray newestOf(const Dataset &d, const QString &hcpId, HeldOrder::Kind kind, int limit)
{
    QList<QJsonObject> found;
    // An empty hcpId finds nothing, so a request without an id does not collect the orders that
    // have no HCP.
    for (const HeldOrder &o : d.orders)
        if (o.kind == kind && !hcpId.isEmpty() && o.hcpId == hcpId)
            found.append(o.wire);
    // The dates are fixed-width text from year down to second, so comparing them as text compares
    // them in time. Orders with the same date keep their stored order, and one without a date goes
    // last.
    std::stable_sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("datecreated")).toString() > b.value(QLatin1String("datecreated")).toString();
    });
    QJsonArray out;
    for (const QJsonObject &o : found) {
        // Tested before the append: a limit of 2 over five orders gives two, while 0 or a negative
        // limit lets all five through.
        if (limit > 0 && out.size() >= limit)
            break;
        out.append(o);
    }
    return out;
}

// Only order lines carry this field. A disbursement line stores its amount as QuantityDisbursed
// and would read as 0 here.
int quantityOf(const QJsonObject &line)
{
    return line.value(QLatin1String("quantityordered")).toInt();
}

// Decides which documents enter the usage figures. Scheduled child orders pass too, as they carry
// the parent's kind and rep; the date test in usageReport keeps the future ones out.
bool counts(const HeldOrder &o, const Rep &rep)
{
    return o.kind == HeldOrder::Kind::Order && o.repUserName == rep.userName
           && o.wire.value(QLatin1String("status")).toString() != QLatin1String("Cancelled");
}

} // namespace

Answer Service::clientById(const QByteArray &body)
{
    const QString id = idText(jsonBody(body).value(QLatin1String("clientId")));
    const std::optional<QJsonObject> client = m_data.client(id);
    // An unknown client answers JSON null, not an error.
    return client ? jsonAnswer(*client) : jsonAnswer(QJsonValue());
}

Answer Service::hcps(const Rep &rep, const QByteArray &)
{
    return jsonAnswer(m_data.hcpsOf(rep));
}

Answer Service::orders(const Rep &rep, const QByteArray &)
{
    return jsonAnswer(heldOf(m_data, rep, HeldOrder::Kind::Order));
}

Answer Service::disbursements(const Rep &rep, const QByteArray &)
{
    return jsonAnswer(heldOf(m_data, rep, HeldOrder::Kind::Disbursement));
}

Answer Service::products(const Rep &, const QByteArray &)
{
    return jsonAnswer(m_data.products);
}

// Puts the territories into a copy of the rep's allocation header, so the stored header stays
// unchanged. The caller picks the ids: all of the rep's for the download, a single one for an HCP.
// Ids without a territory in the data set are left out.
QJsonObject Service::allocationAnswer(const Rep &rep, const QList<int> &territoryIds) const
{
    QJsonObject answer = rep.allocationHeader;
    const bool backOrders = m_data.backOrders(rep);
    QJsonArray list;
    for (int id : territoryIds) {
        if (const Territory *t = m_data.territory(id))
            list.append(QJsonObject{{"Name", t->name},
                                    {"AvailableOrderItems", t->offered},
                                    {"Allocations", withOrderableMax(t->allocations, backOrders)}});
    }
    answer.insert(QStringLiteral("Territories"), list);
    return answer;
}

// Goes through the same builder as the endpoint, so the two cannot differ for the same data.
QJsonObject Service::allocationOf(const QString &userName) const
{
    const Rep *rep = m_data.rep(userName);
    return rep ? allocationAnswer(*rep, rep->territoryIds) : QJsonObject();
}

Answer Service::allocation(const Rep &rep, const QByteArray &)
{
    return jsonAnswer(allocationAnswer(rep, rep.territoryIds));
}

// The allocations as they apply to one HCP: those of the HCP's territory, where the HCP's own
// allocation of a product takes the place of the territory's.
Answer Service::allocationByHcp(const Rep &rep, const QByteArray &body)
{
    // Here "hcpId" carries the HCP's address id, the key of hcpAllocations. In the order history
    // calls the field of the same name is compared with the HCP id of the held orders instead.
    const QString addressId = idText(jsonBody(body).value(QLatin1String("hcpId")));
    const std::optional<QJsonObject> hcp = m_data.hcpByAddress(addressId);
    // An unknown HCP gets territory 0, so the test below answers null for it just as for an HCP
    // outside the rep's territories.
    const int territoryId = hcp ? m_data.territoryOfPostalCode(hcp->value(QLatin1String("PostalCode")).toString()) : 0;
    if (!rep.territoryIds.contains(territoryId))
        return jsonAnswer(QJsonValue());
    QJsonObject answer = allocationAnswer(rep, {territoryId});
    // The HCP's own entries take the same withOrderableMax step as the territory's, so both kinds
    // can stand in one list.
    const QJsonArray own = withOrderableMax(m_data.hcpAllocations.value(addressId), m_data.backOrders(rep));
    if (!own.isEmpty()) {
        QJsonArray territories = answer.value(QLatin1String("Territories")).toArray();
        QJsonObject t = territories.first().toObject();
        QJsonArray allocations = t.value(QLatin1String("Allocations")).toArray();
        // Matches by ProductId: with territory entries for products 1 and 2 and own entries for 2
        // and 3, the result is the territory's 1, then the HCP's 2 and 3.
        for (const QJsonValue &o : own) {
            const int productId = o.toObject().value(QLatin1String("ProductId")).toInt();
            bool replaced = false;
            for (qsizetype i = 0; i < allocations.size() && !replaced; ++i) {
                if (allocations[i].toObject().value(QLatin1String("ProductId")).toInt() == productId) {
                    allocations[i] = o;
                    replaced = true;
                }
            }
            if (!replaced)
                allocations.append(o);
        }
        // The JSON getters return copies, so the edited list has to be put back level by level:
        // into the territory, the array and the answer.
        t.insert(QStringLiteral("Allocations"), allocations);
        territories[0] = t;
        answer.insert(QStringLiteral("Territories"), territories);
    }
    return jsonAnswer(answer);
}

Answer Service::user(const Rep &rep, const QByteArray &)
{
    return jsonAnswer(QJsonObject{{"Id", rep.id}, {"Name", rep.displayName()}});
}

Answer Service::territories(const Rep &rep, const QByteArray &)
{
    QJsonArray out;
    for (int id : rep.territoryIds)
        if (const Territory *t = m_data.territory(id))
            out.append(QJsonObject{{"Id", t->id}, {"Name", t->name}});
    return jsonAnswer(out);
}

// Flattens the territories' lists into one, in the rep's territory order. An entry listed by two
// territories appears twice.
Answer Service::fsas(const Rep &rep, const QByteArray &)
{
    QJsonArray out;
    for (int id : rep.territoryIds)
        if (const Territory *t = m_data.territory(id))
            for (const QJsonValue &f : t->fsas)
                out.append(f);
    return jsonAnswer(out);
}

Answer Service::inventory(const Rep &rep, const QByteArray &)
{
    return jsonAnswer(rep.inventory);
}

Answer Service::ordersOfHcp(const Rep &, const QByteArray &body)
{
    const QJsonObject o = jsonBody(body);
    const QJsonValue limit = o.value(QLatin1String("limit"));
    // The limit may come as text or as a number. Missing or unreadable, it becomes 0, which
    // newestOf takes as no limit.
    const int n = limit.isString() ? limit.toString().toInt() : limit.toInt();
    return jsonAnswer(newestOf(m_data, idText(o.value(QLatin1String("hcpId"))), HeldOrder::Kind::Order, n));
}

Answer Service::onlineOrdersOfHcp(const Rep &, const QByteArray &body)
{
    // No limit is read from the body here; the list stops at the ten newest.
    return jsonAnswer(
        newestOf(m_data, idText(jsonBody(body).value(QLatin1String("hcpId"))), HeldOrder::Kind::Online, 10));
}

// Works in three steps: collect the products of the rep's allocations, add up this year's order
// lines for them, then write one row per product in the order first met. A product without an
// allocation gets no row, even if it was ordered.
Answer Service::usageReport(const Rep &rep, const QByteArray &)
{
    const QDate today = now().toLocalTime().date();
    QList<int> productIds;
    QSet<int> seen;
    QHash<int, int> allocationUsed;
    for (int id : rep.territoryIds) {
        if (const Territory *t = m_data.territory(id)) {
            for (const QJsonValue &a : t->allocations) {
                const int productId = a.toObject().value(QLatin1String("ProductId")).toInt();
                // A product allocated in two territories gets one row, with the used quantities
                // added: 3 and 4 give 7.
                if (!seen.contains(productId)) {
                    seen.insert(productId);
                    productIds.append(productId);
                }
                allocationUsed[productId] += a.toObject().value(QLatin1String("QuantityUsed")).toInt();
            }
        }
    }
    // One pass over the rep's orders of this year, each line added to its product's figures.
    struct Usage
    {
        QList<int> months;
        int ytd = 0;
    };
    QHash<int, Usage> usage;
    // One slot per month up to the current one, so in March each product has three, January to
    // March.
    for (int productId : productIds)
        usage.insert(productId, Usage{QList<int>(today.month(), 0), 0});
    for (const HeldOrder &o : m_data.orders) {
        if (!counts(o, rep))
            continue;
        const QDate created =
            QDateTime::fromString(o.wire.value(QLatin1String("datecreated")).toString(), kDateFormat).date();
        // Also guards the month index below: a date of this year and not after today fits the
        // slots. An unreadable date has year 0 and is skipped.
        if (created.year() != today.year() || created > today)
            continue;
        for (const QJsonValue &l : o.wire.value(QLatin1String("orderLineItems")).toArray()) {
            const auto found = usage.find(l.toObject().value(QLatin1String("ProductId")).toInt());
            if (found == usage.end())
                continue;
            found->ytd += quantityOf(l.toObject());
            found->months[created.month() - 1] += quantityOf(l.toObject());
        }
    }
    QJsonArray out;
    for (int productId : productIds) {
        const Usage &u = usage[productId];
        QJsonArray monthList;
        // The C locale keeps the month names English whatever the system's language is.
        for (int m = 0; m < u.months.size(); ++m)
            monthList.append(QJsonObject{{"MonthName", QLocale::c().monthName(m + 1)}, {"MonthUsage", u.months[m]}});
        // A product id the data set does not know still gets its row, only without a name.
        const QJsonObject product = m_data.product(productId).value_or(QJsonObject());
        out.append(QJsonObject{{"ProductName", product.value(QLatin1String("Name"))},
                               {"YTDusage", u.ytd},
                               {"CurrentAllocationName", rep.allocationHeader.value(QLatin1String("Name"))},
                               {"CurrentAllocationUsage", allocationUsed.value(productId)},
                               {"MonthUsage", monthList}});
    }
    return jsonAnswer(out);
}

Answer Service::teamReport(const Rep &rep, const QByteArray &)
{
    QJsonArray out;
    for (int id : rep.territoryIds)
        if (const Territory *t = m_data.territory(id))
            out.append(QJsonObject{{"TerritoryName", t->name}, {"Members", t->team}});
    return jsonAnswer(out);
}

// Gives one row per matching line, so an order with two wanted products yields two. Unlike
// usageReport, it filters neither by status nor by date.
Answer Service::orderDetailsByProduct(const Rep &rep, const QByteArray &body)
{
    const QJsonValue ids = jsonBody(body).value(QLatin1String("prodId"));
    QSet<int> wanted;
    // The ids come as comma-separated text or as one plain value: "12, 15,,x" gives 12 and 15,
    // because empty parts are skipped and parts that are not numbers are dropped.
    const QStringList parts =
        ids.isString() ? ids.toString().split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList{idText(ids)};
    for (const QString &p : parts) {
        bool ok = false;
        const int id = p.trimmed().toInt(&ok);
        if (ok)
            wanted.insert(id);
    }
    QJsonArray out;
    for (const HeldOrder &o : m_data.orders) {
        if (o.kind != HeldOrder::Kind::Order || o.repUserName != rep.userName)
            continue;
        // Looked up once per order, as all its lines share them. Without a match the rows stay,
        // with a null FinderID or an empty territory name.
        const std::optional<QJsonObject> hcp = m_data.hcp(o.hcpId);
        const Territory *t = m_data.territory(o.territoryId);
        const QJsonObject &w = o.wire;
        for (const QJsonValue &lv : w.value(QLatin1String("orderLineItems")).toArray()) {
            const QJsonObject l = lv.toObject();
            if (!wanted.contains(l.value(QLatin1String("ProductId")).toInt()))
                continue;
            // Name and address come from the order as it was stored, not from the HCP's present
            // record.
            out.append(QJsonObject{
                {"DateCreated", w.value(QLatin1String("datecreated"))},
                {"Reference", w.value(QLatin1String("refprefix")).toString()
                                  + QString::number(w.value(QLatin1String("reference")).toInteger())},
                {"Territory", t ? t->name : QString()},
                {"ProdCode", l.value(QLatin1String("Stored_Product_Code"))},
                {"ProdName", l.value(QLatin1String("Stored_Product_Name"))},
                {"ProdDesc", l.value(QLatin1String("Stored_Product_Description"))},
                {"QuantityOrdered", l.value(QLatin1String("quantityordered"))},
                {"ShipName", w.value(QLatin1String("shipping_firstname")).toString() + QLatin1Char(' ')
                                 + w.value(QLatin1String("shipping_lastname")).toString()},
                {"FinderID", hcp ? hcp->value(QLatin1String("PHLID")) : QJsonValue()},
                {"Status", w.value(QLatin1String("status"))},
                {"DetailsAddressLine1", w.value(QLatin1String("shipping_line1"))},
                {"DetailsAddressLine2", w.value(QLatin1String("shipping_line2"))},
                {"DetailsAddressLine3", w.value(QLatin1String("shipping_line3"))},
                {"DetailsCity", w.value(QLatin1String("shipping_city"))},
                {"DetailsProvince", w.value(QLatin1String("shipping_provinces"))},
                {"DetailsPostalcode", w.value(QLatin1String("shipping_postalcode"))},
                {"DetailsFacilityName", w.value(QLatin1String("shipping_facilityname"))},
            });
        }
    }
    return jsonAnswer(out);
}

} // namespace refservice
