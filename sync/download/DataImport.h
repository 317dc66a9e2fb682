#pragma once

#include "app/datafile/EncryptedDataFile.h"
#include "sync/download/DataImporters.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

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
// Opens the data file of one kind; called on the import's worker thread, never the UI thread.
using ImportFileReader = std::function<DataFileContent(const QString &kind)>;
ImportFileReader importFileReader(const QString &documentsDirectory, const QString &passPhrase);

// Runs the import order on a worker thread with a store context of its own (its own connection to
// the store file of the services' context), so no save or parse of a large kind holds up the UI
// thread. After each of the worker's saves the services' (UI) context takes in the rows it wrote;
// what the importers do to the state, the settings and the presenter is queued to the UI thread in
// order, and finished() comes after all of it. A step whose file is missing, unusable or of the
// wrong shape imports nothing and leaves its kind's rows as they were; its messages join
// loadErrorMsg in import order.
//
// Given a reader, the import takes each kind's file from it when the kind's first step comes and
// drops it after its last step; the reader itself is let go on the worker as the run ends.
//
// Destroying the import mid-run stops the worker before its next chunk of rows: what was saved
// stays, the rest of the run is not written.
//
// finished() comes once the last step has saved; the worker's housekeeping (copying the store's
// journal into its file, handing freed memory back to the system) follows on its thread, and a
// new start waits for it.
class DataImport : public QObject
{
    Q_OBJECT
public:
    explicit DataImport(ImportServices services, QObject *parent = nullptr);
    ~DataImport() override;

    // Starts the import; finished() follows once every step has run. Counters start from `counters`
    // (the screen keeps them between runs).
    void start(const ImportFiles &files, bool canDisburse, const ImportCounters &counters);
    // The same, opening each kind's file with `reader` when its turn comes.
    void start(ImportFileReader reader, bool canDisburse, const ImportCounters &counters);
    bool isRunning() const { return m_worker != nullptr && !m_ended; }

    const QStringList &loadErrorMsg() const { return m_loadErrorMsg; }
    const ImportCounters &counters() const { return m_counters; }
    // The last run could not keep what it received: a save failed or the store could not be opened.
    bool storeFailed() const { return m_storeFailed; }

signals:
    void finished();

private:
    struct Run;
    void launch(std::shared_ptr<Run> run);
    void work(const std::shared_ptr<Run> &run); // on the worker thread
    void end(const Run &run);
    void reapWorker();
    void onUiThread(std::function<void()> work);

    ImportServices m_services;
    QThread *m_worker = nullptr;
    bool m_ended = false; // the worker told the end and is doing its housekeeping
    int m_generation = 0; // of the worker, so that a late end of an earlier one is ignored
    std::atomic<bool> m_stop{false};
    QStringList m_loadErrorMsg;
    ImportCounters m_counters;
    bool m_storeFailed = false;
};
