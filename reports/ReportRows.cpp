/*
 * Converts JSON answers and stored allocations into flat lists of string-keyed rows for the report
 * tables. Values pass through textOf(), so the sorts compare text and not numbers. A body that
 * does not parse, or whose root is of the wrong kind, gives an empty list rather than an error.
 * Usage rows come out sorted, while team rows and facility records have separate sort functions
 * that the caller applies.
 */
#include "reports/ReportRows.h"

#include "app/ui/StringOrEmpty.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ReportRows {

namespace {

QString text(const QJsonObject &object, const char *key)
{
    return textOf(SharedUi::stringOrEmptyString(object.value(QLatin1String(key))).toVariant());
}

// A row without the key compares as empty text and so sorts before rows that have one. The
// comparison goes by character codes, not by the rules of the user's language.
int compareText(const QVariantMap &a, const QVariantMap &b, const QString &key,
                Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    return QString::compare(a.value(key).toString(), b.value(key).toString(), cs);
}

} // namespace

// Invalid and null values both become empty text, so callers need no test of their own. Booleans
// become "1" or "0", and a floating value such as 12.0 becomes "12".
QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Nullptr:
        return QString(QLatin1String(""));
    default:
        return value.toString();
    }
}

// Gives each product one _Level1 row for the year, one _Level2 row for the current allocation and
// a _Level3 row per month, so a product with three months takes five rows. The keys are shared by
// all levels: territoryid holds the product name, YTD the row's label and YTDUsage its figure.
Rows usageRows(const QByteArray &body, QStringList *names)
{
    QList<QJsonObject> products;
    for (const QJsonValue &v : QJsonDocument::fromJson(body).array())
        products.append(v.toObject());
    // The products are sorted before they are expanded, which keeps each product's rows together
    // and in level order. Names that differ only in case count as equal and stay in the order of
    // the answer.
    std::stable_sort(products.begin(), products.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return QString::compare(text(a, "ProductName"), text(b, "ProductName"), Qt::CaseInsensitive) < 0;
    });
    Rows rows;
    const auto row = [](const char *type, const QString &name, const QString &label, const QString &usage) {
        return QVariantMap{{QStringLiteral("type"), QLatin1String(type)},
                           {QStringLiteral("territoryid"), name},
                           {QStringLiteral("YTD"), label},
                           {QStringLiteral("YTDUsage"), usage}};
    };
    for (const QJsonObject &p : products) {
        const QString name = text(p, "ProductName");
        rows.append(
            row("_Level1", name, QCoreApplication::translate("myUsageViewController", "YTD"), text(p, "YTDusage")));
        rows.append(row("_Level2", name, text(p, "CurrentAllocationName"), text(p, "CurrentAllocationUsage")));
        // Months keep the order of the answer, and a product without a month array simply gets no
        // _Level3 rows.
        for (const QJsonValue &m : p.value(QLatin1String("MonthUsage")).toArray())
            rows.append(row("_Level3", name, text(m.toObject(), "MonthName"), text(m.toObject(), "MonthUsage")));
        // Names are appended in the sorted order of the rows, one for each product, so a repeated
        // name is listed again. The list is not cleared first.
        if (names)
            names->append(name);
    }
    return rows;
}

// Flattens the territories into one row per member, each carrying its territory's name so that the
// rows can be grouped again. Rows stay in the order of the answer.
Rows teamRows(const QByteArray &body, QStringList *names)
{
    Rows rows;
    for (const QJsonValue &t : QJsonDocument::fromJson(body).array()) {
        const QJsonObject territory = t.toObject();
        const QString name = text(territory, "TerritoryName");
        // Added before the members are read, so a territory with no members is still named
        // although it has no rows.
        if (names)
            names->append(name);
        for (const QJsonValue &m : territory.value(QLatin1String("Members")).toArray()) {
            const QJsonObject member = m.toObject();
            rows.append(QVariantMap{{QStringLiteral("type"), QStringLiteral("TYPEM")},
                                    {QStringLiteral("territoryid"), name},
                                    {QStringLiteral("Name"), text(member, "Name")},
                                    {QStringLiteral("Fax"), text(member, "Fax")},
                                    {QStringLiteral("Email"), text(member, "Email")},
                                    {QStringLiteral("Phone"), text(member, "Phone")}});
        }
    }
    return rows;
}

// The territory is not compared, so this expects the rows of a single territory; given several, it
// would mix them.
void sortTeamSection(Rows &rows)
{
    const QString name = QStringLiteral("Name");
    const QString phone = QStringLiteral("Phone");
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantMap &a, const QVariantMap &b) {
        // Names compare with case, so "Zoe" comes before "adam". The phone decides only between
        // identical names, and rows equal in both keep their order.
        const int byName = compareText(a, b, name, Qt::CaseSensitive);
        return byName != 0 ? byName < 0 : compareText(a, b, phone) < 0;
    });
}

// Copies each stored allocation into a row of plain texts. The request names no sort order, so
// callers should not rely on the order of the rows.
Rows storedAllocationRows(ManagedObjectContext &context)
{
    Rows rows;
    for (const ManagedObjectPtr &a : context.fetch(FetchRequest(QStringLiteral("Allocation")))) {
        const QVariant available = a->value(QStringLiteral("avail_allocation"));
        // A negative availability is not a remaining allocation: total and remaining stay empty.
        const bool negative = available.isValid() && !available.isNull() && available.toDouble() < 0;
        const QVariant inventory = a->value(QStringLiteral("avail_inventory"));
        QVariantMap row;
        row.insert(QStringLiteral("type"), QStringLiteral("TYPEM"));
        row.insert(QStringLiteral("territoryid"), textOf(a->value(QStringLiteral("territoryname"))));
        row.insert(QStringLiteral("ProductName"), textOf(a->value(QStringLiteral("productname"))));
        // With -5 available, Total and Remaining are empty while Used and Percentage are still
        // filled. An availability of 0 is not negative and shows as "0".
        row.insert(QStringLiteral("Total"), negative ? QString() : textOf(a->value(QStringLiteral("totalmax"))));
        row.insert(QStringLiteral("Used"), textOf(a->value(QStringLiteral("quantity_used"))));
        row.insert(QStringLiteral("Remaining"), negative ? QString() : textOf(available));
        row.insert(QStringLiteral("Percentage"), textOf(a->value(QStringLiteral("percentage_used"))));
        // Stock depends on the inventory alone, not on the allocation: a missing, zero or negative
        // inventory gives NO.
        row.insert(QStringLiteral("Stock"), inventory.isValid() && !inventory.isNull() && inventory.toDouble() > 0
                                                ? QCoreApplication::translate("myAllocationViewController", "YES")
                                                : QCoreApplication::translate("myAllocationViewController", "NO"));
        rows.append(row);
    }
    return rows;
}

// Collects the product ids over all territories in the order of the answer. A product offered in
// two territories is listed twice, so the result is not a set.
QStringList offeredProductIds(const QByteArray &body)
{
    QStringList ids;
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    for (const QJsonValue &t : answer.value(QLatin1String("Territories")).toArray())
        for (const QJsonValue &item : t.toObject().value(QLatin1String("AvailableOrderItems")).toArray()) {
            const QJsonValue id = item.toObject().value(QLatin1String("ProductId"));
            // Ids may come as texts or numbers, and both end as text: 12 and "12" give the same
            // id. Items with a missing id or one of another kind are skipped.
            if (id.isString() || id.isDouble())
                ids.append(textOf(id.toVariant()));
        }
    return ids;
}

Rows facilityRecords(const QByteArray &body)
{
    // Each pair gives the record's key first and the answer's key second. Several differ, such as
    // QtyOrdered read from QuantityOrdered, and JSON keys are case-sensitive, so the small c in
    // DetailsPostalcode matters.
    static const std::pair<const char *, const char *> kKeys[] = {
        {"DateCreated", "DateCreated"},
        {"Reference", "Reference"},
        {"Territory", "Territory"},
        {"ProductCode", "ProdCode"},
        {"ProductName", "ProdName"},
        {"ProductDesc", "ProdDesc"},
        {"QtyOrdered", "QuantityOrdered"},
        {"ShipName", "ShipName"},
        {"FinderID", "FinderID"},
        {"Status", "Status"},
        {"DetailsAddressLine1", "DetailsAddressLine1"},
        {"DetailsAddressLine2", "DetailsAddressLine2"},
        {"DetailsAddressLine3", "DetailsAddressLine3"},
        {"DetailsCity", "DetailsCity"},
        {"DetailsProvince", "DetailsProvince"},
        {"DetailsPostalCode", "DetailsPostalcode"},
        {"DetailsFacilityName", "DetailsFacilityName"},
    };
    Rows records;
    for (const QJsonValue &v : QJsonDocument::fromJson(body).array()) {
        const QJsonObject line = v.toObject();
        QVariantMap record{{QStringLiteral("type"), QStringLiteral("_Level1")}};
        // Each key is inserted even when the answer lacks it, with whatever text() gives for a
        // missing value, so all records have the same set of keys.
        for (const auto &[key, answerKey] : kKeys)
            record.insert(QLatin1String(key), text(line, answerKey));
        records.append(record);
    }
    return records;
}

// Orders by facility, then by product within a facility, both ignoring case; lines equal in all
// three keys keep their order.
void sortFacilityRecords(Rows &records)
{
    const QString facility = QStringLiteral("DetailsFacilityName");
    const QString product = QStringLiteral("ProductName");
    const QString date = QStringLiteral("DateCreated");
    std::stable_sort(records.begin(), records.end(), [&](const QVariantMap &a, const QVariantMap &b) {
        if (const int c = compareText(a, b, facility))
            return c < 0;
        if (const int c = compareText(a, b, product))
            return c < 0;
        // The reversed sign puts the greater date text first. Dates are compared as text, so this
        // means newest first only where the format sorts in time order, with the year leading.
        return compareText(a, b, date) > 0;
    });
}

} // namespace ReportRows
