#pragma once

#include "platform/ui/TableModel.h"
#include "reports/ReportsViewTag.h"

#include <QCoreApplication>
#include <QString>
#include <QVariantMap>

// A row of the home dashboard's product table as its cell shows it: six labels and two battery
// images, whose columns are shown or hidden by the view the dashboard shows. The setters keep the
// cell's rules (the batteries are computed from the values set before them); tableRow() gives the
// drawn values by view tag.
class ProductCell
{
    Q_DECLARE_TR_FUNCTIONS(ProductCell)

public:
    enum Tag {
        NameLabel = ReportsViewTag::NameLabel,
        MaxOrderLabel = ReportsViewTag::MaxOrderLabel,
        AllocationLabel = ReportsViewTag::AllocationLabel,
        InventoryLabel = ReportsViewTag::InventoryLabel,
        LotcodeLabel = ReportsViewTag::LotcodeLabel,
        VInventoryLabel = ReportsViewTag::VInventoryLabel,
        AllocationImg = ReportsViewTag::AllocationImg,
        InventoryImg = ReportsViewTag::InventoryImg,
        RowType = ReportsViewTag::RowType,
        Background = ReportsViewTag::Background,
    };
    inline static const QString kIdentifier = QStringLiteral("CellTableIdentifier");

    // lowLevelAllocPercent: the threshold T of the allocation battery.
    explicit ProductCell(int lowLevelAllocPercent = 30) : m_lowLevelAllocPercent(lowLevelAllocPercent) {}

    void setRowtype(const QString &rowtype) { m_rowtype = rowtype; }
    void setName(const QString &name);
    void setUsed_allocation(qint64 v) { m_used_allocation = v; }
    void setPercentage_used(qint64 v) { m_percentage_used = v; }
    void setAvail_allocation(qint64 v);
    void setAvail_inventory(qint64 v) { m_avail_inventory = v; }
    void setVirtual_inventory(qint64 v);
    void setLot_number(const QString &lot);
    void setLowlevel_inventory(qint64 v);
    void setHasInventory(const QString &text);
    void setMax_to_order(const QString &text);
    // The inventory view is shown (showingInventoryIndex is not 0).
    void setShowOnTable(bool showOnTable) { m_showOnTable = showOnTable; }

    QString rowtype() const { return m_rowtype; }
    QString name() const { return m_name; }
    qint64 avail_allocation() const { return m_avail_allocation; }
    qint64 lowlevel_inventory() const { return m_lowlevel_inventory; }
    QString allocationBattery() const { return m_allocationImg; }
    QString inventoryBattery() const { return m_inventoryImg; }
    QString label(Tag tag) const { return m_labels.value(tag); }
    bool showOnTable() const { return m_showOnTable; }
    bool isHidden(Tag tag) const;

    // The allocation battery: empty at 0 available; full while more than T percent is left;
    // empty when (nearly) all is used or nothing is available; low otherwise.
    static QString allocationBatteryFor(qint64 avail_allocation, qint64 percentage_used, int lowLevelAllocPercent);
    // The inventory battery: full above the low level, low above 0, else empty.
    static QString inventoryBatteryFor(qint64 avail_inventory, qint64 lowlevel_inventory);

    // The integer value of an answer's value: a number truncated, a text's leading integer, else 0.
    static qint64 integerValue(const QVariant &value);
    // The text of an answer's value: true is "1", false "0", a number its shortest text.
    static QString textValue(const QVariant &value);

    // The cell of row `index` of the table, filled from a row dictionary as the table's data source
    // does, in the inventory view when `inventoryView`.
    static ProductCell filled(const QVariantMap &row, int index, bool inventoryView, int lowLevelAllocPercent);
    TableRow tableRow() const;

private:
    QString m_rowtype;
    QString m_name;
    bool m_named = false;
    qint64 m_used_allocation = 0;
    qint64 m_percentage_used = 0;
    qint64 m_avail_allocation = 0;
    qint64 m_avail_inventory = 0;
    qint64 m_virtual_inventory = 0;
    qint64 m_lowlevel_inventory = 0;
    int m_lowLevelAllocPercent;
    bool m_showOnTable = false;
    QString m_background;
    QString m_allocationImg;
    QString m_inventoryImg;
    QHash<int, QString> m_labels;
};
