// The signature text and the signature images: the pad's point texts and filter, the exact JSON and
// Base64 of a point list, the decoder the replay reads, and the photo conversions.
#include "orderentry/screen/SignatureImage.h"
#include "orderentry/screen/SignaturePointList.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

using SignaturePointList::Point;

namespace {

// Reads the same as pointText gives for the origin, so a real point at (0, 0) can't be told from a
// stroke end in the list.
const QString kEnd = QStringLiteral("{0, 0}");

// What the pad records for strokes of raw touch points: the filter against the last recorded
// point (never reset between strokes) and a stroke end after each.
QStringList record(const QList<QList<QPointF>> &strokes)
{
    QStringList list;
    // Lives outside the stroke loop, which carries the filter from one stroke into the next. It
    // starts as the null point, and from there the filter keeps even (1, 1), so a first touch near
    // the corner isn't lost.
    QPointF last;
    for (const QList<QPointF> &stroke : strokes) {
        for (const QPointF &point : stroke) {
            if (SignaturePointList::keepsPoint(last, point)) {
                list << SignaturePointList::pointText(point);
                // Moves on with kept points alone. Small steps therefore add up against the last
                // recorded point until they pass the limit; updating it on dropped points would
                // let a slow line vanish altogether.
                last = point;
            }
        }
        // Written even when the filter dropped the whole stroke, so the list may hold two ends in
        // a row.
        list << kEnd;
    }
    return list;
}

// Wraps hand-written bytes the way signatureText wraps its JSON, which lets the tests feed the
// decoders input that the writer itself would not produce. Base64 is plain ASCII, so the Latin-1
// conversion loses nothing.
QString base64Of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A 40 x 20 picture: red left half, blue right half.
QImage twoColourImage()
{
    // A new QImage of this format has undefined pixels; the fill has to cover the whole picture
    // before the right half is painted over.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(20, 0, 20, 20, Qt::blue);
    return image;
}

// Compares channel by channel because JPEG is lossy: after a round trip pure red may come back as,
// say, (254, 0, 0). Callers that expect exact colours pass a tolerance of 0.
bool near(QRgb actual, QColor expected, int tolerance = 12)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
           && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// QFETCH reads that row's columns by name. A renamed slot or column therefore has to change in
// both places.
class tst_SignaturePointList : public QObject
{
    Q_OBJECT

private slots:
    void pointText_data();
    void pointText();
    void pointFromTextRefusesOtherForms_data();
    void pointFromTextRefusesOtherForms();
    void oneStrokeThroughTheFilter();
    void twoStrokes();
    void filterIsNotResetBetweenStrokes();
    void emptyList_data();
    void emptyList();
    void listBeginningWithAStrokeEnd();
    void fractionalCoordinatesRoundTrip();
    void decodeReadsEveryPoint();
    void decodeIsStart_data();
    void decodeIsStart();
    void decodeRefusesBadInput_data();
    void decodeRefusesBadInput();
    void scaleImage_data();
    void scaleImage();
    void scaleImageKeepsThePicture();
    void jpegRoundTrip();
    void decodeIgnoresCharactersOutsideTheAlphabet();
    void notAnImage_data();
    void notAnImage();
};

void tst_SignaturePointList::pointText_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole numbers") << QPointF(10, 10) << "{10, 10}";
    QTest::newRow("a half") << QPointF(123.5, 7) << "{123.5, 7}";
    // 0.1 has no exact binary form; the text must be the shortest decimal that reads back as the
    // same double, not a long expansion such as 0.1000000000000000055.
    QTest::newRow("shortest decimal") << QPointF(0.1, 2.25) << "{0.1, 2.25}";
    QTest::newRow("negative") << QPointF(-4.5, -3) << "{-4.5, -3}";
    QTest::newRow("negative zero is zero") << QPointF(-0.0, 3) << "{0, 3}";
    QTest::newRow("origin is the stroke end") << QPointF(0, 0) << "{0, 0}";
}

void tst_SignaturePointList::pointText()
{
    QFETCH(QPointF, point);
    QFETCH(QString, text);
    QCOMPARE(SignaturePointList::pointText(point), text);
    const auto back = SignaturePointList::pointFromText(text);
    QVERIFY(back);
    // Adding 0.0 turns the -0.0 of the "negative zero" row into plain 0, the value its text stands
    // for, and leaves other numbers as they are.
    QCOMPARE(back->x(), point.x() + 0.0);
    QCOMPARE(back->y(), point.y() + 0.0);
}

// The reader takes the writer's own form and no looser one. "{10.50, 1}" is a readable number pair
// but is refused, since pointText would write 10.5, and "{1e999, 1}" is refused because it
// overflows to infinity.
void tst_SignaturePointList::pointFromTextRefusesOtherForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("no blank") << "{10,10}";
    QTest::newRow("leading blank") << "{ 10, 10}";
    QTest::newRow("no braces") << "10, 10";
    QTest::newRow("words") << "{a, b}";
    QTest::newRow("not a number") << "{nan, 1}";
    QTest::newRow("infinite") << "{inf, 1}";
    QTest::newRow("beyond a double") << "{1e999, 1}";
    QTest::newRow("three coordinates") << "{1, 2, 3}";
    QTest::newRow("trailing zeros") << "{10.50, 1}";
}

void tst_SignaturePointList::pointFromTextRefusesOtherForms()
{
    QFETCH(QString, text);
    QVERIFY(!SignaturePointList::pointFromText(text));
    // Such an entry writes nothing into the JSON text: it stays valid JSON.
    const QString json = SignaturePointList::jsonText({QStringLiteral("{1, 2}"), text});
    // The refused entry stands last, so this also shows that no comma is left hanging after the
    // valid point.
    QCOMPARE(json, QStringLiteral("[{\"isStart\": true, \"x\": 1, \"y\": 2}]"));
}

void tst_SignaturePointList::oneStrokeThroughTheFilter()
{
    // Traced through the filter: (11, 11) is 1 away from (10, 10) on both axes and is dropped;
    // (13, 10) is then measured against (10, 10), not (11, 11), and its 3 on x keeps it.
    const QStringList list = record({{QPointF(10, 10), QPointF(11, 11), QPointF(13, 10), QPointF(20, 20)}});
    QCOMPARE(list, (QStringList{"{10, 10}", "{13, 10}", "{20, 20}", "{0, 0}"}));
    // The blanks after colons and commas inside an object, the missing blank between objects and
    // the key order are all part of the format, because the Base64 below encodes these exact
    // characters.
    const QString json = QStringLiteral("[{\"isStart\": true, \"x\": 10, \"y\": 10},"
                                        "{\"isStart\": false, \"x\": 13, \"y\": 10},"
                                        "{\"isStart\": false, \"x\": 20, \"y\": 20}]");
    QCOMPARE(SignaturePointList::jsonText(list), json);
    QCOMPARE(
        SignaturePointList::signatureText(list),
        QStringLiteral("W3siaXNTdGFydCI6IHRydWUsICJ4IjogMTAsICJ5IjogMTB9LHsiaXNTdGFydCI6IGZhbHNlLCAieCI6IDEzLCAieSI6"
                       "IDEwfSx7ImlzU3RhcnQiOiBmYWxzZSwgIngiOiAyMCwgInkiOiAyMH1d"));
    // Four entries come back as three points: the stroke end has no element of its own and
    // survives only as isStart on the point that follows it.
    QCOMPARE(SignaturePointList::decode(SignaturePointList::signatureText(list)),
             (QList<Point>{{10, 10, true}, {13, 10, false}, {20, 20, false}}));
}

void tst_SignaturePointList::twoStrokes()
{
    const QStringList list =
        record({{QPointF(10, 10), QPointF(20, 20)}, {QPointF(40, 40), QPointF(50, 45), QPointF(60, 40)}});
    // Each stroke closes with its own end, and (40, 40), the first point after the first end,
    // becomes the second isStart in the JSON below.
    QCOMPARE(list, (QStringList{"{10, 10}", "{20, 20}", "{0, 0}", "{40, 40}", "{50, 45}", "{60, 40}", "{0, 0}"}));
    QCOMPARE(SignaturePointList::jsonText(list), QStringLiteral("[{\"isStart\": true, \"x\": 10, \"y\": 10},"
                                                                "{\"isStart\": false, \"x\": 20, \"y\": 20},"
                                                                "{\"isStart\": true, \"x\": 40, \"y\": 40},"
                                                                "{\"isStart\": false, \"x\": 50, \"y\": 45},"
                                                                "{\"isStart\": false, \"x\": 60, \"y\": 40}]"));
    QCOMPARE(SignaturePointList::decode(SignaturePointList::signatureText(list)),
             (QList<Point>{{10, 10, true}, {20, 20, false}, {40, 40, true}, {50, 45, false}, {60, 40, false}}));
}

void tst_SignaturePointList::filterIsNotResetBetweenStrokes()
{
    // The second stroke begins within 2 of the first's last point on both axes: that point is
    // dropped, and the stroke's first recorded point still starts it.
    const QStringList list = record({{QPointF(10, 10), QPointF(20, 20)}, {QPointF(22, 18), QPointF(30, 30)}});
    QCOMPARE(list, (QStringList{"{10, 10}", "{20, 20}", "{0, 0}", "{30, 30}", "{0, 0}"}));
    QCOMPARE(SignaturePointList::decode(SignaturePointList::signatureText(list)),
             (QList<Point>{{10, 10, true}, {20, 20, false}, {30, 30, true}}));
    // Beyond 2 on one axis is enough to keep a point.
    QVERIFY(SignaturePointList::keepsPoint(QPointF(20, 20), QPointF(22.5, 20)));
    // Exactly 2 on both axes is still too close, so the comparison is a strict "more than 2".
    QVERIFY(!SignaturePointList::keepsPoint(QPointF(20, 20), QPointF(22, 22)));
    // A null last point means nothing has been recorded yet. Measured as an ordinary point, (0, 0)
    // would be only 1 away on each axis and (1, 1) would be dropped.
    QVERIFY(SignaturePointList::keepsPoint(QPointF(), QPointF(1, 1)));
}

void tst_SignaturePointList::emptyList_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::newRow("no entries") << QStringList();
    QTest::newRow("stroke ends only") << QStringList{"{0, 0}", "{0, 0}"};
}

void tst_SignaturePointList::emptyList()
{
    QFETCH(QStringList, list);
    QCOMPARE(SignaturePointList::jsonText(list), QStringLiteral("[]"));
    // The four characters encode the two bytes "[]", so an empty pad still gives a non-empty text.
    // Testing the text for emptiness does not tell whether something was drawn.
    QCOMPARE(SignaturePointList::signatureText(list), QStringLiteral("W10="));
    QVERIFY(SignaturePointList::decode(QStringLiteral("W10=")).isEmpty());
}

void tst_SignaturePointList::listBeginningWithAStrokeEnd()
{
    // The leading end adds no element and no comma, and the first point is a start with or without
    // it.
    const QStringList list{"{0, 0}", "{5, 6}", "{9, 9}", "{0, 0}"};
    QCOMPARE(SignaturePointList::jsonText(list),
             QStringLiteral("[{\"isStart\": true, \"x\": 5, \"y\": 6},{\"isStart\": false, \"x\": 9, \"y\": 9}]"));
}

void tst_SignaturePointList::fractionalCoordinatesRoundTrip()
{
    // Values that break careless number formatting: thirds without a finite decimal, 0.1 + 0.2,
    // which is 0.30000000000000004 as a double, and 1e-7, which many formatters write with an
    // exponent.
    const QList<QPointF> points{QPointF(10.25, 3.1), QPointF(1.0 / 3.0, 2.0 / 3.0), QPointF(0.1 + 0.2, 1e-7),
                                QPointF(1023.999755859375, 767.5)};
    QStringList list;
    for (const QPointF &point : points)
        list << SignaturePointList::pointText(point);

    // The JSON text holds every coordinate exactly.
    const QJsonDocument document = QJsonDocument::fromJson(SignaturePointList::jsonText(list).toUtf8());
    QVERIFY(document.isArray());
    const QJsonArray array = document.array();
    QCOMPARE(array.size(), points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        QCOMPARE(array.at(i).toObject().value("x").toDouble(), points.at(i).x());
        QCOMPARE(array.at(i).toObject().value("y").toDouble(), points.at(i).y());
        // The list holds no stroke end, so the first point alone is a start.
        QCOMPARE(array.at(i).toObject().value("isStart").toBool(), i == 0);
    }

    // The replay reads them as 32-bit floats.
    const QList<Point> decoded = SignaturePointList::decode(SignaturePointList::signatureText(list));
    // Compared before the loop because QList::at needs a valid index; a short list then fails here
    // instead of reading past its end.
    QCOMPARE(decoded.size(), points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The expected value takes the same way down to 32 bits and back. For 3.1 that gives about
        // 3.0999999, which differs from the double 3.1.
        QCOMPARE(decoded.at(i).x, double(float(points.at(i).x())));
        QCOMPARE(decoded.at(i).y, double(float(points.at(i).y())));
    }
}

void tst_SignaturePointList::decodeReadsEveryPoint()
{
    // Another writer's spacing and key order read the same.
    const QByteArray json = R"([ {"y": 2.5, "x": 1, "isStart": true}, {"x": -3, "y": 4, "isStart": false} ])";
    QCOMPARE(SignaturePointList::decode(base64Of(json)), (QList<Point>{{1, 2.5, true}, {-3, 4, false}}));
}

// A flag in an unexpected type never spoils the list; it is read as a whole number, and non-zero
// means true. 0.5 truncates to 0, the text " 12abc" reads as 12, the text "true" has no leading
// digits and reads as 0, and null or an array counts as false.
void tst_SignaturePointList::decodeIsStart_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("isStart");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("one") << QByteArray("1") << true;
    QTest::newRow("two") << QByteArray("2") << true;
    QTest::newRow("minus one") << QByteArray("-1") << true;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("a half truncates to 0") << QByteArray("0.5") << false;
    QTest::newRow("text one") << QByteArray("\"1\"") << true;
    QTest::newRow("text with leading digits") << QByteArray("\" 12abc\"") << true;
    QTest::newRow("text true reads 0") << QByteArray("\"true\"") << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("an array") << QByteArray("[1]") << false;
}

void tst_SignaturePointList::decodeIsStart()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, isStart);
    // The value is spliced in as raw JSON, which is why the text rows carry their own quotation
    // marks.
    const QByteArray json = "[{\"isStart\": " + value + ", \"x\": 7, \"y\": 8}]";
    QCOMPARE(SignaturePointList::decode(base64Of(json)), (QList<Point>{{7, 8, isStart}}));

    // A missing isStart is false and the point is kept, whereas a missing y refuses the whole
    // list, as decodeRefusesBadInput shows.
    const QList<Point> missing = SignaturePointList::decode(base64Of(R"([{"x": 7, "y": 8}])"));
    QCOMPARE(missing, (QList<Point>{{7, 8, false}}));
}

void tst_SignaturePointList::decodeRefusesBadInput_data()
{
    QTest::addColumn<QString>("text");
    const QByteArray good = R"([{"isStart": true, "x": 1, "y": 2}])";
    QTest::newRow("empty") << QString();
    QTest::newRow("not Base64") << "not base64 at all!";
    // Position 8 lies between two groups of four characters, so the line break is the sole fault.
    // This decoder is strict here, while decodeBase64ToImage skips such characters.
    QTest::newRow("a line break inside") << base64Of(good).insert(8, QLatin1Char('\n'));
    QTest::newRow("beyond Latin-1") << base64Of(good).insert(4, QChar(0x4E2D));
    // 13 characters are three full groups and one spare, and a single Base64 character holds 6
    // bits, too few for a byte.
    QTest::newRow("truncated") << base64Of(good).left(13);
    QTest::newRow("not JSON") << base64Of("hello");
    QTest::newRow("an object") << base64Of(R"({"isStart": true, "x": 1, "y": 2})");
    QTest::newRow("a number") << base64Of("42");
    QTest::newRow("array of numbers") << base64Of("[1, 2]");
    // One bad element refuses the whole list, so the replay doesn't draw a signature with a part
    // missing.
    QTest::newRow("one element not an object") << base64Of(R"([{"isStart": true, "x": 1, "y": 2}, 3])");
    QTest::newRow("x as text") << base64Of(R"([{"isStart": true, "x": "1", "y": 2}])");
    QTest::newRow("y missing") << base64Of(R"([{"isStart": true, "x": 1}])");
    // 1e300 fits a double but exceeds the largest 32-bit float, about 3.4e38, in which the replay
    // reads coordinates.
    QTest::newRow("beyond a float") << base64Of(R"([{"isStart": true, "x": 1e300, "y": 2}])");
    // The bad bytes sit in a key that the decoder has no use for, and still the whole text is
    // refused.
    QTest::newRow("invalid UTF-8") << base64Of("[{\"isStart\": true, \"x\": 1, \"y\": 2, \"n\": \"\xff\xfe\"}]");
    QTest::newRow("trailing garbage") << base64Of(good + "]]");
    QTest::newRow("a JPEG signature") << QStringLiteral("/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQ=");
}

void tst_SignaturePointList::decodeRefusesBadInput()
{
    QFETCH(QString, text);
    QVERIFY(SignaturePointList::decode(text).isEmpty());
}

// The longer side becomes 160 and the other follows in proportion, upwards as well as downwards:
// 640 x 480 is scaled by 0.25 to 160 x 120, and 80 x 40 by 2 to 160 x 80.
void tst_SignaturePointList::scaleImage_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::newRow("landscape photo") << QSize(640, 480) << QSize(160, 120);
    QTest::newRow("small image is enlarged") << QSize(80, 40) << QSize(160, 80);
    QTest::newRow("portrait") << QSize(480, 640) << QSize(120, 160);
    QTest::newRow("square") << QSize(100, 100) << QSize(160, 160);
    QTest::newRow("already fits") << QSize(160, 50) << QSize(160, 50);
    // In proportion the width would be 1 x 0.16, which rounds to 0 and would leave an empty image,
    // so it is held at 1.
    QTest::newRow("thin strip keeps a pixel") << QSize(1, 1000) << QSize(1, 160);
}

void tst_SignaturePointList::scaleImage()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QImage image(from, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QImage scaled = SignatureImage::ScaleImage(image);
    QCOMPARE(scaled.size(), to);
    QCOMPARE(scaled.devicePixelRatio(), 1.0);
}

void tst_SignaturePointList::scaleImageKeepsThePicture()
{
    const QImage scaled = SignatureImage::ScaleImage(twoColourImage());
    QCOMPARE(scaled.size(), QSize(160, 80));
    // Enlarged four times, the colour border lies at x = 80. Both samples are 60 pixels away from
    // it, out of reach of smoothing, so the colours must match exactly.
    QVERIFY(near(scaled.pixel(20, 40), Qt::red, 0));
    QVERIFY(near(scaled.pixel(140, 40), Qt::blue, 0));
    QVERIFY(SignatureImage::ScaleImage(QImage()).isNull());
}

void tst_SignaturePointList::jpegRoundTrip()
{
    const QImage image = twoColourImage();
    const QString text = SignatureImage::ImageConvertBase64(image);
    QVERIFY(!text.isEmpty());
    // Standard Base64 without line breaks, of a JPEG (its start-of-image marker FF D8 FF).
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$")).match(text).hasMatch());
    QVERIFY(QByteArray::fromBase64(text.toLatin1()).startsWith("\xff\xd8\xff"));

    const QImage back = SignatureImage::decodeBase64ToImage(text);
    QCOMPARE(back.size(), image.size());
    // JPEG works in blocks of 8 or 16 pixels, and the border at x = 20 falls into the block from
    // 16 to 31 at most. x = 5 and x = 34 lie in blocks of one colour, so the small tolerance is
    // enough.
    QVERIFY(near(back.pixel(5, 10), Qt::red));
    QVERIFY(near(back.pixel(34, 10), Qt::blue));

    // No image gives an empty text rather than the encoding of an empty file.
    QVERIFY(SignatureImage::ImageConvertBase64(QImage()).isEmpty());
}

void tst_SignaturePointList::decodeIgnoresCharactersOutsideTheAlphabet()
{
    // The loop below advances by 66, not 64, because each pass also has to step over the two
    // characters it has just inserted.
    QString text = SignatureImage::ImageConvertBase64(twoColourImage());
    // Line breaks every 64 characters, as other Base64 writers make, and stray characters.
    for (qsizetype at = 64; at < text.size(); at += 66)
        text.insert(at, QStringLiteral("\r\n"));
    text.insert(10, QStringLiteral(" *\t"));
    text.insert(0, QChar(0x00E9));
    const QImage back = SignatureImage::decodeBase64ToImage(text);
    QCOMPARE(back.size(), QSize(40, 20));
    QVERIFY(near(back.pixel(5, 10), Qt::red));
}

void tst_SignaturePointList::notAnImage_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("only characters outside the alphabet") << "!!! ***";
    QTest::newRow("a signature text") << SignaturePointList::signatureText({"{10, 10}", "{20, 20}", "{0, 0}"});
    QTest::newRow("the empty signature") << "W10=";
    QTest::newRow("plain bytes") << base64Of(QByteArray(300, '\x07'));
    QByteArray png;
    {
        // The inner block closes and destroys the buffer before the bytes in png are read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "PNG").write(twoColourImage());
    }
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes. The first 40 are therefore
    // recognisable as a PNG but hold no complete pixel data, and the result must be null rather
    // than a half-filled picture.
    QTest::newRow("a cut-off PNG") << base64Of(png.left(40));
}

void tst_SignaturePointList::notAnImage()
{
    QFETCH(QString, text);
    QVERIFY(SignatureImage::decodeBase64ToImage(text).isNull());
}

// Supplies main() and runs the slots. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(tst_SignaturePointList)
#include "tst_signaturepointlist.moc"
