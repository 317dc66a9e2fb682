#pragma once

#include "sync/datafile/EncryptedDataFile.h"
#include "sync/download/DataImporters.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

// One step of the import order: the importer's name, the kind whose file it reads and the shape
// that file must have.
struct ImportStep
{
    const char *importer;
    const char *kind;
    ImportMapping::Shape shape;
};

// The import order of one run: the nine importers, then inventory and disbursements for a client
// that may disburse.
QList<ImportStep> importOrder(bool canDisburse);

// The data files of one run, opened once each (any thread: no store work here).
using ImportFiles = QHash<QString, DataFileContent>;
ImportFiles readImportFiles(const QString &documentsDirectory, const QString &passPhrase, bool canDisburse);

// Runs the import order on the context's (UI) thread in short slices queued on its event loop, so
// the screen keeps drawing and taking touches during a large import. A step whose file is missing,
// unusable or of the wrong shape imports nothing and leaves its kind's rows as they were; its
// messages join loadErrorMsg in import order.
class DataImport : public QObject
{
    Q_OBJECT
public:
    explicit DataImport(ImportServices services, QObject *parent = nullptr);

    // Starts the import; finished() follows once every step has run. Counters start from `counters`
    // (the screen keeps them between runs).
    void start(const ImportFiles &files, bool canDisburse, const ImportCounters &counters);
    bool isRunning() const { return m_running; }

    const QStringList &loadErrorMsg() const { return m_loadErrorMsg; }
    const ImportCounters &counters() const { return m_counters; }

    // Elements inserted per slice of the large kinds.
    static constexpr int sliceSize = 1000;

signals:
    void finished();

private:
    void queueNext();
    void runNext();
    std::optional<QJsonValue> valueFor(const ImportStep &step);

    ImportServices m_services;
    ImportFiles m_files;
    QStringList m_loadErrorMsg;
    ImportCounters m_counters;
    std::vector<std::function<bool()>> m_steps; // each returns true once its step is done
    size_t m_current = 0;
    QStringList m_names;
    QElapsedTimer m_stepClock;
    bool m_running = false;
};
