#include "sync/download/DataImport.h"

#include "sync/download/DataDownloadLog.h"
#include "sync/download/FreedMemory.h"

#include "platform/crypto/Crypto.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

using ImportMapping::Shape;

QList<ImportStep> importOrder(bool canDisburse)
{
    QList<ImportStep> steps{
        {"popAllocHdrData", "ALLOC", Shape::Allocation},
        {"popHcpData", "HCP", Shape::ArrayOfObjects},
        {"popOrderData", "ORDER", Shape::ArrayOfObjects},
        {"popProductData", "PRODUCT", Shape::ArrayOfObjects},
        {"popClientData", "CLIENT", Shape::Object},
        {"popAllocDetailData", "ALLOC", Shape::Allocation},
        {"popRepData", "USER", Shape::Object},
        {"popTerrData", "TERR", Shape::ArrayOfObjects},
        {"popFsaData", "FSA", Shape::ArrayOfObjects},
    };
    if (canDisburse) {
        steps.append({"popRepInv", "REPINV", Shape::ArrayOfObjects});
        steps.append({"popDisbData", "DISB", Shape::ArrayOfObjects});
    }
    return steps;
}

ImportFiles readImportFiles(const QString &documentsDirectory, const QString &passPhrase, bool canDisburse)
{
    ImportFiles files;
    for (const ImportStep &step : importOrder(canDisburse)) {
        const QString kind = QLatin1String(step.kind);
        if (!files.contains(kind))
            files.insert(
                kind, readDataFileAt(QDir(documentsDirectory).filePath(EncryptedDataFile::fileName(kind)), passPhrase));
    }
    return files;
}

ImportFileReader importFileReader(const QString &documentsDirectory, const QString &passPhrase)
{
    return [documentsDirectory, passPhrase](const QString &kind) {
        return readDataFileAt(QDir(documentsDirectory).filePath(EncryptedDataFile::fileName(kind)), passPhrase);
    };
}

namespace {

std::optional<QJsonValue> valueFor(const ImportStep &step, const ImportFiles &files, QStringList &messages)
{
    const QString kind = QLatin1String(step.kind);
    const QString file = EncryptedDataFile::fileName(kind);
    const DataFileContent content = files.value(kind);
    messages.append(dataFileMessages(file, content.status));
    if (content.status != DataFileStatus::Ok)
        return std::nullopt;
    if (!ImportMapping::hasShape(content.value, step.shape)) {
        messages.append(dataFileMessages(file, DataFileStatus::Invalid));
        return std::nullopt;
    }
    return content.value;
}

bool lastStepOf(const QList<ImportStep> &order, int step)
{
    for (int later = step + 1; later < order.size(); ++later)
        if (qstrcmp(order.at(later).kind, order.at(step).kind) == 0)
            return false;
    return true;
}

// One importer on its file's value. The large kinds insert in chunks with a look at `stopping`
// between them, so a run that is called off ends soon; each kind still saves by its own rule, and a
// kind called off midway does not make its last save.
void runImporter(const QByteArray &name, const QJsonValue &value, const ImportServices &s, ImportCounters &counters,
                 const std::function<bool()> &stopping)
{
    using namespace DataImporters;
    const auto inChunks = [&](qsizetype size, int chunk, const std::function<int(int, int)> &insert) {
        for (int next = 0; next < size;) {
            if (stopping())
                return false;
            next = insert(next, chunk);
        }
        return true;
    };
    if (name == "popHcpData") {
        const QJsonArray hcps = value.toArray();
        Hcp::begin(s, hcps, counters);
        if (inChunks(hcps.size(), 250, [&](int next, int n) { return Hcp::step(s, hcps, next, n); }))
            Hcp::finish(s);
    } else if (name == "popOrderData") {
        const QJsonArray orders = value.toArray();
        Orders::begin(s, orders, counters);
        if (inChunks(orders.size(), 100, [&](int next, int n) { return Orders::step(s, orders, next, n); }))
            Orders::finish(s);
    } else if (name == "popDisbData") {
        const QJsonArray disbursements = value.toArray();
        Disbursements::begin(s, disbursements, counters);
        if (inChunks(disbursements.size(), 100,
                     [&](int next, int n) { return Disbursements::step(s, disbursements, next, n); }))
            Disbursements::finish(s);
    } else if (name == "popAllocDetailData") {
        const QList<QJsonObject> rows = Allocations::begin(s, value.toObject(), counters);
        inChunks(rows.size(), 1, [&](int next, int n) { return Allocations::step(s, rows, next, n); });
    } else if (name == "popAllocHdrData") {
        popAllocHdrData(s, value.toObject());
    } else if (name == "popProductData") {
        popProductData(s, value.toArray(), counters);
    } else if (name == "popClientData") {
        popClientData(s, value.toObject());
    } else if (name == "popRepData") {
        popRepData(s, value.toObject());
    } else if (name == "popTerrData") {
        popTerrData(s, value.toArray(), counters);
    } else if (name == "popFsaData") {
        popFsaData(s, value.toArray());
    } else if (name == "popRepInv") {
        popRepInv(s, value.toArray(), counters);
    }
}

} // namespace

// What one run works with and what it gives back; the worker owns it until it ends.
struct DataImport::Run
{
    ImportFileReader reader;
    ImportFiles files;
    QList<ImportStep> order;
    const ManagedObjectModel *model = nullptr;
    QString storePath;
    ImportCounters counters;
    QStringList messages;
    bool storeFailed = false; // a save failed, or the store could not be opened
};

DataImport::DataImport(ImportServices services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}

DataImport::~DataImport()
{
    if (m_worker) {
        m_stop.store(true);
        reapWorker();
    }
}

void DataImport::start(const ImportFiles &files, bool canDisburse, const ImportCounters &counters)
{
    if (isRunning())
        return;
    auto run = std::make_shared<Run>();
    run->files = files;
    run->order = importOrder(canDisburse);
    run->counters = counters;
    launch(std::move(run));
}

void DataImport::start(ImportFileReader reader, bool canDisburse, const ImportCounters &counters)
{
    if (isRunning())
        return;
    auto run = std::make_shared<Run>();
    run->reader = std::move(reader);
    run->order = importOrder(canDisburse);
    run->counters = counters;
    launch(std::move(run));
}

void DataImport::launch(std::shared_ptr<Run> run)
{
    reapWorker();
    ManagedObjectContext *ui = m_services.context;
    const int generation = ++m_generation;
    m_ended = false;
    if (!ui) {
        // No store: nothing can be imported; the run still ends as usual.
        m_worker = QThread::create([] {});
        connect(m_worker, &QThread::finished, this, [this, generation] {
            if (generation != m_generation)
                return;
            reapWorker();
            emit finished();
        });
        m_worker->start();
        return;
    }
    run->model = &ui->model();
    // A store the UI could not open is not opened behind its back: the worker's saves then fail as
    // the UI's would.
    if (ui->persistentStoreCoordinator()->isOpen())
        run->storePath = ui->persistentStoreCoordinator()->storePath();
    m_stop.store(false);
    m_loadErrorMsg.clear();
    m_storeFailed = false;
    m_counters = run->counters;
    m_worker = QThread::create([this, run] {
        work(run);
        // Handed back to the system once the import is done, off the UI thread.
        FreedMemory::release();
    });
    m_worker->setObjectName(QStringLiteral("Data Import"));
    connect(m_worker, &QThread::finished, this, [this, generation] {
        if (generation == m_generation && m_ended)
            reapWorker();
    });
    m_worker->start();
}

void DataImport::end(const Run &run)
{
    m_ended = true;
    m_loadErrorMsg = run.messages;
    m_counters = run.counters;
    m_storeFailed = run.storeFailed;
    emit finished();
}

void DataImport::reapWorker()
{
    if (!m_worker)
        return;
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void DataImport::onUiThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void DataImport::work(const std::shared_ptr<Run> &shared)
{
    Run &run = *shared;
    // A connection of the worker's own: WAL lets the UI thread read while the worker writes.
    PersistentStoreCoordinator coordinator(*run.model);
    // The import writes only reference data, which the next sync brings again; the orders waiting
    // for upload are written by the UI thread's connection, whose every commit is synced (and with
    // it the journal up to there). So the import's commits need not wait for the disk each: a power
    // cut may take back its last saves, as a kill midway would, and nothing else.
    coordinator.setDurability(PersistentStoreCoordinator::Durability::Normal);
    // Its saves follow one another: the journal is copied into the store file once, at the end,
    // instead of at every few megabytes (each copy syncing the file).
    coordinator.setAutomaticCheckpoints(false);
    if (!run.storePath.isEmpty())
        coordinator.addStore(run.storePath);
    ManagedObjectContext context(&coordinator);
    QObject::connect(&context, &ManagedObjectContext::objectsDidChange, [this](const StoreChanges &changes) {
        onUiThread([this, saved = changes.ids()] {
            if (m_services.context)
                m_services.context->mergeChanges(saved);
        });
    });
    ImportServices s = m_services;
    s.context = &context;
    s.onUiThread = [this](const std::function<void()> &work) { onUiThread(work); };
    const std::function<bool()> stopping = [this] { return m_stop.load(std::memory_order_relaxed); };

    for (int i = 0; i < run.order.size() && !stopping(); ++i) {
        const ImportStep &step = run.order.at(i);
        const QString kind = QLatin1String(step.kind);
        QElapsedTimer clock;
        clock.start();
        if (run.reader && !run.files.contains(kind))
            run.files.insert(kind, run.reader(kind));
        const ImportValues::DeviceZoneScope zone; // the device's zone as the step starts
        if (const auto value = valueFor(step, run.files, run.messages))
            runImporter(QByteArray(step.importer), *value, s, run.counters, stopping);
        qCDebug(lcSyncDownload) << "import step" << step.importer << "took" << clock.elapsed() << "ms";
        // A kind's parsed file is the largest thing an import holds: it goes once no later step needs it.
        if (run.reader && lastStepOf(run.order, i))
            run.files.remove(kind);
    }
    run.files.clear();
    // The files the reader opened and the import did not take (a run called off) go here, not on
    // the thread that drops the run last.
    run.reader = nullptr;
    // What was received is not on the device unless every save went through.
    run.storeFailed = !coordinator.isOpen() || context.failedSaves() > 0;
    // Told behind everything the worker has handed to the UI thread; the run is not touched here
    // after this.
    onUiThread([this, shared] { end(*shared); });
    if (coordinator.isOpen())
        coordinator.checkpointJournal();
    // A data file read here derived its keys on this thread: OpenSSL's state for it goes now, not
    // after the owner's wait has returned (see Crypto::releaseThreadState).
    Crypto::releaseThreadState();
}
