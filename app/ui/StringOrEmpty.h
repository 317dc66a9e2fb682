#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

// Nil-safe values of service answers and records.
namespace SharedUi {

// What stands for a missing value: "" on most screens, " " on the sync screen (its order
// document keeps every element), "0" on Home.
enum class NilFallback { Empty, Space, Zero };

QString fallbackText(NilFallback fallback);

// The value itself, unchanged and of the same type, or the fallback text when it is missing
// (undefined) or the JSON null value.
QJsonValue stringOrEmptyString(const QJsonValue &value, NilFallback fallback = NilFallback::Empty);
// The same for a variant: no value, a null pointer or a JSON null give the fallback text.
QVariant stringOrEmptyString(const QVariant &value, NilFallback fallback = NilFallback::Empty);
// A null text is nil; an empty text stays empty.
QString stringOrEmptyString(const QString &value, NilFallback fallback = NilFallback::Empty);

} // namespace SharedUi
