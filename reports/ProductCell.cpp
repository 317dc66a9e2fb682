/*
 * Turns one row dictionary into the labels, images, heights and hidden flags that a product table
 * cell draws. filled() picks a path by the row's type, converts the loosely typed values to
 * integers or text and passes them through the setters, and tableRow() then copies the result out.
 * Some setters compute from values stored earlier, so their order matters: row type before name,
 * percentage used before available allocation, and available inventory before low level.
 */
#include "reports/ProductCell.h"

#include <QCoreApplication>
#include <QJsonValue>

#include <limits>

// The row type must be set first, since it decides whether the name also brings the header look.
// m_named lets the first call through even for an empty name; without it the inventory view's
// nameless header would equal the initial name and never get its background.
void ProductCell::setName(const QString &name)
{
    if (m_named && name == m_name)
        return;
    m_named = true;
    m_name = name;
    m_labels.insert(NameLabel, name);
    if (m_rowtype == QLatin1String("Header")) {
        m_background = QStringLiteral("header");
        m_allocationImg.clear();
        m_inventoryImg.clear();
        // Empty texts are stored rather than the entries removed, so tableRow() still writes these
        // labels and a header carries no figures left from earlier values.
        for (int tag : {MaxOrderLabel, AllocationLabel, InventoryLabel, LotcodeLabel, VInventoryLabel})
            m_labels.insert(tag, QString());
    }
}

// The battery is computed here and not when the percentage is set. Called before
// setPercentage_used(), it would work with 0 percent used and, at a threshold of 30, show a full
// battery for any amount but 0.
void ProductCell::setAvail_allocation(qint64 v)
{
    m_avail_allocation = v;
    m_labels.insert(AllocationLabel, QString::number(v));
    m_allocationImg = allocationBatteryFor(m_avail_allocation, m_percentage_used, m_lowLevelAllocPercent);
}

void ProductCell::setVirtual_inventory(qint64 v)
{
    m_virtual_inventory = v;
    m_labels.insert(VInventoryLabel, QString::number(v));
}

void ProductCell::setLot_number(const QString &lot)
{
    m_labels.insert(LotcodeLabel, lot);
}

// This is the step that draws the inventory battery; setAvail_inventory() only stores its number,
// so it has to come first.
void ProductCell::setLowlevel_inventory(qint64 v)
{
    m_lowlevel_inventory = v;
    m_inventoryImg = inventoryBatteryFor(m_avail_inventory, m_lowlevel_inventory);
}

void ProductCell::setHasInventory(const QString &text)
{
    // Only the exact text "1" counts as yes. A true value arrives as "1" through textValue(),
    // while "2", "YES" or an empty text all give NO.
    m_labels.insert(InventoryLabel, text == QLatin1String("1") ? tr("YES") : tr("NO"));
}

void ProductCell::setMax_to_order(const QString &text)
{
    m_labels.insert(MaxOrderLabel, text);
}

// The two groups of columns are opposites: one view shows the first, the other view the second,
// and the name shows in both. The answer is worked out on each call, so setShowOnTable() may come
// before or after the other setters.
bool ProductCell::isHidden(Tag tag) const
{
    switch (tag) {
    case MaxOrderLabel:
    case AllocationLabel:
    case InventoryLabel:
    case AllocationImg:
    case InventoryImg:
        return m_showOnTable;
    case LotcodeLabel:
    case VInventoryLabel:
        return !m_showOnTable;
    default:
        return false;
    }
}

QString ProductCell::allocationBatteryFor(qint64 avail_allocation, qint64 percentage_used, int lowLevelAllocPercent)
{
    if (avail_allocation == 0)
        return QStringLiteral("empty_battery");
    // With a threshold of 30, 69 percent used leaves 31 and is full, 70 leaves exactly 30 and is
    // low, and 100 falls to the empty case below.
    if (100 - percentage_used > lowLevelAllocPercent)
        return QStringLiteral("full_battery");
    if (percentage_used > 99 || avail_allocation < 1)
        return QStringLiteral("empty_battery");
    return QStringLiteral("low_battery");
}

QString ProductCell::inventoryBatteryFor(qint64 avail_inventory, qint64 lowlevel_inventory)
{
    // With a low level of 10, a stock of 11 is full, 10 is low and 0 is empty.
    if (avail_inventory > lowlevel_inventory)
        return QStringLiteral("full_battery");
    if (avail_inventory > 0)
        return QStringLiteral("low_battery");
    return QStringLiteral("empty_battery");
}

qint64 ProductCell::integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Only NaN differs from itself, and converting it to an integer would be undefined.
        if (!(d == d))
            return 0;
        // The limit lies a little under the largest qint64, about 9.223e18, so the cast below
        // stays within range; values from 9.2e18 up become the maximum.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QMetaType::QString: {
        // The leading integer, as a text's integer value reads it: "12abc" is 12, "x" is 0.
        const QString text = value.toString().trimmed();
        int i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            negative = text[i++] == u'-';
        qint64 n = 0;
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong number, hence the ASCII limit.
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            // Tested before multiplying, so the next step cannot overflow even with a digit of 9.
            // The test is slightly early: 9223372036854775800 already gives the maximum.
            if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
                return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            n = n * 10 + (text[i].unicode() - '0');
        }
        return negative ? -n : n;
    }
    default:
        return 0;
    }
}

QString ProductCell::textValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Fifteen significant digits print 3.0 as "3" and 0.1 as "0.1", without binary rounding noise.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

ProductCell ProductCell::filled(const QVariantMap &r, int index, bool inventoryView, int lowLevelAllocPercent)
{
    ProductCell cell(lowLevelAllocPercent);
    cell.setShowOnTable(inventoryView);
    const QString type = r.value(QStringLiteral("Row_Type")).toString();
    // A missing key yields an invalid value, which integerValue() turns into 0.
    const auto integer = [&r](const char *key) { return integerValue(r.value(QLatin1String(key))); };
    if (type == QLatin1String("Content")) {
        cell.setRowtype(type);
        cell.m_background =
            index % 2 == 0 ? QStringLiteral("custom-tavola-morningmist") : QStringLiteral("custom-white-universal");
        cell.setName(textValue(r.value(QStringLiteral("Name"))));
        cell.setUsed_allocation(integer("used_allocation"));
        cell.setPercentage_used(integer("percentage_used"));
        cell.setAvail_allocation(integer("avail_allocation"));
        cell.setAvail_inventory(integer("avail_inventory"));
        cell.setVirtual_inventory(integer("virtual_inventory"));
        cell.setLot_number(r.contains(QStringLiteral("lot_number")) ? textValue(r.value(QStringLiteral("lot_number")))
                                                                    : QString());
        cell.setLowlevel_inventory(integer("lowlevel_inventory"));
        cell.setHasInventory(r.contains(QStringLiteral("has_available_inv"))
                                 ? textValue(r.value(QStringLiteral("has_available_inv")))
                                 : QStringLiteral("NO"));
        cell.setMax_to_order(r.contains(QStringLiteral("max_to_order"))
                                 ? textValue(r.value(QStringLiteral("max_to_order")))
                                 : QStringLiteral("0"));
    } else if (type == QLatin1String("Header")) {
        cell.setRowtype(type);
        // The inventory view's single header has no territory: its name stays empty.
        cell.setName(inventoryView ? QString() : textValue(r.value(QStringLiteral("territory_name"))).toUpper());
    } else {
        // Any other type leaves the row type and background empty, so the cell has just this name
        // and takes the non-content height.
        cell.setName(tr("Product"));
    }
    return cell;
}

TableRow ProductCell::tableRow() const
{
    TableRow row;
    row.cellIdentifier = kIdentifier;
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        row.set(it.key(), it.value());
    row.set(AllocationImg, m_allocationImg);
    row.set(InventoryImg, m_inventoryImg);
    row.set(RowType, m_rowtype);
    row.set(Background, m_background);
    // The flag is stored when false too, so the row states for each of these columns whether it
    // shows.
    for (Tag tag :
         {MaxOrderLabel, AllocationLabel, InventoryLabel, LotcodeLabel, VInventoryLabel, AllocationImg, InventoryImg})
        row.hidden.insert(tag, isHidden(tag));
    // Content rows are 44 high in both views; the rest shrink to 3 in the inventory view and take
    // 50 otherwise.
    if (m_rowtype == QLatin1String("Content"))
        row.height = 44;
    else
        row.height = m_showOnTable ? 3 : 50;
    return row;
}
