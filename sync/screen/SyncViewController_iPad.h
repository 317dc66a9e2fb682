#pragma once

#include "app/ViewController.h"

#include "platform/ui/TableModel.h"
#include "sync/download/DataDownloadTypes.h"
#include "sync/screen/SyncScreenRules.h"
#include "sync/upload/OrderUpload.h"

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AppDelegate;
class CheckingInternet;
class DataDownload;
class FetchedResultsController;
class ScreenScaffold;

// The Sync tab's screen: whether data is loaded, the orders waiting for upload, the Sync button
// (upload of pending orders, then the download), the automatic-sync prompt, the settings and
// profile overlay and the sync report. The download and the upload run on workers behind the sync
// overlay; everything here runs on the UI thread.
class SyncViewController_iPad : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(TableModel *pendingOrders READ pendingOrders CONSTANT)
    // The toolbar tagged 889, as the connectivity model says it looks.
    Q_PROPERTY(bool toolbarHidden READ offlineToolbarHidden NOTIFY toolbarChanged)
    Q_PROPERTY(QColor toolbarBarTint READ offlineBarTint NOTIFY toolbarChanged)
    Q_PROPERTY(QColor toolbarTint READ offlineTint NOTIFY toolbarChanged)
    Q_PROPERTY(QString toolbarImage READ toolbarImage NOTIFY toolbarChanged)
    Q_PROPERTY(bool toolbarUserInteraction READ toolbarUserInteraction NOTIFY toolbarChanged)
    Q_PROPERTY(bool got_internet READ got_internet NOTIFY got_internetChanged)
    Q_PROPERTY(QString hcpStamp READ hcpStamp NOTIFY stampsChanged)
    Q_PROPERTY(QString dataStamp READ dataStamp NOTIFY stampsChanged)
    Q_PROPERTY(QString btnLoadHCPsTitle READ btnLoadHCPsTitle NOTIFY titlesChanged)
    Q_PROPERTY(QString btnReloadDataTitle READ btnReloadDataTitle NOTIFY titlesChanged)
    Q_PROPERTY(QString lastHcpUpdateCaption READ lastHcpUpdateCaption NOTIFY titlesChanged)
    Q_PROPERTY(QString lastDataUpdateCaption READ lastDataUpdateCaption NOTIFY titlesChanged)
    Q_PROPERTY(QString syncTitle READ syncTitle CONSTANT)
    Q_PROPERTY(bool btnSndSupportHidden READ btnSndSupportHidden NOTIFY titlesChanged)
    Q_PROPERTY(bool infoButtonHidden READ infoButtonHidden NOTIFY titlesChanged)
    Q_PROPERTY(bool rmvOrdersEnabled READ rmvOrdersEnabled NOTIFY titlesChanged)
    Q_PROPERTY(qreal rmvOrdersWidth READ rmvOrdersWidth NOTIFY titlesChanged)
    Q_PROPERTY(bool actIndicatorLargeAnimating READ actIndicatorLargeAnimating NOTIFY titlesChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // The settings and profile overlay (`transparentView`): shown, and the three blocks it shows.
    Q_PROPERTY(bool profileShown READ profileShown NOTIFY profileShownChanged)
    Q_PROPERTY(QString profileOverlayText READ profileOverlayText NOTIFY profileShownChanged)

public:
    // What tests replace; the application leaves it empty and gets the build's defaults.
    struct Options
    {
        CheckingInternet *checking = nullptr; // when null the screen makes its own from the build
        std::function<QDateTime()> clock;     // now
        OrderUpload::Timing uploadTiming;
        DownloadTransport downloadTransport; // when empty the download's default
    };

    explicit SyncViewController_iPad(AppDelegate *app, QObject *parent = nullptr);
    SyncViewController_iPad(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~SyncViewController_iPad() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    // Before a rotation the automatic-sync prompt is asked again; the Sync item follows the
    // view's width by itself.
    void willRotateToInterfaceOrientation_duration(int orientation, double duration) override;

    // The Sync button and the prompt's "OK": the upload when orders are pending, else the download.
    Q_INVOKABLE void executeSyncingProcess();
    Q_INVOKABLE void manualReload();
    // The "Reload" button.
    Q_INVOKABLE void btnLoadHCPsClick();
    // The settings and profile overlay, and closing it (a tap anywhere on it).
    Q_INVOKABLE void dspProfile();
    Q_INVOKABLE void hideProfile();
    // The sync report.
    Q_INVOKABLE void showAlert();

    // The connectivity check and the toolbar; `then` gets the result (also in got_internet).
    void updateSyncUIWithReachability(bool deep, std::function<void(bool online)> then = {});
    Q_INVOKABLE void updateSyncUIWithDeepReachability() { updateSyncUIWithReachability(true); }
    Q_INVOKABLE void updateSyncUIWithNormalReachability() { updateSyncUIWithReachability(false); }
    // The monitor's change notification: working offline ends, then a deep check.
    Q_INVOKABLE void reachabilityChanged();

    // Mode "sync_orders": deletes every Order whose unique_reference is in syncOrdersToRemove, saves.
    void RemoveEntities(const QString &mode);
    // The screen's members of the shared families.
    void updateSyncBadge();
    void basicMessage(const QString &title, const QString &message, const QString &button);
    void showEndedSessionAlert();
    static QVariant stringOrEmptyString(const QVariant &value);

    TableModel *pendingOrders() const { return m_pendingTable; }
    QString toolbarImage() const { return offlineToolbar()->image(); }
    bool toolbarUserInteraction() const { return offlineToolbar()->userInteraction(); }
    FetchedResultsController *fetchedResultsController();
    OrderUpload *upload() const { return m_upload.get(); }
    // Made the first time it is wanted: its services hold the store's context, which a fresh
    // profile does not need to create before its first sync.
    DataDownload *download();
    QStringList syncOrdersToRemove() const { return m_syncOrdersToRemove; }

    bool got_internet() const { return m_gotInternet; }
    QString hcpStamp() const { return m_hcpStamp; }
    QString dataStamp() const { return m_dataStamp; }
    QString btnLoadHCPsTitle() const { return m_btnLoadHCPsTitle; }
    QString btnReloadDataTitle() const { return m_btnReloadDataTitle; }
    QString lastHcpUpdateCaption() const { return m_lastHcpUpdateCaption; }
    QString lastDataUpdateCaption() const { return m_lastDataUpdateCaption; }
    QString syncTitle() const;
    bool btnSndSupportHidden() const { return isViewLoaded(); }
    bool infoButtonHidden() const { return isViewLoaded(); }
    bool rmvOrdersEnabled() const { return false; }
    qreal rmvOrdersWidth() const { return 0.01; }
    bool actIndicatorLargeAnimating() const { return false; }
    QString text() const { return m_text; }
    bool profileShown() const { return m_profileShown; }
    QString profileOverlayText() const { return m_profileOverlayText; }
    QString globalBaseUrl() const { return m_globalBaseUrl; }

signals:
    void got_internetChanged();
    void stampsChanged();
    void titlesChanged();
    void textChanged();
    void profileShownChanged();
    // After the pending list was rebuilt.
    void pendingOrdersChanged();

private:
    void setUpServices();
    void toolbarUpdated(int status);
    void setGotInternet(bool online);
    void showStamps();
    void downloadEnded(const DownloadSummary &summary);
    static SyncScreenRules::SyncCounters syncCounters(qint64 totTime, const ImportCounters &imported);
    void reloadPendingTable();
    QList<ManagedObjectPtr> pendingOrderObjects();
    void startUpload();
    void uploadHandOver();
    DownloadSettings downloadSettings() const;
    QDateTime now() const;
    void promptAutoSync();
    // The data-loaded message of an appearance, by the check's answer.
    void showDataLoadedMessage(bool online);
    // The open data-loaded message goes when it no longer says what is true (the network came back,
    // the data was loaded); what waited behind it is asked again.
    void withdrawStaleDataMessage(bool online);
    void screenAlertClosed();
    void autoSyncOkAction();
    void noInternetOkAction();
    // One session cookie per sync: read on the UI thread when the sync starts, sent by the upload and
    // by the download that follows it, so both speak for the same session.
    void takeSessionCookie();
    QString sessionCookie() const;
    // Deletes every Order whose unique_reference is one of these, then saves.
    void removeOrders(const QStringList &uniqueReferences);
    // An order of the upload has its answer: the pending list shows what the service said.
    void orderUploaded(int index, OrderUpload::Outcome outcome, const QString &reply);

    QPointer<AppDelegate> m_app;
    Options m_options;
    ScreenScaffold *m_scaffold = nullptr;
    TableModel *m_pendingTable = nullptr;
    FetchedResultsController *m_fetchedResultsController = nullptr;
    std::unique_ptr<OrderUpload> m_upload;
    std::unique_ptr<DataDownload> m_download;
    std::function<void(std::function<void(bool)>)> m_deepCheck; // the connectivity check the workers ask for

    bool m_gotInternet = false;
    bool m_promptOpen = false;
    // The screen's own messages and prompt show one at a time, never stacked: the one that comes
    // while another is open waits and is asked again when that one closes.
    bool m_screenAlertOpen = false;
    std::function<void()> m_nextScreenAlert;
    std::optional<SyncScreenRules::Message> m_openDataMessage;
    QString m_globalBaseUrl;
    QString m_globalClientId;
    QString m_globalClientOptionCanDisburse;
    QString m_storagePivot;
    QStringList m_syncOrdersToRemove;
    QString m_uploadBaseUrl;        // fixed before the upload's worker starts
    QList<qint64> m_uploadOrderIds; // the store ids of the upload's copies, in their order
    QStringList m_uploadReferences; // and their unique references
    // Call-report rows that named an uploaded order by its device reference take the service's number.
    void rekeyCallReportRows(const QString &uniqueReference, const QString &reply);
    QHash<qint64, QString> m_serviceReplies; // by store id: the service's refusal, as the list shows it
    mutable QMutex m_cookieMutex;
    QString m_sessionCookie;
    QString m_hcpStamp;
    QString m_dataStamp;
    QString m_btnLoadHCPsTitle;
    QString m_btnReloadDataTitle;
    QString m_lastHcpUpdateCaption;
    QString m_lastDataUpdateCaption;
    QString m_text;
    bool m_profileShown = false;
    QString m_profileOverlayText;
};
