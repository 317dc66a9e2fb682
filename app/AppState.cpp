#include "app/AppState.h"

// Text fields compare nil and empty as different values, so setting nil over "" notifies.
template<typename T>
static bool sameValue(const T &a, const T &b)
{
    return a == b;
}
static bool sameValue(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

#define PILLBAY_STATE_SETTER(Type, name, setter) \
    void AppState::setter(const Type &value) \
    { \
        { \
            QMutexLocker lock(&m_mutex); \
            if (sameValue(m_##name, value)) \
                return; \
            m_##name = value; \
        } \
        emit name##Changed(); \
    }

PILLBAY_STATE_SETTER(QString, backgroundImage, setBackgroundImage)
PILLBAY_STATE_SETTER(QString, storagePivot, setStoragePivot)
PILLBAY_STATE_SETTER(bool, workingInOfflineMode, setWorkingInOfflineMode)
PILLBAY_STATE_SETTER(QString, offlineModeAllowed, setOfflineModeAllowed)
PILLBAY_STATE_SETTER(int, networkStatus, setNetworkStatus)
PILLBAY_STATE_SETTER(uint, numberOfflineRecords, setNumberOfflineRecords)
PILLBAY_STATE_SETTER(QString, isInSyncingProcess, setIsInSyncingProcess)
PILLBAY_STATE_SETTER(uint, showingInventoryIndex, setShowingInventoryIndex)
PILLBAY_STATE_SETTER(QString, globalClientTimeOut, setGlobalClientTimeOut)
PILLBAY_STATE_SETTER(int, globalTimeOut, setGlobalTimeOut)
PILLBAY_STATE_SETTER(QString, globalClientId, setGlobalClientId)
PILLBAY_STATE_SETTER(QString, globalClientName, setGlobalClientName)
PILLBAY_STATE_SETTER(QString, globalClientHomePage, setGlobalClientHomePage)
PILLBAY_STATE_SETTER(QString, globalClientOptionDspMultCarrier, setGlobalClientOptionDspMultCarrier)
PILLBAY_STATE_SETTER(QString, globalClientOptionMaskShipIns, setGlobalClientOptionMaskShipIns)
PILLBAY_STATE_SETTER(QString, globalClientOptionAllocationByHcp, setGlobalClientOptionAllocationByHcp)
PILLBAY_STATE_SETTER(QString, globalLocationTrack, setGlobalLocationTrack)
PILLBAY_STATE_SETTER(QString, globalClientOptionBO, setGlobalClientOptionBO)
PILLBAY_STATE_SETTER(QString, globalClientOptionBO_Alloc, setGlobalClientOptionBO_Alloc)
PILLBAY_STATE_SETTER(QString, globalLoginMsgDisplay, setGlobalLoginMsgDisplay)
PILLBAY_STATE_SETTER(QString, globalLoginMsgEn, setGlobalLoginMsgEn)
PILLBAY_STATE_SETTER(QString, globalLoginMsgFr, setGlobalLoginMsgFr)
PILLBAY_STATE_SETTER(QString, globalDisclaimerDisplay, setGlobalDisclaimerDisplay)
PILLBAY_STATE_SETTER(QString, globalLegalDisclaimerEng, setGlobalLegalDisclaimerEng)
PILLBAY_STATE_SETTER(QString, globalLegalDisclaimerFre, setGlobalLegalDisclaimerFre)
PILLBAY_STATE_SETTER(QString, globalLegalDisclaimerEng2, setGlobalLegalDisclaimerEng2)
PILLBAY_STATE_SETTER(QString, globalLegalDisclaimerFre2, setGlobalLegalDisclaimerFre2)
PILLBAY_STATE_SETTER(QString, globalLowLevelAllocPercent, setGlobalLowLevelAllocPercent)
PILLBAY_STATE_SETTER(QString, globalClientAutoSync, setGlobalClientAutoSync)
PILLBAY_STATE_SETTER(QString, EstimatedDeliveryHour, setEstimatedDeliveryHour)
PILLBAY_STATE_SETTER(QString, EstimatedDeliveryDaysToAddAfter, setEstimatedDeliveryDaysToAddAfter)
PILLBAY_STATE_SETTER(QString, EstimatedDeliveryDaysToAddBefore, setEstimatedDeliveryDaysToAddBefore)
PILLBAY_STATE_SETTER(QString, globalClientOptionDontRememberPwd, setGlobalClientOptionDontRememberPwd)
PILLBAY_STATE_SETTER(QString, globalClientOptionRememberUsername, setGlobalClientOptionRememberUsername)
PILLBAY_STATE_SETTER(QString, globalClientOptionCanDisburse, setGlobalClientOptionCanDisburse)
PILLBAY_STATE_SETTER(QString, clientOptionShowDisbProdctsOnDashboard, setClientOptionShowDisbProdctsOnDashboard)
PILLBAY_STATE_SETTER(QString, clientOptionShowPolOrders, setClientOptionShowPolOrders)
PILLBAY_STATE_SETTER(QString, clientOptionShowFullSignatureOptionsOnOrders, setClientOptionShowFullSignatureOptionsOnOrders)
PILLBAY_STATE_SETTER(QString, clientOptionShowFullSignatureOptionsOnDisbursements, setClientOptionShowFullSignatureOptionsOnDisbursements)
PILLBAY_STATE_SETTER(QString, clientOptionShipAcknowlegement, setClientOptionShipAcknowlegement)
PILLBAY_STATE_SETTER(QString, clientOptionShowPhoneToSendSMS, setClientOptionShowPhoneToSendSMS)
PILLBAY_STATE_SETTER(QString, clientOptionCanScheduleOrders, setClientOptionCanScheduleOrders)
PILLBAY_STATE_SETTER(QString, globalMode, setGlobalMode)
PILLBAY_STATE_SETTER(QString, globalHcpChosen, setGlobalHcpChosen)
PILLBAY_STATE_SETTER(QString, globalProductChosen, setGlobalProductChosen)
PILLBAY_STATE_SETTER(QVariantMap, globalHcpDictionary, setGlobalHcpDictionary)
PILLBAY_STATE_SETTER(QString, globalShipInfo, setGlobalShipInfo)
PILLBAY_STATE_SETTER(QString, globalShipType, setGlobalShipType)
PILLBAY_STATE_SETTER(QString, globalShipTypeSelected, setGlobalShipTypeSelected)
PILLBAY_STATE_SETTER(QString, globalShipDays, setGlobalShipDays)
PILLBAY_STATE_SETTER(QVariantList, globalProductsRmv, setGlobalProductsRmv)
PILLBAY_STATE_SETTER(QVariantList, globalProductsScrn, setGlobalProductsScrn)
PILLBAY_STATE_SETTER(QString, globalSuppressTemplateMenu, setGlobalSuppressTemplateMenu)
