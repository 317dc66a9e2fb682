/*
 * Replaces missing values with a fallback text and passes all others through. Each overload tests
 * for what "missing" means in its own type, and fallbackText supplies the substitute.
 */
#include "app/ui/StringOrEmpty.h"

namespace SharedUi {

QString fallbackText(NilFallback fallback)
{
    switch (fallback) {
    case NilFallback::Space:
        return QStringLiteral(" ");
    case NilFallback::Zero:
        return QStringLiteral("0");
    case NilFallback::Empty:
        break;
    }
    // An empty but non-null text, so the fallback does not itself count as nil.
    return QStringLiteral("");
}

QJsonValue stringOrEmptyString(const QJsonValue &value, NilFallback fallback)
{
    if (value.isNull() || value.isUndefined())
        return fallbackText(fallback);
    return value;
}

QVariant stringOrEmptyString(const QVariant &value, NilFallback fallback)
{
    if (!value.isValid() || value.isNull())
        return fallbackText(fallback);
    // A JSON null wrapped in a variant is still a valid variant, so it must be unwrapped to be
    // noticed.
    if (value.metaType() == QMetaType::fromType<QJsonValue>()) {
        const QJsonValue json = value.value<QJsonValue>();
        if (json.isNull() || json.isUndefined())
            return fallbackText(fallback);
    }
    return value;
}

QString stringOrEmptyString(const QString &value, NilFallback fallback)
{
    return value.isNull() ? fallbackText(fallback) : value;
}

} // namespace SharedUi
