/*
 * Reads loosely typed JSON values as text, numbers and dates without reporting errors: what cannot
 * be read comes back as a null string, an invalid QVariant or an invalid QDateTime. Callers can so
 * tell a missing value from an empty one. Service dates carry no zone and are placed in the
 * device's, taken from the innermost DeviceZoneScope on the thread or, without one, looked up at
 * the call; header dates name their own zone.
 */
#include "sync/download/ImportValues.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <optional>

namespace ImportValues {

QString text(const QJsonValue &value)
{
    if (value.isString()) {
        const QString t = value.toString();
        // A JSON string stays non-null even when empty, since a null result means there was no
        // text or number to read.
        return t.isNull() ? QStringLiteral("") : t;
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Below 9.0e15, which is under 2^53, a double holds whole numbers exactly. The cast keeps
        // their digits: 1234567890123456 would leave the 'g' format below as 1.23456789012346e+15.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return QString();
}

QString text(const QJsonObject &object, const char *key)
{
    return text(object.value(QLatin1String(key)));
}

QVariant number(const QJsonValue &value)
{
    if (value.isBool())
        return qint64(value.toBool() ? 1 : 0);
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return d;
    }
    if (value.isString()) {
        const QString t = value.toString().trimmed();
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        // Integers are tried first so that long ones lose no digits in a double: "12" gives 12,
        // "1.5" falls through to the double, and "1,200" is refused for its group separator.
        const qint64 i = c.toLongLong(t, &ok);
        if (ok)
            return i;
        const double d = c.toDouble(t, &ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return QVariant();
}

QVariant number(const QJsonObject &object, const char *key)
{
    return number(object.value(QLatin1String(key)));
}

bool present(const QJsonObject &object, const char *key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

namespace {

thread_local const QTimeZone *t_deviceZone = nullptr;

// The service's usual form, exactly "yyyy-MM-ddTHH:mm:ss" in ASCII digits, read without the general
// parser (which asks the C library for the local zone on every call). Nothing when the text has
// another form, names a day that does not exist or lies near a change of the clocks.
std::optional<QDateTime> plainServiceDate(QStringView t, const QTimeZone &zone)
{
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    int fields[6] = {};
    const int starts[6] = {0, 5, 8, 11, 14, 17};
    const int lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int f = 0; f < 6; ++f) {
        for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            fields[f] = fields[f] * 10 + int(c - u'0');
        }
    }
    const QDate day(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime date(day, time, zone);
    // A local time skipped by a clock change can come back shifted, so the result is compared with
    // what was read.
    if (!date.isValid() || date.date() != day || date.time() != time)
        return std::nullopt;
    // Near a change of the clocks a local time may be skipped or shown twice: the general parser
    // decides which instant it is.
    constexpr int window = 3 * 3600;
    if (zone.offsetFromUtc(date.addSecs(-window)) != zone.offsetFromUtc(date.addSecs(window)))
        return std::nullopt;
    return date;
}

} // namespace

DeviceZoneScope::DeviceZoneScope() : m_zone(QTimeZone::systemTimeZone()), m_outer(t_deviceZone)
{
    // The pointer refers to this object's own member. Scopes may nest, but each must end on the
    // thread that made it, the inner before the outer, for the right zone to be restored.
    t_deviceZone = &m_zone;
}

DeviceZoneScope::~DeviceZoneScope()
{
    t_deviceZone = m_outer;
}

QDateTime serviceDate(const QJsonValue &value)
{
    if (!value.isString())
        return QDateTime();
    const QTimeZone zone = t_deviceZone ? *t_deviceZone : QTimeZone::systemTimeZone();
    const QString text = value.toString();
    if (const auto plain = plainServiceDate(text, zone))
        return *plain;
    QDateTime date = QLocale::c().toDateTime(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // setTimeZone keeps the clock reading and changes the instant, so 08:00 in the text stays
    // 08:00 in the zone.
    if (date.isValid())
        date.setTimeZone(zone);
    return date;
}

namespace {

// Offsets of the zone abbreviations an allocation header may carry, in seconds east of UTC.
std::optional<int> abbreviationOffset(const QString &zone)
{
    static const QHash<QString, int> offsets{
        {"UTC", 0},
        {"GMT", 0},
        {"Z", 0},
        {"NST", -(3 * 3600 + 1800)},
        {"NDT", -(2 * 3600 + 1800)},
        {"AST", -4 * 3600},
        {"ADT", -3 * 3600},
        {"EST", -5 * 3600},
        {"EDT", -4 * 3600},
        {"CST", -6 * 3600},
        {"CDT", -5 * 3600},
        {"MST", -7 * 3600},
        {"MDT", -6 * 3600},
        {"PST", -8 * 3600},
        {"PDT", -7 * 3600},
        {"AKST", -9 * 3600},
        {"AKDT", -8 * 3600},
    };
    const auto it = offsets.constFind(zone.toUpper());
    if (it != offsets.constEnd())
        return *it;
    // Hours take one or two digits and minutes are optional: "-0330" gives -(3 * 3600 + 30 * 60) =
    // -12600, and "GMT+5" gives 18000.
    static const QRegularExpression offset(QStringLiteral("^(?:GMT|UTC)?([+-])(\\d{1,2}):?(\\d{2})?$"));
    const QRegularExpressionMatch m = offset.match(zone);
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.captured(2).toInt();
    const int minutes = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (hours > 14 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

} // namespace

QDateTime headerDate(const QJsonValue &value)
{
    if (!value.isString())
        return QDateTime();
    const QString textValue = value.toString().trimmed();
    const qsizetype lastSpace = textValue.lastIndexOf(QLatin1Char(' '));
    if (lastSpace <= 0)
        return QDateTime();
    // The zone is split off at the last space because the format below has no place for it. A text
    // ending in "08:30:00 EST" becomes 08:30 at -18000 seconds, which is 13:30 UTC; an unknown
    // zone gives no date.
    const auto offset = abbreviationOffset(textValue.mid(lastSpace + 1));
    if (!offset)
        return QDateTime();
    QDateTime local = QLocale::c().toDateTime(textValue.left(lastSpace), QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
    if (!local.isValid())
        return QDateTime();
    local.setTimeZone(QTimeZone(*offset));
    return local;
}

QVariant given(const QString &textValue)
{
    // Tests for null, not for empty, so "" remains a value to be stored.
    return textValue.isNull() ? QVariant() : QVariant(textValue);
}

} // namespace ImportValues
