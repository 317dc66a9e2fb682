#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Declares one locked field of the state record: getter, setter and storage.
#define PILLBAY_STATE_FIELD(Type, name, setter) \
public: \
    Type name() const { QMutexLocker lock(&m_mutex); return m_##name; } \
    void setter(const Type &value); \
private: \
    Type m_##name{};

// The application state record: the one place where screens leave values for one another.
// Every accessor is locked, so a single read or write is indivisible from any thread; a change
// signal is emitted after the lock is released, on the writer's thread. A null text is nil.
class AppState : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QString backgroundImage READ backgroundImage WRITE setBackgroundImage NOTIFY backgroundImageChanged)
    Q_PROPERTY(QString storagePivot READ storagePivot WRITE setStoragePivot NOTIFY storagePivotChanged)
    Q_PROPERTY(bool workingInOfflineMode READ workingInOfflineMode WRITE setWorkingInOfflineMode NOTIFY workingInOfflineModeChanged)
    Q_PROPERTY(QString offlineModeAllowed READ offlineModeAllowed WRITE setOfflineModeAllowed NOTIFY offlineModeAllowedChanged)
    Q_PROPERTY(int networkStatus READ networkStatus WRITE setNetworkStatus NOTIFY networkStatusChanged)
    Q_PROPERTY(uint numberOfflineRecords READ numberOfflineRecords WRITE setNumberOfflineRecords NOTIFY numberOfflineRecordsChanged)
    Q_PROPERTY(QString isInSyncingProcess READ isInSyncingProcess WRITE setIsInSyncingProcess NOTIFY isInSyncingProcessChanged)
    Q_PROPERTY(uint showingInventoryIndex READ showingInventoryIndex WRITE setShowingInventoryIndex NOTIFY showingInventoryIndexChanged)
    Q_PROPERTY(QString globalClientTimeOut READ globalClientTimeOut WRITE setGlobalClientTimeOut NOTIFY globalClientTimeOutChanged)
    Q_PROPERTY(int globalTimeOut READ globalTimeOut WRITE setGlobalTimeOut NOTIFY globalTimeOutChanged)
    Q_PROPERTY(QString globalClientId READ globalClientId WRITE setGlobalClientId NOTIFY globalClientIdChanged)
    Q_PROPERTY(QString globalClientName READ globalClientName WRITE setGlobalClientName NOTIFY globalClientNameChanged)
    Q_PROPERTY(QString globalClientHomePage READ globalClientHomePage WRITE setGlobalClientHomePage NOTIFY globalClientHomePageChanged)
    Q_PROPERTY(QString globalClientOptionDspMultCarrier READ globalClientOptionDspMultCarrier WRITE setGlobalClientOptionDspMultCarrier NOTIFY globalClientOptionDspMultCarrierChanged)
    Q_PROPERTY(QString globalClientOptionMaskShipIns READ globalClientOptionMaskShipIns WRITE setGlobalClientOptionMaskShipIns NOTIFY globalClientOptionMaskShipInsChanged)
    Q_PROPERTY(QString globalClientOptionAllocationByHcp READ globalClientOptionAllocationByHcp WRITE setGlobalClientOptionAllocationByHcp NOTIFY globalClientOptionAllocationByHcpChanged)
    Q_PROPERTY(QString globalLocationTrack READ globalLocationTrack WRITE setGlobalLocationTrack NOTIFY globalLocationTrackChanged)
    Q_PROPERTY(QString globalClientOptionBO READ globalClientOptionBO WRITE setGlobalClientOptionBO NOTIFY globalClientOptionBOChanged)
    Q_PROPERTY(QString globalClientOptionBO_Alloc READ globalClientOptionBO_Alloc WRITE setGlobalClientOptionBO_Alloc NOTIFY globalClientOptionBO_AllocChanged)
    Q_PROPERTY(QString globalLoginMsgDisplay READ globalLoginMsgDisplay WRITE setGlobalLoginMsgDisplay NOTIFY globalLoginMsgDisplayChanged)
    Q_PROPERTY(QString globalLoginMsgEn READ globalLoginMsgEn WRITE setGlobalLoginMsgEn NOTIFY globalLoginMsgEnChanged)
    Q_PROPERTY(QString globalLoginMsgFr READ globalLoginMsgFr WRITE setGlobalLoginMsgFr NOTIFY globalLoginMsgFrChanged)
    Q_PROPERTY(QString globalDisclaimerDisplay READ globalDisclaimerDisplay WRITE setGlobalDisclaimerDisplay NOTIFY globalDisclaimerDisplayChanged)
    Q_PROPERTY(QString globalLegalDisclaimerEng READ globalLegalDisclaimerEng WRITE setGlobalLegalDisclaimerEng NOTIFY globalLegalDisclaimerEngChanged)
    Q_PROPERTY(QString globalLegalDisclaimerFre READ globalLegalDisclaimerFre WRITE setGlobalLegalDisclaimerFre NOTIFY globalLegalDisclaimerFreChanged)
    Q_PROPERTY(QString globalLegalDisclaimerEng2 READ globalLegalDisclaimerEng2 WRITE setGlobalLegalDisclaimerEng2 NOTIFY globalLegalDisclaimerEng2Changed)
    Q_PROPERTY(QString globalLegalDisclaimerFre2 READ globalLegalDisclaimerFre2 WRITE setGlobalLegalDisclaimerFre2 NOTIFY globalLegalDisclaimerFre2Changed)
    Q_PROPERTY(QString globalLowLevelAllocPercent READ globalLowLevelAllocPercent WRITE setGlobalLowLevelAllocPercent NOTIFY globalLowLevelAllocPercentChanged)
    Q_PROPERTY(QString globalClientAutoSync READ globalClientAutoSync WRITE setGlobalClientAutoSync NOTIFY globalClientAutoSyncChanged)
    Q_PROPERTY(QString EstimatedDeliveryHour READ EstimatedDeliveryHour WRITE setEstimatedDeliveryHour NOTIFY EstimatedDeliveryHourChanged)
    Q_PROPERTY(QString EstimatedDeliveryDaysToAddAfter READ EstimatedDeliveryDaysToAddAfter WRITE setEstimatedDeliveryDaysToAddAfter NOTIFY EstimatedDeliveryDaysToAddAfterChanged)
    Q_PROPERTY(QString EstimatedDeliveryDaysToAddBefore READ EstimatedDeliveryDaysToAddBefore WRITE setEstimatedDeliveryDaysToAddBefore NOTIFY EstimatedDeliveryDaysToAddBeforeChanged)
    Q_PROPERTY(QString globalClientOptionDontRememberPwd READ globalClientOptionDontRememberPwd WRITE setGlobalClientOptionDontRememberPwd NOTIFY globalClientOptionDontRememberPwdChanged)
    Q_PROPERTY(QString globalClientOptionRememberUsername READ globalClientOptionRememberUsername WRITE setGlobalClientOptionRememberUsername NOTIFY globalClientOptionRememberUsernameChanged)
    Q_PROPERTY(QString globalClientOptionCanDisburse READ globalClientOptionCanDisburse WRITE setGlobalClientOptionCanDisburse NOTIFY globalClientOptionCanDisburseChanged)
    Q_PROPERTY(QString clientOptionShowDisbProdctsOnDashboard READ clientOptionShowDisbProdctsOnDashboard WRITE setClientOptionShowDisbProdctsOnDashboard NOTIFY clientOptionShowDisbProdctsOnDashboardChanged)
    Q_PROPERTY(QString clientOptionShowPolOrders READ clientOptionShowPolOrders WRITE setClientOptionShowPolOrders NOTIFY clientOptionShowPolOrdersChanged)
    Q_PROPERTY(QString clientOptionShowFullSignatureOptionsOnOrders READ clientOptionShowFullSignatureOptionsOnOrders WRITE setClientOptionShowFullSignatureOptionsOnOrders NOTIFY clientOptionShowFullSignatureOptionsOnOrdersChanged)
    Q_PROPERTY(QString clientOptionShowFullSignatureOptionsOnDisbursements READ clientOptionShowFullSignatureOptionsOnDisbursements WRITE setClientOptionShowFullSignatureOptionsOnDisbursements NOTIFY clientOptionShowFullSignatureOptionsOnDisbursementsChanged)
    Q_PROPERTY(QString clientOptionShipAcknowlegement READ clientOptionShipAcknowlegement WRITE setClientOptionShipAcknowlegement NOTIFY clientOptionShipAcknowlegementChanged)
    Q_PROPERTY(QString clientOptionShowPhoneToSendSMS READ clientOptionShowPhoneToSendSMS WRITE setClientOptionShowPhoneToSendSMS NOTIFY clientOptionShowPhoneToSendSMSChanged)
    Q_PROPERTY(QString clientOptionCanScheduleOrders READ clientOptionCanScheduleOrders WRITE setClientOptionCanScheduleOrders NOTIFY clientOptionCanScheduleOrdersChanged)
    Q_PROPERTY(QString globalMode READ globalMode WRITE setGlobalMode NOTIFY globalModeChanged)
    Q_PROPERTY(QString globalHcpChosen READ globalHcpChosen WRITE setGlobalHcpChosen NOTIFY globalHcpChosenChanged)
    Q_PROPERTY(QString globalProductChosen READ globalProductChosen WRITE setGlobalProductChosen NOTIFY globalProductChosenChanged)
    Q_PROPERTY(QVariantMap globalHcpDictionary READ globalHcpDictionary WRITE setGlobalHcpDictionary NOTIFY globalHcpDictionaryChanged)
    Q_PROPERTY(QString globalShipInfo READ globalShipInfo WRITE setGlobalShipInfo NOTIFY globalShipInfoChanged)
    Q_PROPERTY(QString globalShipType READ globalShipType WRITE setGlobalShipType NOTIFY globalShipTypeChanged)
    Q_PROPERTY(QString globalShipTypeSelected READ globalShipTypeSelected WRITE setGlobalShipTypeSelected NOTIFY globalShipTypeSelectedChanged)
    Q_PROPERTY(QString globalShipDays READ globalShipDays WRITE setGlobalShipDays NOTIFY globalShipDaysChanged)
    Q_PROPERTY(QVariantList globalProductsRmv READ globalProductsRmv WRITE setGlobalProductsRmv NOTIFY globalProductsRmvChanged)
    Q_PROPERTY(QVariantList globalProductsScrn READ globalProductsScrn WRITE setGlobalProductsScrn NOTIFY globalProductsScrnChanged)
    Q_PROPERTY(QString globalSuppressTemplateMenu READ globalSuppressTemplateMenu WRITE setGlobalSuppressTemplateMenu NOTIFY globalSuppressTemplateMenuChanged)

public:
    explicit AppState(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void backgroundImageChanged();
    void storagePivotChanged();
    void workingInOfflineModeChanged();
    void offlineModeAllowedChanged();
    void networkStatusChanged();
    void numberOfflineRecordsChanged();
    void isInSyncingProcessChanged();
    void showingInventoryIndexChanged();
    void globalClientTimeOutChanged();
    void globalTimeOutChanged();
    void globalClientIdChanged();
    void globalClientNameChanged();
    void globalClientHomePageChanged();
    void globalClientOptionDspMultCarrierChanged();
    void globalClientOptionMaskShipInsChanged();
    void globalClientOptionAllocationByHcpChanged();
    void globalLocationTrackChanged();
    void globalClientOptionBOChanged();
    void globalClientOptionBO_AllocChanged();
    void globalLoginMsgDisplayChanged();
    void globalLoginMsgEnChanged();
    void globalLoginMsgFrChanged();
    void globalDisclaimerDisplayChanged();
    void globalLegalDisclaimerEngChanged();
    void globalLegalDisclaimerFreChanged();
    void globalLegalDisclaimerEng2Changed();
    void globalLegalDisclaimerFre2Changed();
    void globalLowLevelAllocPercentChanged();
    void globalClientAutoSyncChanged();
    void EstimatedDeliveryHourChanged();
    void EstimatedDeliveryDaysToAddAfterChanged();
    void EstimatedDeliveryDaysToAddBeforeChanged();
    void globalClientOptionDontRememberPwdChanged();
    void globalClientOptionRememberUsernameChanged();
    void globalClientOptionCanDisburseChanged();
    void clientOptionShowDisbProdctsOnDashboardChanged();
    void clientOptionShowPolOrdersChanged();
    void clientOptionShowFullSignatureOptionsOnOrdersChanged();
    void clientOptionShowFullSignatureOptionsOnDisbursementsChanged();
    void clientOptionShipAcknowlegementChanged();
    void clientOptionShowPhoneToSendSMSChanged();
    void clientOptionCanScheduleOrdersChanged();
    void globalModeChanged();
    void globalHcpChosenChanged();
    void globalProductChosenChanged();
    void globalHcpDictionaryChanged();
    void globalShipInfoChanged();
    void globalShipTypeChanged();
    void globalShipTypeSelectedChanged();
    void globalShipDaysChanged();
    void globalProductsRmvChanged();
    void globalProductsScrnChanged();
    void globalSuppressTemplateMenuChanged();

private:
    mutable QMutex m_mutex;

    // Window
    PILLBAY_STATE_FIELD(QString, backgroundImage, setBackgroundImage)
    // Session and connectivity
    PILLBAY_STATE_FIELD(QString, storagePivot, setStoragePivot)
    PILLBAY_STATE_FIELD(bool, workingInOfflineMode, setWorkingInOfflineMode)
    PILLBAY_STATE_FIELD(QString, offlineModeAllowed, setOfflineModeAllowed)
    PILLBAY_STATE_FIELD(int, networkStatus, setNetworkStatus)
    PILLBAY_STATE_FIELD(uint, numberOfflineRecords, setNumberOfflineRecords)
    PILLBAY_STATE_FIELD(QString, isInSyncingProcess, setIsInSyncingProcess)
    PILLBAY_STATE_FIELD(uint, showingInventoryIndex, setShowingInventoryIndex)
    PILLBAY_STATE_FIELD(QString, globalClientTimeOut, setGlobalClientTimeOut)
    PILLBAY_STATE_FIELD(int, globalTimeOut, setGlobalTimeOut)
    // Per-client settings of the build (the client table)
    PILLBAY_STATE_FIELD(QString, globalClientId, setGlobalClientId)
    PILLBAY_STATE_FIELD(QString, globalClientName, setGlobalClientName)
    PILLBAY_STATE_FIELD(QString, globalClientHomePage, setGlobalClientHomePage)
    PILLBAY_STATE_FIELD(QString, globalClientOptionDspMultCarrier, setGlobalClientOptionDspMultCarrier)
    PILLBAY_STATE_FIELD(QString, globalClientOptionMaskShipIns, setGlobalClientOptionMaskShipIns)
    PILLBAY_STATE_FIELD(QString, globalClientOptionAllocationByHcp, setGlobalClientOptionAllocationByHcp)
    PILLBAY_STATE_FIELD(QString, globalLocationTrack, setGlobalLocationTrack)
    // Client options (client configuration and the sync's client import)
    PILLBAY_STATE_FIELD(QString, globalClientOptionBO, setGlobalClientOptionBO)
    PILLBAY_STATE_FIELD(QString, globalClientOptionBO_Alloc, setGlobalClientOptionBO_Alloc)
    PILLBAY_STATE_FIELD(QString, globalLoginMsgDisplay, setGlobalLoginMsgDisplay)
    PILLBAY_STATE_FIELD(QString, globalLoginMsgEn, setGlobalLoginMsgEn)
    PILLBAY_STATE_FIELD(QString, globalLoginMsgFr, setGlobalLoginMsgFr)
    PILLBAY_STATE_FIELD(QString, globalDisclaimerDisplay, setGlobalDisclaimerDisplay)
    PILLBAY_STATE_FIELD(QString, globalLegalDisclaimerEng, setGlobalLegalDisclaimerEng)
    PILLBAY_STATE_FIELD(QString, globalLegalDisclaimerFre, setGlobalLegalDisclaimerFre)
    PILLBAY_STATE_FIELD(QString, globalLegalDisclaimerEng2, setGlobalLegalDisclaimerEng2)
    PILLBAY_STATE_FIELD(QString, globalLegalDisclaimerFre2, setGlobalLegalDisclaimerFre2)
    PILLBAY_STATE_FIELD(QString, globalLowLevelAllocPercent, setGlobalLowLevelAllocPercent)
    PILLBAY_STATE_FIELD(QString, globalClientAutoSync, setGlobalClientAutoSync)
    PILLBAY_STATE_FIELD(QString, EstimatedDeliveryHour, setEstimatedDeliveryHour)
    PILLBAY_STATE_FIELD(QString, EstimatedDeliveryDaysToAddAfter, setEstimatedDeliveryDaysToAddAfter)
    PILLBAY_STATE_FIELD(QString, EstimatedDeliveryDaysToAddBefore, setEstimatedDeliveryDaysToAddBefore)
    PILLBAY_STATE_FIELD(QString, globalClientOptionDontRememberPwd, setGlobalClientOptionDontRememberPwd)
    PILLBAY_STATE_FIELD(QString, globalClientOptionRememberUsername, setGlobalClientOptionRememberUsername)
    PILLBAY_STATE_FIELD(QString, globalClientOptionCanDisburse, setGlobalClientOptionCanDisburse)
    PILLBAY_STATE_FIELD(QString, clientOptionShowDisbProdctsOnDashboard, setClientOptionShowDisbProdctsOnDashboard)
    PILLBAY_STATE_FIELD(QString, clientOptionShowPolOrders, setClientOptionShowPolOrders)
    PILLBAY_STATE_FIELD(QString, clientOptionShowFullSignatureOptionsOnOrders, setClientOptionShowFullSignatureOptionsOnOrders)
    PILLBAY_STATE_FIELD(QString, clientOptionShowFullSignatureOptionsOnDisbursements, setClientOptionShowFullSignatureOptionsOnDisbursements)
    PILLBAY_STATE_FIELD(QString, clientOptionShipAcknowlegement, setClientOptionShipAcknowlegement)
    PILLBAY_STATE_FIELD(QString, clientOptionShowPhoneToSendSMS, setClientOptionShowPhoneToSendSMS)
    PILLBAY_STATE_FIELD(QString, clientOptionCanScheduleOrders, setClientOptionCanScheduleOrders)
    // Order in progress
    PILLBAY_STATE_FIELD(QString, globalMode, setGlobalMode)
    PILLBAY_STATE_FIELD(QString, globalHcpChosen, setGlobalHcpChosen)
    PILLBAY_STATE_FIELD(QString, globalProductChosen, setGlobalProductChosen)
    PILLBAY_STATE_FIELD(QVariantMap, globalHcpDictionary, setGlobalHcpDictionary)
    PILLBAY_STATE_FIELD(QString, globalShipInfo, setGlobalShipInfo)
    PILLBAY_STATE_FIELD(QString, globalShipType, setGlobalShipType)
    PILLBAY_STATE_FIELD(QString, globalShipTypeSelected, setGlobalShipTypeSelected)
    PILLBAY_STATE_FIELD(QString, globalShipDays, setGlobalShipDays)
    PILLBAY_STATE_FIELD(QVariantList, globalProductsRmv, setGlobalProductsRmv)
    PILLBAY_STATE_FIELD(QVariantList, globalProductsScrn, setGlobalProductsScrn)
    PILLBAY_STATE_FIELD(QString, globalSuppressTemplateMenu, setGlobalSuppressTemplateMenu)
};
