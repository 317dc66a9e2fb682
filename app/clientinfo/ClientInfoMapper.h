#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

class AppState;
class AppDelegate;
class ManagedObjectContext;

// The one mapping from the service's client configuration to the `ClientInfo` row and to the client
// options of the state record. The sign-in screen's configuration load and the sync's client import
// both apply it through clientInfoImport().
namespace ClientInfoMapper {

// How a member's value is written.
enum class Form {
    None,       // not written on this side
    Text,       // string unchanged, number in decimal, true "1", false "0"; missing or null: no value
    Flag,       // "YES" when the text is exactly "1", else "NO" (also when missing)
    Enciphered, // the text enciphered with the local cipher
    Present     // the text, written only when the member is present and not null
};

struct Mapping
{
    QString serviceKey;
    QString attribute; // `ClientInfo` attribute; empty: none
    Form attributeForm;
    QString property; // state-record property; empty: none
    Form propertyForm;
};

// The mapping table, in the order its rows are applied.
const QList<Mapping> &table();

inline const QString defaultLoginMsgEn = QStringLiteral("Please sync your data before continuing to place orders");
inline const QString defaultLoginMsgFr =
    QStringLiteral("Veuillez synchroniser vos donées avant de continuer à passer des commandes");
inline const QString lowLevelAllocPercent = QStringLiteral("30");

// The text form of a member; null for missing and null members.
QString textOf(const QJsonValue &value);
// One member in one form; null when the form writes nothing (Present of a missing member, a cipher failure).
QString valueOf(const QJsonObject &configuration, const QString &key, Form form);

// The `ClientInfo` attributes the configuration gives, keyed by attribute name (values as received).
QVariantMap attributeValues(const QJsonObject &configuration);
// The state-record properties it gives, with the login-message defaults and the allocation percent.
QVariantMap stateValues(const QJsonObject &configuration);
// Sets those properties on the state record; false when one of them is not a property of the record.
bool applyToState(const QJsonObject &configuration, AppState &state);

// The whole import, on the UI thread (the context's thread): deletes the `Rep` rows and the previous `ClientInfo` row,
// stores one new `ClientInfo` row, sets the client options of the state record and saves. The state record is set even
// when the store fails; the result says whether the store took the row.
bool clientInfoImport(const QJsonObject &configuration, AppDelegate *app, ManagedObjectContext *context);

} // namespace ClientInfoMapper
