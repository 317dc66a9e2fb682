#pragma once

#include "sync/download/AllocationMapper.h"
#include "sync/download/ImportMapping.h"

#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QJsonValue>
#include <QStringList>

#include <functional>

class AppState;
class ManagedObjectContext;
class Presenter;
class UserDefaults;

// The sync screen's counters that the imports write and the sync report shows.
struct ImportCounters
{
    int tot_hcp = 0;
    int tot_orders = 0;
    int tot_disb = 0;
    int tot_prod = 0;
    int tot_alloc = 0;
    int tot_terr = 0;
    int tot_repinv = 0;
    int noHcpFound = 0;
    int noAllocationFound = 0;
};

// What the importers work with. The context is that of the thread the importers run on; the state,
// the settings and the presenter belong to the UI thread and are used only through onUiThread.
struct ImportServices
{
    ManagedObjectContext *context = nullptr;
    AppState *state = nullptr;        // the client import sets the client options
    UserDefaults *defaults = nullptr; // KTR_allocationid
    Presenter *presenter = nullptr;   // the "No Territories defined" banner
    ImportMapping::Encipher encipher; // the local cipher for the enciphered ids
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Runs work on the state, the settings or the presenter: at once when the importers run on the
    // UI thread; an import on a worker queues it to the UI thread, in order.
    std::function<void(std::function<void()>)> onUiThread = [](const std::function<void()> &work) { work(); };
};

// The importers of the sync screen, one per data kind, each given the value its file held (already
// read and checked for its shape). They delete by their rule, insert and save as their kind says.
namespace DataImporters {

void popAllocHdrData(const ImportServices &services, const QJsonObject &answer);
void popProductData(const ImportServices &services, const QJsonArray &products, ImportCounters &counters);
void popClientData(const ImportServices &services, const QJsonObject &configuration);
void popAllocDetailData(const ImportServices &services, const QJsonObject &answer, ImportCounters &counters);
void popRepData(const ImportServices &services, const QJsonObject &user);
void popTerrData(const ImportServices &services, const QJsonArray &territories, ImportCounters &counters);
void popFsaData(const ImportServices &services, const QJsonArray &fsas);
void popRepInv(const ImportServices &services, const QJsonArray &lots, ImportCounters &counters);

// The three large kinds import in chunks, so an import that is called off stops between them: begin
// deletes and sets the counter, step inserts up to `count` elements from `next` and returns the new
// position, finish saves.
namespace Hcp {
void begin(const ImportServices &services, const QJsonArray &hcps, ImportCounters &counters);
int step(const ImportServices &services, const QJsonArray &hcps, int next, int count);
void finish(const ImportServices &services);
} // namespace Hcp

namespace Orders {
void begin(const ImportServices &services, const QJsonArray &orders, ImportCounters &counters);
int step(const ImportServices &services, const QJsonArray &orders, int next, int count);
void finish(const ImportServices &services);
} // namespace Orders

namespace Disbursements {
void begin(const ImportServices &services, const QJsonArray &disbursements, ImportCounters &counters);
int step(const ImportServices &services, const QJsonArray &disbursements, int next, int count);
void finish(const ImportServices &services);
} // namespace Disbursements

// The allocation rows save one by one: chunked the same way. begin returns the rows to insert.
namespace Allocations {
QList<QJsonObject> begin(const ImportServices &services, const QJsonObject &answer, ImportCounters &counters);
int step(const ImportServices &services, const QList<QJsonObject> &allocations, int next, int count);
} // namespace Allocations

// Whole imports of the three large kinds at once (for callers that do not chunk).
void popHcpData(const ImportServices &services, const QJsonArray &hcps, ImportCounters &counters);
void popOrderData(const ImportServices &services, const QJsonArray &orders, ImportCounters &counters);
void popDisbData(const ImportServices &services, const QJsonArray &disbursements, ImportCounters &counters);

// The credentials row "current_rep" (the last one fetched when several match); null when none.
ManagedObjectPtr currentRepCredentials(ManagedObjectContext &context);

} // namespace DataImporters
