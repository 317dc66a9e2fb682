// The status rings: counts per status group over the stored orders (drafts never count), the
// animation one order per step ring after ring, the placement, and what a ring draws.
#include "ReportsRig.h"
#include "reports/CircleGraph.h"
#include "reports/HomeRings.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

void addOrders(ManagedObjectContext &context, const QString &status, int n)
{
    for (int i = 0; i < n; ++i) {
        ManagedObjectPtr o = context.insertObject(QStringLiteral("Order"));
        o->setValue(QStringLiteral("reference"), status + QString::number(i));
        o->setValue(QStringLiteral("status"), status);
    }
}

} // namespace

class tst_homerings : public QObject
{
    Q_OBJECT
private slots:
    void countsPerGroupAgainstEveryNonDraftOrder()
    {
        ReportsRig rig;
        addOrders(rig.context(), QStringLiteral("New"), 2);
        addOrders(rig.context(), QStringLiteral("Active"), 1);
        addOrders(rig.context(), QStringLiteral("Shipped"), 5);
        addOrders(rig.context(), QStringLiteral("Cancelled"), 1);
        addOrders(rig.context(), QStringLiteral("DRAFT"), 4);
        addOrders(rig.context(), QStringLiteral("Disbursement"), 2);
        QVERIFY(rig.context().save());
        const QList<HomeRings::Ring> rings = HomeRings::build(&rig.context());
        QCOMPARE(rings.size(), 4);
        QList<int> counts;
        for (const HomeRings::Ring &r : rings) {
            counts << r.orders;
            QCOMPARE(r.total_orders, 11); // the drafts are out, the disbursements in
            QCOMPARE(r.percent, 0.0);
            QCOMPARE(r.completed, double(r.orders));
        }
        QCOMPARE(counts, QList<int>({3, 0, 5, 1}));
        QCOMPARE(rings.at(0).color, QStringLiteral("custom-tavola-blackberry"));
        QCOMPARE(rings.at(3).color, QStringLiteral("custom-tavola-freshcoral"));
    }

    void animationFillsRingAfterRing()
    {
        QList<HomeRings::Ring> rings(4);
        const QList<int> counts{3, 0, 5, 1};
        for (int k = 0; k < 4; ++k)
            rings[k].completed = counts[k];
        QStringList steps;
        while (HomeRings::step(rings)) {
            QString state;
            for (const HomeRings::Ring &r : rings)
                state += QString::number(r.percent);
            steps << state;
        }
        QCOMPARE(steps, QStringList({"1000", "2000", "3000", "3010", "3020", "3030", "3040", "3050", "3051"}));
        // Once full, every further step says so and changes nothing.
        QVERIFY(!HomeRings::step(rings));
        QCOMPARE(rings.at(2).percent, 5.0);
    }

    // The steps scale with the counts: what is due follows the share of the fill time passed, and a
    // large step spills over ring after ring without passing a ring's count.
    void stepsScaleToTheFillTime_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("drawnBefore");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("after");
        QTest::newRow("start") << qint64(0) << "0 0 0 0" << 0.0 << "0 0 0 0";
        QTest::newRow("a quarter") << qint64(HomeRings::kFillMs / 4) << "0 0 0 0" << 1000.0 << "1000 0 0 0";
        QTest::newRow("half, spilling") << qint64(HomeRings::kFillMs / 2) << "1000 0 0 0" << 1000.0 << "1500 0 500 0";
        QTest::newRow("ahead") << qint64(HomeRings::kFillMs / 4) << "1500 0 500 0" << 0.0 << "1500 0 500 0";
        QTest::newRow("time over") << qint64(HomeRings::kFillMs * 3) << "1500 0 500 0" << 2000.0 << "1500 0 2000 500";
    }

    void stepsScaleToTheFillTime()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, drawnBefore);
        QFETCH(double, due);
        QFETCH(QString, after);
        QList<HomeRings::Ring> rings(4);
        const QList<int> counts{1500, 0, 2000, 500};
        const QStringList before = drawnBefore.split(' ');
        for (int k = 0; k < 4; ++k) {
            rings[k].completed = counts[k];
            rings[k].percent = before[k].toDouble();
        }
        QCOMPARE(HomeRings::dueAmount(rings, elapsedMs), due);
        HomeRings::step(rings, due);
        QStringList state;
        for (const HomeRings::Ring &r : rings)
            state << QString::number(r.percent);
        QCOMPARE(state.join(' '), after);
    }

    void noOrdersStopsAtTheFirstStep()
    {
        QList<HomeRings::Ring> rings(4);
        QVERIFY(!HomeRings::step(rings));
        QCOMPARE(HomeRings::arcEndAngle(0, 0), HomeRings::kStartAngle);
    }

    void placement_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<int>("y");
        QTest::newRow("landscape") << 1024.0 << 240.0 << QList<int>{204, 409, 614, 819} << 110;
        QTest::newRow("portrait") << 768.0 << 301.0 << QList<int>{153, 307, 460, 614} << 125;
    }
    void placement()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QList<int>, xs);
        QFETCH(int, y);
        QList<HomeRings::Ring> rings(4);
        HomeRings::place(rings, w, h);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(rings.at(k).x_position, xs.at(k));
            QCOMPARE(rings.at(k).y_position, y);
        }
    }

    // The titles fit the ring's 71 points whole, at 13 points or a little smaller where the
    // machine's font is wider; a title too long for that is left to be cut at its end.
    void titleFont_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fits");
        QTest::newRow("in progress") << "In Progress" << true;
        QTest::newRow("cancelled") << "Cancelled" << true;
        QTest::newRow("french on hold") << "En attente" << true;
        QTest::newRow("too long") << "A title far too long for one ring" << false;
    }
    void titleFont()
    {
        QFETCH(QString, title);
        QFETCH(bool, fits);
        const QFont font = CircleGraph::titleFontFor(title, 71);
        QVERIFY(font.pixelSize() <= 13 && font.pixelSize() >= 11);
        QCOMPARE(QFontMetricsF(font).horizontalAdvance(title) <= 71, fits);
        if (!fits)
            QCOMPARE(font.pixelSize(), 11);
    }

    void arcAngles()
    {
        QCOMPARE(HomeRings::arcEndAngle(12, 12), HomeRings::kEndAngle);
        QVERIFY(std::abs(HomeRings::arcEndAngle(3, 12) - (HomeRings::kStartAngle + M_PI / 2)) < 1e-12);
    }

    // What a ring paints around its centre at (100, 100) of its parent: the arc covers a quarter
    // turn from the top to the right for 3 of 12; the track shows elsewhere. The item may cover its
    // parent, or only the ring's own square (as Home places it): the ring is drawn in the same place.
    void ringDrawsItsShare_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("upperRightColoured");
        QTest::addColumn<bool>("lowerLeftColoured");
        QTest::addColumn<bool>("ownSquare");
        for (const bool ownSquare : {false, true}) {
            const char *where = ownSquare ? ", its own square" : ", over its parent";
            QTest::addRow("a quarter%s", where) << 3 << 12 << true << false << ownSquare;
            QTest::addRow("empty%s", where) << 0 << 12 << false << false << ownSquare;
            QTest::addRow("full%s", where) << 12 << 12 << true << true << ownSquare;
            QTest::addRow("no orders at all%s", where) << 0 << 0 << false << false << ownSquare;
        }
    }
    void ringDrawsItsShare()
    {
        QFETCH(int, percent);
        QFETCH(int, total);
        QFETCH(bool, upperRightColoured);
        QFETCH(bool, lowerLeftColoured);
        QFETCH(bool, ownSquare);
        CircleGraph ring;
        // The item's top left in its parent; the image is the item's own.
        const double corner = ownSquare ? 100 - CircleGraph::kExtent : 0;
        const int side = ownSquare ? int(std::ceil(2 * CircleGraph::kExtent)) : 200;
        ring.setPosition(QPointF(corner, corner));
        ring.setSize(QSizeF(side, side));
        ring.setXPosition(100);
        ring.setYPosition(100);
        ring.setColor(QColor(200, 0, 0));
        ring.setOrders(percent);
        ring.setTotalOrders(total);
        ring.setPercent(percent);
        ring.setGraphTitle(QStringLiteral("Shipped"));
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            ring.paint(&painter);
        }
        // A point of the parent, read in the item's image.
        const auto at = [&](double x, double y) { return image.pixelColor(int(x - corner), int(y - corner)); };
        const auto coloured = [&](double angle) {
            // On the ring's middle line, angle measured clockwise from the right on screen.
            const QColor c = at(100 + 60 * std::cos(angle), 100 + 60 * std::sin(angle));
            return c.red() > 150 && c.green() < 80;
        };
        QVERIFY(at(100, 160 - 1).alpha() > 0); // the track is drawn in any case
        // The stroke's outer edge lies inside the item's square.
        QVERIFY(at(100 + 60 + CircleGraph::kLineWidth / 2 - 1, 100).alpha() > 0);
        QCOMPARE(coloured(-M_PI / 4), upperRightColoured);
        QCOMPARE(coloured(3 * M_PI / 4), lowerLeftColoured);
        // The disc is white in the middle, under the texts' gaps.
        QCOMPARE(at(100 - 45, 100).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(ring.countText(), QStringLiteral("%1/%2").arg(percent).arg(total));
    }
};

QTEST_MAIN(tst_homerings)
#include "tst_homerings.moc"
