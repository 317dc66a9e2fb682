/*
 * Reads and writes the order being built, which lives in the state record and the user settings;
 * no copy is kept here, so a getter returns what was last written there. Both resets turn into a
 * bit set that clearFields works through. The options and the edited mark share one map in the
 * state record, so their writers read the map, change their own keys and put it back. The delivery
 * estimate reads the ship-day settings, so setShipDays has to come before chooseCarrier.
 */
#include "orderentry/OrderInProgress.h"

#include "app/AppState.h"
#include "platform/settings/UserDefaults.h"

namespace {

// What a reset clears; a field left out of a reset keeps its value.
enum Field : quint32 {
    // One bit for each field, so sets are joined with | and tested with &. A new field needs a
    // free bit and its own branch in clearFields, or a reset passes over it.
    Mode = 1u << 0,
    HcpChosen = 1u << 1,
    ProductChosen = 1u << 2,
    OrderMO = 1u << 3,
    HcpMO = 1u << 4,
    HcpDictionary = 1u << 5,
    ProductLists = 1u << 6, // globalProductsRmv, globalProductsScrn, globalRmvProductsFetch
    ShipInfo = 1u << 7,
    ShipType = 1u << 8,
    ShipTypeSelected = 1u << 9,
    ShipDays = 1u << 10,
    SuppressTemplateMenu = 1u << 11,
    TerritorySetting = 1u << 12,
    ShipDaySettings = 1u << 13, // KTR_fsaGrnShipDays, KTR_fsaAirShipDays
    Signature = 1u << 14,
    Options = 1u << 15, // globalOrderOptions: repeat, notifications, edited
};

// Shared by three of the four starts and by removeValues, so a bit added here changes all of them.
constexpr quint32 kOrderOnly = HcpChosen | ProductChosen | OrderMO | HcpMO | HcpDictionary | ProductLists | Options;

quint32 fieldsOf(OrderInProgress::Starter starter)
{
    switch (starter) {
    case OrderInProgress::Starter::OrderViewController:
        // Keeps the mode the request-type sheet has just set.
        return kOrderOnly | ShipInfo | ShipType | SuppressTemplateMenu | TerritorySetting;
    // The ship type, its label and the estimate stay for now; the HCP detail start clears them.
    case OrderInProgress::Starter::HcpListViewController:
        return Mode | kOrderOnly | ShipInfo | TerritorySetting | ShipDaySettings;
    case OrderInProgress::Starter::HcpDetailController:
        // The HCP list has cleared the rest already.
        return ProductLists | ShipInfo | ShipType | ShipTypeSelected | ShipDays | ShipDaySettings | Options;
    case OrderInProgress::Starter::TemplateSelection:
        return Mode | kOrderOnly | ShipType | TerritorySetting;
    }
    // Reached only with a value outside the enum; an empty set clears nothing.
    return 0;
}

// The only set with Signature, so no start clears the pad. ShipInfo, ShipType, ShipTypeSelected
// and SuppressTemplateMenu are not in it and keep their values.
constexpr quint32 kRemoveValues = Mode | kOrderOnly | ShipDays | TerritorySetting | ShipDaySettings | Signature;

} // namespace

// The state and the settings are held by reference and must outlive this object.
OrderInProgress::OrderInProgress(AppState &state, UserDefaults &defaults, Clock clock, QTimeZone deviceZone)
    : m_state(state), m_defaults(defaults), m_clock(std::move(clock)), m_deviceZone(std::move(deviceZone))
{
}

bool OrderInProgress::isDisbursement() const
{
    return m_state.globalMode() == kDisbursement;
}

QString OrderInProgress::territoryId() const
{
    return m_defaults.stringForKey(KTR_territoryid);
}

void OrderInProgress::setTerritoryId(const QString &territoryId)
{
    // Null and empty differ: null removes the key, while "" is stored as an empty text.
    if (territoryId.isNull())
        m_defaults.removeObjectForKey(KTR_territoryid);
    else
        m_defaults.setString(KTR_territoryid, territoryId);
}

QString OrderInProgress::fsaGrnShipDays() const
{
    return m_defaults.stringForKey(KTR_fsaGrnShipDays);
}

QString OrderInProgress::fsaAirShipDays() const
{
    return m_defaults.stringForKey(KTR_fsaAirShipDays);
}

void OrderInProgress::setShipDays(const QString &ground, const QString &air)
{
    // Each key is handled by itself: a null ground value removes that key while the air value is
    // still stored.
    for (const auto &[key, value] : {std::pair{KTR_fsaGrnShipDays, ground}, {KTR_fsaAirShipDays, air}}) {
        if (value.isNull())
            m_defaults.removeObjectForKey(key);
        else
            m_defaults.setString(key, value);
    }
}

QString OrderInProgress::templateName() const
{
    return m_defaults.stringForKey(KTR_templatename);
}

void OrderInProgress::setTemplateName(const QString &name)
{
    m_defaults.setString(KTR_templatename, name);
}

QVariant OrderInProgress::detailProducts() const
{
    return m_defaults.objectForKey(KTR_detail_products);
}

void OrderInProgress::removeDetailProducts()
{
    m_defaults.removeObjectForKey(KTR_detail_products);
}

void OrderInProgress::removeProductAndQty()
{
    m_defaults.removeObjectForKey(KTR_productandqty);
}

namespace {

void clearFields(AppState &state, UserDefaults &defaults, quint32 fields, const std::function<void()> &clearSignature)
{
    // A null mode matches no named mode, so isDisbursement is false from here on.
    if (fields & Mode)
        state.setGlobalMode(QString());
    if (fields & HcpChosen)
        state.setGlobalHcpChosen(QString());
    if (fields & ProductChosen)
        state.setGlobalProductChosen(QString());
    if (fields & OrderMO)
        state.setGlobalOrderMO({});
    if (fields & HcpMO)
        state.setGlobalHcpMO({});
    if (fields & HcpDictionary)
        state.setGlobalHcpDictionary({});
    if (fields & ProductLists) {
        state.setGlobalProductsRmv({});
        state.setGlobalProductsScrn({});
        state.setGlobalRmvProductsFetch({});
    }
    if (fields & ShipInfo)
        state.setGlobalShipInfo(QString());
    if (fields & ShipType)
        state.setGlobalShipType(QString());
    if (fields & ShipTypeSelected)
        state.setGlobalShipTypeSelected(QString());
    if (fields & ShipDays)
        state.setGlobalShipDays(QString());
    if (fields & SuppressTemplateMenu)
        state.setGlobalSuppressTemplateMenu(QString());
    if (fields & TerritorySetting)
        defaults.removeObjectForKey(OrderInProgress::KTR_territoryid);
    if (fields & ShipDaySettings) {
        defaults.removeObjectForKey(OrderInProgress::KTR_fsaGrnShipDays);
        defaults.removeObjectForKey(OrderInProgress::KTR_fsaAirShipDays);
    }
    // Drops the whole map, the edited mark included, so the next order starts unedited and with
    // default options.
    if (fields & Options)
        state.setGlobalOrderOptions({});
    // The callback is empty until setClearSignature is called, and calling an empty std::function
    // throws.
    if ((fields & Signature) && clearSignature)
        clearSignature();
}

} // namespace

void OrderInProgress::clearOrderValues(Starter starter)
{
    // Clearing comes first: the template set holds ShipType, so a ground code written earlier
    // would be wiped.
    clearFields(m_state, m_defaults, fieldsOf(starter), m_clearSignature);
    // The template load reads the template's carrier over a ground start.
    if (starter == Starter::TemplateSelection)
        m_state.setGlobalShipType(ShipEstimate::recordCode(ShipEstimate::Carrier::Ground));
}

void OrderInProgress::removeValues()
{
    clearFields(m_state, m_defaults, kRemoveValues, m_clearSignature);
}

namespace {
// Keys of the one options map. kEdited is not part of OrderOptions, but lives beside its values.
const QString kSelectedMonths = QStringLiteral("selectedMonths");
const QString kTimesToRepeat = QStringLiteral("timesToRepeat");
const QString kNotifications = QStringLiteral("notifications");
const QString kTargets = QStringLiteral("targets");
const QString kEdited = QStringLiteral("edited");
} // namespace

OrderInProgress::OrderOptions OrderInProgress::orderOptions() const
{
    const QVariantMap kept = m_state.globalOrderOptions();
    OrderOptions options;
    // A missing key gives an invalid variant, which converts to 0, the default of both numbers.
    options.selectedMonths = kept.value(kSelectedMonths).toLongLong();
    options.timesToRepeat = kept.value(kTimesToRepeat).toLongLong();
    // Asking for the key keeps "never chosen" apart from a stored false or an empty list.
    if (kept.contains(kNotifications))
        options.notificationsOn = kept.value(kNotifications).toBool();
    if (kept.contains(kTargets))
        options.targets = kept.value(kTargets).toStringList();
    return options;
}

void OrderInProgress::setOrderOptions(const OrderOptions &options)
{
    // Starts from the stored map, because a fresh one would lose the edited mark.
    QVariantMap kept = m_state.globalOrderOptions();
    kept.insert(kSelectedMonths, options.selectedMonths);
    kept.insert(kTimesToRepeat, options.timesToRepeat);
    // An empty optional removes its key, so orderOptions reads it back as unset.
    if (options.notificationsOn)
        kept.insert(kNotifications, *options.notificationsOn);
    else
        kept.remove(kNotifications);
    if (options.targets)
        kept.insert(kTargets, *options.targets);
    else
        kept.remove(kTargets);
    m_state.setGlobalOrderOptions(kept);
}

bool OrderInProgress::isEdited() const
{
    return m_state.globalOrderOptions().value(kEdited).toBool();
}

void OrderInProgress::setEdited()
{
    QVariantMap kept = m_state.globalOrderOptions();
    if (kept.value(kEdited).toBool())
        return;
    kept.insert(kEdited, true);
    m_state.setGlobalOrderOptions(kept);
}

QStringList OrderInProgress::addressesOf(const QVariantMap &shipTo)
{
    const QVariant email = shipTo.value(QStringLiteral("email"));
    // Splitting a null text would give one empty address instead of none.
    if (!email.isValid() || email.isNull())
        return {};
    return email.toString().split(QLatin1Char(','));
}

void OrderInProgress::shipToChanged(const QVariantMap &previous, const QVariantMap &next, int limit)
{
    OrderOptions options = orderOptions();
    // Unset targets already mean the ship-to's own addresses, so they follow the new ship-to
    // without a write.
    if (!options.targets)
        return;
    // With before [a, b], kept targets [a, c] and next [d], a is dropped as the old ship-to's and
    // c stays as a typed one, which gives [d, c].
    const QStringList before = addressesOf(previous);
    QStringList targets = addressesOf(next);
    for (const QString &target : std::as_const(*options.targets))
        if (!before.contains(target) && !targets.contains(target))
            targets.append(target);
    // The new ship-to's addresses stand first, so the limit cuts typed ones before them: with a
    // limit of 2, [d, e, c] becomes [d, e].
    options.targets = targets.mid(0, limit);
    setOrderOptions(options);
}

QDateTime OrderInProgress::now() const
{
    // Without a clock the system time is used; a given clock can hold the estimate at a chosen
    // moment.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString OrderInProgress::estimateShipDays(ShipEstimate::Carrier carrier)
{
    ShipEstimate::Inputs in;
    // Only air reads the air setting; any other carrier falls to the ground one.
    in.shipDays = carrier == ShipEstimate::Carrier::Air ? fsaAirShipDays() : fsaGrnShipDays();
    in.cutOff = m_state.EstimatedDeliveryHour();
    in.daysToAddAfter = m_state.EstimatedDeliveryDaysToAddAfter();
    in.daysToAddBefore = m_state.EstimatedDeliveryDaysToAddBefore();
    in.now = now();
    in.deviceZone = m_deviceZone;
    const QString text = ShipEstimate::daysText(ShipEstimate::estimateDays(in));
    m_state.setGlobalShipDays(text);
    return text;
}

void OrderInProgress::chooseCarrier(ShipEstimate::Carrier carrier)
{
    // Code, label and estimate are written together, so the record does not mix two carriers.
    m_state.setGlobalShipType(ShipEstimate::recordCode(carrier));
    m_state.setGlobalShipTypeSelected(ShipEstimate::label(carrier));
    estimateShipDays(carrier);
}
