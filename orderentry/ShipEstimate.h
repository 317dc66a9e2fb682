#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The carrier of an order and the delivery estimate: the ship days of the ship-to's postal area
// plus the days the client adds before or after its daily cut-off hour.
namespace ShipEstimate {

enum class Carrier { Ground, Air };

// "ground" / "air": the record's `globalShipType`.
QString recordCode(Carrier carrier);
// "Ground" / "Air": what an order, a draft, a template and the order document keep.
QString storedCode(Carrier carrier);
// The translated "Ground" / "Air" shown on the carrier row.
QString label(Carrier carrier);
// A stored carrier text: ground when nil or "ground" in any letter case, air for anything else
// (the empty text included).
Carrier carrierOfStoredText(const QString &text);

// A text read as a whole number: leading blanks skipped, an optional sign, then digits up to the
// first other character ("14:00:00" reads 14); anything else, or nil, reads 0. Beyond 64 bits it
// stays at the largest value of its sign.
qint64 wholeNumber(const QString &text);

// The cut-off zone "EST": five hours behind UTC, without daylight saving time.
QTimeZone cutOffZone();

// YES when time1 ("HH:mm:ss" in the device's zone) is strictly later than time2 ("HH:mm:ss" in
// the cut-off zone), both read on 1 January 2000, so each zone counts with its offset of that day.
// A text that is not of that form compares as not later.
bool time1IsLaterThanTime2_secondTime(const QString &time1, const QString &time2,
                                      const QTimeZone &deviceZone = QTimeZone::systemTimeZone());

struct Inputs
{
    QString shipDays;        // KTR_fsaGrnShipDays or KTR_fsaAirShipDays
    QString cutOff;          // EstimatedDeliveryHour, "HH:mm:ss"; off unless its hour reads above 0
    QString daysToAddAfter;  // EstimatedDeliveryDaysToAddAfter
    QString daysToAddBefore; // EstimatedDeliveryDaysToAddBefore
    QDateTime now;
    QTimeZone deviceZone = QTimeZone::systemTimeZone();
};

qint64 estimateDays(const Inputs &in);
// " %ld %@": a leading blank, the count, a blank and the translated "day(s)".
QString daysText(qint64 days);

} // namespace ShipEstimate
