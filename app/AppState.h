#pragma once

#include "platform/store/ManagedObject.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// How a yes/no text of the record is read: Text is no flag; Yes is on for exactly "YES"; One for
// exactly "1" (the back-order and display options keep the service's value); True when the upper-case
// form is "TRUE" (automatic sync). Nil is off under every rule.
namespace StateFlag {
enum class Rule { Text, Yes, One, True };
bool isOn(Rule rule, const QString &text);
} // namespace StateFlag

// Every field of the state record, declared once: X(type, name, setter, rule). The properties, the
// change signals, the locked accessors and, for a yes/no text, its typed reading `nameOn()` all come
// from this list. moc expands it, so each field is a real Q_PROPERTY.
#define PILLBAY_STATE_FIELDS(X) \
    /* Window */ \
    X(QString, backgroundImage, setBackgroundImage, Text) \
    /* Session and connectivity */ \
    X(QString, storagePivot, setStoragePivot, Text) \
    X(bool, workingInOfflineMode, setWorkingInOfflineMode, Text) \
    X(QString, offlineModeAllowed, setOfflineModeAllowed, Yes) \
    X(int, networkStatus, setNetworkStatus, Text) \
    X(uint, numberOfflineRecords, setNumberOfflineRecords, Text) \
    X(QString, isInSyncingProcess, setIsInSyncingProcess, Yes) \
    X(uint, showingInventoryIndex, setShowingInventoryIndex, Text) \
    X(QString, globalClientTimeOut, setGlobalClientTimeOut, Text) \
    X(int, globalTimeOut, setGlobalTimeOut, Text) \
    /* Per-client settings of the build (the client table) */ \
    X(QString, globalClientId, setGlobalClientId, Text) \
    X(QString, globalClientName, setGlobalClientName, Text) \
    X(QString, globalClientHomePage, setGlobalClientHomePage, Text) \
    X(QString, globalClientOptionDspMultCarrier, setGlobalClientOptionDspMultCarrier, Yes) \
    X(QString, globalClientOptionMaskShipIns, setGlobalClientOptionMaskShipIns, Yes) \
    X(QString, globalClientOptionAllocationByHcp, setGlobalClientOptionAllocationByHcp, Yes) \
    X(QString, globalLocationTrack, setGlobalLocationTrack, Yes) \
    /* Client options (client configuration and the sync's client import) */ \
    X(QString, globalClientOptionBO, setGlobalClientOptionBO, One) \
    X(QString, globalClientOptionBO_Alloc, setGlobalClientOptionBO_Alloc, One) \
    X(QString, globalLoginMsgDisplay, setGlobalLoginMsgDisplay, One) \
    X(QString, globalLoginMsgEn, setGlobalLoginMsgEn, Text) \
    X(QString, globalLoginMsgFr, setGlobalLoginMsgFr, Text) \
    X(QString, globalDisclaimerDisplay, setGlobalDisclaimerDisplay, One) \
    X(QString, globalLegalDisclaimerEng, setGlobalLegalDisclaimerEng, Text) \
    X(QString, globalLegalDisclaimerFre, setGlobalLegalDisclaimerFre, Text) \
    X(QString, globalLegalDisclaimerEng2, setGlobalLegalDisclaimerEng2, Text) \
    X(QString, globalLegalDisclaimerFre2, setGlobalLegalDisclaimerFre2, Text) \
    X(QString, globalLowLevelAllocPercent, setGlobalLowLevelAllocPercent, Text) \
    X(QString, globalClientAutoSync, setGlobalClientAutoSync, True) \
    X(QString, EstimatedDeliveryHour, setEstimatedDeliveryHour, Text) \
    X(QString, EstimatedDeliveryDaysToAddAfter, setEstimatedDeliveryDaysToAddAfter, Text) \
    X(QString, EstimatedDeliveryDaysToAddBefore, setEstimatedDeliveryDaysToAddBefore, Text) \
    X(QString, globalClientOptionDontRememberPwd, setGlobalClientOptionDontRememberPwd, Yes) \
    X(QString, globalClientOptionRememberUsername, setGlobalClientOptionRememberUsername, Yes) \
    X(QString, globalClientOptionCanDisburse, setGlobalClientOptionCanDisburse, Yes) \
    X(QString, clientOptionShowDisbProdctsOnDashboard, setClientOptionShowDisbProdctsOnDashboard, Yes) \
    X(QString, clientOptionShowPolOrders, setClientOptionShowPolOrders, Yes) \
    X(QString, clientOptionShowFullSignatureOptionsOnOrders, setClientOptionShowFullSignatureOptionsOnOrders, Yes) \
    X(QString, clientOptionShowFullSignatureOptionsOnDisbursements, \
      setClientOptionShowFullSignatureOptionsOnDisbursements, Yes) \
    X(QString, clientOptionShipAcknowlegement, setClientOptionShipAcknowlegement, Yes) \
    X(QString, clientOptionShowPhoneToSendSMS, setClientOptionShowPhoneToSendSMS, Yes) \
    X(QString, clientOptionCanScheduleOrders, setClientOptionCanScheduleOrders, Yes) \
    /* Order in progress (OrderInProgress) */ \
    X(QString, globalMode, setGlobalMode, Text) \
    X(QString, globalHcpChosen, setGlobalHcpChosen, Text) \
    X(QString, globalProductChosen, setGlobalProductChosen, Text) \
    X(QVariantMap, globalHcpDictionary, setGlobalHcpDictionary, Text) \
    X(ManagedObjectPtr, globalOrderMO, setGlobalOrderMO, Text) \
    X(ManagedObjectPtr, globalHcpMO, setGlobalHcpMO, Text) \
    X(QString, globalShipInfo, setGlobalShipInfo, Text) \
    X(QString, globalShipType, setGlobalShipType, Text) \
    X(QString, globalShipTypeSelected, setGlobalShipTypeSelected, Text) \
    X(QString, globalShipDays, setGlobalShipDays, Text) \
    X(QVariantList, globalProductsRmv, setGlobalProductsRmv, Text) \
    X(QVariantList, globalProductsScrn, setGlobalProductsScrn, Text) \
    X(QVariant, globalRmvProductsFetch, setGlobalRmvProductsFetch, Text) \
    X(QString, globalSuppressTemplateMenu, setGlobalSuppressTemplateMenu, Text) \
    X(QVariantMap, globalOrderOptions, setGlobalOrderOptions, Text)

// The typed reading of a yes/no text: a property `nameOn`, notified with the text's signal.
#define PILLBAY_STATE_FLAG_PROPERTY_Text(name)
#define PILLBAY_STATE_FLAG_PROPERTY_Yes(name) Q_PROPERTY(bool name##On READ name##On NOTIFY name##Changed)
#define PILLBAY_STATE_FLAG_PROPERTY_One(name) Q_PROPERTY(bool name##On READ name##On NOTIFY name##Changed)
#define PILLBAY_STATE_FLAG_PROPERTY_True(name) Q_PROPERTY(bool name##On READ name##On NOTIFY name##Changed)
#define PILLBAY_STATE_FLAG_GETTER_Text(name)
#define PILLBAY_STATE_FLAG_GETTER_Yes(name) PILLBAY_STATE_FLAG_GETTER(name)
#define PILLBAY_STATE_FLAG_GETTER_One(name) PILLBAY_STATE_FLAG_GETTER(name)
#define PILLBAY_STATE_FLAG_GETTER_True(name) PILLBAY_STATE_FLAG_GETTER(name)
#define PILLBAY_STATE_FLAG_GETTER(name) \
    bool name##On() const \
    { \
        QMutexLocker lock(&m_mutex); \
        return m_##name##On; \
    }
#define PILLBAY_STATE_FLAG_MEMBER_Text(name)
#define PILLBAY_STATE_FLAG_MEMBER_Yes(name) bool m_##name##On = false;
#define PILLBAY_STATE_FLAG_MEMBER_One(name) bool m_##name##On = false;
#define PILLBAY_STATE_FLAG_MEMBER_True(name) bool m_##name##On = false;

#define PILLBAY_STATE_PROPERTY(Type, name, setter, rule) \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed) \
    PILLBAY_STATE_FLAG_PROPERTY_##rule(name)
#define PILLBAY_STATE_ACCESSORS(Type, name, setter, rule) \
    Type name() const \
    { \
        QMutexLocker lock(&m_mutex); \
        return m_##name; \
    } \
    void setter(const Type &value); \
    PILLBAY_STATE_FLAG_GETTER_##rule(name)
#define PILLBAY_STATE_SIGNAL(Type, name, setter, rule) void name##Changed();
#define PILLBAY_STATE_MEMBERS(Type, name, setter, rule) \
    Type m_##name{}; \
    PILLBAY_STATE_FLAG_MEMBER_##rule(name)

// The application state record: the one place where screens leave values for one another.
// Every accessor is locked, so a single read or write is indivisible from any thread; a change
// signal is emitted after the lock is released, on the writer's thread. A null text is nil, and
// setting nil over "" (or "" over nil) is a change.
class AppState : public QObject
{
    Q_OBJECT
    PILLBAY_STATE_FIELDS(PILLBAY_STATE_PROPERTY)

public:
    explicit AppState(QObject *parent = nullptr) : QObject(parent) {}

    PILLBAY_STATE_FIELDS(PILLBAY_STATE_ACCESSORS)

signals:
    PILLBAY_STATE_FIELDS(PILLBAY_STATE_SIGNAL)

private:
    mutable QMutex m_mutex;
    PILLBAY_STATE_FIELDS(PILLBAY_STATE_MEMBERS)
};
