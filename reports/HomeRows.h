#pragma once

#include <QByteArray>
#include <QList>
#include <QVariantMap>

#include <optional>

// The rows of the home dashboard's live product table, built from the service's answers. A value
// missing from the answer (or null) is "0"; a present value stays as the answer gives it.
namespace HomeRows {

using Rows = QList<QVariantMap>;

// "Services/GetAllocationByRepId": per territory (answer order) a "Header" row, then a "Content"
// row per allocation whose "ProductId" is among the territory's "AvailableOrderItems". No rows
// (nullopt) when the body does not parse or has no elements.
std::optional<Rows> allocationRows(const QByteArray &body);

// "Services/GetRepInventoryByRepId": one "Header" row, then a "Content" row per lot (answer
// order). A body that does not parse, or is not a list, gives the header row only.
Rows inventoryRows(const QByteArray &body);

// Sorted by "territory_name", then "Name", both case-insensitive, stable.
void sortAllocationRows(Rows &rows);
// Sorted by "Name", case-insensitive, stable: the header (empty name) first.
void sortInventoryRows(Rows &rows);

} // namespace HomeRows
