#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimeZone>
#include <QVariant>

// The values of one store row as an importer builds it: attribute name and value, in the order they
// are set. A null QVariant leaves the attribute empty.
using ImportRow = QList<QPair<QString, QVariant>>;

// How the service's JSON values become store values. Everything here reads JSON defensively: a value
// of the wrong kind counts as absent, never as a crash or a made-up text.
namespace ImportValues {

// A text attribute: a string as it is ("" stays an empty, not a null text), a number in decimal
// (ids come as numbers); anything else (null, absent, true/false, an array or object) is absent
// (a null QString).
QString text(const QJsonValue &value);
QString text(const QJsonObject &object, const char *key);

// A number attribute: a JSON number (integral numbers as qint64), true/false as 1/0, or a string
// holding a number in the C locale; anything else is absent (an invalid QVariant).
QVariant number(const QJsonValue &value);
QVariant number(const QJsonObject &object, const char *key);

// True when the key is present and its value is not null.
bool present(const QJsonObject &object, const char *key);

// A date text of the service, "yyyy-MM-dd'T'HH:mm:ss" in the device's time zone, read with the C
// locale; invalid when the text does not match.
QDateTime serviceDate(const QJsonValue &value);
// While it lives, the dates read on its thread take the device's time zone as it was when it was
// made, instead of asking the system for each date (an import reads thousands of them).
class DeviceZoneScope
{
public:
    DeviceZoneScope();
    ~DeviceZoneScope();
    DeviceZoneScope(const DeviceZoneScope &) = delete;
    DeviceZoneScope &operator=(const DeviceZoneScope &) = delete;

private:
    QTimeZone m_zone;
    const QTimeZone *m_outer;
};
// The allocation header's dates, "EEE, d MMM yyyy HH:mm:ss zzz" ("Tue, 1 Jan 2019 00:00:00 EST"),
// with English names whatever the device's language; the zone is an abbreviation of the North
// American zones, "GMT"/"UTC", or an offset such as "GMT-05:00" or "-0500". Invalid otherwise.
QDateTime headerDate(const QJsonValue &value);

// A text attribute as the JSON gave it: a null text (null, absent, not a text) is no value, and
// "" stays "".
QVariant given(const QString &text);

} // namespace ImportValues
