/*
 * Checks the shipping arithmetic from its parts up to the user's tap. Stored texts are read as a
 * carrier or a whole number, the present time is compared with a cut-off, and both feed the
 * estimate: ship days plus one of two additions, chosen by whether the cut-off has passed. The
 * last tests go through the order record and the carrier buttons, where the result also lands in
 * AppState. Times and zones are passed in, so the estimates don't depend on the clock of the
 * machine.
 */
#include "OrderEntryFixture.h"

#include "orderentry/CarrierChoice.h"
#include "orderentry/ShipEstimate.h"

#include <QStandardPaths>

using ShipEstimate::Carrier;

// Lets Carrier travel through the QVariant-based columns of the test data. It has to stand outside
// any namespace or class and before the first use of the type.
Q_DECLARE_METATYPE(Carrier)

// The carrier texts, the whole-number reading, the cut-off comparison and the delivery estimate.
class tst_shipestimate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Null and "ground" in any letter case give Ground, and the other texts here give Air. The
    // match is exact apart from case: a trailing blank is not trimmed, and a translated label is
    // not recognised, so the code has to be stored rather than the text on the screen.
    void carrierOfStoredText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Carrier>("carrier");
        QTest::newRow("nil") << QString() << Carrier::Ground;
        QTest::newRow("ground") << "ground" << Carrier::Ground;
        QTest::newRow("Ground") << "Ground" << Carrier::Ground;
        QTest::newRow("GROUND") << "GROUND" << Carrier::Ground;
        QTest::newRow("Air") << "Air" << Carrier::Air;
        QTest::newRow("air") << "air" << Carrier::Air;
        QTest::newRow("empty is not nil") << "" << Carrier::Air;
        QTest::newRow("ground with a blank") << "ground " << Carrier::Air;
        QTest::newRow("a translated label") << "Terrestre" << Carrier::Air;
    }

    void carrierOfStoredText()
    {
        QFETCH(QString, stored);
        QFETCH(Carrier, carrier);
        QCOMPARE(ShipEstimate::carrierOfStoredText(stored), carrier);
    }

    // There are two spellings for each carrier, lower case for the record and capitalised for
    // storage. They are not interchangeable as texts, but both have to read back as the same
    // carrier.
    void carrierCodes()
    {
        QCOMPARE(ShipEstimate::recordCode(Carrier::Ground), QStringLiteral("ground"));
        QCOMPARE(ShipEstimate::recordCode(Carrier::Air), QStringLiteral("air"));
        QCOMPARE(ShipEstimate::storedCode(Carrier::Ground), QStringLiteral("Ground"));
        QCOMPARE(ShipEstimate::storedCode(Carrier::Air), QStringLiteral("Air"));
        // What is stored reads back as the same carrier.
        for (Carrier c : {Carrier::Ground, Carrier::Air}) {
            QCOMPARE(ShipEstimate::carrierOfStoredText(ShipEstimate::storedCode(c)), c);
            QCOMPARE(ShipEstimate::carrierOfStoredText(ShipEstimate::recordCode(c)), c);
        }
    }

    // Reading skips leading blanks, takes an optional sign and then digits up to the first other
    // character. Without a digit in that place the result is 0, so "3.9" gives 3 and "x5" gives 0.
    // Bad input is not reported, which means a caller cannot tell it from a real zero.
    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("nil") << QString() << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("plain") << "7" << qint64(7);
        QTest::newRow("leading blanks") << "  7" << qint64(7);
        QTest::newRow("minus") << "-3" << qint64(-3);
        QTest::newRow("plus") << "+4" << qint64(4);
        // Reading stops at the colon, so a time gives its hour.
        QTest::newRow("hour of a time") << "14:00:00" << qint64(14);
        QTest::newRow("zero hour") << "00:30:00" << qint64(0);
        QTest::newRow("fraction") << "3.9" << qint64(3);
        QTest::newRow("letters first") << "x5" << qint64(0);
        QTest::newRow("sign alone") << "-" << qint64(0);
        // Numbers beyond the range of qint64 stop at its limits instead of wrapping around to the
        // other sign.
        QTest::newRow("too large") << "99999999999999999999" << std::numeric_limits<qint64>::max();
        QTest::newRow("too small") << "-99999999999999999999" << std::numeric_limits<qint64>::min();
    }

    void wholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(ShipEstimate::wholeNumber(text), value);
    }

    // time1 is a wall clock time in the device's zone, while time2 is a cut-off at five hours
    // behind UTC. The comparison is strict, so the exact cut-off second is not yet late. A text
    // that isn't a full time, on either side, gives false.
    void laterThanCutOff_data()
    {
        QTest::addColumn<QString>("time1");
        QTest::addColumn<QString>("time2");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("later");
        QTest::newRow("EST: a second before") << "13:59:59"
                                              << "14:00:00" << QByteArray("UTC-05:00") << false;
        QTest::newRow("EST: equal") << "14:00:00"
                                    << "14:00:00" << QByteArray("UTC-05:00") << false;
        QTest::newRow("EST: a second after") << "14:00:01"
                                             << "14:00:00" << QByteArray("UTC-05:00") << true;
        QTest::newRow("Toronto: equal wall clock") << "14:00:00"
                                                   << "14:00:00" << QByteArray("America/Toronto") << false;
        QTest::newRow("Toronto: a second after") << "14:00:01"
                                                 << "14:00:00" << QByteArray("America/Toronto") << true;
        // 19:00:00 UTC minus five hours is 14:00:00, exactly the cut-off, and so not later.
        QTest::newRow("UTC: 19:00:00 is the cut-off") << "19:00:00"
                                                      << "14:00:00" << QByteArray("UTC") << false;
        QTest::newRow("UTC: 19:00:01") << "19:00:01"
                                       << "14:00:00" << QByteArray("UTC") << true;
        // Vancouver's standard time is eight hours behind UTC: 11:00:01 there is 19:00:01 UTC, or
        // 14:00:01 on the cut-off's clock.
        QTest::newRow("Vancouver: 11:00:01") << "11:00:01"
                                             << "14:00:00" << QByteArray("America/Vancouver") << true;
        QTest::newRow("Vancouver: 10:59:59") << "10:59:59"
                                             << "14:00:00" << QByteArray("America/Vancouver") << false;
        // A cut-off without minutes and seconds is not a time, so even 23:00:00 does not count as
        // later.
        QTest::newRow("bare hour cut-off") << "23:00:00"
                                           << "14" << QByteArray("UTC-05:00") << false;
        QTest::newRow("present not a time") << "late"
                                            << "14:00:00" << QByteArray("UTC-05:00") << false;
    }

    void laterThanCutOff()
    {
        QFETCH(QString, time1);
        QFETCH(QString, time2);
        QFETCH(QByteArray, zone);
        QFETCH(bool, later);
        const QTimeZone tz(zone);
        // An id unknown to the system's zone data would give an invalid zone; this stops the row
        // with a clear failure instead of a wrong comparison.
        QVERIFY(tz.isValid());
        QCOMPARE(ShipEstimate::time1IsLaterThanTime2_secondTime(time1, time2, tz), later);
    }

    // The test fixes 2 ship days and 0 days to add before the cut-off. A row therefore expects 2
    // up to and including the cut-off second, and 2 plus its "after" value from the next second
    // on.
    void estimate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QByteArray>("deviceZone");
        QTest::addColumn<QString>("cutOff");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qint64>("days");
        const QTimeZone est(-5 * 3600);
        const QTimeZone toronto("America/Toronto");
        const QTimeZone utc("UTC");
        const QDate winter(2024, 1, 15);
        const QDate july(2024, 7, 15);
        QTest::newRow("EST 13:59:59") << QDateTime(winter, QTime(13, 59, 59), est) << QByteArray("UTC-05:00")
                                      << "14:00:00"
                                      << "1" << qint64(2);
        QTest::newRow("EST 14:00:00") << QDateTime(winter, QTime(14, 0, 0), est) << QByteArray("UTC-05:00")
                                      << "14:00:00"
                                      << "1" << qint64(2);
        QTest::newRow("EST 14:00:01") << QDateTime(winter, QTime(14, 0, 1), est) << QByteArray("UTC-05:00")
                                      << "14:00:00"
                                      << "1" << qint64(3);
        // In July Toronto keeps daylight time, yet its wall clock meets the cut-off hour as in winter.
        QTest::newRow("Toronto July 13:59:59")
            << QDateTime(july, QTime(13, 59, 59), toronto) << QByteArray("America/Toronto") << "14:00:00"
            << "1" << qint64(2);
        QTest::newRow("Toronto July 14:00:00")
            << QDateTime(july, QTime(14, 0, 0), toronto) << QByteArray("America/Toronto") << "14:00:00"
            << "1" << qint64(2);
        QTest::newRow("Toronto July 14:00:01")
            << QDateTime(july, QTime(14, 0, 1), toronto) << QByteArray("America/Toronto") << "14:00:00"
            << "1" << qint64(3);
        // The cut-off does not follow daylight time. 14:00 at five hours behind UTC is 19:00 UTC
        // in July as well, although Toronto's clocks then show 15:00, so a device on UTC changes
        // over at 19:00.
        QTest::newRow("UTC device July 18:59:59")
            << QDateTime(july, QTime(18, 59, 59), utc) << QByteArray("UTC") << "14:00:00"
            << "1" << qint64(2);
        QTest::newRow("UTC device July 19:00:01")
            << QDateTime(july, QTime(19, 0, 1), utc) << QByteArray("UTC") << "14:00:00"
            << "1" << qint64(3);
        // An hour of 0 switches the cut-off off, even with minutes given. At 23:00 the order would
        // otherwise be late and come to 3 days.
        QTest::newRow("cut-off hour 0 is off")
            << QDateTime(winter, QTime(23, 0), est) << QByteArray("UTC-05:00") << "00:30:00"
            << "1" << qint64(2);
        QTest::newRow("no cut-off") << QDateTime(winter, QTime(23, 0), est) << QByteArray("UTC-05:00") << QString()
                                    << "1" << qint64(2);
        // Negative additions are applied as they are and the sum is not held at zero: 2 - 3 = -1.
        QTest::newRow("negative days after")
            << QDateTime(winter, QTime(15, 0), est) << QByteArray("UTC-05:00") << "14:00:00"
            << "-3" << qint64(-1);
    }

    // The settings go in as texts, in the form the order and client options hold them, so the
    // number reading is tested along with the sum.
    void estimate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, deviceZone);
        QFETCH(QString, cutOff);
        QFETCH(QString, after);
        QFETCH(qint64, days);
        ShipEstimate::Inputs in;
        in.shipDays = "2";
        in.cutOff = cutOff;
        in.daysToAddAfter = after;
        in.daysToAddBefore = "0";
        in.now = now;
        in.deviceZone = QTimeZone(deviceZone);
        QCOMPARE(ShipEstimate::estimateDays(in), days);
    }

    // The text starts with a blank and keeps "day(s)" whatever the number; a negative count is
    // shown with its sign.
    void estimateText()
    {
        QCOMPARE(ShipEstimate::daysText(3), QStringLiteral(" 3 day(s)"));
        QCOMPARE(ShipEstimate::daysText(-1), QStringLiteral(" -1 day(s)"));
    }

    // The record's estimate reads the ship-day setting of the carrier and the client's options.
    void estimateShipDaysWritesTheRecord()
    {
        OrderEntryFixture f;
        // Ground days come first, air days second.
        f.order->setShipDays("2", "1");
        f.state.setEstimatedDeliveryHour("14:00:00");
        f.state.setEstimatedDeliveryDaysToAddAfter("1");
        f.state.setEstimatedDeliveryDaysToAddBefore("0");
        // One second after the cut-off, so the "after" day is added for both carriers: ground 2 +
        // 1 = 3, air 1 + 1 = 2.
        f.now = QDateTime(QDate(2024, 1, 15), QTime(14, 0, 1), QTimeZone(-5 * 3600));
        QCOMPARE(f.order->estimateShipDays(Carrier::Ground), QStringLiteral(" 3 day(s)"));
        // The estimate is returned and also written to the state, so calling it for another
        // carrier is not a mere query.
        QCOMPARE(f.state.globalShipDays(), QStringLiteral(" 3 day(s)"));
        QCOMPARE(f.order->estimateShipDays(Carrier::Air), QStringLiteral(" 2 day(s)"));
        // Cleared ship days read as 0: the added days alone.
        f.order->removeValues();
        QCOMPARE(f.order->estimateShipDays(Carrier::Ground), QStringLiteral(" 1 day(s)"));
    }

    // A tap on a carrier sets the type, the label and the estimate, and returns the texts for the
    // row on the screen. No cut-off options are set here, so the ship days come through unchanged:
    // 1 for air and 4 for ground.
    void carrierButtons()
    {
        OrderEntryFixture f;
        f.order->setShipDays("4", "1");
        const CarrierChoice::RowTexts air = CarrierChoice::Carrier_Air(*f.order, f.presenter);
        QCOMPARE(f.state.globalShipType(), QStringLiteral("air"));
        QCOMPARE(air.carrier, QStringLiteral("Air"));
        QCOMPARE(air.estimate, QStringLiteral(" 1 day(s)"));
        QCOMPARE(f.state.globalShipTypeSelected(), air.carrier);
        QCOMPARE(f.presenter.openAlerts().size(), 1);
        QCOMPARE(f.presenter.alerts().last().title, QStringLiteral("Warning"));
        QCOMPARE(f.presenter.alerts().last().message, QStringLiteral("This shipment will be sent by RVX Air"));
        QCOMPARE(f.presenter.alerts().last().actionTitles(), QStringList{"OK"});
        QVERIFY(f.presenter.press("OK"));
        // Every tap warns, also when air is chosen already.
        CarrierChoice::Carrier_Air(*f.order, f.presenter);
        // The recorder keeps alerts that were already answered, so the second tap brings the total
        // to 2.
        QCOMPARE(f.presenter.alerts().size(), 2);

        // Ground takes no presenter and gives no warning, so the alert count below has to stay at
        // 2.
        const CarrierChoice::RowTexts ground = CarrierChoice::Carrier_Ground(*f.order);
        QCOMPARE(f.state.globalShipType(), QStringLiteral("ground"));
        QCOMPARE(ground.carrier, QStringLiteral("Ground"));
        QCOMPARE(ground.estimate, QStringLiteral(" 4 day(s)"));
        QCOMPARE(f.presenter.alerts().size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_shipestimate)
#include "tst_shipestimate.moc"
