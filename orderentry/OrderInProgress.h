#pragma once

#include "orderentry/ShipEstimate.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <QStringList>

#include <functional>
#include <optional>

class AppState;
class UserDefaults;

// The order being built: the order-in-progress fields of the state record, six settings keys and
// (in the store) the ActiveOrder rows. Every starting screen, picker and the order screen works on
// it through this object, so the resets and the carrier rules exist once. UI thread only.
class OrderInProgress
{
public:
    using Clock = std::function<QDateTime()>;

    // The settings of the order (they survive a restart).
    inline static const QString KTR_territoryid = QStringLiteral("KTR_territoryid");
    inline static const QString KTR_fsaGrnShipDays = QStringLiteral("KTR_fsaGrnShipDays");
    inline static const QString KTR_fsaAirShipDays = QStringLiteral("KTR_fsaAirShipDays");
    inline static const QString KTR_templatename = QStringLiteral("KTR_templatename");
    inline static const QString KTR_detail_products = QStringLiteral("KTR_detail_products");
    inline static const QString KTR_productandqty = QStringLiteral("KTR_productandqty");

    // `globalMode` values (nil is a new delivery request).
    inline static const QString kDisbursement = QStringLiteral("DISBURSEMENT");
    inline static const QString kDraft = QStringLiteral("DRAFT");
    inline static const QString kView = QStringLiteral("VIEW");
    inline static const QString kTemplate = QStringLiteral("TEMPLATE");
    // `globalHcpChosen` / `globalProductChosen` values.
    inline static const QString kNew = QStringLiteral("NEW");
    inline static const QString kExisting = QStringLiteral("EXISTING");
    inline static const QString kFromHcp = QStringLiteral("FROMHCP");
    // `globalSuppressTemplateMenu` when set.
    inline static const QString kTrue = QStringLiteral("TRUE");

    // The screens whose `clearOrderValues` starts an order; each clears its own set of fields.
    enum class Starter { OrderViewController, HcpListViewController, HcpDetailController, TemplateSelection };

    // The clock and zone are what the delivery estimate reads (the present time of day on the device).
    OrderInProgress(AppState &state, UserDefaults &defaults, Clock clock = {},
                    QTimeZone deviceZone = QTimeZone::systemTimeZone());

    AppState &state() const { return m_state; }
    UserDefaults &defaults() const { return m_defaults; }

    bool isDisbursement() const;

    // KTR_territoryid; nil when removed.
    QString territoryId() const;
    // A null text removes the setting.
    void setTerritoryId(const QString &territoryId);
    QString fsaGrnShipDays() const;
    QString fsaAirShipDays() const;
    void setShipDays(const QString &ground, const QString &air);
    QString templateName() const;
    void setTemplateName(const QString &name);
    QVariant detailProducts() const;
    void removeDetailProducts();
    void removeProductAndQty();

    // What the rep chooses on the order screen besides the lines: the repeat interval and horizon
    // (months) and the shipping notifications. They are kept here as they are chosen, so a
    // picker's fresh order screen, Save Draft and Done read them wherever the rep left them.
    struct OrderOptions
    {
        qint64 selectedMonths = 0;
        qint64 timesToRepeat = 0;
        std::optional<bool> notificationsOn; // none: the screen's default for the client
        std::optional<QStringList> targets;  // none: the ship-to's addresses
        bool operator==(const OrderOptions &) const = default;
    };
    OrderOptions orderOptions() const;
    void setOrderOptions(const OrderOptions &options);
    // Whether the rep has changed the order since it started (typed a quantity, deleted a line,
    // chose a repeat or a notification): Cancel then asks before the order is given up.
    bool isEdited() const;
    void setEdited();
    // A new ship-to: its addresses take the place of the previous ship-to's among kept targets
    // (the ones the rep typed stay), at most `limit` of them.
    void shipToChanged(const QVariantMap &previous, const QVariantMap &next, int limit);
    // The addresses of a ship-to's "email" text, split at ",".
    static QStringList addressesOf(const QVariantMap &shipTo);

    // The `clearOrderValues` of the starting screen and the order screen's `removeValues`, each
    // clearing exactly its fields and settings.
    void clearOrderValues(Starter starter);
    void removeValues();
    // Clears the signature pad's points; set by the signature pad, run by removeValues.
    void setClearSignature(std::function<void()> clearSignature) { m_clearSignature = std::move(clearSignature); }

    // The delivery estimate for the carrier from the ship-day settings and the client's cut-off:
    // writes `globalShipDays` and returns it.
    QString estimateShipDays(ShipEstimate::Carrier carrier);
    // `globalShipType`, `globalShipTypeSelected` and a fresh estimate for the carrier.
    void chooseCarrier(ShipEstimate::Carrier carrier);

    QDateTime now() const;
    const QTimeZone &deviceZone() const { return m_deviceZone; }

private:
    AppState &m_state;
    UserDefaults &m_defaults;
    Clock m_clock;
    QTimeZone m_deviceZone;
    std::function<void()> m_clearSignature;
};
