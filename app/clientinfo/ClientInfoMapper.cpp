/*
 * Turns the service's client configuration into attributes for the stored ClientInfo row and
 * properties for the app's state. One table drives both: each row ties a service key to an
 * attribute, a property or both, with a form for each that valueOf() applies. clientInfoImport()
 * replaces the stored row and then updates the state, while applyToState() does the second half
 * alone. Names are matched at run time, so a misspelt one still compiles.
 */
#include "app/clientinfo/ClientInfoMapper.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/security/KTRCrypter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>

// Under the sign-in's category: the sign-in's configuration load and the sync's client import both
// report through here.
Q_LOGGING_CATEGORY(lcClientInfo, "pillbay.session")

namespace ClientInfoMapper {

const QList<Mapping> &table()
{
    using F = Form;
    // Rows with an empty property reach the store only, so the enciphered client id is not put
    // into the state. The form decides the spelling: a JSON true becomes "1" as Text but "YES" as
    // Flag, so changing a form changes what readers of the value must compare with.
    static const QList<Mapping> rows = {
        {"Id", "clientid", F::Enciphered, {}, F::None},
        {"Name", "displayname", F::Text, {}, F::None},
        {"Configuration_Mobile", "configuration_mobile", F::Present, {}, F::None},
        {"Options_OrderType_AllowsBackOrder", "opt_ordertype_allowsbackorder", F::Text, "globalClientOptionBO",
         F::Text},
        {"Options_OrderType_AllowsAllocationBackOrder", "opt_ordertype_allocationbo", F::Text,
         "globalClientOptionBO_Alloc", F::Text},
        {"login_msg_display", "login_msg_display", F::Text, "globalLoginMsgDisplay", F::Text},
        {"login_msg_en", "login_msg_en", F::Text, "globalLoginMsgEn", F::Text},
        {"login_msg_fr", "login_msg_fr", F::Text, "globalLoginMsgFr", F::Text},
        {"disclaimer_msg_display", "legal_disclaimer_display", F::Text, "globalDisclaimerDisplay", F::Text},
        {"legal_disclaimer_en", "legal_disclaimer_msg_en", F::Text, "globalLegalDisclaimerEng", F::Text},
        {"legal_disclaimer_fr", "legal_disclaimer_msg_fr", F::Text, "globalLegalDisclaimerFre", F::Text},
        {"legal_disclaimer_en2", "legal_disclaimer_msg_en2", F::Text, "globalLegalDisclaimerEng2", F::Text},
        {"legal_disclaimer_fr2", "legal_disclaimer_msg_fr2", F::Text, "globalLegalDisclaimerFre2", F::Text},
        {"MaxIdleTime", "max_idle_time", F::Text, "globalClientTimeOut", F::Text},
        {"EstimatedDeliveryHour", "estimated_delivery_hour", F::Text, "EstimatedDeliveryHour", F::Text},
        {"EstimatedDeliveryDaysToAddAfter", "estimated_delivery_days_add_after", F::Text,
         "EstimatedDeliveryDaysToAddAfter", F::Text},
        {"EstimatedDeliveryDaysToAddBefore", "estimated_delivery_days_add_before", F::Text,
         "EstimatedDeliveryDaysToAddBefore", F::Text},
        {"GlobalClientAutoSync", "globalClientAutoSync", F::Text, "globalClientAutoSync", F::Text},
        {"ClientOptionOfflineModeAllowed", "offlineModeAllowed", F::Text, "offlineModeAllowed", F::Text},
        {"ClientOptionDontRememberPwd", "client_option_dont_remember_pwd", F::Flag, "globalClientOptionDontRememberPwd",
         F::Flag},
        {"ClientOptionRememberUsername", "client_option_remember_username", F::Flag,
         "globalClientOptionRememberUsername", F::Flag},
        {"Options_FulfillmentType_CanDoDisbursement", "opt_fullfillmenttype_candodisbursement", F::Flag,
         "globalClientOptionCanDisburse", F::Flag},
        {"ClientOptionShowDisbProdctsOnDashboard", "client_option_show_disb_prodcts_on_dashboard", F::Flag,
         "clientOptionShowDisbProdctsOnDashboard", F::Flag},
        {"ClientOptionShowPolOrders", "client_option_show_pol_orders", F::Flag, "clientOptionShowPolOrders", F::Flag},
        {"ClientOptionShowFullSigntOptsOnOrders", "client_option_show_fullsignature_options_orders", F::Flag,
         "clientOptionShowFullSignatureOptionsOnOrders", F::Flag},
        {"ClientOptionShowFullSigntOptsOnDisbursements", "client_option_show_fullsignature_options_disbursements",
         F::Flag, "clientOptionShowFullSignatureOptionsOnDisbursements", F::Flag},
        {"ClientOptionShipAcknowlegement", "client_option_ship_acknowlegement", F::Flag,
         "clientOptionShipAcknowlegement", F::Flag},
        {"ClientOptionShowPhoneToSendSMS", "client_option_show_phone_to_send_sms", F::Flag,
         "clientOptionShowPhoneToSendSMS", F::Flag},
        {"ClientOptionCanScheduleOrders", "client_option_can_schedule_orders", F::Flag, "clientOptionCanScheduleOrders",
         F::Flag},
    };
    return rows;
}

QString textOf(const QJsonValue &value)
{
    // Null and missing values end as a null string, which valueOf() and stateValues() test for
    // with isNull().
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Only whole numbers inside 64 bits print as integers: casting a larger one is undefined.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        // The upper bound is exclusive because two to the 63rd does not fit in a qint64, while its
        // negative does. 30.0 prints as "30"; 2.5 fails the whole-number test and goes on to the
        // next line.
        if (d >= -kTwoTo63 && d < kTwoTo63 && std::trunc(d) == d)
            return QString::number(qint64(d));
        // Fifteen significant digits keep 0.1 as "0.1" without binary noise; a value too large for
        // the branch above, such as 1e20, prints as "1e+20".
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QString valueOf(const QJsonObject &configuration, const QString &key, Form form)
{
    const QJsonValue value = configuration.value(key);
    switch (form) {
    case Form::None:
        return QString();
    // Present reads just like Text here; what sets it apart is the skip in attributeValues().
    case Form::Text:
    case Form::Present:
        return textOf(value);
    case Form::Flag:
        // True, 1 and "1" all reach this as "1" and give YES. Anything else, such as the string
        // "true", the number 2 or a missing key, gives NO.
        return textOf(value) == QLatin1String("1") ? QStringLiteral("YES") : QStringLiteral("NO");
    case Form::Enciphered: {
        const QString text = textOf(value);
        // A missing id stays null instead of being enciphered as if it were text. A failed
        // encipherment gives null as well, so the plain id is not stored in its place.
        if (text.isNull())
            return QString();
        return KTRCrypter::enciphraData(text).value_or(QString());
    }
    }
    return QString();
}

QVariantMap attributeValues(const QJsonObject &configuration)
{
    QVariantMap values;
    for (const Mapping &m : table()) {
        if (m.attribute.isEmpty())
            continue;
        // An absent or null value leaves the attribute out of the map, so it is not set on the new
        // row. The other forms are still written when the key is missing, as a null string or NO.
        if (m.attributeForm == Form::Present) {
            const QJsonValue v = configuration.value(m.serviceKey);
            if (v.isUndefined() || v.isNull())
                continue;
        }
        values.insert(m.attribute, valueOf(configuration, m.serviceKey, m.attributeForm));
    }
    return values;
}

QVariantMap stateValues(const QJsonObject &configuration)
{
    QVariantMap values;
    for (const Mapping &m : table()) {
        if (!m.property.isEmpty())
            values.insert(m.property, valueOf(configuration, m.serviceKey, m.propertyForm));
    }
    // The two messages are replaced as a pair: when the English one is missing, a French one that
    // was sent gives way to its default too.
    if (values.value(QStringLiteral("globalLoginMsgEn")).toString().isNull()) {
        values.insert(QStringLiteral("globalLoginMsgEn"), defaultLoginMsgEn);
        values.insert(QStringLiteral("globalLoginMsgFr"), defaultLoginMsgFr);
    }
    // Not read from the configuration; it joins the map so that applyToState() sets it with the
    // rest.
    values.insert(QStringLiteral("globalLowLevelAllocPercent"), lowLevelAllocPercent);
    return values;
}

bool applyToState(const QJsonObject &configuration, AppState &state)
{
    bool all = true;
    const QVariantMap values = stateValues(configuration);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // setProperty() returns false for a name the object does not declare. The loop carries on,
        // so one bad name does not hold back the others. The map is sorted by key, so properties
        // are set in alphabetical order, not in the table's.
        if (!state.setProperty(it.key().toLatin1().constData(), it.value())) {
            qCWarning(lcClientInfo) << "not a property of the state record:" << it.key();
            all = false;
        }
    }
    return all;
}

namespace {
void deleteAll(ManagedObjectContext *context, const QString &entity)
{
    for (const ManagedObjectPtr &object : context->fetch(FetchRequest(entity)))
        context->deleteObject(object);
}
} // namespace

bool clientInfoImport(const QJsonObject &configuration, AppDelegate *app, ManagedObjectContext *context)
{
    bool stored = false;
    if (context) {
        // The deletions and the new row wait for the single save() below; nothing in between is
        // saved on its own.
        deleteAll(context, QStringLiteral("Rep"));
        // One row per client: the previous configuration is replaced, not kept beside the new one.
        deleteAll(context, QStringLiteral("ClientInfo"));
        if (ManagedObjectPtr info = context->insertObject(QStringLiteral("ClientInfo"))) {
            const QVariantMap values = attributeValues(configuration);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                info->setValue(it.key(), it.value());
        }
        stored = context->save();
        if (!stored)
            qCWarning(lcClientInfo) << "the client configuration could not be stored";
    }
    // The state is updated even when the save failed or there was no context, so the session can
    // run on the new configuration. The return value speaks for the store alone: names that
    // applyToState() could not set are only logged.
    if (app)
        applyToState(configuration, *app);
    return stored;
}

} // namespace ClientInfoMapper
