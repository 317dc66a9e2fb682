/*
 * Fills the ActiveOrder rows that an order in progress works on. `stageActiveOrder` clears them
 * and picks the allocation or inventory fill; `stageDraftLines` builds them from a draft instead,
 * and `keepTerritoryLines` later narrows them to one territory. The fills just insert, so the old
 * rows must be gone before one runs, or lines appear twice. Each function makes its changes in the
 * context it is given and saves once after its loop, apart from the separate save of the clearing
 * step.
 */
#include "orderentry/Staging.h"

#include "app/ui/Messages.h"
#include "orderentry/OrderEntryLog.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/download/AllocationMapper.h"

#include <QCoreApplication>
#include <cmath>

namespace Staging {

namespace {

const QString kActiveOrder = QStringLiteral("ActiveOrder");
const QString kAllocation = QStringLiteral("Allocation");

// A failed save is logged under `step`. `RemoveEntities` passes the result on; the other functions
// still return their count, which tells rows inserted or deleted rather than rows saved.
bool save(ManagedObjectContext &context, const char *step)
{
    QString error;
    if (context.save(&error))
        return true;
    qCWarning(lcOrderEntry) << step << "could not save the store:" << error;
    return false;
}

QList<ManagedObjectPtr> all(ManagedObjectContext &context, const QString &entity)
{
    return context.fetch(FetchRequest(entity));
}

// The integer value of a stored number (a text reads by its number); 0 when there is none.
qint64 integerOf(const QVariant &value)
{
    return value.isValid() ? qint64(value.toDouble()) : 0;
}

// The test uses the whole part but the value is returned uncut: 3.5 stays 3.5, while 0.5 reads 0
// and becomes empty, as do 0 and negative numbers.
QVariant whenAboveZero(const QVariant &value)
{
    return value.isValid() && integerOf(value) > 0 ? value : QVariant();
}

// Unlike `whenAboveZero`, this keeps 0, so a used-up amount stays distinct from having none.
QVariant nullWhenNegative(const QVariant &value)
{
    return value.isValid() && value.toDouble() < 0 ? QVariant() : value;
}

void copy(const ManagedObjectPtr &to, const ManagedObjectPtr &from, const char *key)
{
    const QString k = QLatin1String(key);
    to->setValue(k, from->value(k));
}

// One staging row for an Allocation row: the caps copied, "avail_allocation" only when above 0.
bool stageAllocation(ManagedObjectContext &context, const ManagedObjectPtr &allocation)
{
    // Inserts without saving, so the calling loop must save. `user_input` is left unset: a freshly
    // staged line has no quantity typed.
    ManagedObjectPtr row = context.insertObject(kActiveOrder);
    if (!row)
        return false;
    for (const char *key : {"territoryid", "territoryname", "productid", "productname", "productdescription",
                            "max_computed", "avail_inventory", "lowlevelquantity", "ordermax"})
        copy(row, allocation, key);
    row->setValue(QStringLiteral("avail_allocation"),
                  whenAboveZero(allocation->value(QStringLiteral("avail_allocation"))));
    return true;
}

} // namespace

bool RemoveEntities(ManagedObjectContext &context, const QString &kind)
{
    // The match is case-sensitive, and every kind but the exact "activeorder" selects the
    // Allocation rows.
    const QString entity = kind == QLatin1String("activeorder") ? kActiveOrder : kAllocation;
    for (const ManagedObjectPtr &row : all(context, entity))
        context.deleteObject(row);
    return save(context, "RemoveEntities");
}

int stageActiveOrder(ManagedObjectContext &context, bool disbursement, const DataFileFallback *fallback)
{
    RemoveEntities(context, QStringLiteral("activeorder"));
    return disbursement ? updateActiveOrderRepInv(context) : updateActiveOrder(context, fallback);
}

int updateActiveOrder(ManagedObjectContext &context, const DataFileFallback *fallback)
{
    QList<ManagedObjectPtr> allocations = all(context, kAllocation);
    if (allocations.isEmpty() && fallback) {
        AllocationMapper::popAllocDetailDataFallback(context, fallback->documentsDirectory, fallback->passPhrase);
        // Fetched again because the first list was taken before the data file was read. If this
        // one is empty too, the message is shown when there is a presenter, and 0 rows are staged.
        allocations = all(context, kAllocation);
        if (allocations.isEmpty() && fallback->presenter)
            SharedUi::basicMessage(
                *fallback->presenter, QCoreApplication::translate("OrderEntry", "Error Loading Allocation"),
                QCoreApplication::translate("OrderEntry", "Please Reload Data"), QStringLiteral("OK"));
    }
    int staged = 0;
    for (const ManagedObjectPtr &allocation : allocations)
        staged += stageAllocation(context, allocation) ? 1 : 0;
    save(context, "updateActiveOrder");
    return staged;
}

int keepTerritoryLines(ManagedObjectContext &context, const QString &territoryId, bool fill)
{
    // Without this guard an empty id would match no row that has a territory, and the loop would
    // delete them all.
    if (territoryId.isEmpty())
        return 0;
    int deleted = 0;
    bool kept = false;
    for (const ManagedObjectPtr &row : all(context, kActiveOrder)) {
        if (row->value(QStringLiteral("territoryid")).toString() == territoryId) {
            kept = true;
            continue;
        }
        context.deleteObject(row);
        ++deleted;
    }
    // Rows that were kept hold their typed quantities, so the refill runs just when none matched.
    // With three rows of "A" and the territory "B", all three go, the allocations of "B" are
    // staged, and 3 is returned; added rows are not counted.
    if (fill && !kept) {
        FetchRequest request(kAllocation);
        request.setPredicate(Predicate::equals(QStringLiteral("territoryid"), territoryId));
        for (const ManagedObjectPtr &allocation : context.fetch(request))
            stageAllocation(context, allocation);
    }
    if (context.hasChanges())
        save(context, "keepTerritoryLines");
    return deleted;
}

int updateActiveOrderRepInv(ManagedObjectContext &context)
{
    int staged = 0;
    for (const ManagedObjectPtr &lot : all(context, QStringLiteral("RepInventory"))) {
        ManagedObjectPtr row = context.insertObject(kActiveOrder);
        if (!row)
            continue;
        row->setValue(QStringLiteral("productlotnumber"), lot->value(QStringLiteral("lotcode")));
        // A lot with nothing left still gets its row, with this amount empty instead of 0.
        row->setValue(QStringLiteral("avail_inventory"), whenAboveZero(lot->value(QStringLiteral("qtyavailable"))));
        for (const char *key : {"productid", "productname", "productdescription"})
            copy(row, lot, key);
        row->setValue(QStringLiteral("ordermax"), whenAboveZero(lot->value(QStringLiteral("max"))));
        ++staged;
    }
    save(context, "updateActiveOrderRepInv");
    return staged;
}

int stageDraftLines(ManagedObjectContext &context, const ManagedObjectPtr &draft)
{
    if (!draft)
        return 0;
    // The draft's stored territory, not the one a postal lookup may have set since.
    const QVariant territoryId = draft->value(QStringLiteral("territoryid"));
    int staged = 0;
    for (const ManagedObjectPtr &line : draft->objects(QStringLiteral("toOrderDetails"))) {
        const QVariant productId = line->value(QStringLiteral("productid"));
        FetchRequest request(kAllocation);
        request.setPredicate(Predicate::equals(QStringLiteral("territoryid"), territoryId)
                             && Predicate::equals(QStringLiteral("productid"), productId));
        // A line without a matching allocation yields no row, and one with two matches yields two,
        // each with the line's full quantity before capping.
        for (const ManagedObjectPtr &allocation : context.fetch(request)) {
            ManagedObjectPtr row = context.insertObject(kActiveOrder);
            if (!row)
                continue;
            for (const char *key : {"territoryid", "territoryname", "productname", "productdescription"})
                row->setValue(QLatin1String(key), allocation->value(QLatin1String(key)).toString());
            row->setValue(QStringLiteral("productid"), productId);

            const QVariant ordered = line->value(QStringLiteral("quantityordered"));
            // Fractions are cut toward zero before the cap: 12.9 ordered becomes 12, and with 5
            // available the row gets 5. A line without a quantity stays empty rather than turning
            // into 0.
            QVariant userInput = ordered.isValid() ? QVariant(qint64(std::trunc(ordered.toDouble()))) : QVariant();
            const QVariant available = allocation->value(QStringLiteral("avail_allocation"));
            // Without an allocation to draw on the quantity goes; zero is kept.
            if (!available.isValid() || available.toDouble() < 0)
                userInput = QVariant();
            else if (userInput.isValid() && userInput.toLongLong() > integerOf(available))
                userInput = integerOf(available);
            row->setValue(QStringLiteral("user_input"), userInput);
            // Zero stays here, whereas `stageAllocation` empties it, so a reopened line can show 0
            // available next to a quantity capped to 0.
            row->setValue(QStringLiteral("avail_allocation"), nullWhenNegative(available));
            row->setValue(QStringLiteral("avail_inventory"),
                          nullWhenNegative(allocation->value(QStringLiteral("avail_inventory"))));
            for (const char *key : {"max_computed", "lowlevelquantity", "ordermax"})
                copy(row, allocation, key);
            ++staged;
        }
    }
    save(context, "stageDraftLines");
    return staged;
}

} // namespace Staging
