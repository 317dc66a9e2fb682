#pragma once

#include "browse/BrowseViewTag.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QString>
#include <QStringList>

// The order list's table: one section per order, its header row, one row per line item (sorted by
// product name) and the summary row with "View Details". Views by the tags of the prototypes.
// A missing value prints as empty text.
namespace OrderListRows {

inline const QString kHeader = QStringLiteral("_topHeader");
inline const QString kLineItem = QStringLiteral("_lineItem");
inline const QString kSummary = QStringLiteral("_summary");

enum Tag {
    DateAndReference = BrowseViewTag::DateAndReference,
    ShipToName = BrowseViewTag::ShipToName,
    ProductText = BrowseViewTag::ProductText,
    Quantity = BrowseViewTag::Quantity,
    StatusText = BrowseViewTag::StatusText,
    ViewDetailsButton = BrowseViewTag::ViewDetailsButton,
};

inline constexpr qreal kHeaderHeight = 56;
inline constexpr qreal kLineHeight = 36;
inline constexpr qreal kSummaryHeight = 48;

// "dd/MM/yyyy" in the device's zone; empty without a date.
QString formattedDate(const QVariant &date);
// An order saved offline or a draft: its creation date alone. Any other: the date (the signing date
// of a disbursement), a blank and "[prefix + number]".
QString headerText(const ManagedObject &order);
// "first, last".
QString shipToText(const ManagedObject &order);
// A disbursement's line: name, description (when there is one) and lot; any other: the name.
QString productText(const ManagedObject &order, const ManagedObject &line);
QString quantityText(const ManagedObject &line);
// The translated status, a blank and the translated reason.
QString summaryText(const ManagedObject &order);
// A status or a status reason as the rep reads it; one the table does not know shows as it is.
QString localizedStatusValue(const QString &value);

// The line items by stored_product_name ascending (missing names first).
QList<ManagedObjectPtr> sortedLines(const ManagedObject &order);
QList<ManagedObjectPtr> sortedLines(QList<ManagedObjectPtr> lines);
TableSection section(const ManagedObject &order);
// The section of an order whose line items are read already (in any order).
TableSection section(const ManagedObject &order, const QList<ManagedObjectPtr> &lines);
// What keeps an order's section apart from the others across a reload (a sync replaces the
// stored rows, not the orders): its number, its device reference and its creation time.
QVariant sectionKey(const ManagedObject &order);
// The same from the values of kKeyAttributes.
QVariant sectionKey(const QVariantList &values);
inline const QStringList kKeyAttributes = {QStringLiteral("reference"), QStringLiteral("unique_reference"),
                                           QStringLiteral("datecreated")};

// The scope titles: "All" to "Cancelled" and, except for the client "bexton" (any case), "**Draft**".
QStringList scopeTitles(const QString &clientName);

} // namespace OrderListRows
