// The imports: the first input byte picks a data kind, the rest is the JSON its file held. The shape
// check decides as the sync does whether the importer runs; a value that passes imports into a
// temporary store without a crash and leaves nothing unsaved, with one row per element where the
// kind says so. The field mappings also see every element whatever the shape.

#include "FuzzStore.h"

#include "platform/ui/RecordingPresenter.h"
#include "sync/download/AllocationMapper.h"
#include "sync/download/DataImport.h"
#include "sync/download/DataImporters.h"
#include "sync/download/ImportMapping.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using ImportMapping::Shape;

namespace {

// Created once in LLVMFuzzerInitialize and shared by every input. Nothing deletes it, and
// nextRun() must come before an input uses it.
fuzz::Store *store = nullptr;

// The kinds in the sync's import order (both ALLOC steps run on the one answer).
const QList<ImportStep> &steps()
{
    // Built on the first call and then kept, so a selector byte means the same step for the whole
    // process.
    static const QList<ImportStep> order = importOrder(true);
    return order;
}

// Gives one object per array element, or the value itself when it is an object. toArray() is empty
// for anything but an array, so only one of the two parts adds. An element that is no object
// becomes an empty one: [1, {"a": 2}] gives {} and {"a": 2}.
QList<QJsonObject> objects(const QJsonValue &value)
{
    QList<QJsonObject> out;
    for (const QJsonValue &element : value.toArray())
        out.append(element.toObject());
    if (value.isObject())
        out.append(value.toObject());
    return out;
}

// Every mapping over every element: pure functions, so any value must go through them.
void mapEverything(const QJsonValue &value, const ImportMapping::Encipher &encipher)
{
    // A fixed time keeps the run repeatable, so an input that fails once fails again on replay.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    for (const QJsonObject &element : objects(value)) {
        ImportMapping::hcpRow(element);
        ImportMapping::orderRow(element);
        ImportMapping::disbursementRow(element);
        for (const QJsonObject &line : ImportMapping::lineItems(element)) {
            // Both values of the flag are tried on each line, so neither depends on what the input
            // picks.
            ImportMapping::orderLineRow(line, false, now);
            ImportMapping::orderLineRow(line, true, now);
        }
        ImportMapping::orderRelatedOrders(element);
        ImportMapping::disbursementRelatedOrders(element);
        ImportMapping::productRow(element);
        ImportMapping::territoryRow(element);
        ImportMapping::fsaRow(element);
        ImportMapping::repInventoryRow(element);
        ImportMapping::repRow(element, encipher);
        ImportMapping::allocationHeaderRow(element, encipher);
        ImportMapping::keptThroughImport(ImportValues::text(element, "projectcode"));
        const AllocationMapper::Selection selection = AllocationMapper::select(element);
        for (const QJsonObject &allocation : selection.allocations) {
            AllocationMapper::allocationRow(allocation, AllocationMapper::Fields::OrderEntry);
            AllocationMapper::allocationRow(allocation, AllocationMapper::Fields::Report);
        }
    }
}

// Counts the elements for which hcpRow gives a row. An element that is no object is mapped as an
// empty object, the same way as in objects().
int rowsWithFirstName(const QJsonArray &hcps)
{
    int n = 0;
    for (const QJsonValue &hcp : hcps)
        n += ImportMapping::hcpRow(hcp.toObject()).has_value() ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    fuzz::useFuzzSecrets();
    store = new fuzz::Store;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The selector byte must exist before data[0] is read. An input of that byte alone leaves an
    // empty body, which fails to parse and ends the run below.
    if (size < 1)
        return 0;
    // The modulo keeps any byte in range: with 12 steps, byte 0 and byte 12 would both pick the
    // first.
    const ImportStep step = steps().at(data[0] % steps().size());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data + 1, size - 1), &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // Must come before the store is read or filled: the row counts below are compared with this
    // input alone.
    store->nextRun();

    RecordingPresenter presenter;
    // The services point into the store and at the local presenter, so they must not be kept
    // beyond this call.
    ImportServices services;
    services.context = &store->context();
    services.state = &store->state();
    services.defaults = &store->defaults();
    services.presenter = &presenter;
    const KTRCrypter crypter = KTRCrypter::standard();
    // The lambda holds its own copy of the crypter, so it does not depend on the local variable.
    services.encipher = [crypter](const QString &text) { return crypter.encipher(text); };
    // The same instant as in mapEverything, 2023-11-14 22:13:20 UTC.
    services.now = [] { return QDateTime::fromSecsSinceEpoch(1700000000); };

    // Runs before the shape check, so a value the importer would refuse still reaches the
    // mappings.
    mapEverything(value, services.encipher);
    if (!ImportMapping::hasShape(value, step.shape))
        return 0;

    const QString importer = QLatin1String(step.importer);
    // Only one of these two holds the input and the other is empty. Each branch below uses the one
    // its importer takes.
    const QJsonArray array = value.toArray();
    const QJsonObject object = value.toObject();
    ImportCounters counters;
    // -1 means that no row count is checked at the end. Zero is a real expectation, as for an
    // empty array.
    int expectedRows = -1;
    QString entity;
    if (importer == QLatin1String("popAllocHdrData")) {
        DataImporters::popAllocHdrData(services, object);
        FUZZ_CHECK(store->count(QStringLiteral("AllocationHeader")) == 1, importer);
    } else if (importer == QLatin1String("popAllocDetailData")) {
        DataImporters::popAllocDetailData(services, object, counters);
        // The selection is made again here to learn the expected count: one row per selected
        // allocation, or none when the answer has no territories.
        const AllocationMapper::Selection selection = AllocationMapper::select(object);
        entity = QStringLiteral("Allocation");
        expectedRows = selection.hasTerritories ? int(selection.allocations.size()) : 0;
    } else if (importer == QLatin1String("popHcpData")) {
        // In slices, as the sync runs it, so a slice boundary sits inside small inputs too.
        DataImporters::Hcp::begin(services, array, counters);
        // The loop has no increment of its own: step() returns the index to go on from, so it ends
        // only if that index reaches the array's size. Full slices of 3 over 7 elements would
        // start at 0, 3 and 6.
        for (int next = 0; next < array.size();)
            next = DataImporters::Hcp::step(services, array, next, 3);
        DataImporters::Hcp::finish(services);
        entity = QStringLiteral("HealthCareProfessional");
        // The rows can be fewer than the elements, since an element without an hcpRow is not
        // expected in the store. The counter below still counts every element.
        expectedRows = rowsWithFirstName(array);
        FUZZ_CHECK(counters.tot_hcp == array.size(), importer);
    } else if (importer == QLatin1String("popOrderData")) {
        DataImporters::Orders::begin(services, array, counters);
        for (int next = 0; next < array.size();)
            next = DataImporters::Orders::step(services, array, next, 3);
        DataImporters::Orders::finish(services);
        // Orders are checked by the counter alone; expectedRows stays -1, so their stored rows are
        // not counted.
        FUZZ_CHECK(counters.tot_orders == array.size(), importer);
    } else if (importer == QLatin1String("popDisbData")) {
        DataImporters::popDisbData(services, array, counters);
        FUZZ_CHECK(counters.tot_disb == array.size(), importer);
    } else if (importer == QLatin1String("popProductData")) {
        DataImporters::popProductData(services, array, counters);
        entity = QStringLiteral("Product");
        // One row per element, so repeated elements and those that are no objects must each give a
        // row too.
        expectedRows = int(array.size());
    } else if (importer == QLatin1String("popClientData")) {
        DataImporters::popClientData(services, object);
    } else if (importer == QLatin1String("popRepData")) {
        DataImporters::popRepData(services, object);
        entity = QStringLiteral("Rep");
        // One row for any object, even an empty one.
        expectedRows = 1;
    } else if (importer == QLatin1String("popTerrData")) {
        DataImporters::popTerrData(services, array, counters);
        entity = QStringLiteral("Territory");
        expectedRows = int(array.size());
    } else if (importer == QLatin1String("popFsaData")) {
        DataImporters::popFsaData(services, array);
        entity = QStringLiteral("TerritoryFSA");
        expectedRows = int(array.size());
    } else if (importer == QLatin1String("popRepInv")) {
        DataImporters::popRepInv(services, array, counters);
        entity = QStringLiteral("RepInventory");
        expectedRows = int(array.size());
    } else {
        // A step whose importer has no branch here fails at once, so a new name in the import
        // order needs a branch of its own.
        FUZZ_CHECK(false, importer);
    }

    // Whatever the values, the import's saves went through: nothing is left pending.
    FUZZ_CHECK(!store->context().hasChanges(), importer + QLatin1Char(' ') + QString::fromUtf8(document.toJson()));
    // Skipped for the kinds that left -1, where entity is empty as well.
    if (expectedRows >= 0)
        FUZZ_CHECK(store->count(entity) == expectedRows,
                   QStringLiteral("%1: %2 rows, %3 expected").arg(entity).arg(store->count(entity)).arg(expectedRows));
    return 0;
}
