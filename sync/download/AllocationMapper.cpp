/*
 * Turns an allocation answer into rows of the Allocation table. select picks the allocations and
 * counts, allocationRow maps one of them to attributes, and the insert functions write them. The
 * file import runs beginAllocationAnswer, which empties the table, and then insertAllocationRows,
 * which can be called in slices and saves row by row; replaceAllocations instead does its delete
 * and inserts under one save. The paths that read the data file check its status and shape before
 * they delete, so a file that fails either check leaves the table as it was.
 */
#include "sync/download/AllocationMapper.h"

#include "app/datafile/EncryptedDataFile.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "sync/download/DataDownloadLog.h"
#include "sync/download/ImportMapping.h"
#include "sync/download/ImportStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QSet>

namespace AllocationMapper {

using namespace ImportValues;

namespace {

const QString kAllocationEntity = QStringLiteral("Allocation");

QList<QJsonObject> objectsOf(const QJsonValue &list)
{
    QList<QJsonObject> out;
    // toArray() gives an empty array for a missing or non-array value, and entries that are not
    // objects are dropped, so callers need no type checks of their own.
    for (const QJsonValue &v : list.toArray())
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

bool isNegative(const QVariant &n)
{
    // An invalid value counts as not negative, and so does 0.
    return n.isValid() && n.toDouble() < 0;
}

void add(ImportRow &row, const char *attribute, QVariant value)
{
    row.emplaceBack(QLatin1String(attribute), std::move(value));
}

} // namespace

Selection select(const QJsonObject &answer)
{
    Selection s;
    const QList<QJsonObject> territories = objectsOf(answer.value(QLatin1String("Territories")));
    s.hasTerritories = !territories.isEmpty();
    for (const QJsonObject &territory : territories) {
        // Built afresh for each territory: a product offered in one territory does not admit an
        // allocation of another.
        QSet<QString> offered;
        for (const QJsonObject &item : objectsOf(territory.value(QLatin1String("AvailableOrderItems")))) {
            const QString id = text(item, "ProductId");
            if (!id.isNull())
                offered.insert(id);
        }
        const QList<QJsonObject> allocations = objectsOf(territory.value(QLatin1String("Allocations")));
        // Both counters are overwritten on each pass, so the last territory decides. Territories
        // with 3 and then 0 allocations end with tot_alloc 0 and noAllocationFound 1, though rows
        // of the first may be selected. The count is taken before the filter below, so it can
        // exceed the rows selected.
        s.noAllocationFound = allocations.isEmpty() ? 1 : 0;
        s.tot_alloc = int(allocations.size());
        for (const QJsonObject &allocation : allocations) {
            const QString id = text(allocation, "ProductId");
            // An allocation without a product id is left out; two allocations with the same
            // offered id both stay.
            if (!id.isNull() && offered.contains(id))
                s.allocations.append(allocation);
        }
    }
    return s;
}

ImportRow allocationRow(const QJsonObject &a, Fields fields)
{
    ImportRow row;
    // Five shared attributes plus nine for order entry make 14; the report's reading adds eight
    // and needs 13.
    row.reserve(14);
    add(row, "territoryid", given(text(a, "TerritoryId")));
    add(row, "territoryname", given(text(a, "EntityName")));
    add(row, "productid", given(text(a, "ProductId")));
    add(row, "productname", given(text(a, "ProductName")));
    add(row, "productdescription", given(text(a, "ProductDescription")));
    if (fields == Fields::OrderEntry) {
        add(row, "max_computed", number(a, "Max"));
        add(row, "avail_allocation", number(a, "AvailableAllocation"));
        add(row, "avail_inventory", number(a, "AvailableInventory"));
        add(row, "lowlevelquantity", number(a, "LowLevelQuantity"));
        add(row, "ordermax", number(a, "OrderMax"));
        // The territory allocation report reads these of the same rows, offline too.
        add(row, "totalmax", number(a, "TotalMax"));
        add(row, "quantity_used", number(a, "QuantityUsed"));
        add(row, "percentage_used", number(a, "PercentageUsed"));
        add(row, "hasavailableinventory", number(a, "HasAvailableInventory"));
        return row;
    }
    // From here on the report's reading: a negative AvailableAllocation clears both
    // avail_allocation and totalmax, while OrderMax is judged by itself. With AvailableAllocation
    // -1, TotalMax 50 and OrderMax 5, the first two attributes become empty and ordermax stays 5.
    const QVariant available = number(a, "AvailableAllocation");
    const QVariant orderMax = number(a, "OrderMax");
    add(row, "quantity_used", number(a, "QuantityUsed"));
    add(row, "percentage_used", number(a, "PercentageUsed"));
    add(row, "ordermax", isNegative(orderMax) ? QVariant() : orderMax);
    add(row, "totalmax", isNegative(available) ? QVariant() : number(a, "TotalMax"));
    add(row, "avail_allocation", isNegative(available) ? QVariant() : available);
    add(row, "avail_inventory", number(a, "AvailableInventory"));
    add(row, "lowlevelquantity", number(a, "LowLevelQuantity"));
    add(row, "hasavailableinventory", number(a, "HasAvailableInventory"));
    return row;
}

namespace {

int insertSelected(ManagedObjectContext &context, const QList<QJsonObject> &allocations, Fields fields)
{
    int inserted = 0;
    for (const QJsonObject &allocation : allocations) {
        // A row that cannot be inserted is skipped without a save and the rest go on. The returned
        // count is of inserts; the outcome of the saves does not enter it.
        if (!ImportStore::insert(context, kAllocationEntity, allocationRow(allocation, fields)))
            continue;
        ++inserted;
        ImportStore::save(context, "allocation row");
    }
    return inserted;
}

} // namespace

int insertAllocations(ManagedObjectContext &context, const QJsonObject &answer, Fields fields)
{
    // Nothing is deleted here, so rows already in the table stay beside the new ones unless the
    // caller emptied it.
    return insertSelected(context, select(answer).allocations, fields);
}

Replacement replaceAllocations(ManagedObjectContext &context, const QList<QJsonObject> &allocations)
{
    Replacement replacement;
    // The list is taken as already selected, so an empty one simply empties the table; a caller
    // that wants to keep the old rows must decide that before calling. rows counts inserts even
    // when the save below fails, so it has to be read together with saved.
    context.deleteAll(kAllocationEntity);
    for (const QJsonObject &allocation : allocations) {
        if (ImportStore::insert(context, kAllocationEntity, allocationRow(allocation, Fields::OrderEntry)))
            ++replacement.rows;
    }
    replacement.saved = context.save(&replacement.error);
    if (!replacement.saved)
        qCWarning(lcSyncDownload) << "the refreshed allocations could not be saved:" << replacement.error;
    return replacement;
}

void removeAllocations(ManagedObjectContext &context)
{
    ImportStore::deleteAll(context, kAllocationEntity);
    ImportStore::save(context, "allocation delete");
}

void showNoTerritoriesBanner(Presenter *presenter)
{
    if (presenter)
        presenter->showBanner(QCoreApplication::translate("SyncViewController_iPad", "Attention"),
                              QCoreApplication::translate("SyncViewController_iPad", "No Territories defined"),
                              Presenter::BannerType::Error, 3000);
}

QList<QJsonObject> beginAllocationAnswer(ManagedObjectContext &context, const QJsonObject &answer, Counters *counters,
                                         Presenter *presenter)
{
    // The lambda selects the std::function overload below, so this does not call itself.
    return beginAllocationAnswer(context, answer, counters, [presenter] { showNoTerritoriesBanner(presenter); });
}

QList<QJsonObject> beginAllocationAnswer(ManagedObjectContext &context, const QJsonObject &answer, Counters *counters,
                                         const std::function<void()> &noTerritories)
{
    // The old rows go before the answer is examined, so an answer without territories still leaves
    // the table empty, with the counters untouched.
    removeAllocations(context);
    Selection s = select(answer);
    if (!s.hasTerritories) {
        if (noTerritories)
            noTerritories();
        return {};
    }
    if (counters) {
        counters->tot_alloc = s.tot_alloc;
        counters->noAllocationFound = s.noAllocationFound;
    }
    return std::move(s.allocations);
}

int insertAllocationRows(ManagedObjectContext &context, const QList<QJsonObject> &allocations, int next, int count)
{
    // The sum is made in qsizetype so that a large count cannot overflow int, then capped at the
    // list's end. With 10 rows, next 8 and count 5, end is 10 and two rows are inserted. The
    // position advances past rows that failed to insert, so a loop feeding it back, with a
    // positive count, reaches the end.
    const int end = int(qMin<qsizetype>(allocations.size(), qsizetype(next) + count));
    insertSelected(context, allocations.mid(next, end - next), Fields::OrderEntry);
    return end;
}

void importAllocationAnswer(ManagedObjectContext &context, const QJsonObject &answer, Counters *counters,
                            Presenter *presenter)
{
    // The list is empty when there are no territories, and the single slice below then inserts
    // nothing.
    const QList<QJsonObject> allocations = beginAllocationAnswer(context, answer, counters, presenter);
    insertAllocationRows(context, allocations, 0, int(allocations.size()));
}

void popAllocDetailData(ManagedObjectContext &context, const QString &documentsDirectory, const QString &passPhrase,
                        QStringList *loadErrorMsg, Counters *counters, Presenter *presenter)
{
    const QString file = EncryptedDataFile::fileName(QStringLiteral("ALLOC"));
    const auto value = readDataFile(documentsDirectory, file, passPhrase, loadErrorMsg);
    // readDataFile has already added its messages; a missing file adds none, so the import then
    // ends silently.
    if (!value)
        return;
    if (!ImportMapping::hasShape(*value, ImportMapping::Shape::Allocation)) {
        if (loadErrorMsg)
            loadErrorMsg->append(dataFileMessages(file, DataFileStatus::Invalid));
        return;
    }
    importAllocationAnswer(context, value->toObject(), counters, presenter);
}

int popAllocDetailDataFallback(ManagedObjectContext &context, const QString &directoryPath, const QString &passPhrase)
{
    const DataFileContent content =
        readDataFileAt(QDir(directoryPath).filePath(EncryptedDataFile::fileName(QStringLiteral("ALLOC"))), passPhrase);
    // These checks must stay ahead of the delete, or a bad file would cost the user the rows still
    // stored.
    if (content.status != DataFileStatus::Ok
        || !ImportMapping::hasShape(content.value, ImportMapping::Shape::Allocation))
        return 0;
    removeAllocations(context);
    const Selection s = select(content.value.toObject());
    // Without territories the table has been emptied and the result is 0, the same value as for a
    // file that could not be used.
    return s.hasTerritories ? insertSelected(context, s.allocations, Fields::OrderEntry) : 0;
}

} // namespace AllocationMapper
