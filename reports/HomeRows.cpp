/*
 * Turns the two services' JSON answers into flat lists of keyed rows, with headers and content in
 * one list told apart by "Row_Type", and sorts such lists in place. The builders keep the answer's
 * order; sorting is a separate step for the caller. Headers carry an empty "Name", and the sorts
 * rely on that to bring them ahead of the named rows they belong to.
 */
#include "reports/HomeRows.h"

#include "app/ui/StringOrEmpty.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace HomeRows {

namespace {

QVariant valueOf(const QJsonObject &object, const char *key)
{
    return SharedUi::stringOrEmptyString(object.value(QLatin1String(key)), SharedUi::NilFallback::Zero).toVariant();
}

// Ids compare by their text, so 7 and "7" are the same product.
QString idText(const QJsonValue &value)
{
    // Seventeen significant digits keep two different doubles apart, while 7 still becomes "7".
    // Any other type gives a null string, which allocationRows takes as having no id.
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return QString();
}

QString text(const QVariantMap &row, const QString &key)
{
    const QVariant v = row.value(key);
    // Sort text: a double is written with 15 digits, so 2.5 compares as "2.5". Numbers therefore
    // order as text, and a key the row lacks compares as empty.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

std::optional<Rows> allocationRows(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // An empty object or list ends as nullopt, but a non-empty body without "Territories" goes on
    // and gives an empty list. The dashboard tells these apart: an empty list replaces its rows,
    // nullopt can leave them standing.
    const bool hasElements = doc.isObject() ? !doc.object().isEmpty() : doc.isArray() && !doc.array().isEmpty();
    if (!hasElements)
        return std::nullopt;
    Rows rows;
    for (const QJsonValue &t : doc.object().value(QLatin1String("Territories")).toArray()) {
        const QJsonObject territory = t.toObject();
        const QVariant name = valueOf(territory, "Name");
        QVariantMap header;
        header.insert(QStringLiteral("Row_Type"), QStringLiteral("Header"));
        header.insert(QStringLiteral("territory_name"), name);
        header.insert(QStringLiteral("Name"), QString());
        // The header has the same keys as a content row, with its figures as the text "0".
        for (const char *key : {"used_allocation", "percentage_used", "avail_allocation", "avail_inventory",
                                "lowlevel_inventory", "max_to_order"})
            header.insert(QLatin1String(key), QStringLiteral("0"));
        header.insert(QStringLiteral("has_available_inv"), QStringLiteral("NO"));
        rows.append(header);

        // Built anew for each territory, so a product offered in one does not let through an
        // allocation in another.
        QSet<QString> offered;
        for (const QJsonValue &item : territory.value(QLatin1String("AvailableOrderItems")).toArray()) {
            const QString id = idText(item.toObject().value(QLatin1String("ProductId")));
            if (!id.isNull())
                offered.insert(id);
        }
        for (const QJsonValue &a : territory.value(QLatin1String("Allocations")).toArray()) {
            const QJsonObject allocation = a.toObject();
            const QString id = idText(allocation.value(QLatin1String("ProductId")));
            // With 7 and 9 offered, allocations for 7, 8 and 9 give rows for 7 and 9. An
            // allocation without a usable id is dropped; repeated ones each keep their row.
            if (id.isNull() || !offered.contains(id))
                continue;
            QVariantMap row;
            row.insert(QStringLiteral("Row_Type"), QStringLiteral("Content"));
            // Repeated on every content row because sortAllocationRows groups by it; without it
            // the rows would part from their header.
            row.insert(QStringLiteral("territory_name"), name);
            row.insert(QStringLiteral("Name"), valueOf(allocation, "ProductName"));
            row.insert(QStringLiteral("used_allocation"), valueOf(allocation, "QuantityUsed"));
            row.insert(QStringLiteral("percentage_used"), valueOf(allocation, "PercentageUsed"));
            row.insert(QStringLiteral("avail_allocation"), valueOf(allocation, "AvailableAllocation"));
            row.insert(QStringLiteral("avail_inventory"), valueOf(allocation, "AvailableInventory"));
            row.insert(QStringLiteral("lowlevel_inventory"), valueOf(allocation, "LowLevelQuantity"));
            row.insert(QStringLiteral("has_available_inv"), valueOf(allocation, "HasAvailableInventory"));
            row.insert(QStringLiteral("max_to_order"), valueOf(allocation, "OrderMax"));
            rows.append(row);
        }
    }
    return rows;
}

Rows inventoryRows(const QByteArray &body)
{
    // The header goes in before the body is parsed, so it is there even when the loop below finds
    // no lots.
    Rows rows;
    QVariantMap header;
    header.insert(QStringLiteral("Row_Type"), QStringLiteral("Header"));
    header.insert(QStringLiteral("Name"), QString());
    header.insert(QStringLiteral("lot_number"), QString());
    header.insert(QStringLiteral("virtual_inventory"), QString());
    rows.append(header);
    for (const QJsonValue &l : QJsonDocument::fromJson(body).array()) {
        const QJsonObject lot = l.toObject();
        QVariantMap row;
        row.insert(QStringLiteral("Row_Type"), QStringLiteral("Content"));
        row.insert(QStringLiteral("Name"), valueOf(lot, "ProductName"));
        row.insert(QStringLiteral("lot_number"), valueOf(lot, "LotCode"));
        row.insert(QStringLiteral("virtual_inventory"), valueOf(lot, "QtyAvailable"));
        rows.append(row);
    }
    return rows;
}

void sortAllocationRows(Rows &rows)
{
    const QString territory = QStringLiteral("territory_name");
    const QString name = QStringLiteral("Name");
    // Territory decides first, so "North" with its empty-named header comes before "North" /
    // "Apple", and both before the "South" header. Stability keeps a header ahead of a content row
    // whose name is empty too.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantMap &a, const QVariantMap &b) {
        const int byTerritory = QString::compare(text(a, territory), text(b, territory), Qt::CaseInsensitive);
        if (byTerritory != 0)
            return byTerritory < 0;
        return QString::compare(text(a, name), text(b, name), Qt::CaseInsensitive) < 0;
    });
}

void sortInventoryRows(Rows &rows)
{
    const QString name = QStringLiteral("Name");
    // Several lots of one product compare equal and keep the order they had.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantMap &a, const QVariantMap &b) {
        return QString::compare(text(a, name), text(b, name), Qt::CaseInsensitive) < 0;
    });
}

} // namespace HomeRows
