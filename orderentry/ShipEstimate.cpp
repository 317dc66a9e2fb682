/*
 * Works out the delivery estimate from texts and maps the carrier to and from its spellings.
 * `estimateDays` reads the ship days, compares the device's time of day with the cut-off, and adds
 * one of two day counts. Nothing is kept between calls, and unreadable texts count as 0 or as not
 * later instead of failing.
 */
#include "orderentry/ShipEstimate.h"

#include <QCoreApplication>

#include <limits>

namespace ShipEstimate {

namespace {

const QDate kReferenceDay(2000, 1, 1);
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// "HH:mm:ss" on the reference day in the zone; invalid when the text has another form.
QDateTime onReferenceDay(const QString &text, const QTimeZone &zone)
{
    const QTime time = QTime::fromString(text, kTimeFormat);
    if (!time.isValid())
        return {};
    return QDateTime(kReferenceDay, time, zone);
}

} // namespace

QString recordCode(Carrier carrier)
{
    return carrier == Carrier::Air ? QStringLiteral("air") : QStringLiteral("ground");
}

QString storedCode(Carrier carrier)
{
    return carrier == Carrier::Air ? QStringLiteral("Air") : QStringLiteral("Ground");
}

QString label(Carrier carrier)
{
    return carrier == Carrier::Air ? QCoreApplication::translate("OrderEntry", "Air")
                                   : QCoreApplication::translate("OrderEntry", "Ground");
}

Carrier carrierOfStoredText(const QString &text)
{
    if (text.isNull() || text.toLower() == QLatin1String("ground"))
        return Carrier::Ground;
    return Carrier::Air;
}

qint64 wholeNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const int digit = c.unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a next digit 7 still fits and gives exactly the maximum, while 8 returns
        // the limit.
        if (value > (kMax - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

QTimeZone cutOffZone()
{
    return QTimeZone(-5 * 3600);
}

bool time1IsLaterThanTime2_secondTime(const QString &time1, const QString &time2, const QTimeZone &deviceZone)
{
    const QDateTime present = onReferenceDay(time1, deviceZone);
    const QDateTime cutOff = onReferenceDay(time2, cutOffZone());
    if (!present.isValid() || !cutOff.isValid())
        return false;
    // Compares instants, not clock texts: 12:00:00 on a device eight hours behind UTC is 20:00
    // UTC, later than a 14:00:00 cut-off, which is 19:00 UTC.
    return present > cutOff;
}

qint64 estimateDays(const Inputs &in)
{
    qint64 days = wholeNumber(in.shipDays);
    // A cut-off of "00:30:00" reads 0 and adds no days. One that reads above 0 but is not
    // "HH:mm:ss", such as "14", compares as not later, so the days for before the cut-off are
    // added.
    if (!in.cutOff.isNull() && wholeNumber(in.cutOff) > 0) {
        const QString now = in.now.toTimeZone(in.deviceZone).time().toString(kTimeFormat);
        const bool later = time1IsLaterThanTime2_secondTime(now, in.cutOff, in.deviceZone);
        const qint64 added = wholeNumber(later ? in.daysToAddAfter : in.daysToAddBefore);
        // Out-of-range texts stay at the limit rather than wrap.
        if (__builtin_add_overflow(days, added, &days))
            days = added < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return days;
}

QString daysText(qint64 days)
{
    return QStringLiteral(" %1 %2").arg(days).arg(QCoreApplication::translate("OrderEntry", "day(s)"));
}

} // namespace ShipEstimate
