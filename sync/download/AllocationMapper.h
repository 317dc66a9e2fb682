#pragma once

#include "sync/download/ImportValues.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>

class ManagedObjectContext;
class Presenter;

// popAllocDetailData: the one mapping from an allocation answer ("Services/GetAllocationByRepId")
// to Allocation rows. A territory contributes each of its "Allocations" whose "ProductId" is among
// the "ProductId"s of its "AvailableOrderItems" (compared by their text, so 7 and "7" match), one
// row per allocation, in answer order, with a save after every row.
namespace AllocationMapper {

// Which attributes a row gets: the full set every reader needs (sync import, order start, live
// refresh, the territory allocation report: the order-entry caps and the report's usage fields, as
// the service sent them) or the report's own reading of them (no max_computed, negative values
// cleared).
enum class Fields { OrderEntry, Report };

// What the selection found; the counters describe the last territory, as the sync report shows them.
struct Selection
{
    QList<QJsonObject> allocations;
    bool hasTerritories = false; // "Territories" is a non-empty array
    int tot_alloc = 0;           // the number of the last territory's "Allocations"
    int noAllocationFound = 0;   // 1 when the last territory's "Allocations" is empty
};

Selection select(const QJsonObject &answer);
ImportRow allocationRow(const QJsonObject &allocation, Fields fields);

// Inserts the selected rows of a live answer (the caller has emptied the table) and saves after each
// insert; returns the number of rows inserted. Used by the order start's refresh and the report.
int insertAllocations(ManagedObjectContext &context, const QJsonObject &answer, Fields fields = Fields::OrderEntry);

// Deletes every Allocation row and saves once.
void removeAllocations(ManagedObjectContext &context);

// A live refresh's replacement (the order start's and the territory allocation report's): deletes
// every Allocation row and inserts the selected ones with the order-entry fields, written in one
// save. A failed save leaves the changes in the context, as every writer of the store does, and
// is logged with the store's message.
struct Replacement
{
    int rows = 0; // the rows inserted
    bool saved = false;
    QString error; // the store's message when the save failed
};
Replacement replaceAllocations(ManagedObjectContext &context, const QList<QJsonObject> &allocations);

// The counters the sync screen keeps between runs.
struct Counters
{
    int tot_alloc = 0;
    int noAllocationFound = 0;
};

// The sync screen's import of "dataALLOC.pbdata" (also run by its settings overlay): the file's
// messages go to loadErrorMsg; when it holds no territories the "No Territories defined" banner
// shows (through presenter, when given) and the counters stay as they were.
void popAllocDetailData(ManagedObjectContext &context, const QString &documentsDirectory, const QString &passPhrase,
                        QStringList *loadErrorMsg, Counters *counters, Presenter *presenter);

// The same import from an answer already read (the download reads the file once for two importers).
void importAllocationAnswer(ManagedObjectContext &context, const QJsonObject &answer, Counters *counters,
                            Presenter *presenter);
// The same import in two halves, for an import that yields between rows: the first deletes, sets the
// counters (or shows the banner) and returns the rows to insert; the second inserts and saves rows
// [next, next + count) and returns the new position.
QList<QJsonObject> beginAllocationAnswer(ManagedObjectContext &context, const QJsonObject &answer, Counters *counters,
                                         Presenter *presenter);
// The same, telling noTerritories instead of showing the banner (an import off the UI thread shows
// it there).
QList<QJsonObject> beginAllocationAnswer(ManagedObjectContext &context, const QJsonObject &answer, Counters *counters,
                                         const std::function<void()> &noTerritories);
// The "No Territories defined" banner (nothing without a presenter).
void showNoTerritoriesBanner(Presenter *presenter);
int insertAllocationRows(ManagedObjectContext &context, const QList<QJsonObject> &allocations, int next, int count);

// The order list's offline fallback: reads "dataALLOC.pbdata" under directoryPath silently; when
// nothing opens, nothing changes; otherwise the table is replaced by the file's rows. Returns the
// number of rows inserted.
int popAllocDetailDataFallback(ManagedObjectContext &context, const QString &directoryPath, const QString &passPhrase);

} // namespace AllocationMapper
