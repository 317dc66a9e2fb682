#pragma once

#include "platform/store/ManagedObject.h"

#include <QString>

class ManagedObjectContext;
class Presenter;

// The staging rows (ActiveOrder) of the order in progress: emptied before every fill and filled
// from the allocations, from the rep's inventory, or from a reopened draft's lines.
namespace Staging {

// "activeorder" deletes every ActiveOrder row; any other kind ("allocationdata") every Allocation
// row. One save; false when it fails.
bool RemoveEntities(ManagedObjectContext &context, const QString &kind);

// The order list's fallback when no Allocation row exists: the allocation data file, then the
// message "Error Loading Allocation" when there is still none.
struct DataFileFallback
{
    QString documentsDirectory;
    QString passPhrase;
    Presenter *presenter = nullptr;
};

// Empties the staging rows and fills them for the mode: one line per inventory lot for a
// disbursement, else one per allocation (with the order list's fallback when given).
int stageActiveOrder(ManagedObjectContext &context, bool disbursement, const DataFileFallback *fallback = nullptr);

// One ActiveOrder row per Allocation row: the caps copied, "avail_allocation" only when above 0.
// With a fallback (the order list) an empty table is first refilled from the data file. Returns
// the number of rows staged.
int updateActiveOrder(ManagedObjectContext &context, const DataFileFallback *fallback = nullptr);
// One ActiveOrder row per inventory lot, without territory or allocation fields.
int updateActiveOrderRepInv(ManagedObjectContext &context);
// The staging rows of a delivery order are the lines the order screen shows: those of the order's
// territory. Every row of another territory goes, with the quantity typed into it, so nothing the rep
// cannot see is checked, stored, sent or taken off an allocation. With `fill`, a territory that has
// no row left gets one per Allocation row of its own (as a new request stages them). Nothing
// happens without a territory. One save; returns the rows deleted.
int keepTerritoryLines(ManagedObjectContext &context, const QString &territoryId, bool fill);

// A reopened draft's lines: one row per line and matching Allocation row of the draft's own
// territory, the typed quantity capped at the available allocation.
int stageDraftLines(ManagedObjectContext &context, const ManagedObjectPtr &draft);

} // namespace Staging
