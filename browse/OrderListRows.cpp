/*
 * Turns an order and its line items into the texts and rows of one table section. The text
 * functions read raw attributes and settle missing values, then section() sorts the lines and
 * places the texts in a header row, line rows and a summary row. sectionKey() gives a key built
 * from stored values rather than object identity, so it can be computed from an order or from
 * values already read.
 */
#include "browse/OrderListRows.h"

#include "app/store/OrderCodes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace OrderListRows {

namespace {

// The status codes the system knows, for the translation table; stored and sent untranslated.
[[maybe_unused]] const char *const kStatusTexts[] = {
    QT_TRANSLATE_NOOP("OrderStatus", "Active"),           QT_TRANSLATE_NOOP("OrderStatus", "New"),
    QT_TRANSLATE_NOOP("OrderStatus", "ReadyForShipping"), QT_TRANSLATE_NOOP("OrderStatus", "SentToWarehouse"),
    QT_TRANSLATE_NOOP("OrderStatus", "OnHold"),           QT_TRANSLATE_NOOP("OrderStatus", "Shipped"),
    QT_TRANSLATE_NOOP("OrderStatus", "Cancelled"),        QT_TRANSLATE_NOOP("OrderStatus", "DRAFT"),
    QT_TRANSLATE_NOOP("OrderStatus", "Disbursement"),     QT_TRANSLATE_NOOP("OrderStatus", "CallReport"),
};

// Missing and null values both become an empty, non-null string, so callers can compare and format
// without checking first.
QString textOf(const ManagedObject &object, const char *key)
{
    const QVariant value = object.value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString(QLatin1String(""));
}

} // namespace

QString formattedDate(const QVariant &date)
{
    const QDateTime when = date.toDateTime();
    if (!when.isValid())
        return QStringLiteral("");
    // The C locale keeps the digits and separators the same whatever language the device is set
    // to.
    return QLocale::c().toString(when.toLocalTime(), QStringLiteral("dd/MM/yyyy"));
}

QString headerText(const ManagedObject &order)
{
    const QString projectCode = textOf(order, "projectcode");
    // This looks at projectcode, not status, and returns before the number is read, so a
    // placeholder reference does not reach the header.
    if (projectCode == OrderCodes::kOffline || projectCode == OrderCodes::kDraft)
        return formattedDate(order.value(QStringLiteral("datecreated")));
    const bool disbursement = textOf(order, "status") == OrderCodes::kStatusDisbursement;
    const QString date =
        formattedDate(order.value(disbursement ? QStringLiteral("datesigned") : QStringLiteral("datecreated")));
    // The three texts go in through a single arg() call, which replaces the markers in one pass; a
    // "%2" inside a prefix or number would stay as typed.
    return QStringLiteral("%1 [%2%3]").arg(date, textOf(order, "refprefix"), textOf(order, "reference"));
}

QString shipToText(const ManagedObject &order)
{
    return QStringLiteral("%1, %2").arg(textOf(order, "shipping_firstname"), textOf(order, "shipping_lastname"));
}

QString productText(const ManagedObject &order, const ManagedObject &line)
{
    const QString name = textOf(line, "stored_product_name");
    if (textOf(order, "status") != OrderCodes::kStatusDisbursement)
        return name;
    const QString description = textOf(line, "stored_product_description");
    const QString lot = textOf(line, "productlotnumber");
    if (!description.isEmpty())
        return QStringLiteral("%1 %2 %3").arg(name, description, lot);
    return QStringLiteral("%1 %2").arg(name, lot);
}

QString quantityText(const ManagedObject &line)
{
    const QVariant quantity = line.value(QStringLiteral("quantityordered"));
    // A missing quantity prints as nothing, while a stored 0 prints as "0".
    if (!quantity.isValid() || quantity.isNull())
        return QStringLiteral("");
    return QString::number(quantity.toLongLong());
}

QString localizedStatusValue(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("");
    // The context must be the one used in kStatusTexts, or the lookup finds no translation.
    // translate() returns its source text when it has none, which is how an unknown code shows as
    // it is.
    return QCoreApplication::translate("OrderStatus", value.toUtf8().constData());
}

QString summaryText(const ManagedObject &order)
{
    return QStringLiteral("%1 %2").arg(localizedStatusValue(textOf(order, "status")),
                                       localizedStatusValue(textOf(order, "statusreason")));
}

QList<ManagedObjectPtr> sortedLines(const ManagedObject &order)
{
    return sortedLines(order.objects(QStringLiteral("toOrderDetails")));
}

QList<ManagedObjectPtr> sortedLines(QList<ManagedObjectPtr> lines)
{
    // A stable sort keeps lines with equal or missing names in the order they came in.
    std::stable_sort(lines.begin(), lines.end(), [](const ManagedObjectPtr &a, const ManagedObjectPtr &b) {
        const QVariant x = a->value(QStringLiteral("stored_product_name"));
        const QVariant y = b->value(QStringLiteral("stored_product_name"));
        const bool xMissing = !x.isValid() || x.isNull();
        const bool yMissing = !y.isValid() || y.isNull();
        // With one name missing, the missing one goes first; with both missing, neither precedes
        // the other. The comparison needs this to stay a valid strict ordering for the sort.
        if (xMissing || yMissing)
            return xMissing && !yMissing;
        // Compares by character code, so capitals come first: "Zinc" sorts before "apple".
        return x.toString().compare(y.toString()) < 0;
    });
    return lines;
}

TableSection section(const ManagedObject &order)
{
    return section(order, order.objects(QStringLiteral("toOrderDetails")));
}

QVariant sectionKey(const ManagedObject &order)
{
    QVariantList values;
    // The values must be appended in the order of kKeyAttributes, since the overload below reads
    // them by position.
    for (const QString &key : kKeyAttributes)
        values.append(order.value(key));
    return sectionKey(values);
}

QVariant sectionKey(const QVariantList &values)
{
    const auto text = [&](int i) {
        // value() gives an invalid variant past the end of the list, so a short list yields empty
        // parts instead of an out-of-range access.
        const QVariant v = values.value(i);
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    };
    const QDateTime created = values.value(2).toDateTime();
    // The creation time enters as milliseconds since the epoch, independent of zone and date
    // format. Empty parts keep their place between the separators: number "10" without a device
    // reference differs from device reference "10" without a number.
    return QStringList{text(0), text(1), created.isValid() ? QString::number(created.toMSecsSinceEpoch()) : QString()}
        .join(QLatin1Char('\x1f'));
}

// Rows always come in the same order: the header at row 0, line items from row 1, the summary
// last. Three line items give five rows, and an order without any still gives two.
TableSection section(const ManagedObject &order, const QList<ManagedObjectPtr> &lines)
{
    TableSection s;
    TableRow header;
    header.cellIdentifier = kHeader;
    header.height = kHeaderHeight;
    header.set(DateAndReference, headerText(order)).set(ShipToName, shipToText(order));
    s.rows.append(header);

    // sortedLines works on its own copy, so the caller's list keeps its order.
    for (const ManagedObjectPtr &line : sortedLines(lines)) {
        TableRow row;
        row.cellIdentifier = kLineItem;
        row.height = kLineHeight;
        row.set(ProductText, productText(order, *line)).set(Quantity, quantityText(*line));
        s.rows.append(row);
    }

    TableRow summary;
    summary.cellIdentifier = kSummary;
    summary.height = kSummaryHeight;
    summary.set(StatusText, summaryText(order))
        .set(ViewDetailsButton, QCoreApplication::translate("OrderViewController", "View Details"));
    s.rows.append(summary);
    return s;
}

QStringList scopeTitles(const QString &clientName)
{
    QStringList titles = {
        QCoreApplication::translate("OrderViewController", "All"),
        QCoreApplication::translate("OrderViewController", "In Progress"),
        QCoreApplication::translate("OrderViewController", "On Hold"),
        QCoreApplication::translate("OrderViewController", "Shipped"),
        QCoreApplication::translate("OrderViewController", "Cancelled"),
    };
    // The draft title goes at the end, so the other five keep positions 0 to 4 for every client.
    if (clientName.toLower() != QLatin1String("bexton"))
        titles.append(QCoreApplication::translate("OrderViewController", "**Draft**"));
    return titles;
}

} // namespace OrderListRows
