// The three small input views in a real window: the time picker (layout, taps, highlight and
// readouts), the duration picker, and the text input dialog taking keys itself.
#include "orderentry/screen/QdDuration.h"
#include "orderentry/screen/QdTime.h"
#include "orderentry/screen/TextInputDialog_iPad.h"

#include <QFontMetricsF>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A white window holding one view at the origin.
template<typename View> struct ViewRig
{
    // Must stay declared before view, whose initialiser needs the window's content item.
    QQuickWindow window;
    View *view = new View(window.contentItem());

    explicit ViewRig(const QSizeF &size)
    {
        window.setColor(Qt::white);
        // The window is 20 pixels larger than the view each way, so a 320 by 240 view sits in a
        // 340 by 260 window.
        window.resize(size.toSize() + QSize(20, 20));
        view->setSize(size);
        window.show();
        window.requestActivate();
    }

    QdTitleView *tagged(int tag) const { return qobject_cast<QdTitleView *>(view->viewWithTag(tag)); }

    // A tap at the centre of the view with that tag.
    void tap(int tag)
    {
        // A failed QVERIFY leaves this helper and not its caller, so a test with a wrong tag runs
        // on and is marked as failed.
        QQuickItem *item = view->viewWithTag(tag);
        QVERIFY(item);
        // Mapping to the scene gives window coordinates: hour tag 511 at (130, 140), 20 by 20, is
        // tapped at (140, 150).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    QRectF frameOf(int tag) const
    {
        // An unknown tag gives an empty rectangle, and counting pixels in it gives 0.
        QQuickItem *item = view->viewWithTag(tag);
        return item ? QRectF(item->position(), item->size()) : QRectF();
    }
};

QColor clear()
{
    return QColor(Qt::transparent);
}

// The tags of the views in that group that carry the highlight.
QList<int> highlighted(const QList<QdTitleView *> &views)
{
    // The views are dereferenced unchecked, so the list must hold no null pointer; viewsOf adds
    // one for a tag that has no QdTitleView.
    QList<int> tags;
    for (QdTitleView *view : views)
        if (view->backgroundColor() == QColor(Qt::yellow))
            tags << view->tag();
    return tags;
}

template<typename View> QList<QdTitleView *> viewsOf(const View &view, int first, int last)
{
    QList<QdTitleView *> views;
    for (int tag = first; tag <= last; ++tag)
        views << qobject_cast<QdTitleView *>(view.viewWithTag(tag));
    return views;
}

int countPixels(const QImage &image, const QRect &area, bool (*test)(QRgb))
{
    // QRect's bottom and right are the last pixels inside, hence the inclusive loops. The area is
    // in image pixels and has to lie within the image; window rectangles fit directly at a device
    // pixel ratio of 1.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

bool isReddish(QRgb c)
{
    // Pure red passes, white fails on green and blue, and a half-blended edge of red on white
    // (255, 128, 128) fails too, so solid strokes are what counts.
    return qRed(c) > 150 && qGreen(c) < 120 && qBlue(c) < 120;
}

bool isYellow(QRgb c)
{
    // The blue limit is what tells the yellow highlight from the white window, as both have full
    // red and green.
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) < 30;
}

bool isDark(QRgb c)
{
    return qGray(c) < 100;
}

} // namespace

class tst_InputViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timeLayout_data();
    void timeLayout();
    void timeHourTapsMoveTheHighlight();
    void timeGroupsAreIndependent();
    void timeMeridiem();
    void timeTapsElsewhereChooseNothing();
    void durationLayout();
    void durationTapsMoveTheHighlight();
    void textInputTypesAndDeletes();
    void textInputDeleteOnEmpty();
    void textInputTakesPrintableTextOnly();
    void textInputDrawsItsText();
};

void tst_InputViews::initTestCase()
{
    // The render backend has to be chosen before the first window exists. The software one lets
    // the tests grab and inspect pixels without a graphics card.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void tst_InputViews::timeLayout_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QString>("title");
    // Hours stand four to a row, 30 apart across and 40 down. Hour 12 has index 11, so column 3
    // and row 2: x = 40 + 3 * 30 = 130, y = 60 + 2 * 40 = 140.
    QTest::newRow("hour 1") << 500 << QRectF(40, 60, 20, 20) << "1";
    QTest::newRow("hour 4 ends the first row") << 503 << QRectF(130, 60, 20, 20) << "4";
    QTest::newRow("hour 5 starts the second") << 504 << QRectF(40, 100, 20, 20) << "5";
    QTest::newRow("hour 12") << 511 << QRectF(130, 140, 20, 20) << "12";
    // Minutes form one column 25 apart: tag 103 is the fourth, at y = 60 + 3 * 25 = 135.
    QTest::newRow("minutes 00") << 100 << QRectF(190, 60, 20, 20) << "00";
    QTest::newRow("minutes 45") << 103 << QRectF(190, 135, 20, 20) << "45";
    // AM ends at y 110 and PM starts at 100, so they overlap by 10. Their centres, at y 85 and
    // 125, lie outside the overlap, and a tap there reaches the button it is meant for.
    QTest::newRow("AM") << 201 << QRectF(250, 60, 50, 50) << "AM";
    QTest::newRow("PM") << 202 << QRectF(250, 100, 50, 50) << "PM";
    QTest::newRow("hour readout") << 300 << QRectF(115, 180, 30, 40) << "";
    QTest::newRow("minutes readout") << 301 << QRectF(155, 180, 30, 40) << "";
    QTest::newRow("meridiem readout") << 302 << QRectF(180, 180, 30, 40) << "";
}

void tst_InputViews::timeLayout()
{
    QFETCH(int, tag);
    QFETCH(QRectF, frame);
    QFETCH(QString, title);
    // No window is needed here: frames, titles and colours are there once the view is constructed.
    QdTime time;
    auto *view = qobject_cast<QdTitleView *>(time.viewWithTag(tag));
    QVERIFY(view);
    QCOMPARE(QRectF(view->position(), view->size()), frame);
    QCOMPARE(view->title(), title);
    QCOMPARE(view->backgroundColor(), clear());
    QCOMPARE(time.fillColor(), QColor(Qt::white));
}

void tst_InputViews::timeHourTapsMoveTheHighlight()
{
    ViewRig<QdTime> rig(QSizeF(320, 240));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    const QList<QdTitleView *> hours = viewsOf(*rig.view, 500, 511);
    QRect readout = rig.frameOf(300).toRect();
    // The baseline: without it, red found in the readout after the taps would not prove that a
    // choice drew it.
    QCOMPARE(countPixels(rig.window.grabWindow(), readout, isReddish), 0);

    rig.tap(502);
    QCOMPARE(rig.tagged(300)->title(), QStringLiteral("3"));
    // Comparing the whole list of highlighted tags proves both that 502 is lit and that no other
    // hour is.
    QCOMPARE(highlighted(hours), QList<int>{502});

    rig.tap(511);
    QCOMPARE(rig.tagged(300)->title(), QStringLiteral("12"));
    QCOMPARE(highlighted(hours), QList<int>{511});
    QCOMPARE(rig.tagged(502)->backgroundColor(), clear());

    // Drawn: the chosen hour on yellow, the readout in red.
    const QImage image = rig.window.grabWindow();
    // One pixel in from the corner, (131, 141) for tag 511, shows the background and keeps clear
    // of the digits in the middle.
    QVERIFY(isYellow(image.pixel(rig.frameOf(511).topLeft().toPoint() + QPoint(1, 1))));
    QVERIFY(!isYellow(image.pixel(rig.frameOf(502).topLeft().toPoint() + QPoint(1, 1))));
    QVERIFY(countPixels(image, readout, isReddish) > 0);
}

void tst_InputViews::timeGroupsAreIndependent()
{
    ViewRig<QdTime> rig(QSizeF(320, 240));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.tap(505);
    // Two minute taps in a row check that the second one moves the highlight within its own group.
    rig.tap(102);
    rig.tap(100);
    QCOMPARE(rig.tagged(301)->title(), QStringLiteral("00"));
    QCOMPARE(highlighted(viewsOf(*rig.view, 100, 103)), QList<int>{100});
    // The hour keeps its choice and its highlight.
    QCOMPARE(rig.tagged(300)->title(), QStringLiteral("6"));
    QCOMPARE(highlighted(viewsOf(*rig.view, 500, 511)), QList<int>{505});
    // No meridiem was tapped, so its readout must still be empty.
    QCOMPARE(rig.tagged(302)->title(), QString());
}

void tst_InputViews::timeMeridiem()
{
    ViewRig<QdTime> rig(QSizeF(320, 240));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    const QList<QdTitleView *> meridiems{rig.tagged(201), rig.tagged(202)};
    rig.tap(201);
    QCOMPARE(rig.tagged(302)->title(), QStringLiteral("AM"));
    QCOMPARE(highlighted(meridiems), QList<int>{201});
    rig.tap(202);
    QCOMPARE(rig.tagged(302)->title(), QStringLiteral("PM"));
    QCOMPARE(highlighted(meridiems), QList<int>{202});
    // Choosing a meridiem must not light an hour when none has been chosen.
    QCOMPARE(highlighted(viewsOf(*rig.view, 500, 511)), QList<int>());
}

void tst_InputViews::timeTapsElsewhereChooseNothing()
{
    ViewRig<QdTime> rig(QSizeF(320, 240));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.tap(503);
    // A readout, the gap between two hours, and a press that leaves its button before release.
    rig.tap(300);
    // Hour 1 covers x 40 to 60 and hour 2 starts at 70, so x 65 falls between them at the height
    // of the first row.
    QTest::mouseClick(&rig.window, Qt::LeftButton, {}, QPoint(65, 70));
    QTest::mousePress(&rig.window, Qt::LeftButton, {}, QPoint(50, 70));
    QTest::mouseMove(&rig.window, QPoint(50, 95));
    // Released at y 95, below hour 1 (60 to 80) and above hour 5 (from 100), so the release lands
    // on no button at all.
    QTest::mouseRelease(&rig.window, Qt::LeftButton, {}, QPoint(50, 95));
    QCOMPARE(rig.tagged(300)->title(), QStringLiteral("4"));
    QCOMPARE(highlighted(viewsOf(*rig.view, 500, 511)), QList<int>{503});

    // An action with a sender of another group changes nothing.
    rig.view->btnChgHour(rig.tagged(101));
    // A null sender must be ignored as well; the minutes readout stays empty.
    rig.view->btnChgMinutes(nullptr);
    QCOMPARE(rig.tagged(300)->title(), QStringLiteral("4"));
    QCOMPARE(rig.tagged(301)->title(), QString());
}

void tst_InputViews::durationLayout()
{
    QdDuration duration;
    QStringList titles;
    for (int tag = 100; tag <= 115; ++tag) {
        auto *button = qobject_cast<QdTitleView *>(duration.viewWithTag(tag));
        QVERIFY(button);
        titles << button->title();
        const int i = tag - 100;
        // Eight buttons to a row, 40 apart: tag 107 stands at (330, 60), and tag 108 has i = 8 and
        // wraps to (50, 100).
        QCOMPARE(QRectF(button->position(), button->size()), QRectF(50 + 40 * (i % 8), i < 8 ? 60 : 100, 30, 30));
    }
    QCOMPARE(titles, (QStringList{"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5", "5.5", "6", "6.5", "7",
                                  "7.5", "8"}));
    // The lookup gives null past the last tag, which shows that 115 ends the row of buttons.
    QVERIFY(!duration.viewWithTag(116));
    QCOMPARE(duration.fillColor(), QColor(Qt::white));
}

void tst_InputViews::durationTapsMoveTheHighlight()
{
    // Wide and high enough for the last button, which ends at x 360 and y 130; a tap outside the
    // window would not arrive.
    ViewRig<QdDuration> rig(QSizeF(380, 150));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    const QList<QdTitleView *> buttons = viewsOf(*rig.view, 100, 115);
    QCOMPARE(highlighted(buttons), QList<int>());
    rig.tap(103);
    QCOMPARE(highlighted(buttons), QList<int>{103});
    rig.tap(115);
    QCOMPARE(highlighted(buttons), QList<int>{115});
    const QImage image = rig.window.grabWindow();
    QVERIFY(isYellow(image.pixel(rig.frameOf(115).topLeft().toPoint() + QPoint(1, 1))));
    QVERIFY(!isYellow(image.pixel(rig.frameOf(103).topLeft().toPoint() + QPoint(1, 1))));
}

void tst_InputViews::textInputTypesAndDeletes()
{
    ViewRig<TextInputDialog_iPad> rig(QSizeF(200, 40));
    // Exposed is not enough here, since the key events need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    QCOMPARE(rig.view->textToDisplay(), QString());
    QVERIFY(!rig.view->decimalPad());

    // A touch takes the keys and asks for the decimal pad.
    QTest::mouseClick(&rig.window, Qt::LeftButton, {}, QPoint(100, 20));
    // The key clicks below go to the window and reach the view through this focus.
    QVERIFY(rig.view->hasActiveFocus());
    QVERIFY(rig.view->decimalPad());
    QCOMPARE(rig.view->inputMethodQuery(Qt::ImHints).toInt(), int(Qt::ImhFormattedNumbersOnly));

    QSignalSpy changed(rig.view, &TextInputDialog_iPad::textToDisplayChanged);
    for (const char key : {'1', '2', '.', '5'})
        QTest::keyClick(&rig.window, key);
    QCOMPARE(rig.view->textToDisplay(), QStringLiteral("12.5"));
    // One change signal for each of the four characters, counted before the deletion adds its own.
    QCOMPARE(changed.count(), 4);
    QTest::keyClick(&rig.window, Qt::Key_Backspace);
    QCOMPARE(rig.view->textToDisplay(), QStringLiteral("12."));
    QVERIFY(rig.view->hasText());
}

void tst_InputViews::textInputDeleteOnEmpty()
{
    ViewRig<TextInputDialog_iPad> rig(QSizeF(200, 40));
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    QTest::mouseClick(&rig.window, Qt::LeftButton, {}, QPoint(100, 20));
    QSignalSpy changed(rig.view, &TextInputDialog_iPad::textToDisplayChanged);
    QTest::keyClick(&rig.window, Qt::Key_Backspace);
    QCOMPARE(rig.view->textToDisplay(), QString());
    // A deletion that changes nothing must not signal a change.
    QCOMPARE(changed.count(), 0);
    // Always "has text", even when empty.
    QVERIFY(rig.view->hasText());

    // A character beyond the basic plane goes as a whole.
    rig.view->insertText(QStringLiteral("5") + QString::fromUcs4(U"\U0001F58A"));
    // The pen character takes two UTF-16 units, so the text holds three. Removing a single unit
    // would leave half a surrogate pair behind the "5".
    rig.view->deleteBackward();
    QCOMPARE(rig.view->textToDisplay(), QStringLiteral("5"));
}

void tst_InputViews::textInputTakesPrintableTextOnly()
{
    ViewRig<TextInputDialog_iPad> rig(QSizeF(200, 40));
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    QTest::mouseClick(&rig.window, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::keyClick(&rig.window, Qt::Key_7);
    // Return, Escape and Tab arrive with control characters as their text, so a view that inserted
    // event text unfiltered would fail here.
    QTest::keyClick(&rig.window, Qt::Key_Return);
    QTest::keyClick(&rig.window, Qt::Key_Escape);
    QTest::keyClick(&rig.window, Qt::Key_Tab);
    QCOMPARE(rig.view->textToDisplay(), QStringLiteral("7"));
}

void tst_InputViews::textInputDrawsItsText()
{
    ViewRig<TextInputDialog_iPad> rig(QSizeF(200, 40));
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    const QRect whole(0, 0, 200, 40);
    // An empty view draws nothing dark, so the dark pixels counted later come from the text.
    QCOMPARE(countPixels(rig.window.grabWindow(), whole, isDark), 0);

    // Inserted directly, without a click or focus: drawing must not depend on either.
    rig.view->insertText(QStringLiteral("888.8"));
    const QImage image = rig.window.grabWindow();
    // Bold 14 at the top left, within the text's measured size.
    const QSizeF measured = QFontMetricsF(TextInputDialog_iPad::displayFont()).size(Qt::TextSingleLine, "888.8");
    // toSize rounds to the nearest pixel and may round down; the extra pixel keeps the last column
    // and row inside.
    const QRect inside(QPoint(0, 0), measured.toSize() + QSize(1, 1));
    QVERIFY(countPixels(image, inside, isDark) > 0);
    // Equal counts over the whole view and the measured box prove that no dark pixel lies outside
    // the box.
    QCOMPARE(countPixels(image, whole, isDark), countPixels(image, inside, isDark));
}

QTEST_MAIN(tst_InputViews)
#include "tst_inputviews.moc"
