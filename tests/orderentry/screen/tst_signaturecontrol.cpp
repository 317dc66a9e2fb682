// The signature pad in a real window: what a drag records in the session, the "SteadySignature"
// post, the live stroke, the replay of a stored signature, and what a read-only pad draws.
#include "app/NotificationCenter.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/SignatureControl.h"
#include "orderentry/screen/SignaturePointList.h"

#include <QImage>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

constexpr QPointF kPadOrigin(20, 30);

// A pad at (20, 30), 260 x 180, in a white 320 x 240 window, on its own session.
struct PadRig
{
    std::unique_ptr<OrderScreenSession> session = std::make_unique<OrderScreenSession>();
    QQuickWindow window;
    SignatureControl *pad = new SignatureControl(window.contentItem());

    PadRig()
    {
        window.setColor(Qt::white);
        window.resize(320, 240);
        pad->setPosition(kPadOrigin);
        pad->setSize(QSizeF(260, 180));
        pad->setSession(session.get());
        window.show();
    }

    static QPoint at(const QPointF &padPoint) { return (padPoint + kPadOrigin).toPoint(); }

    // Presses at the first point (which records nothing), moves through the others, releases.
    void drag(const QList<QPointF> &points)
    {
        QTest::mousePress(&window, Qt::LeftButton, {}, at(points.first()));
        for (qsizetype i = 1; i < points.size(); ++i)
            QTest::mouseMove(&window, at(points.at(i)));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at(points.last()));
    }

    QImage grab() { return window.grabWindow(); }
    QRgb pixel(const QImage &image, const QPointF &padPoint) const { return image.pixel(at(padPoint)); }
};

bool isBlack(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

bool isWhite(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

// Counts the pixels of the pad's area that pass the test.
int countPixels(const QImage &image, bool (*test)(QRgb))
{
    int count = 0;
    for (int y = int(kPadOrigin.y()); y < int(kPadOrigin.y()) + 180; ++y)
        for (int x = int(kPadOrigin.x()); x < int(kPadOrigin.x()) + 260; ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The signature text of strokes given as pad points.
QString signatureOf(const QList<QList<QPointF>> &strokes)
{
    QStringList list;
    for (const QList<QPointF> &stroke : strokes) {
        for (const QPointF &point : stroke)
            list << SignaturePointList::pointText(point);
        list << QStringLiteral("{0, 0}");
    }
    return SignaturePointList::signatureText(list);
}

} // namespace

class tst_SignatureControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstDrawingMakesTheList();
    void dragRecordsThroughTheFilter();
    void liveStrokeIsDrawn();
    void strokeEndsBreakThePath();
    void touchRecordsAsTheMouseDoes();
    void lostGrabEndsTheStrokeOnce();
    void replayDrawsTheStoredSignatureInBlue();
    void replayOnlyWhileAStoredSignatureIsSet();
    void badStoredSignatureDrawsNothing_data();
    void badStoredSignatureDrawsNothing();
    void readOnlyDrawsNoLiveStroke();
    void sessionCanChangeOrGo();
};

void tst_SignatureControl::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void tst_SignatureControl::firstDrawingMakesTheList()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QTRY_VERIFY(rig.session->hasSignatureCoordinates());
    QVERIFY(rig.session->globsigCoordinates().isEmpty());
    QCOMPARE(rig.pad->lineWidth(), 3.0);
    QCOMPARE(rig.pad->foreColor(), QColor(Qt::black));
    QCOMPARE(rig.pad->fillColor().alpha(), 0);

    // Dropped by the screen: the next drawing makes it again, empty.
    rig.session->appendSignatureCoordinate(QStringLiteral("{5, 5}"));
    rig.session->clearSignature();
    QTRY_VERIFY(rig.session->hasSignatureCoordinates());
    QVERIFY(rig.session->globsigCoordinates().isEmpty());
}

void tst_SignatureControl::dragRecordsThroughTheFilter()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);

    QTest::mousePress(&rig.window, Qt::LeftButton, {}, PadRig::at(QPointF(5, 5)));
    QCOMPARE(posted.count(), 1);
    QCOMPARE(posted.first().at(0).toString(), QStringLiteral("SteadySignature"));
    QCOMPARE(posted.first().at(1).value<QObject *>(), nullptr);
    QVERIFY(rig.session->globsigCoordinates().isEmpty());

    for (const QPointF &p : {QPointF(10, 10), QPointF(11, 11), QPointF(13, 10), QPointF(20, 20)})
        QTest::mouseMove(&rig.window, PadRig::at(p));
    QTest::mouseRelease(&rig.window, Qt::LeftButton, {}, PadRig::at(QPointF(20, 20)));

    QCOMPARE(rig.session->globsigCoordinates(), (QStringList{"{10, 10}", "{13, 10}", "{20, 20}", "{0, 0}"}));
    QCOMPARE(posted.count(), 1);
    QCOMPARE(rig.pad->lastTapPoint(), QPointF(20, 20));

    // The next stroke's first move lies within 2 of (20, 20): dropped, as the filter is not reset.
    rig.drag({QPointF(40, 40), QPointF(21, 22), QPointF(30, 30)});
    QCOMPARE(rig.session->globsigCoordinates().mid(4), (QStringList{"{30, 30}", "{0, 0}"}));
    QCOMPARE(posted.count(), 2);
}

void tst_SignatureControl::liveStrokeIsDrawn()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.drag({QPointF(5, 5), QPointF(20, 40), QPointF(120, 40), QPointF(120, 140)});

    const QImage image = rig.grab();
    QVERIFY(isBlack(rig.pixel(image, QPointF(70, 40))));
    QVERIFY(isBlack(rig.pixel(image, QPointF(120, 90))));
    // Width 3 about y 40: the rows 39 and 40 are covered, 43 is not.
    QVERIFY(isBlack(rig.pixel(image, QPointF(70, 39))));
    QVERIFY(isWhite(rig.pixel(image, QPointF(70, 43))));
    // Straight segments only: nothing between the corner's two legs, nothing from the press point.
    QVERIFY(isWhite(rig.pixel(image, QPointF(100, 60))));
    QVERIFY(isWhite(rig.pixel(image, QPointF(12, 22))));
    QCOMPARE(countPixels(image, isBlue), 0);
}

void tst_SignatureControl::strokeEndsBreakThePath()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.drag({QPointF(5, 20), QPointF(10, 20), QPointF(100, 20)});
    rig.drag({QPointF(5, 120), QPointF(10, 120), QPointF(100, 120)});

    const QImage image = rig.grab();
    QVERIFY(isBlack(rig.pixel(image, QPointF(55, 20))));
    QVERIFY(isBlack(rig.pixel(image, QPointF(55, 120))));
    // No line from the first stroke's end (100, 20) to the second's start (10, 120).
    QVERIFY(isWhite(rig.pixel(image, QPointF(55, 70))));
}

void tst_SignatureControl::touchRecordsAsTheMouseDoes()
{
    // The device is the test's to delete; it outlives the window that saw its touches.
    const std::unique_ptr<QPointingDevice> touchscreen(QTest::createTouchDevice());
    QPointingDevice *device = touchscreen.get();
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);

    QTest::touchEvent(&rig.window, device).press(0, PadRig::at(QPointF(5, 5)));
    QCOMPARE(posted.count(), 1);
    QVERIFY(rig.session->globsigCoordinates().isEmpty());
    // The window delivers touch moves once a frame, the last one of the frame.
    QTest::touchEvent(&rig.window, device).move(0, PadRig::at(QPointF(30, 30)));
    QTRY_COMPARE(rig.session->globsigCoordinates(), QStringList{"{30, 30}"});
    QTest::touchEvent(&rig.window, device).move(0, PadRig::at(QPointF(60, 30)));
    QTest::touchEvent(&rig.window, device).release(0, PadRig::at(QPointF(60, 30)));

    QCOMPARE(rig.session->globsigCoordinates(), (QStringList{"{30, 30}", "{60, 30}", "{0, 0}"}));
    QCOMPARE(posted.count(), 1);
    QCOMPARE(posted.first().at(0).toString(), QStringLiteral("SteadySignature"));
}

void tst_SignatureControl::lostGrabEndsTheStrokeOnce()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QTest::mousePress(&rig.window, Qt::LeftButton, {}, PadRig::at(QPointF(5, 5)));
    QTest::mouseMove(&rig.window, PadRig::at(QPointF(30, 30)));
    // Another item takes the mouse (the platform's touch cancellation).
    rig.pad->ungrabMouse();
    QTest::mouseMove(&rig.window, PadRig::at(QPointF(60, 60)));
    QTest::mouseRelease(&rig.window, Qt::LeftButton, {}, PadRig::at(QPointF(60, 60)));
    QCOMPARE(rig.session->globsigCoordinates(), (QStringList{"{30, 30}", "{0, 0}"}));
}

void tst_SignatureControl::replayDrawsTheStoredSignatureInBlue()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // A bar, then an L that a closed last stroke would turn into a triangle.
    rig.session->setGlobsig(
        signatureOf({{QPointF(150, 100), QPointF(250, 100)}, {QPointF(10, 20), QPointF(100, 20), QPointF(100, 80)}}));

    const QImage image = rig.grab();
    QVERIFY(rig.pad->drawsReplay());
    QVERIFY(isBlue(rig.pixel(image, QPointF(55, 20))));
    QVERIFY(isBlue(rig.pixel(image, QPointF(100, 50))));
    QVERIFY(isBlue(rig.pixel(image, QPointF(200, 100))));
    // Width 2: the row just beyond the line's edge stays clear.
    QVERIFY(isWhite(rig.pixel(image, QPointF(55, 23))));
    // Strokes are not joined, and closing the path after the last point adds no line back to the
    // L's start.
    QVERIFY(isWhite(rig.pixel(image, QPointF(125, 90))));
    QVERIFY(isWhite(rig.pixel(image, QPointF(55, 50))));
    QVERIFY(isWhite(rig.pixel(image, QPointF(200, 110))));
    QCOMPARE(countPixels(image, isBlack), 0);
}

void tst_SignatureControl::replayOnlyWhileAStoredSignatureIsSet()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.drag({QPointF(5, 60), QPointF(10, 60), QPointF(200, 60)});
    rig.session->setGlobsig(signatureOf({{QPointF(10, 20), QPointF(200, 20)}}));

    QImage image = rig.grab();
    QVERIFY(isBlue(rig.pixel(image, QPointF(100, 20))));
    // The replay and nothing else: the recorded stroke is not drawn beside it.
    QVERIFY(isWhite(rig.pixel(image, QPointF(100, 60))));

    // An order screen's load empties it: the live path is back.
    rig.session->setGlobsig(QString());
    image = rig.grab();
    QVERIFY(isBlack(rig.pixel(image, QPointF(100, 60))));
    QCOMPARE(countPixels(image, isBlue), 0);
}

void tst_SignatureControl::badStoredSignatureDrawsNothing_data()
{
    QTest::addColumn<QString>("globsig");
    QTest::newRow("not Base64") << "%%% not base64 %%%";
    QTest::newRow("not JSON") << QString::fromLatin1(QByteArray("{0, 0}{10, 10}").toBase64());
    QTest::newRow("not an array") << QString::fromLatin1(QByteArray(R"({"x": 10, "y": 10})").toBase64());
    QTest::newRow("an array of numbers") << QString::fromLatin1(QByteArray("[10, 20, 30]").toBase64());
    QTest::newRow("a photo's JPEG") << "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQ=";
}

void tst_SignatureControl::badStoredSignatureDrawsNothing()
{
    QFETCH(QString, globsig);
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.drag({QPointF(5, 60), QPointF(10, 60), QPointF(200, 60)});
    rig.session->setGlobsig(globsig);

    const QImage image = rig.grab();
    QVERIFY(rig.pad->drawsReplay());
    QVERIFY(rig.pad->drawnPath().isEmpty());
    QCOMPARE(countPixels(image, isBlue), 0);
    QCOMPARE(countPixels(image, isBlack), 0);
}

void tst_SignatureControl::readOnlyDrawsNoLiveStroke()
{
    PadRig rig;
    rig.pad->setReadOnly(true);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.drag({QPointF(5, 60), QPointF(10, 60), QPointF(200, 60)});

    QImage image = rig.grab();
    QCOMPARE(countPixels(image, isBlack), 0);

    // A viewed order replays its stored signature.
    rig.session->setGlobsig(signatureOf({{QPointF(10, 20), QPointF(200, 20)}}));
    image = rig.grab();
    QVERIFY(isBlue(rig.pixel(image, QPointF(100, 20))));
}

void tst_SignatureControl::sessionCanChangeOrGo()
{
    PadRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    OrderScreenSession other;
    QSignalSpy changed(rig.pad, &SignatureControl::sessionChanged);
    rig.pad->setSession(&other);
    QCOMPARE(changed.count(), 1);
    rig.drag({QPointF(5, 5), QPointF(30, 30), QPointF(60, 60)});
    QCOMPARE(other.globsigCoordinates(), (QStringList{"{30, 30}", "{60, 60}", "{0, 0}"}));
    QVERIFY(rig.session->globsigCoordinates().isEmpty());

    // The old session's changes no longer reach the pad.
    rig.session->setGlobsig(signatureOf({{QPointF(10, 20), QPointF(200, 20)}}));
    QCOMPARE(countPixels(rig.grab(), isBlue), 0);

    // A pad whose session is gone records nothing and draws nothing.
    rig.pad->setSession(rig.session.get());
    rig.session.reset();
    QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);
    rig.drag({QPointF(5, 5), QPointF(30, 30), QPointF(60, 60)});
    QCOMPARE(posted.count(), 1);
    QCOMPARE(rig.pad->session(), nullptr);
    const QImage image = rig.grab();
    QCOMPARE(countPixels(image, isBlack) + countPixels(image, isBlue), 0);
}

QTEST_MAIN(tst_SignatureControl)
#include "tst_signaturecontrol.moc"
