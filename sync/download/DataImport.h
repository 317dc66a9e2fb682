#pragma once

#include "sync/datafile/EncryptedDataFile.h"
#include "sync/download/DataImporters.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QThread;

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
// Opens the data file of one kind; called on a reading thread of the import, never the UI thread.
using ImportFileReader = std::function<DataFileContent(const QString &kind)>;
ImportFileReader importFileReader(const QString &documentsDirectory, const QString &passPhrase);

// Runs the import order on the context's (UI) thread in short slices queued on its event loop, so
// the screen keeps drawing and taking touches during a large import. A step whose file is missing,
// unusable or of the wrong shape imports nothing and leaves its kind's rows as they were; its
// messages join loadErrorMsg in import order.
//
// When the import reads its files itself, each is opened on a reading thread when its first step
// comes and dropped after its last step: one kind's file is held at a time.
class DataImport : public QObject
{
    Q_OBJECT
public:
    explicit DataImport(ImportServices services, QObject *parent = nullptr);
    ~DataImport() override;

    // Starts the import; finished() follows once every step has run. Counters start from `counters`
    // (the screen keeps them between runs).
    void start(const ImportFiles &files, bool canDisburse, const ImportCounters &counters);
    // The same, opening each kind's file with `reader` off the UI thread when its turn comes.
    void start(ImportFileReader reader, bool canDisburse, const ImportCounters &counters);
    bool isRunning() const { return m_running; }

    const QStringList &loadErrorMsg() const { return m_loadErrorMsg; }
    const ImportCounters &counters() const { return m_counters; }

    // How long one slice of a large kind may insert before the UI thread gets its turn.
    static constexpr int sliceMs = 8;

signals:
    void finished();

private:
    void queueNext();
    void runNext();
    bool fileAtHand(size_t step);
    void startReading(const QString &kind);
    void dropFileAfter(size_t step);
    std::optional<QJsonValue> valueFor(const ImportStep &step);

    ImportServices m_services;
    ImportFileReader m_reader;
    QThread *m_readThread = nullptr; // reading one kind's file
    bool m_waitingForFile = false;   // the current step waits for m_readThread
    QList<ImportStep> m_order;
    ImportFiles m_files;
    QStringList m_loadErrorMsg;
    ImportCounters m_counters;
    std::vector<std::function<bool()>> m_steps; // each returns true once its step is done
    size_t m_current = 0;
    QStringList m_names;
    QElapsedTimer m_stepClock;
    bool m_running = false;
};
