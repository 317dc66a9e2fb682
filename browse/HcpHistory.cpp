/*
 * Turns the service's order history into flat text rows and those into table cells, for both kinds
 * of history. callFor builds the request, rowsOf parses the answer into a header row per order
 * followed by its line items, and tableRow maps each row to the cell of its kind. The functions
 * keep no state; the position of a field within a row is the contract between rowsOf and tableRow.
 */
#include "browse/HcpHistory.h"

#include "browse/BrowseViewTag.h"
#include "browse/OrderListRows.h"
#include "sync/download/ImportValues.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace HcpHistory {

namespace {

// A value of the answer as text; missing, null or of another kind is "".
QString textOf(const QJsonObject &object, const char *key)
{
    const QString text = ImportValues::text(object.value(QLatin1String(key)));
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

int sectionOf(Kind kind)
{
    return kind == Kind::Orders ? kOrderSection : kOnlineOrderSection;
}

ServiceCall callFor(Kind kind, const QString &hcpId)
{
    // The HCP's id is the lookup value for both kinds, although the first call's name speaks of a
    // territory.
    if (kind == Kind::Orders)
        return ServiceCall::getOrdersByTerritoryId(hcpId, QStringLiteral("5"));
    return ServiceCall::getLastPhysiciansOnlineOrders(hcpId);
}

int daysBetween(const QDateTime &now, const QDateTime &date)
{
    if (!date.isValid() || !now.isValid())
        return 0;
    // Whole periods of 24 hours, not calendar days: 23 hours give 0, and 25 hours are 90000
    // seconds, which give 1. The sign is dropped, so a date ahead of now counts the same way.
    return int(qAbs(now.secsTo(date)) / 86400);
}

std::optional<QList<Row>> rowsOf(const QByteArray &body, const QDateTime &now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Row> rows;
    for (const QJsonValue &entry : document.array()) {
        // Entries that aren't objects are skipped, so one bad entry doesn't lose the rest.
        if (!entry.isObject())
            continue;
        const QJsonObject order = entry.toObject();
        const QDateTime created = ImportValues::serviceDate(order.value(QLatin1String("datecreated")));
        const QString dateText =
            created.isValid() ? QLocale::c().toString(created, QStringLiteral("MM-dd-yyyy")) : QStringLiteral("");
        // Header fields by index: 1 prefix, 2 reference, 3 status, 4 date, 5 days. An invalid date
        // gives an empty date text and "0" days.
        rows.append(Row{kOrderRow, textOf(order, "refprefix"), textOf(order, "reference"),
                        OrderListRows::localizedStatusValue(textOf(order, "status")), dateText,
                        QString::number(daysBetween(now, created))});
        // A missing or non-array value reads as an empty array, so such an order gets its header
        // row alone.
        for (const QJsonValue &item : order.value(QLatin1String("orderLineItems")).toArray()) {
            const QJsonObject line = item.toObject();
            rows.append(Row{kLineRow, textOf(line, "Stored_Product_Name"), textOf(line, "Stored_Product_Description"),
                            textOf(line, "quantityordered")});
        }
    }
    // An empty array ends like an unreadable answer, so a returned list has at least one row.
    if (rows.isEmpty())
        return std::nullopt;
    return rows;
}

TableRow tableRow(Kind kind, const Row &row)
{
    const bool orders = kind == Kind::Orders;
    TableRow cell;
    // Keeps the whole row, including the product description, which no cell field below shows.
    cell.payload = row;
    // The size check protects the at() calls, which read up to index 5.
    if (!row.isEmpty() && row.first() == kOrderRow && row.size() >= 6) {
        const int base = orders ? BrowseViewTag::OrderHistoryBase : BrowseViewTag::OnlineHistoryBase;
        cell.cellIdentifier = orders ? QStringLiteral("_showOrdHeader") : QStringLiteral("_showPolOrdHeader");
        cell.set(base + BrowseViewTag::HistoryDate, row.at(4))
            .set(base + BrowseViewTag::HistoryNumber, row.at(1) + row.at(2))
            .set(base + BrowseViewTag::HistoryStatus, row.at(3))
            .set(base + BrowseViewTag::HistoryDays, row.at(5))
            .set(base + BrowseViewTag::HistoryDaysCaption,
                 QCoreApplication::translate("HcpDetailController", "Days Ago"));
        return cell;
    }
    const int base = orders ? BrowseViewTag::OrderHistoryLineBase : BrowseViewTag::OnlineHistoryLineBase;
    cell.cellIdentifier = orders ? QStringLiteral("_showOrdDetail") : QStringLiteral("_showPolOrdDetail");
    // value() gives an empty text where a short row has no such field; at() would require it to
    // exist.
    cell.set(base + BrowseViewTag::HistoryProduct, row.value(1))
        .set(base + BrowseViewTag::HistoryQuantity, row.value(3));
    return cell;
}

// The identifiers set here are what the controller compares on a tap. Free functions have no tr(),
// so the texts are looked up in the controller's translation context.
TableRow placeholderRow(Kind kind)
{
    TableRow cell;
    if (kind == Kind::Orders) {
        cell.cellIdentifier = kOrderPlaceholder;
        cell.set(BrowseViewTag::OrderHistoryText,
                 QCoreApplication::translate("HcpDetailController", "Show Previous Orders"));
    } else {
        cell.cellIdentifier = kOnlineOrderPlaceholder;
        cell.set(BrowseViewTag::OnlineHistoryText,
                 QCoreApplication::translate("HcpDetailController", "Show Previous POL Orders"));
    }
    return cell;
}

TableRow loadingRow(Kind kind)
{
    // Starts from the placeholder to keep its identifier, then replaces the text and sets the
    // waiting mark.
    TableRow cell = placeholderRow(kind);
    if (kind == Kind::Orders)
        cell.set(BrowseViewTag::OrderHistoryText,
                 QCoreApplication::translate("HcpDetailController", "Loading Orders..."))
            .set(BrowseViewTag::OrderHistoryWaiting, true);
    else
        cell.set(BrowseViewTag::OnlineHistoryText,
                 QCoreApplication::translate("HcpDetailController", "Loading POL Orders..."))
            .set(BrowseViewTag::OnlineHistoryWaiting, true);
    return cell;
}

} // namespace HcpHistory
