#include "sync/screen/SyncViewController_iPad.h"

#include "app/store/PendingOrders.h"

#include "app/AppDelegate.h"
#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "app/net/ServiceRequest.h"
#include "app/security/KTRCrypter.h"
#include "app/security/KeychainItemWrapper.h"
#include "app/ui/Messages.h"
#include "app/ui/ScreenScaffold.h"
#include "app/ui/StringOrEmpty.h"
#include "app/ui/UiTexts.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"
#include "sync/download/DataDownload.h"
#include "sync/download/DataDownloadWiring.h"
#include "sync/screen/SyncScreenRules.h"
#include "sync/upload/OrderReply.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcSyncScreen, "pillbay.sync")

namespace {

const QString kLastSyncDate = QStringLiteral("KTR_Last_Sync_Date");
const QString kYes = QStringLiteral("YES");

} // namespace

SyncViewController_iPad::SyncViewController_iPad(AppDelegate *app, QObject *parent)
    : SyncViewController_iPad(app, Options(), parent)
{
}

SyncViewController_iPad::SyncViewController_iPad(AppDelegate *app, Options options, QObject *parent)
    : ViewController(app, parent), m_app(app), m_options(std::move(options))
{
    m_pendingTable = new TableModel(this);
    setUpServices();
}

SyncViewController_iPad::~SyncViewController_iPad()
{
    // The workers first: they may still post work to this object.
    m_upload.reset();
    m_download.reset();
}

void SyncViewController_iPad::setUpServices()
{
    // Always shown, with the "Sync" item in an online or offline look.
    m_scaffold = new ScreenScaffold(this, m_options.checking, OfflineToolbar::Variant::Sync);
    connect(m_scaffold->toolbar(), &OfflineToolbar::statusUpdated, this, &SyncViewController_iPad::toolbarUpdated);

    m_deepCheck = [this](std::function<void(bool)> done) { updateSyncUIWithReachability(true, done); };

    OrderUpload::Hooks upload;
    upload.deepCheck = m_deepCheck;
    // The worker's send reads only what startUpload fixed before the worker started.
    upload.send = [this](const QString &path, const QByteArray &document) -> OrderReply::Received {
        ServiceTransport transport = ServiceTransport::fromBuild();
        const QString cookie = sessionCookie();
        transport.cookieSource = [cookie] { return cookie; };
        const ServiceResponse response =
            serviceRequestAndWait(m_uploadBaseUrl, ServiceCall::orderUpload(path, document), transport);
        if (response.transportError)
            return {std::nullopt, response.statusCode};
        return {response.body, response.statusCode};
    };
    upload.overlay = [this](const QString &label, const QString &detail, double progress) {
        if (Presenter *presenter = m_app->presenter())
            presenter->showSyncOverlay(label, detail, progress);
    };
    upload.removeAccepted = [this](const QString &reference) {
        m_syncOrdersToRemove.append(reference);
        removeOrders({reference});
    };
    upload.purge = [this](const QStringList &references) {
        m_syncOrdersToRemove = references;
        RemoveEntities(QStringLiteral("sync_orders"));
    };
    upload.handOver = [this] { uploadHandOver(); };
    upload.updateBadge = [this] { updateSyncBadge(); };
    if (m_options.clock)
        upload.clock = m_options.clock;
    m_upload = std::make_unique<OrderUpload>(upload, this);
    m_upload->setTiming(m_options.uploadTiming);
    connect(m_upload.get(), &OrderUpload::orderFinished, this, &SyncViewController_iPad::orderUploaded);
}

DataDownload *SyncViewController_iPad::download()
{
    if (m_download)
        return m_download.get();
    ImportServices services = DataDownloadWiring::importServices(m_app);
    services.now = [this] { return now(); };
    DataDownload::Hooks download = DataDownloadWiring::standardHooks(m_app);
    download.deepCheck = m_deepCheck;
    download.updateSyncBadge = [this] { updateSyncBadge(); };
    download.showEndedSessionAlert = [this] { showEndedSessionAlert(); };
    download.interruptedConnectionOk = [this] { updateSyncUIWithDeepReachability(); };
    download.sessionCookie = [this] { return sessionCookie(); };
    m_download = std::make_unique<DataDownload>(services, download, this);
    if (m_options.downloadTransport)
        m_download->setTransport(m_options.downloadTransport);
    m_download->setGotInternet(m_gotInternet);
    connect(m_download.get(), &DataDownload::progressChanged, this, &SyncViewController_iPad::showStamps);
    connect(m_download.get(), &DataDownload::finished, this, &SyncViewController_iPad::downloadEnded);
    return m_download.get();
}

QString SyncViewController_iPad::syncTitle() const
{
    return SyncScreenRules::text("Sync");
}

QDateTime SyncViewController_iPad::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

// ---- lifecycle

void SyncViewController_iPad::viewDidLoad()
{
    m_globalBaseUrl = m_app->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    setGotInternet(false);
    m_btnLoadHCPsTitle = SyncScreenRules::text("Reload");
    m_btnReloadDataTitle = SyncScreenRules::text("Reload(Old)");
    m_lastHcpUpdateCaption = SyncScreenRules::text("LAST HCP UPDATE");
    m_lastDataUpdateCaption = SyncScreenRules::text("LAST DATA SYNC UPDATE");
    m_globalClientId = m_app->globalClientId();
    m_globalClientOptionCanDisburse = m_app->globalClientOptionCanDisburse();
    m_storagePivot = m_app->storagePivot();
    emit titlesChanged();
    showStamps();
}

void SyncViewController_iPad::viewWillAppear()
{
    fetchedResultsController();
    reloadPendingTable();
    QPointer<SyncViewController_iPad> self(this);
    updateSyncUIWithReachability(false, [self](bool online) {
        if (self)
            self->showDataLoadedMessage(online);
    });
}

void SyncViewController_iPad::showDataLoadedMessage(bool online)
{
    const bool loaded =
        SyncScreenRules::isDataLoaded(m_app->defaults().stringForKey(QStringLiteral("KTR_allocationid")));
    const auto message = SyncScreenRules::dataLoadedMessage(loaded, online);
    if (!message)
        return;
    Presenter *presenter = m_app->presenter();
    if (!presenter)
        return;
    if (m_screenAlertOpen) {
        // Said once the open alert is closed, if still true then.
        m_nextScreenAlert = [this] { showDataLoadedMessage(m_scaffold->online()); };
        return;
    }
    m_screenAlertOpen = true;
    m_openDataMessage = message;
    QPointer<SyncViewController_iPad> self(this);
    SharedUi::basicMessage(*presenter, message->title, message->message, QStringLiteral("OK"),
                           {[this] { updateSyncBadge(); },
                            [self] {
                                if (self)
                                    self->screenAlertClosed();
                            }});
}

void SyncViewController_iPad::withdrawStaleDataMessage(bool online)
{
    if (!m_openDataMessage)
        return;
    const bool loaded =
        SyncScreenRules::isDataLoaded(m_app->defaults().stringForKey(QStringLiteral("KTR_allocationid")));
    const auto now = SyncScreenRules::dataLoadedMessage(loaded, online);
    if (now && now->title == m_openDataMessage->title && now->message == m_openDataMessage->message)
        return;
    Presenter *presenter = m_app->presenter();
    if (presenter && !presenter->withdrawAlert(m_openDataMessage->title, m_openDataMessage->message))
        return; // already answered: its own close follows
    screenAlertClosed();
    if (now)
        showDataLoadedMessage(online);
}

void SyncViewController_iPad::screenAlertClosed()
{
    m_screenAlertOpen = false;
    m_openDataMessage.reset();
    // The alert that waited is asked again: it shows only if what it says is true now.
    if (const std::function<void()> next = std::exchange(m_nextScreenAlert, {}))
        next();
}

void SyncViewController_iPad::viewDidAppear()
{
    promptAutoSync();
}

void SyncViewController_iPad::promptAutoSync()
{
    // One prompt at a time: every online check would otherwise stack another one.
    if (m_promptOpen)
        return;
    // Counted here: the count another screen left in the state record may be stale.
    const int pending = m_app->pendingOrderCount();
    if (!SyncScreenRules::shouldPromptAutoSync(m_gotInternet, pending, m_app->globalClientAutoSyncOn(),
                                               m_app->isInSyncingProcessOn()))
        return;
    Presenter *presenter = m_app->presenter();
    if (!presenter)
        return;
    // Never over another alert of this screen, which would show again once the sync has started:
    // asked again when that one is closed.
    if (m_screenAlertOpen) {
        m_nextScreenAlert = [this] {
            if (appearance() == Appearance::Appeared)
                promptAutoSync();
        };
        return;
    }
    m_promptOpen = true;
    m_screenAlertOpen = true;
    QPointer<SyncViewController_iPad> self(this);
    presenter->presentAlert(
        SyncScreenRules::text("Synchronization required"),
        SyncScreenRules::text("Offline orders have been detected, the synchronization process is required"),
        {{SyncScreenRules::text("OK"), Presenter::ActionStyle::Default, [self] {
              if (self)
                  self->autoSyncOkAction();
          }}});
}

void SyncViewController_iPad::autoSyncOkAction()
{
    m_promptOpen = false;
    // The sync starts: whatever waited behind the prompt is no longer the question.
    m_screenAlertOpen = false;
    m_openDataMessage.reset();
    m_nextScreenAlert = {};
    executeSyncingProcess();
}

void SyncViewController_iPad::willRotateToInterfaceOrientation_duration(int, double)
{
    promptAutoSync();
}

// ---- connectivity

void SyncViewController_iPad::updateSyncUIWithReachability(bool deep, std::function<void(bool online)> then)
{
    if (!deep) {
        const bool online = m_scaffold->online();
        setGotInternet(online);
        m_scaffold->updateToolbar(false);
        if (then)
            then(online);
        return;
    }
    QPointer<SyncViewController_iPad> self(this);
    m_scaffold->checking()->doDeepCheckingInternetService(true, this, [self, then](int status) {
        if (!self)
            return;
        const bool online = status != 0;
        self->setGotInternet(online);
        // The proof has set the working-offline flag, so the toolbar's own decision agrees with it.
        self->m_scaffold->updateToolbar(false);
        if (then)
            then(online);
    });
}

void SyncViewController_iPad::reachabilityChanged()
{
    offlineToolbar()->reachabilityChanged(m_app->mainReachability());
}

void SyncViewController_iPad::toolbarUpdated(int status)
{
    setGotInternet(status != 0);
    withdrawStaleDataMessage(m_gotInternet);
    // The prompt belongs to the screen the rep sees: never before it is loaded and shown.
    if (m_gotInternet && appearance() == Appearance::Appeared)
        promptAutoSync();
    showStamps();
}

void SyncViewController_iPad::setGotInternet(bool online)
{
    if (m_download)
        m_download->setGotInternet(online);
    if (m_gotInternet == online)
        return;
    m_gotInternet = online;
    emit got_internetChanged();
}

void SyncViewController_iPad::downloadEnded(const DownloadSummary &summary)
{
    // The profile's last sync moves with the stamp: only a completed download that kept its data.
    // Its time and what it received are written together, so the profile never shows one run's
    // time beside another run's counts (or none).
    if (!summary.interrupted && !summary.storeFailed) {
        if (ManagedObjectContext *context = m_app->managedObjectContext()) {
            const SyncScreenRules::SyncCounters counters = syncCounters(summary.tot_time, summary.counters);
            FetchRequest request(QStringLiteral("Tokenized_Credentials"));
            request.setPredicate(Predicate::equals(QStringLiteral("id"), QStringLiteral("current_rep")));
            for (const ManagedObjectPtr &row : context->fetch(request)) {
                row->setValue(QStringLiteral("last_data_sync_date"), now());
                row->setValue(QStringLiteral("sync_data_report"), SyncScreenRules::syncDataReport(counters));
                for (const auto &[attribute, value] : SyncScreenRules::receivedTexts(counters))
                    row->setValue(attribute, value);
            }
            QString error;
            if (context->hasChanges() && !context->save(&error))
                qCWarning(lcSyncScreen) << "the last sync could not be saved:" << error;
        }
    }
    showStamps();
}

void SyncViewController_iPad::showStamps()
{
    const QString stamp = m_app->defaults().stringForKey(kLastSyncDate);
    if (stamp == m_hcpStamp && stamp == m_dataStamp)
        return;
    m_hcpStamp = stamp;
    m_dataStamp = stamp;
    emit stampsChanged();
}

// ---- sync

void SyncViewController_iPad::executeSyncingProcess()
{
    if (m_app->isInSyncingProcessOn() || m_upload->isRunning() || DataDownload::anyRunning()) {
        qCInfo(lcSyncScreen) << "a sync is already running";
        return;
    }
    QPointer<SyncViewController_iPad> self(this);
    updateSyncUIWithReachability(true, [self](bool online) {
        if (!self)
            return;
        if (!online) {
            if (Presenter *presenter = self->m_app->presenter()) {
                presenter->presentAlert(SyncScreenRules::text("No internet connection"),
                                        SyncScreenRules::text("Internet connection is required to sync orders"),
                                        {{QStringLiteral("OK"), Presenter::ActionStyle::Destructive, [self] {
                                              if (self)
                                                  self->noInternetOkAction();
                                          }}});
            }
            return;
        }
        // The check took a while; a sync may have started meanwhile.
        if (self->m_app->isInSyncingProcessOn() || self->m_upload->isRunning() || DataDownload::anyRunning())
            return;
        if (self->pendingOrderObjects().isEmpty())
            self->manualReload();
        else
            self->startUpload();
    });
}

void SyncViewController_iPad::noInternetOkAction()
{
    updateSyncUIWithDeepReachability();
}

DownloadSettings SyncViewController_iPad::downloadSettings() const
{
    DownloadSettings settings;
    settings.globalBaseUrl = m_globalBaseUrl;
    settings.globalClientId = m_globalClientId;
    settings.globalClientOptionCanDisburse = m_globalClientOptionCanDisburse;
    settings.storagePivot = m_storagePivot;
    settings.documentsDirectory = m_app->applicationDocumentsDirectory();
    return settings;
}

void SyncViewController_iPad::takeSessionCookie()
{
    const QString cookie = KeychainItemWrapper::sessionCookie();
    QMutexLocker lock(&m_cookieMutex);
    m_sessionCookie = cookie;
}

QString SyncViewController_iPad::sessionCookie() const
{
    QMutexLocker lock(&m_cookieMutex);
    return m_sessionCookie;
}

void SyncViewController_iPad::manualReload()
{
    takeSessionCookie();
    download()->manualReload(downloadSettings());
    showStamps();
}

void SyncViewController_iPad::btnLoadHCPsClick()
{
    takeSessionCookie();
    download()->btnLoadHCPsClick(downloadSettings());
}

QList<ManagedObjectPtr> SyncViewController_iPad::pendingOrderObjects()
{
    FetchedResultsController *controller = fetchedResultsController();
    return controller ? controller->fetchedObjects() : QList<ManagedObjectPtr>();
}

void SyncViewController_iPad::startUpload()
{
    m_syncOrdersToRemove.clear();
    m_app->setIsInSyncingProcess(kYes);
    QList<PendingOrder> copies;
    m_uploadOrderIds.clear();
    m_uploadReferences.clear();
    for (const ManagedObjectPtr &order : pendingOrderObjects()) {
        // An order whose online submit is still on its way goes with the next sync if it stays held.
        if (PendingOrders::isInFlight(order->value(QStringLiteral("unique_reference")).toString()))
            continue;
        copies.append(OrderUpload::copyPendingOrder(*order));
        m_uploadOrderIds.append(order->storeId());
        m_uploadReferences.append(order->value(QStringLiteral("unique_reference")).toString());
    }
    const auto clientId = KTRCrypter::deciphraData(m_app->defaults().stringForKey(QStringLiteral("KTR_clientid")));
    m_uploadBaseUrl = m_globalBaseUrl;
    takeSessionCookie();
    if (!m_upload->start(copies, clientId)) {
        m_app->setIsInSyncingProcess(QString());
        return;
    }
    qCInfo(lcSyncScreen) << "uploading" << copies.size() << "pending orders";
}

void SyncViewController_iPad::uploadHandOver()
{
    // The last sync date waits for the download to end with what it received kept.
    // The download goes on with the upload's cookie: the secret store is not read again mid-sync.
    if (!download()->startAfterUpload(downloadSettings())) {
        // No download follows, so the sync ends here.
        m_app->setIsInSyncingProcess(QString());
        if (Presenter *presenter = m_app->presenter())
            presenter->hideSyncOverlay();
    }
}

void SyncViewController_iPad::RemoveEntities(const QString &mode)
{
    if (mode != QLatin1String("sync_orders")) {
        qCWarning(lcSyncScreen) << "RemoveEntities: unknown mode" << mode;
        return;
    }
    removeOrders(m_syncOrdersToRemove);
}

void SyncViewController_iPad::removeOrders(const QStringList &uniqueReferences)
{
    if (uniqueReferences.isEmpty())
        return;
    ManagedObjectContext *context = m_app->managedObjectContext();
    if (!context)
        return;
    QVariantList references;
    for (const QString &reference : uniqueReferences)
        references.append(reference);
    FetchRequest request(QStringLiteral("Order"));
    request.setPredicate(Predicate::in(QStringLiteral("unique_reference"), references));
    const QList<ManagedObjectPtr> orders = context->fetch(request);
    if (orders.isEmpty())
        return;
    for (const ManagedObjectPtr &order : orders)
        context->deleteObject(order);
    QString error;
    if (!context->save(&error))
        qCWarning(lcSyncScreen) << "the uploaded orders could not be removed:" << error;
    else
        qCInfo(lcSyncScreen) << "removed" << orders.size() << "uploaded orders";
}

void SyncViewController_iPad::orderUploaded(int index, OrderUpload::Outcome outcome, const QString &reply)
{
    if (index < 0 || index >= m_uploadOrderIds.size())
        return;
    const qint64 id = m_uploadOrderIds.at(index);
    switch (outcome) {
    case OrderUpload::Outcome::Accepted:
    case OrderUpload::Outcome::Duplicate:
        m_serviceReplies.remove(id);
        rekeyCallReportRows(m_uploadReferences.value(index), reply);
        break;
    case OrderUpload::Outcome::Refused: {
        // Without a body (a transport error) the service said nothing new: its last word stays.
        // The sign-in page is no word of the service on the order: the row says the session ended.
        const QString line = SyncScreenRules::isSignInPage(reply) ? SharedUi::uiText("Session has expired")
                                                                  : SyncScreenRules::serviceReplyLine(reply);
        if (line.isEmpty())
            return;
        m_serviceReplies.insert(id, line);
        break;
    }
    case OrderUpload::Outcome::NotSent:
        return;
    }
    reloadPendingTable();
}

void SyncViewController_iPad::rekeyCallReportRows(const QString &uniqueReference, const QString &reply)
{
    // The order leaves the device and comes back from the download under the service's number: the
    // call report keeps it attached under the key that number gives, so it is not attached twice.
    const OrderReply accepted = OrderReply::parseOrderReply(std::optional<QString>(reply));
    ManagedObjectContext *context = m_app->managedObjectContext();
    if (uniqueReference.isEmpty() || !accepted.accepted || !context)
        return;
    FetchRequest request(QStringLiteral("CRS_Order"));
    request.setPredicate(Predicate::equals(QStringLiteral("reference"), uniqueReference));
    const QList<ManagedObjectPtr> rows = context->fetch(request);
    for (const ManagedObjectPtr &row : rows)
        row->setValue(QStringLiteral("reference"), accepted.prefix + accepted.number);
    QString error;
    if (!rows.isEmpty() && !context->save(&error))
        qCWarning(lcSyncScreen) << "the call report's rows could not take the order's number:" << error;
}

// ---- shared families

void SyncViewController_iPad::updateSyncBadge()
{
    m_scaffold->updateSyncBadgeQueued();
}

void SyncViewController_iPad::basicMessage(const QString &title, const QString &message, const QString &button)
{
    Presenter *presenter = m_app->presenter();
    if (!presenter)
        return;
    SharedUi::basicMessage(*presenter, title, message, button, {[this] { updateSyncBadge(); }, {}});
}

void SyncViewController_iPad::showEndedSessionAlert()
{
    if (Presenter *presenter = m_app->presenter())
        SharedUi::showEndedSessionAlert(*presenter);
}

QVariant SyncViewController_iPad::stringOrEmptyString(const QVariant &value)
{
    return SharedUi::stringOrEmptyString(value, SharedUi::NilFallback::Space);
}
