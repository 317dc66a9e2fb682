#pragma once

#include "sync/download/DataDownloadTypes.h"
#include "sync/download/DataImport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class AppState;
class DataImport;
class HttpSession;
class ImportReadAhead;
class QThread;

// The data download of the sync screen: one run fetches every data kind, one request after another
// on a worker thread, keeps each JSON answer as an encrypted data file, opens each file for the
// import as soon as it is written (ImportReadAhead) and, when all arrived, imports the files into
// the store on a worker of its own (DataImport). Progress goes to the sync overlay; the run
// ends on the UI thread with the summary, the interruption or the ended-session alert.
// Only one run goes at a time in the process.
class DataDownload : public QObject
{
    Q_OBJECT
public:
    // What a run reaches on the UI thread. The screen passes its own members of the families.
    struct Hooks
    {
        // The screen's deep connectivity check: calls back (on the UI thread) with online or not.
        std::function<void(std::function<void(bool)>)> deepCheck;
        std::function<void()> updateSyncBadge;
        std::function<void()> showEndedSessionAlert;
        // What the interruption alert's "OK" runs (the screen checks connectivity again).
        std::function<void()> interruptedConnectionOk;
        // The session cookie text (empty when none); read on the worker thread.
        std::function<QString()> sessionCookie;
        // The local cipher's decipher for the client key of the CLIENT request.
        std::function<std::optional<QString>(const QString &)> decipher;
    };

    DataDownload(ImportServices services, Hooks hooks, QObject *parent = nullptr);
    ~DataDownload() override;

    // The Sync button's download: marks the application as syncing, shows the overlay and starts
    // the run; KTR_Last_Sync_Date is stamped when a run completes with every save made. False (and nothing done) while
    // a run or another sync goes.
    bool manualReload(const DownloadSettings &settings);
    // The "Reload" button: checks connectivity first; offline, "Connection Required" and no run.
    bool btnLoadHCPsClick(const DownloadSettings &settings);
    // The download that ends an upload: the upload has marked the application as syncing already.
    bool startAfterUpload(const DownloadSettings &settings);

    bool isRunning() const;
    static bool anyRunning();

    // The screen's connectivity result; a run stops before its next request when it turns false.
    void setGotInternet(bool online);
    bool gotInternet() const { return m_gotInternet.load(); }

    void setTransport(DownloadTransport transport) { m_transport = std::move(transport); }

    // The run state the screen shows.
    QString stop_process_motion() const;
    QString ended_session_stop() const;
    int tot_time() const { return m_totTime; }
    QStringList loadErrorMsg() const { return m_loadErrorMsg; }
    const ImportCounters &counters() const { return m_counters; }
    const DownloadSummary &lastSummary() const { return m_summary; }

signals:
    // The overlay's label and detail as the run goes.
    void progressChanged(const QString &label, const QString &detail);
    void finished(const DownloadSummary &summary);

private:
    enum class Trigger { ManualReload, ReloadButton, AfterUpload };
    // The import's commits do not wait for the disk: its journal is flushed off the UI thread, then
    // `then` runs there. Otherwise the UI thread's next commit (the last sync's record) waited for
    // the disk to take everything the import wrote.
    void flushJournal(std::function<void()> then);
    void importEnded();
    bool begin(const DownloadSettings &settings, Trigger trigger);
    void startWorker();
    void grabDataFileSemaphore();
    struct FileKeys;
    void dataKindDownloadTask(const DataKind &entry, const QString &cookie, HttpSession *session, FileKeys &keys,
                              ImportReadAhead &readAhead);
    void populate(const std::shared_ptr<ImportReadAhead> &readAhead);
    void dataDownloadSummary();
    void showInterruptedConnectionAlert();
    void progress(const QString &label, const QString &detail);
    void finishRun();
    void setStop(QString *flag);

    ImportServices m_services;
    Hooks m_hooks;
    DownloadTransport m_transport;
    DownloadSettings m_settings;
    std::atomic<bool> m_gotInternet{false};
    std::atomic<bool> m_running{false};
    mutable QMutex m_mutex; // guards the two flags and the requested kinds while the worker writes them
    QString m_stopProcessMotion;
    QString m_endedSessionStop;
    QStringList m_requested;
    QElapsedTimer m_clock;
    int m_totTime = 0;
    QStringList m_loadErrorMsg;
    ImportCounters m_counters;
    bool m_storeFailed = false;
    DownloadSummary m_summary;
    QThread *m_worker = nullptr;
    QThread *m_journalFlush = nullptr;
    DataImport *m_import = nullptr;
};
