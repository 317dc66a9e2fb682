#pragma once

#include <QByteArray>
#include <QList>
#include <QVariantMap>

class ManagedObjectContext;

// The rows of the four reports, built from the service's answers or the stored allocations. A
// missing or null value is "" (a present one is its text: true is "1").
namespace ReportRows {

using Rows = QList<QVariantMap>;

// The text of a value as the cells show it; no value or null is "".
QString textOf(const QVariant &value);

// "Services/GetUsageReportData": products by name (case-insensitive), each with its year-to-date
// row, its current-allocation row and a row per month in answer order.
Rows usageRows(const QByteArray &body, QStringList *names);
// "Services/GetTeamReport": a member row per member; `names` gets every territory, members or not.
Rows teamRows(const QByteArray &body, QStringList *names);
// A team section's order: by name, case-sensitive (capitals first), then by phone, case-insensitive.
void sortTeamSection(Rows &rows);

// The stored Allocation rows, in the order they were stored, as product rows (one per row).
Rows storedAllocationRows(ManagedObjectContext &context);

// The product ids of every territory's "AvailableOrderItems" of an allocation answer, in order,
// repeats kept.
QStringList offeredProductIds(const QByteArray &body);
// "Services/OrderDetailsByProductReport": one record per order line; not a list: none.
Rows facilityRecords(const QByteArray &body);
// By facility, then product (ascending), then date created (descending, as text), case-insensitive.
void sortFacilityRecords(Rows &records);

} // namespace ReportRows
