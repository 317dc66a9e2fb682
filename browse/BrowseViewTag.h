#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The view tags of the order and HCP screens' cell prototypes: the rows are filled by them, the
// controllers tell the touched views apart by them and the views (as BrowseViewTag.Name) draw them.
// The numbers are those of the screens' interface description; a tag some screens share has a
// name for each use.
namespace BrowseViewTag {
Q_NAMESPACE
QML_ELEMENT

enum Tag : int {
    // The order list's rows (and the order picker's): the header, the line items, the summary.
    DateAndReference = 600,
    ShipToName = 601,
    ProductText = 602,
    Quantity = 603,
    StatusText = 604,
    ViewDetailsButton = 606,
    // The order picker's header: the check mark of an attached order and the order's status.
    CheckMark = 700,
    OrderStatus = 701,

    // The order list's new-request bar button.
    NewRequestButton = 999,

    // An HCP of the list: the name and the address lines.
    HcpName = 601,
    HcpAddress = 602,

    // The HCP detail's label-and-value rows.
    Label = 601,
    Value = 602,

    // A history not loaded yet: its text and, while it loads, the waiting mark.
    OrderHistoryText = 111,
    OrderHistoryWaiting = 112,
    OnlineHistoryText = 121,
    OnlineHistoryWaiting = 122,

    // A history's rows: each kind's views start after a base of their own.
    OrderHistoryBase = 100,
    OnlineHistoryBase = 130,
    OrderHistoryLineBase = 200,
    OnlineHistoryLineBase = 230,
    // An order's views after its base.
    HistoryDate = 1,
    HistoryNumber = 2,
    HistoryStatus = 3,
    HistoryDays = 4,
    HistoryDaysCaption = 5,
    // A line item's views after its base.
    HistoryProduct = 1,
    HistoryQuantity = 2,

    // A call report's attached order or HCP (and the empty row): the main text and the one beside it.
    AttachedTitle = 601,
    AttachedDetail = 602,
    // An attached HCP's detach button.
    AttachedDetach = 603,
};
Q_ENUM_NS(Tag)

} // namespace BrowseViewTag
