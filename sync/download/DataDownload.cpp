#include "sync/download/DataDownload.h"

#include "app/AppState.h"
#include "app/config/BuildSettings.h"
#include "app/ui/Messages.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/HttpSession.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/ui/Presenter.h"
#include "sync/download/DataDownloadLog.h"
#include "sync/download/DataImport.h"
#include "sync/download/FreedMemory.h"
#include "sync/download/ImportReadAhead.h"
#include "sync/download/JsonCheck.h"
#include "sync/texts/SyncTexts.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QThread>
#include <QTimer>

#include <future>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<bool> s_anyRunning{false};

const QString kStop = QStringLiteral("STOP");
const QString kPseudoKind = QStringLiteral("Populating Client");

QString syncText(const char *text)
{
    return SyncTexts::text(text);
}

} // namespace

// The envelope material of one kind's file and the derivation of its keys, started with the run.
struct DataDownload::FileKeys
{
    std::optional<EncryptedDataFile::Material> material;
    std::future<void> derived;
};

QList<DataKind> downloadList(bool canDisburse)
{
    QList<DataKind> list{
        {"HCP", "Services/GetActiveHcpsInARepsReach", false}, {"ORDER", "Services/GetOrdersByRepId", false},
        {"CLIENT", "Services/GetClientById", true},           {"PRODUCT", "Services/GetProductByUserId", false},
        {"ALLOC", "Services/GetAllocationByRepId", false},    {"USER", "Services/GetUserById", false},
        {"TERR", "Services/GetTerritoriesByUserId", false},   {"FSA", "Services/GetFSAByUserId", false},
    };
    if (canDisburse) {
        list.append({"DISB", "Services/GetDisbursementsByRepId", false});
        list.append({"REPINV", "Services/GetRepInventoryByRepId", false});
    }
    list.append({kPseudoKind, "Pop_HCP", false});
    return list;
}

DataDownload::DataDownload(ImportServices services, Hooks hooks, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_hooks(std::move(hooks)), m_transport(sendDownloadRequest)
{
    qRegisterMetaType<DownloadSummary>();
    // The trusted set of a build with extra CAs is read while the screen waits for its first run.
    if (!BuildSettings::instance().extraCaCertificates.isEmpty())
        HttpSession::prepareSystemCertificates();
}

DataDownload::~DataDownload()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
    if (m_journalFlush) {
        m_journalFlush->wait();
        delete m_journalFlush;
    }
    if (m_running.load())
        s_anyRunning.store(false);
}

bool DataDownload::isRunning() const
{
    return m_running.load();
}

bool DataDownload::anyRunning()
{
    return s_anyRunning.load();
}

void DataDownload::setGotInternet(bool online)
{
    m_gotInternet.store(online);
}

QString DataDownload::stop_process_motion() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopProcessMotion;
}

QString DataDownload::ended_session_stop() const
{
    QMutexLocker lock(&m_mutex);
    return m_endedSessionStop;
}

void DataDownload::setStop(QString *flag)
{
    QMutexLocker lock(&m_mutex);
    *flag = kStop;
}

void DataDownload::progress(const QString &label, const QString &detail)
{
    if (m_services.presenter)
        m_services.presenter->showSyncOverlay(label, detail);
    emit progressChanged(label, detail);
}

bool DataDownload::manualReload(const DownloadSettings &settings)
{
    return begin(settings, Trigger::ManualReload);
}

bool DataDownload::startAfterUpload(const DownloadSettings &settings)
{
    return begin(settings, Trigger::AfterUpload);
}

bool DataDownload::btnLoadHCPsClick(const DownloadSettings &settings)
{
    if (isRunning() || anyRunning())
        return false;
    if (!m_hooks.deepCheck)
        return begin(settings, Trigger::ReloadButton);
    QPointer<DataDownload> self(this);
    m_hooks.deepCheck([self, settings](bool online) {
        if (!self)
            return;
        self->setGotInternet(online);
        if (online) {
            self->begin(settings, Trigger::ReloadButton);
            return;
        }
        if (Presenter *presenter = self->m_services.presenter)
            SharedUi::basicMessage(*presenter, syncText("Connection Required"),
                                   syncText("Internet connection is required to use this app!"), QStringLiteral("OK"),
                                   {self->m_hooks.updateSyncBadge, {}});
    });
    return true;
}

bool DataDownload::begin(const DownloadSettings &settings, Trigger trigger)
{
    AppState *state = m_services.state;
    if (trigger != Trigger::AfterUpload && state && state->isInSyncingProcessOn())
        return false;
    if (s_anyRunning.exchange(true))
        return false;
    m_running.store(true);
    m_settings = settings;

    // A run owns the syncing mark from its start to its end, whoever started it.
    if (state)
        state->setIsInSyncingProcess(QStringLiteral("YES"));
    m_loadErrorMsg.clear();
    {
        QMutexLocker lock(&m_mutex);
        m_stopProcessMotion = QLatin1String("");
        m_endedSessionStop = QLatin1String("");
        m_requested.clear();
    }
    m_summary = DownloadSummary();
    progress(trigger == Trigger::AfterUpload ? syncText("Updating") : syncText("Connecting..."), QString());
    m_totTime = 0;
    m_storeFailed = false;
    m_clock.start();

    // The run's connectivity check; the Reload button has just made one.
    if (trigger == Trigger::ReloadButton || !m_hooks.deepCheck) {
        startWorker();
        return true;
    }
    QPointer<DataDownload> self(this);
    m_hooks.deepCheck([self](bool online) {
        if (!self)
            return;
        self->setGotInternet(online);
        self->startWorker();
    });
    return true;
}

void DataDownload::startWorker()
{
    m_worker = QThread::create([this] { grabDataFileSemaphore(); });
    m_worker->setObjectName(QStringLiteral("Featured Doc Downloader"));
    m_worker->start();
}

void DataDownload::grabDataFileSemaphore()
{
    const QString cookie = m_hooks.sessionCookie ? m_hooks.sessionCookie() : QString();
    const bool canDisburse = StateFlag::isOn(StateFlag::Rule::Yes, m_settings.globalClientOptionCanDisburse);
    bool importNext = false;
    const QList<DataKind> kinds = downloadList(canDisburse);
    // A file's keys do not depend on its answer: every file's are derived side by side as the run
    // starts, while the first answers are on their way, so that a small answer finds its keys made.
    // (Without a thread for it, the write derives them.) A run that stops early waits for them here.
    std::map<QString, FileKeys> keys;
    for (const DataKind &entry : kinds) {
        if (entry.kind == kPseudoKind)
            continue;
        FileKeys &file = keys[entry.kind];
        file.material = EncryptedDataFile::freshMaterial();
        if (!file.material)
            continue;
        try {
            file.derived = std::async(std::launch::async, [pass = m_settings.storagePivot, m = *file.material] {
                EncryptedDataFile::prepareKeys(pass, m);
                Crypto::releaseThreadState();
            });
        } catch (const std::system_error &) {
        }
    }
    // Each file is opened for the import as soon as it is written, beside the next requests.
    auto readAhead =
        std::make_shared<ImportReadAhead>(importFileReader(m_settings.documentsDirectory, m_settings.storagePivot));
    {
        // One manager for the run's requests: its connection and TLS session serve them all.
        HttpSession session;
        for (const DataKind &entry : kinds) {
            if (!m_gotInternet.load())
                setStop(&m_stopProcessMotion);
            if (stop_process_motion() == kStop)
                break;
            QMetaObject::invokeMethod(
                this, [this, kind = entry.kind] { progress(syncText("Loading"), SyncTexts::downloadName(kind)); },
                Qt::QueuedConnection);
            if (entry.kind == kPseudoKind) {
                importNext = true;
                break;
            }
            dataKindDownloadTask(entry, cookie, &session, keys[entry.kind], *readAhead);
        }
    }
    keys.clear();
    // A run that stopped imports nothing: the files it opened go before the memory is handed back.
    if (!importNext)
        readAhead.reset();
    else
        readAhead->stopReading();
    // The answers are in their files and the connection is closed: what they took goes back to the
    // system, or it stays in the allocator on top of the import's own peak.
    FreedMemory::release();
    if (importNext) {
        // The import takes each file from the read-ahead: opened by then, or opened when it asks.
        QMetaObject::invokeMethod(
            this, [this, readAhead] { populate(readAhead); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { dataDownloadSummary(); }, Qt::QueuedConnection);
}

void DataDownload::dataKindDownloadTask(const DataKind &entry, const QString &cookie, HttpSession *session,
                                        FileKeys &keys, ImportReadAhead &readAhead)
{
    DownloadRequest request;
    request.session = session;
    request.url = QUrl(QStringLiteral("%1/%2").arg(m_settings.globalBaseUrl, entry.path));
    request.headers = {
        {"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Cookie", cookie.toUtf8()}};
    request.timeoutMs = m_settings.requestTimeoutMs;
    if (entry.sendsClientId) {
        const auto clientId = m_hooks.decipher ? m_hooks.decipher(m_settings.globalClientId) : std::nullopt;
        request.body = clientId ? QJsonDocument(QJsonObject{{"clientId", *clientId}}).toJson(QJsonDocument::Compact)
                                : QByteArray("{}");
    }
    {
        QMutexLocker lock(&m_mutex);
        m_requested.append(entry.kind);
    }

    const std::optional<EncryptedDataFile::Material> &material = keys.material;
    const DownloadReply reply = m_transport(request);
    if (keys.derived.valid())
        keys.derived.wait();
    if (reply.transportError || reply.statusCode != 200) {
        qCInfo(lcSyncDownload) << "download of" << entry.kind << "failed:"
                               << (reply.transportError ? QStringLiteral("transport error")
                                                        : QStringLiteral("status %1").arg(reply.statusCode));
        setStop(&m_stopProcessMotion);
        return;
    }
    // A JSON answer is kept when it is an array or an object (possibly empty), nothing else; it is
    // checked without building the document, which the import parses from the kept file later.
    if (!JsonCheck::isCollection(reply.body)) {
        // The service's sign-in page (or anything but JSON): the session has ended.
        qCInfo(lcSyncDownload) << "download of" << entry.kind << "answered without JSON";
        setStop(&m_stopProcessMotion);
        setStop(&m_endedSessionStop);
        return;
    }
    // A file that cannot be written would leave the last run's data to be imported as if it were
    // this run's: the run stops as interrupted instead of reporting a sync that did not happen.
    if (!material
        || !writeDataFile(m_settings.documentsDirectory, entry.kind, reply.body, m_settings.storagePivot, *material)) {
        qCWarning(lcSyncDownload) << "the data file of" << entry.kind << "could not be written";
        setStop(&m_stopProcessMotion);
        return;
    }
    readAhead.add(entry.kind);
}

void DataDownload::populate(const std::shared_ptr<ImportReadAhead> &readAhead)
{
    progress(syncText("Downloading info"), SyncTexts::downloadName(kPseudoKind));
    if (!m_services.context) {
        dataDownloadSummary();
        return;
    }
    if (!m_import) {
        m_import = new DataImport(m_services, this);
        connect(m_import, &DataImport::finished, this, [this] { flushJournal([this] { importEnded(); }); });
    }
    m_import->start([readAhead](const QString &kind) { return readAhead->take(kind); },
                    StateFlag::isOn(StateFlag::Rule::Yes, m_settings.globalClientOptionCanDisburse), m_counters);
}

void DataDownload::flushJournal(std::function<void()> then)
{
    const PersistentStoreCoordinator *coordinator =
        m_services.context ? m_services.context->persistentStoreCoordinator() : nullptr;
    if (m_journalFlush || !coordinator || !coordinator->isOpen() || coordinator->storePath().isEmpty()) {
        then();
        return;
    }
    const QByteArray journal = QFile::encodeName(coordinator->storePath() + QStringLiteral("-wal"));
    m_journalFlush = QThread::create([journal] {
        // The file's pages, whoever wrote them: a commit's own sync then has only its own to write.
        const int fd = ::open(journal.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);
        ::close(fd);
    });
    m_journalFlush->setObjectName(QStringLiteral("Journal Flush"));
    connect(m_journalFlush, &QThread::finished, this, [this, then = std::move(then)] {
        m_journalFlush->wait();
        delete m_journalFlush;
        m_journalFlush = nullptr;
        then();
    });
    m_journalFlush->start();
}

void DataDownload::importEnded()
{
    m_loadErrorMsg = m_import->loadErrorMsg();
    m_counters = m_import->counters();
    m_storeFailed = m_import->storeFailed();
    if (m_storeFailed && m_services.presenter)
        SharedUi::basicMessage(*m_services.presenter, syncText("Error"),
                               syncText("The data received could not be saved on this device. The last "
                                        "sync date is left as it was: please sync again."),
                               QStringLiteral("OK"));
    else if (!m_loadErrorMsg.isEmpty() && m_services.presenter)
        m_services.presenter->presentAlert(
            syncText("Error"), QStringLiteral("An error has ocurred: %1").arg(m_loadErrorMsg.join(QLatin1Char('\n'))),
            {{QStringLiteral("OK"), Presenter::ActionStyle::Default, {}}});
    dataDownloadSummary();
}

void DataDownload::dataDownloadSummary()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    const bool stopped = stop_process_motion() == kStop;
    m_summary.interrupted = stopped;
    m_summary.endedSession = ended_session_stop() == kStop;
    {
        QMutexLocker lock(&m_mutex);
        m_summary.requestedKinds = m_requested;
    }
    if (stopped) {
        if (m_hooks.updateSyncBadge)
            m_hooks.updateSyncBadge();
        progress(syncText("ERROR"), syncText("INTERRUPTED CONNECTION"));
        if (m_summary.endedSession) {
            if (m_hooks.showEndedSessionAlert)
                m_hooks.showEndedSessionAlert();
            else if (m_services.presenter)
                SharedUi::showEndedSessionAlert(*m_services.presenter);
        } else {
            showInterruptedConnectionAlert();
        }
    } else {
        const double elapsed = double(m_clock.nsecsElapsed()) / 1e9;
        m_totTime = int(elapsed);
        m_summary.elapsedSeconds = elapsed;
        // The last sync date moves only when a download has come to its end and kept what it got.
        if (!m_storeFailed && m_services.defaults)
            m_services.defaults->setString(
                QStringLiteral("KTR_Last_Sync_Date"),
                QLocale::c().toString(m_services.now(), QStringLiteral("yyyy-MM-dd' 'HH:mm:ss")));
        progress(syncText("Reload Initiated"), syncText("%1 sec").arg(QString::asprintf("%f", elapsed)));
    }
    finishRun();
}

void DataDownload::showInterruptedConnectionAlert()
{
    if (m_hooks.updateSyncBadge)
        m_hooks.updateSyncBadge();
    if (!m_services.presenter)
        return;
    m_services.presenter->presentAlert(
        syncText("INTERRUPTED CONNECTION"), syncText("Data sync could not complete - Please try again"),
        {{QStringLiteral("OK"), Presenter::ActionStyle::Destructive, m_hooks.interruptedConnectionOk}});
}

void DataDownload::finishRun()
{
    if (m_services.presenter)
        m_services.presenter->hideSyncOverlay();
    m_summary.tot_time = m_totTime;
    m_summary.loadErrorMsg = m_loadErrorMsg;
    m_summary.counters = m_counters;
    m_summary.storeFailed = m_storeFailed;
    m_running.store(false);
    s_anyRunning.store(false);
    // The mark goes after the end has been shown, as a separate turn of the UI thread.
    QPointer<AppState> state(m_services.state);
    QTimer::singleShot(0, this, [state] {
        if (state)
            state->setIsInSyncingProcess(QString());
    });
    emit finished(m_summary);
}
