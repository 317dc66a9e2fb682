#include "sync/download/DataImport.h"

#include "sync/download/DataDownloadLog.h"

#include <QDir>
#include <QJsonArray>
#include <QThread>
#include <QTimer>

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

DataImport::DataImport(ImportServices services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}

DataImport::~DataImport()
{
    if (m_readThread) {
        m_readThread->wait();
        delete m_readThread;
    }
}

// True when the current step's file is at hand. Otherwise its reading is under way (started here
// when needed) and the import goes on once it is read. No kind is read ahead: two large kinds held
// at once cost more memory than the overlap saves time.
bool DataImport::fileAtHand(size_t step)
{
    if (!m_reader)
        return true;
    const QString kind = QLatin1String(m_order.at(int(step)).kind);
    if (!m_files.contains(kind)) {
        m_waitingForFile = true;
        if (!m_readThread)
            startReading(kind);
        return false;
    }
    return true;
}

void DataImport::startReading(const QString &kind)
{
    auto content = std::make_shared<DataFileContent>();
    m_readThread = QThread::create([reader = m_reader, kind, content] { *content = reader(kind); });
    connect(m_readThread, &QThread::finished, this, [this, kind, content] {
        m_files.insert(kind, std::move(*content));
        m_readThread->deleteLater();
        m_readThread = nullptr;
        if (m_waitingForFile) {
            m_waitingForFile = false;
            runNext();
        }
    });
    m_readThread->start();
}

// A kind's parsed file is the largest thing an import holds: it goes once no later step needs it.
void DataImport::dropFileAfter(size_t step)
{
    if (!m_reader || step >= size_t(m_order.size()))
        return;
    const char *kind = m_order.at(int(step)).kind;
    for (int later = int(step) + 1; later < m_order.size(); ++later)
        if (qstrcmp(m_order.at(later).kind, kind) == 0)
            return;
    m_files.remove(QLatin1String(kind));
}

std::optional<QJsonValue> DataImport::valueFor(const ImportStep &step)
{
    const QString kind = QLatin1String(step.kind);
    const QString file = EncryptedDataFile::fileName(kind);
    const DataFileContent content = m_files.value(kind);
    m_loadErrorMsg.append(dataFileMessages(file, content.status));
    if (content.status != DataFileStatus::Ok)
        return std::nullopt;
    if (!ImportMapping::hasShape(content.value, step.shape)) {
        m_loadErrorMsg.append(dataFileMessages(file, DataFileStatus::Invalid));
        return std::nullopt;
    }
    return content.value;
}

void DataImport::start(const ImportFiles &files, bool canDisburse, const ImportCounters &counters)
{
    if (m_running)
        return;
    m_reader = nullptr;
    m_files = files;
    start(ImportFileReader(), canDisburse, counters);
}

void DataImport::start(ImportFileReader reader, bool canDisburse, const ImportCounters &counters)
{
    if (m_running)
        return;
    m_running = true;
    if (reader) {
        m_reader = std::move(reader);
        m_files.clear();
    }
    m_order = importOrder(canDisburse);
    m_counters = counters;
    m_loadErrorMsg.clear();
    m_steps.clear();
    m_current = 0;

    const ImportServices &s = m_services;
    m_names.clear();
    for (const ImportStep &step : m_order) {
        const QString name = QLatin1String(step.importer);
        m_names.append(name);
        // The large kinds: a first call reads and begins, later calls insert chunks of `chunk`
        // elements until the slice's time is up, so no turn of the UI thread lasts long.
        auto sliced = [this, step](auto load, auto stepFn, auto finish, int chunk) {
            auto next = std::make_shared<int>(-1);
            using Elements = decltype(load(m_services, QJsonValue(), m_counters));
            auto elements = std::make_shared<Elements>();
            return [this, step, next, elements, load, stepFn, finish, chunk]() -> bool {
                QElapsedTimer slice;
                slice.start();
                if (*next < 0) {
                    const auto value = valueFor(step);
                    if (!value)
                        return true;
                    *elements = load(m_services, *value, m_counters);
                    *next = 0;
                }
                while (*next < elements->size() && slice.elapsed() < sliceMs)
                    *next = stepFn(m_services, *elements, *next, chunk);
                if (*next < elements->size())
                    return false;
                *elements = Elements();
                finish(m_services);
                return true;
            };
        };
        auto array = [](auto begin) {
            return [begin](const ImportServices &services, const QJsonValue &value, ImportCounters &counters) {
                QJsonArray elements = value.toArray();
                begin(services, elements, counters);
                return elements;
            };
        };
        const auto nothing = [](const ImportServices &) {};
        auto whole = [this, step](auto importer) {
            return [this, step, importer]() -> bool {
                if (const auto value = valueFor(step))
                    importer(*value);
                return true;
            };
        };

        if (name == QLatin1String("popHcpData")) {
            m_steps.push_back(
                sliced(array(DataImporters::Hcp::begin), DataImporters::Hcp::step, DataImporters::Hcp::finish, 50));
        } else if (name == QLatin1String("popOrderData")) {
            m_steps.push_back(sliced(array(DataImporters::Orders::begin), DataImporters::Orders::step,
                                     DataImporters::Orders::finish, 25));
        } else if (name == QLatin1String("popDisbData")) {
            m_steps.push_back(sliced(array(DataImporters::Disbursements::begin), DataImporters::Disbursements::step,
                                     DataImporters::Disbursements::finish, 25));
        } else if (name == QLatin1String("popAllocHdrData")) {
            m_steps.push_back(whole([&s](const QJsonValue &v) { DataImporters::popAllocHdrData(s, v.toObject()); }));
        } else if (name == QLatin1String("popProductData")) {
            m_steps.push_back(whole(
                [this](const QJsonValue &v) { DataImporters::popProductData(m_services, v.toArray(), m_counters); }));
        } else if (name == QLatin1String("popClientData")) {
            m_steps.push_back(whole([&s](const QJsonValue &v) { DataImporters::popClientData(s, v.toObject()); }));
        } else if (name == QLatin1String("popAllocDetailData")) {
            // Every allocation row is saved at once: one row per chunk.
            const auto load = [](const ImportServices &services, const QJsonValue &v, ImportCounters &counters) {
                return DataImporters::Allocations::begin(services, v.toObject(), counters);
            };
            m_steps.push_back(sliced(load, DataImporters::Allocations::step, nothing, 1));
        } else if (name == QLatin1String("popRepData")) {
            m_steps.push_back(whole([&s](const QJsonValue &v) { DataImporters::popRepData(s, v.toObject()); }));
        } else if (name == QLatin1String("popTerrData")) {
            m_steps.push_back(whole(
                [this](const QJsonValue &v) { DataImporters::popTerrData(m_services, v.toArray(), m_counters); }));
        } else if (name == QLatin1String("popFsaData")) {
            m_steps.push_back(whole([&s](const QJsonValue &v) { DataImporters::popFsaData(s, v.toArray()); }));
        } else if (name == QLatin1String("popRepInv")) {
            m_steps.push_back(
                whole([this](const QJsonValue &v) { DataImporters::popRepInv(m_services, v.toArray(), m_counters); }));
        }
    }
    queueNext();
}

void DataImport::queueNext()
{
    QTimer::singleShot(0, this, &DataImport::runNext);
}

void DataImport::runNext()
{
    if (m_current < m_steps.size()) {
        if (!fileAtHand(m_current))
            return;
        if (!m_stepClock.isValid())
            m_stepClock.start();
        if (m_steps[m_current]()) {
            qCDebug(lcSyncDownload) << "import step" << m_names.value(int(m_current)) << "took" << m_stepClock.elapsed()
                                    << "ms";
            m_stepClock.invalidate();
            dropFileAfter(m_current);
            ++m_current;
        }
        queueNext();
        return;
    }
    m_running = false;
    m_steps.clear();
    m_files.clear();
    m_reader = nullptr;
    m_waitingForFile = false;
    emit finished();
}
