#include "sync/download/DataImport.h"

#include "sync/download/DataDownloadLog.h"

#include <QDir>
#include <QJsonArray>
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

DataImport::DataImport(ImportServices services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}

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
    m_running = true;
    m_files = files;
    m_counters = counters;
    m_loadErrorMsg.clear();
    m_steps.clear();
    m_current = 0;

    const ImportServices &s = m_services;
    m_names.clear();
    for (const ImportStep &step : importOrder(canDisburse)) {
        const QString name = QLatin1String(step.importer);
        m_names.append(name);
        // The three large kinds: a first call begins (after reading), later calls insert slices.
        auto sliced = [this, step](auto begin, auto stepFn, auto finish) {
            auto next = std::make_shared<int>(-1);
            auto elements = std::make_shared<QJsonArray>();
            return [this, step, next, elements, begin, stepFn, finish]() -> bool {
                if (*next < 0) {
                    const auto value = valueFor(step);
                    if (!value)
                        return true;
                    *elements = value->toArray();
                    begin(m_services, *elements, m_counters);
                    *next = 0;
                }
                *next = stepFn(m_services, *elements, *next, sliceSize);
                if (*next < elements->size())
                    return false;
                finish(m_services);
                return true;
            };
        };
        auto whole = [this, step](auto importer) {
            return [this, step, importer]() -> bool {
                if (const auto value = valueFor(step))
                    importer(*value);
                return true;
            };
        };

        if (name == QLatin1String("popHcpData")) {
            m_steps.push_back(sliced(DataImporters::Hcp::begin, DataImporters::Hcp::step, DataImporters::Hcp::finish));
        } else if (name == QLatin1String("popOrderData")) {
            m_steps.push_back(
                sliced(DataImporters::Orders::begin, DataImporters::Orders::step, DataImporters::Orders::finish));
        } else if (name == QLatin1String("popDisbData")) {
            m_steps.push_back(sliced(DataImporters::Disbursements::begin, DataImporters::Disbursements::step,
                                     DataImporters::Disbursements::finish));
        } else if (name == QLatin1String("popAllocHdrData")) {
            m_steps.push_back(whole([&s](const QJsonValue &v) { DataImporters::popAllocHdrData(s, v.toObject()); }));
        } else if (name == QLatin1String("popProductData")) {
            m_steps.push_back(whole(
                [this](const QJsonValue &v) { DataImporters::popProductData(m_services, v.toArray(), m_counters); }));
        } else if (name == QLatin1String("popClientData")) {
            m_steps.push_back(whole([&s](const QJsonValue &v) { DataImporters::popClientData(s, v.toObject()); }));
        } else if (name == QLatin1String("popAllocDetailData")) {
            m_steps.push_back(whole([this](const QJsonValue &v) {
                DataImporters::popAllocDetailData(m_services, v.toObject(), m_counters);
            }));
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
        if (!m_stepClock.isValid())
            m_stepClock.start();
        if (m_steps[m_current]()) {
            qCDebug(lcSyncDownload) << "import step" << m_names.value(int(m_current)) << "took" << m_stepClock.elapsed()
                                    << "ms";
            m_stepClock.invalidate();
            ++m_current;
        }
        queueNext();
        return;
    }
    m_running = false;
    m_steps.clear();
    m_files.clear();
    emit finished();
}
