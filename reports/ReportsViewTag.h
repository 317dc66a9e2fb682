#pragma once

#include <QObject>

// The view tags of the dashboard's and the reports' cell prototypes: the rows are filled by them and
// the views (as ReportsViewTag.Name, registered in ReportsTypes.h) draw them. The numbers are those
// of the screens' interface description; a tag some cells share has a name for each use.
// A class for its enum alone, not a namespace: Qt 6.4's type registrar cannot register a namespace
// of another library in a QML module.
class ReportsViewTag : public QObject
{
    Q_OBJECT

public:
    enum Tag : int {
        // The dashboard's product cell: six labels, two batteries, the row's type and its background.
        NameLabel = 1,
        MaxOrderLabel = 2,
        AllocationLabel = 3,
        InventoryLabel = 4,
        LotcodeLabel = 5,
        VInventoryLabel = 6,
        AllocationImg = 7,
        InventoryImg = 8,
        RowType = 9,     // "Header" or "Content": the name's style
        Background = 10, // colour asset name, or "header" for the header's own colour

        // A report's level row: its text and the detail at the right.
        LevelText = 1,
        LevelDetail = 2,

        // The allocation report's rows: each kind's columns start after a base of their own.
        AllocationRowBase = 100,
        AllocationHeaderBase = 200,
        // The columns after the base.
        ProductColumn = 1,
        TotalColumn = 2,
        UsedColumn = 3,
        PercentageColumn = 4,
        StockColumn = 5,
        RemainingColumn = 7,

        // The reports menu's rows.
        MenuTitle = 8001,
        MenuDescription = 8002,
        MenuImage = 8003,
    };
    Q_ENUM(Tag)
};
