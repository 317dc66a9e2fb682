// The badged segmented control and its badge: the per-segment state machine, where a badge sits
// and how wide it is, the overlay's life, the list form the view binds, touches and the drawing.
#include "browse/CustomBadge.h"
#include "browse/NvSegmentedControl.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A control in a parent item, at (10, 20), 600 x 30 with six segments.
struct ControlRig
{
    QQuickItem superview;
    // Owned by superview through the QQuickItem parent. It is a QPointer because
    // overlayGoesWithTheControl() deletes the control under the rig, after which this reads null.
    QPointer<NvSegmentedControl> control = new NvSegmentedControl(&superview);
    QStringList blocks;

    // Segments share the width equally: 600 over 6 gives segments of 100. A width of 0 stands for
    // a control whose layout has not run yet.
    explicit ControlRig(int segments = 6, qreal width = 600)
    {
        QStringList titles;
        for (int i = 0; i < segments; ++i)
            titles << QStringLiteral("S%1").arg(i);
        control->setTitles(titles);
        control->setPosition(QPointF(10, 20));
        control->setSize(QSizeF(width, 30));
    }
    // The number comes first, then the segment. Each call of the block adds "segment:text" to
    // blocks, so blocks shows which changes reached the block and in which order.
    void set(uint number, uint index)
    {
        control->setBadgeNumber_forSegmentAtIndex_usingBlock(number, index, [this, index](CustomBadge *badge) {
            blocks << QStringLiteral("%1:%2").arg(index).arg(badge->badgeText());
        });
    }
};

qreal twoDigitWidth(const QString &text)
{
    // The expected width at scale 1 for two characters: the text's advance in the badge font plus
    // 17. It is computed from the font because the advance differs between platforms.
    return QFontMetricsF(CustomBadge::badgeFont()).horizontalAdvance(text) + 17;
}

QImage render(CustomBadge &badge)
{
    // Calls paint() directly, so no window or scene is needed. Text widths can be fractional,
    // hence the rounding up, and a new QImage has undefined content until it is filled.
    QImage image(qCeil(badge.width()), qCeil(badge.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    badge.paint(&painter);
    return image;
}

} // namespace

// Most tests build a ControlRig, set numbers with set() or the list form, and then read the badge
// for a segment and the overlay returned by badgeView(). A badge's left edge is expected 20 to the
// left of its segment's right edge and 5 above the control; the x values in the tests below follow
// from that.
class tst_BadgedControl : public QObject
{
    Q_OBJECT

private slots:
    void firstBadgeGeometry();
    void badgePlaceBySegment_data();
    void badgePlaceBySegment();
    void transitions_data();
    void transitions();
    void sameNumberKeepsTheBadge();
    void clearBadgesStartsAfresh();
    void noSuperviewShowsNothing();
    void indexOutsideTheSegments();
    void overlayGoesWithTheControl();
    void removeFromSuperview();
    void listFormAppliesTheStateMachine();
    void listBoundBeforeCompletionWaitsForIt();
    void listWaitsForTheControlsWidth();
    void touchChoosesASegment();
    void badgeSizeAndColours();
    void badgeDrawsALozengeAndNoNumber();
    void rimFollowsTheFlagAndScale();
};

void tst_BadgedControl::firstBadgeGeometry()
{
    ControlRig rig;
    QVERIFY(!rig.control->badgeView());
    rig.set(1, 0);
    QQuickItem *overlay = rig.control->badgeView();
    QVERIFY(overlay);
    // A sibling of the control with the control's frame, above it.
    QCOMPARE(overlay->parentItem(), &rig.superview);
    QCOMPARE(QRectF(overlay->position(), overlay->size()), QRectF(10, 20, 600, 30));
    // The index in childItems() gives the stacking order among siblings of equal z, so being next
    // after the control puts the overlay directly above it.
    QCOMPARE(rig.superview.childItems().indexOf(overlay), rig.superview.childItems().indexOf(rig.control) + 1);
    // The overlay covers the whole control, so it has to take no mouse buttons, or presses would
    // not reach the segments.
    QCOMPARE(overlay->acceptedMouseButtons(), Qt::NoButton);
    CustomBadge *badge = rig.control->badgeForSegment(0);
    QVERIFY(badge);
    QCOMPARE(badge->parentItem(), overlay);
    // Segment 0 ends at 100, and 100 - 20 gives x = 80. The coordinates are those of the overlay,
    // not of superview.
    QCOMPARE(QRectF(badge->position(), badge->size()), QRectF(80, -5, 25, 25));
    QCOMPARE(rig.control->getBadgeNumberForSegmentAtIndex(0), 1u);
    QCOMPARE(rig.blocks, QStringList{"0:1"});
}

void tst_BadgedControl::badgePlaceBySegment_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<uint>("index");
    QTest::addColumn<qreal>("x");
    // Segment 5 ends at 600, so the badge starts at 580 and, being 25 wide, reaches 5 past the
    // control.
    QTest::newRow("six segments, the last") << 6 << 600.0 << 5u << 580.0;
    QTest::newRow("six segments, the third") << 6 << 600.0 << 2u << 280.0;
    QTest::newRow("five segments of 100") << 5 << 500.0 << 4u << 480.0;
    // Segments of 10: 10 - 20 gives -10. The position is not clamped to the control.
    QTest::newRow("narrow segments overhang to the left") << 6 << 60.0 << 0u << -10.0;
}

void tst_BadgedControl::badgePlaceBySegment()
{
    QFETCH(int, segments);
    QFETCH(qreal, width);
    QFETCH(uint, index);
    QFETCH(qreal, x);
    ControlRig rig(segments, width);
    rig.set(3, index);
    CustomBadge *badge = rig.control->badgeForSegment(int(index));
    QVERIFY(badge);
    QCOMPARE(badge->x(), x);
    QCOMPARE(badge->y(), -5.0);
}

void tst_BadgedControl::transitions_data()
{
    // Steps "number@segment"; then the badge's state on segment 0.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<uint>("number");
    QTest::addColumn<bool>("shown");
    // Empty when no badge is expected.
    QTest::addColumn<QString>("widthOf"); // the text the width follows
    QTest::addColumn<QStringList>("blocks");
    // A zero on a control without badges still makes the overlay, but neither a badge nor a call
    // of the block.
    QTest::newRow("0 on a fresh control: overlay, no badge")
        << QStringList{"0@0"} << 0u << false << "" << QStringList{};
    QTest::newRow("1 then 12 widens") << QStringList{"1@0", "12@0"} << 12u << true << "12"
                                      << QStringList{"0:1", "0:12"};
    QTest::newRow("12 then 3 narrows") << QStringList{"12@0", "3@0"} << 3u << true << "3" << QStringList{"0:12", "0:3"};
    // Removing a badge does not run the block, so the zero leaves no entry in blocks.
    QTest::newRow("1 then 0 removes") << QStringList{"1@0", "0@0"} << 0u << false << "" << QStringList{"0:1"};
    QTest::newRow("0 then 0 does nothing") << QStringList{"0@0", "0@0"} << 0u << false << "" << QStringList{};
    QTest::newRow("removed then shown again")
        << QStringList{"5@0", "0@0", "100@0"} << 100u << true << "100" << QStringList{"0:5", "0:100"};
    // Segment 3 gets a badge and loses it again, while the badge, number and width of segment 0
    // stay as they were.
    QTest::newRow("another segment leaves it alone")
        << QStringList{"1@0", "7@3", "0@3"} << 1u << true << "1" << QStringList{"0:1", "3:7"};
}

void tst_BadgedControl::transitions()
{
    QFETCH(QStringList, steps);
    QFETCH(uint, number);
    QFETCH(bool, shown);
    QFETCH(QString, widthOf);
    QFETCH(QStringList, blocks);
    ControlRig rig;
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char('@'));
        rig.set(parts[0].toUInt(), parts[1].toUInt());
    }
    // Holds for every row, also those ending in zero: removing the last badge leaves the overlay
    // in place.
    QVERIFY(rig.control->badgeView());
    QCOMPARE(rig.control->getBadgeNumberForSegmentAtIndex(0), number);
    CustomBadge *badge = rig.control->badgeForSegment(0);
    QCOMPARE(badge != nullptr, shown);
    if (badge) {
        // One character gives a fixed 25. From two on, the width is the advance plus 17, and 1
        // more for each character beyond the second: "100" is its advance plus 18.
        const qreal width = widthOf.size() < 2 ? 25 : twoDigitWidth(widthOf) + (widthOf.size() - 2);
        QCOMPARE(badge->width(), width);
        QCOMPARE(badge->height(), 25.0);
        // The origin stays where the first badge was placed.
        QCOMPARE(badge->y(), -5.0);
        QCOMPARE(badge->badgeText(), widthOf);
    }
    // Only the badges shown are in the overlay.
    int inOverlay = 0;
    // Counts real children of the overlay and compares them with the positive numbers. A badge
    // that was dropped from the control but left in the overlay would make the counts differ.
    for (QQuickItem *child : rig.control->badgeView()->childItems())
        inOverlay += qobject_cast<CustomBadge *>(child) ? 1 : 0;
    int expected = 0;
    for (int i = 0; i < 6; ++i)
        expected += rig.control->getBadgeNumberForSegmentAtIndex(uint(i)) > 0 ? 1 : 0;
    QCOMPARE(inOverlay, expected);
    QCOMPARE(rig.blocks, blocks);
}

void tst_BadgedControl::sameNumberKeepsTheBadge()
{
    ControlRig rig;
    rig.set(1, 0);
    QPointer<CustomBadge> first = rig.control->badgeForSegment(0);
    const QPointF origin = first->position();
    // The same number keeps the badge object and its place but still runs the block, which is why
    // "0:1" appears twice in blocks below.
    rig.set(1, 0);
    QCOMPARE(rig.control->badgeForSegment(0), first.data());
    QCOMPARE(first->position(), origin);
    rig.set(12, 0);
    // A wider number resizes the existing badge in place. It grows to the right, since its origin
    // is kept.
    QCOMPARE(rig.control->badgeForSegment(0), first.data());
    QCOMPARE(first->position(), origin);
    QCOMPARE(first->width(), twoDigitWidth(QStringLiteral("12")));
    QCOMPARE(rig.blocks, QStringList({"0:1", "0:1", "0:12"}));
}

void tst_BadgedControl::clearBadgesStartsAfresh()
{
    ControlRig rig;
    rig.set(1, 0);
    rig.set(4, 5);
    QPointer<QQuickItem> overlay = rig.control->badgeView();
    QPointer<CustomBadge> badge = rig.control->badgeForSegment(5);
    rig.control->clearBadges();
    // Checked straight after the call with no event loop in between, so clearBadges() has to
    // destroy the overlay and its badges at once and not by deleteLater().
    QVERIFY(!overlay);
    QVERIFY(!badge);
    // Cleared means an empty list, not a list of zeros, yet asking for a single segment still
    // answers 0.
    QVERIFY(rig.control->badgeNumbers().isEmpty());
    for (uint i = 0; i < 6; ++i)
        QCOMPARE(rig.control->getBadgeNumberForSegmentAtIndex(i), 0u);
    // The one child left is the control itself.
    QCOMPARE(rig.superview.childItems().size(), 1);
    // The next positive number makes a new overlay with the control's frame of now.
    rig.control->setSize(QSizeF(300, 30));
    rig.set(2, 1);
    QVERIFY(rig.control->badgeView());
    QCOMPARE(rig.control->badgeView()->width(), 300.0);
    // Six segments in 300 are 50 wide each. Segment 1 ends at 100, so its badge is at 80.
    QCOMPARE(rig.control->badgeForSegment(1)->x(), 80.0);
}

void tst_BadgedControl::noSuperviewShowsNothing()
{
    // Made without a parent item, so there is nothing to put the overlay into. The number is kept
    // all the same, and the overlay exists without a parent.
    NvSegmentedControl control;
    control.setTitles({"A", "B"});
    control.setSize(QSizeF(200, 30));
    control.setBadgeNumber_forSegmentAtIndex(1, 0);
    QCOMPARE(control.getBadgeNumberForSegmentAtIndex(0), 1u);
    QVERIFY(control.badgeView());
    QVERIFY(!control.badgeView()->parentItem());
}

void tst_BadgedControl::indexOutsideTheSegments()
{
    // A client without the Draft scope has five segments: the sixth's badge has nowhere to go.
    ControlRig rig(5, 500);
    // Has to be announced before the call that warns. The test also fails if the message does not
    // come, so this checks the warning as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no segment 5"));
    rig.set(0, 5);
    // A refused index leaves no trace: no list of numbers is started and no overlay is made,
    // unlike a zero on a valid segment.
    QVERIFY(rig.control->badgeNumbers().isEmpty());
    QVERIFY(!rig.control->badgeView());
    rig.set(1, 0);
    // Each announcement covers one message, so the second refused call needs its own.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no segment 5"));
    rig.set(1, 5);
    // The list has one entry for each of the five segments, and the refused index 5 did not
    // lengthen it.
    QCOMPARE(rig.control->badgeNumbers(), QVariantList({1u, 0u, 0u, 0u, 0u}));
}

void tst_BadgedControl::overlayGoesWithTheControl()
{
    ControlRig rig;
    rig.set(1, 0);
    QPointer<QQuickItem> overlay = rig.control->badgeView();
    // The overlay is a sibling of the control and not its child, so Qt's ownership alone would
    // leave it behind in superview. The control has to take it along.
    delete rig.control.data();
    QVERIFY(!overlay);
    QVERIFY(rig.superview.childItems().isEmpty());
}

void tst_BadgedControl::removeFromSuperview()
{
    ControlRig rig;
    rig.set(1, 0);
    QPointer<QQuickItem> overlay = rig.control->badgeView();
    // Takes the control out of its parent and destroys the overlay, but the control object itself
    // lives on, as the next checks on it show.
    rig.control->removeFromSuperview();
    QVERIFY(!overlay);
    QVERIFY(!rig.control->parentItem());
    QVERIFY(rig.superview.childItems().isEmpty());
}

void tst_BadgedControl::listFormAppliesTheStateMachine()
{
    ControlRig rig;
    QSignalSpy changed(rig.control.data(), &NvSegmentedControl::badgesChanged);
    rig.control->setBadgeNumbers({1u, 0u, 0u, 0u, 0u, 0u});
    QCOMPARE(rig.control->badgeNumbers(), QVariantList({1u, 0u, 0u, 0u, 0u, 0u}));
    QPointer<CustomBadge> badge = rig.control->badgeForSegment(0);
    QVERIFY(badge);
    QCOMPARE(badge->position(), QPointF(80, -5));
    // The same list again touches nothing; a changed entry follows the rules.
    rig.control->setBadgeNumbers({1u, 0u, 0u, 0u, 0u, 0u});
    QCOMPARE(rig.control->badgeForSegment(0), badge.data());
    rig.control->setBadgeNumbers({0u, 0u, 0u, 0u, 0u, 2u});
    // Segment 0 went from 1 to 0 and loses its badge, while segment 5 went from 0 to 2 and gains
    // one. Each entry is treated like a single call for its segment.
    QVERIFY(!badge);
    QVERIFY(rig.control->badgeForSegment(5));
    // An empty list clears.
    QPointer<QQuickItem> overlay = rig.control->badgeView();
    rig.control->setBadgeNumbers({});
    QVERIFY(!overlay);
    QVERIFY(rig.control->badgeNumbers().isEmpty());
    // Three of the four lists changed something: the first, the one that moved the badge and the
    // empty one. A lower bound leaves open how often one list signals.
    QVERIFY(changed.count() >= 3);
}

void tst_BadgedControl::listBoundBeforeCompletionWaitsForIt()
{
    QQuickItem superview;
    NvSegmentedControl *control = new NvSegmentedControl(&superview);
    QQmlParserStatus *status = control;
    // The test plays the QML engine's part: between classBegin() and componentComplete()
    // properties arrive in any order, here the numbers before the size.
    status->classBegin();
    control->setTitles({"A", "B", "C", "D", "E", "F"});
    control->setBadgeNumbers({1u, 0u, 0u, 0u, 0u, 0u});
    QVERIFY(!control->badgeView());
    control->setSize(QSizeF(600, 30));
    // The stored list is applied here, when titles and size are both known: 600 / 6 - 20 = 80.
    status->componentComplete();
    QVERIFY(control->badgeForSegment(0));
    QCOMPARE(control->badgeForSegment(0)->x(), 80.0);
}

void tst_BadgedControl::listWaitsForTheControlsWidth()
{
    // A view bound before its layout ran: the badges take the frame the control gets.
    ControlRig rig(6, 0);
    rig.control->setBadgeNumbers({1u, 0u, 0u, 0u, 0u, 0u});
    // With no width a segment has no place, so the list is kept and no overlay is made until
    // setWidth(600).
    QVERIFY(!rig.control->badgeView());
    rig.control->setWidth(600);
    QVERIFY(rig.control->badgeView());
    QCOMPARE(rig.control->badgeView()->width(), 600.0);
    QCOMPARE(rig.control->badgeForSegment(0)->position(), QPointF(80, -5));
    // Later layout changes move nothing.
    rig.control->setWidth(300);
    // Recomputed for 300 the badge would be at 50 - 20 = 30. It stays at 80, because a layout
    // change applies a waiting list but does not move existing badges.
    QCOMPARE(rig.control->badgeForSegment(0)->position(), QPointF(80, -5));
    // A clear bound while it has no width waits for it too.
    rig.control->setWidth(0);
    rig.control->setBadgeNumbers({});
    // The old overlay is still there: the clear waits like any other list and takes effect when
    // the width becomes 300.
    QVERIFY(rig.control->badgeView());
    rig.control->setWidth(300);
    QVERIFY(!rig.control->badgeView());
}

void tst_BadgedControl::touchChoosesASegment()
{
    // A real window is needed because the clicks are delivered through it. It is declared before
    // the control, whose parent is the window's content item, so the control is destroyed first.
    QQuickWindow window;
    window.resize(640, 100);
    NvSegmentedControl control(window.contentItem());
    control.setTitles({"A", "B", "C", "D", "E", "F"});
    control.setPosition(QPointF(20, 20));
    control.setSize(QSizeF(600, 30));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(&control, &NvSegmentedControl::segmentClicked);
    QCOMPARE(control.segmentAt(QPointF(250, 15)), 2);
    QCOMPARE(control.segmentAt(QPointF(599, 15)), 5);
    // The range is half open: x = 599 still falls in the last segment, while 600 is already
    // outside and gives -1.
    QCOMPARE(control.segmentAt(QPointF(600, 15)), -1);
    // Window coordinates: the control starts at (20, 20), so this is x = 350, y = 15 inside it,
    // which is segment 3.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20 + 350, 35));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toInt(), 3);
    QCOMPARE(control.selectedSegmentIndex(), 3);
    // The segment already chosen: no change, no signal.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20 + 310, 35));
    // The second click was at 310 inside the control, again segment 3, so the count stays at one.
    QCOMPARE(clicked.count(), 1);
}

void tst_BadgedControl::badgeSizeAndColours()
{
    // The factory returns a raw pointer and these badges get no parent item, so the test takes
    // ownership.
    std::unique_ptr<CustomBadge> badge(CustomBadge::customBadgeWithString(QStringLiteral("7")));
    QCOMPARE(badge->size(), QSizeF(25, 25));
    QCOMPARE(badge->badgeInsetColor(), QColor(Qt::red));
    QCOMPARE(badge->badgeFrameColor(), QColor(Qt::white));
    QCOMPARE(badge->badgeTextColor(), QColor(Qt::white));
    QVERIFY(badge->badgeFrame());
    QVERIFY(badge->badgeShining());
    QCOMPARE(badge->badgeCornerRoundness(), 0.4);
    QCOMPARE(badge->badgeScaleFactor(), 1.0);

    // The scale factor applies to both sides.
    std::unique_ptr<CustomBadge> large(
        CustomBadge::
            customBadgeWithString_withStringColor_withInsetColor_withBadgeFrame_withBadgeFrameColor_withScale_withShining(
                QStringLiteral("42"), Qt::black, Qt::blue, false, Qt::yellow, 2.0, false));
    // Scale 2 doubles the finished size: twice the text-based width, and twice 25 for the height.
    QCOMPARE(large->size(), QSizeF(2 * twoDigitWidth(QStringLiteral("42")), 50));
    QCOMPARE(large->badgeInsetColor(), QColor(Qt::blue));
    QVERIFY(!large->badgeFrame());
    QVERIFY(!large->badgeShining());
    // Resizing keeps the origin.
    large->setPosition(QPointF(33, -5));
    large->autoBadgeSizeWithString(QStringLiteral("4"));
    // One character at scale 2 is 2 * 25 = 50 on each side, and the position set just before is
    // kept.
    QCOMPARE(QRectF(large->position(), large->size()), QRectF(33, -5, 50, 50));
}

void tst_BadgedControl::badgeDrawsALozengeAndNoNumber()
{
    std::unique_ptr<CustomBadge> one(CustomBadge::customBadgeWithString(QStringLiteral("1")));
    std::unique_ptr<CustomBadge> eight(CustomBadge::customBadgeWithString(QStringLiteral("8")));
    const QImage a = render(*one);
    // The number is not drawn: two one-digit badges look the same.
    QCOMPARE(a, render(*eight));
    // Outside the lozenge and its shadow: nothing.
    QCOMPARE(qAlpha(a.pixel(0, 0)), 0);
    // The lozenge is inset from the badge's edges and has rounded corners, so the two top corner
    // pixels stay fully transparent.
    QCOMPARE(qAlpha(a.pixel(24, 0)), 0);
    // The middle is the red fill under the lower, fainter part of the shine.
    const QColor middle = QColor::fromRgba(a.pixel(12, 15));
    // Loose limits rather than exact colours, since anti-aliasing and gradients can differ
    // slightly between platforms. The colour is printed on failure.
    QVERIFY2(middle.red() > 200 && middle.green() < 140 && middle.blue() < 140,
             qPrintable(middle.name(QColor::HexArgb)));
    // The shine is lighter near the top.
    const QColor top = QColor::fromRgba(a.pixel(12, 5));
    // Same column, ten pixels higher. White over red raises green and blue but not red, so green
    // measures the strength of the shine.
    QVERIFY2(top.green() > middle.green() + 50, qPrintable(top.name(QColor::HexArgb)));
    // The white rim along the top edge of the lozenge.
    const QColor rim = QColor::fromRgba(a.pixel(12, 2));
    // The lozenge's edge is at 2.5, a tenth of 25, so a rim 2 wide centred on it spans 1.5 to 3.5
    // and covers pixel row 2 entirely.
    QVERIFY2(rim.red() > 200 && rim.green() > 200 && rim.blue() > 200, qPrintable(rim.name(QColor::HexArgb)));
}

void tst_BadgedControl::rimFollowsTheFlagAndScale()
{
    std::unique_ptr<CustomBadge> plain(CustomBadge::customBadgeWithString(QStringLiteral("1")));
    QCOMPARE(plain->frameLineWidth(), 2.0);
    // Both are changed after construction, so painting has to read the flags each time. With the
    // shine left on, the fill would not be plain enough to judge.
    plain->setBadgeFrame(false);
    plain->setBadgeShining(false);
    // Row 3 is just inside the edge at 2.5. With the rim it would be light; without it the red
    // fill shows, so green is low.
    const QColor edge = QColor::fromRgba(render(*plain).pixel(12, 3));
    QVERIFY2(edge.green() < 100, qPrintable(edge.name(QColor::HexArgb)));
    std::unique_ptr<CustomBadge> big(new CustomBadge(QStringLiteral("1"), 2.0, true));
    // The rim grows more slowly than the badge: 2.0 at scale 1 and 2.5 at scale 2.
    QCOMPARE(big->frameLineWidth(), 2.5);
    // The lozenge is inset by a tenth of its height, with corners of 0.4 of it.
    const QRectF bounds = big->lozengePath(QRectF(0, 0, big->width(), big->height())).boundingRect();
    // The badge is 50 by 50 at scale 2, so a tenth is 5 on each side and 40 remain.
    QCOMPARE(bounds, QRectF(5, 5, 40, 40));
}

// Fonts and the window in touchChoosesASegment() need a GUI application, which QTEST_MAIN creates.
QTEST_MAIN(tst_BadgedControl)
#include "tst_badgedcontrol.moc"
