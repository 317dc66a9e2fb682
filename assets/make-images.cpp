// Draws the application's images into a folder at build time, so no binary image lives in the tree.
// Each is drawn at 1x, 2x and 3x ("name@2x.png", "name@3x.png"; the window-sized ones at 1x and 2x),
// which Qt picks by the screen's pixel ratio, so they stay sharp on a high-density screen; the
// window icon at its usual sizes.
//   pillbay-make-images OUTPUT_DIR

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {
const QColor blackberry(0x4a, 0x25, 0x45);
// Besides the QA backgrounds this colours the checkboxes, the switched-on toggle, several lettered
// tiles and half of the icon's pill, so a change here reaches them all.
const QColor trueteal(0x00, 0x82, 0x7f);
const QColor offlineRed(0x8f, 0x0a, 0x0a);
const QColor onlineBlue(0x0f, 0x63, 0xad);

// The pixel ratio the images are drawn at: sizes and coordinates below are in points.
int scale = 1;

// Takes a size in points and allocates it times the current scale: at scale 3, 30 by 30 points
// become 90 by 90 pixels. The pixel ratio set on the image lets painters go on working in points,
// so it must be set before a painter opens. The fill is needed because a new QImage holds
// uninitialised pixels.
QImage canvas(int w, int h, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(w * scale, h * scale, format);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

// The drawing area in points, not pixels: a 90-pixel image at ratio 3 gives 30.
QRectF bounds(const QImage &image)
{
    return QRectF(QPointF(0, 0), image.deviceIndependentSize());
}

// Three ellipses and a base rectangle, all placed as fractions of r, so the shape stretches with
// it. They overlap, and the default odd-even fill would leave holes there; the winding fill keeps
// them solid, and simplified() merges them into one outline.
QPainterPath cloud(const QRectF &r)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const qreal w = r.width(), h = r.height();
    path.addEllipse(QRectF(r.left(), r.top() + h * 0.40, w * 0.40, h * 0.45));
    path.addEllipse(QRectF(r.left() + w * 0.22, r.top() + h * 0.15, w * 0.45, h * 0.55));
    path.addEllipse(QRectF(r.left() + w * 0.52, r.top() + h * 0.32, w * 0.45, h * 0.50));
    path.addRect(QRectF(r.left() + w * 0.18, r.top() + h * 0.60, w * 0.62, h * 0.25));
    return path.simplified();
}

void drawCloud(QImage &image, const QColor &colour, bool crossed)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = bounds(image).adjusted(4, 8, -4, -8);
    p.fillPath(cloud(area), colour);
    // The stroke follows the image's width: 60 points give a line of about 4.3.
    QPen pen(Qt::white, bounds(image).width() / 14.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The mark sits a tenth of the height below the middle. For a 60-point image the area is 52 by
    // 44, so c is (30, 34.4) and s, half the mark's height, is 8.32.
    const QPointF c = area.center() + QPointF(0, area.height() * 0.1);
    const qreal s = area.width() * 0.16;
    if (crossed) {
        p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
    } else {
        // An upward arrow: the shaft, then two barbs from its tip. Each barb ends 0.7 s to the
        // side and 0.7 s below the tip, which makes 45 degrees.
        p.drawLine(c + QPointF(0, s), c + QPointF(0, -s));
        p.drawLine(c + QPointF(0, -s), c + QPointF(-s * 0.7, -s * 0.3));
        p.drawLine(c + QPointF(0, -s), c + QPointF(s * 0.7, -s * 0.3));
    }
}

QImage background(int w, int h, const QColor &top, const QString &mark)
{
    // An opaque format without alpha; the gradient below covers every pixel.
    QImage image = canvas(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, top);
    // A factor of 180 divides the colour's brightness by 1.8.
    gradient.setColorAt(1, top.darker(180));
    p.fillRect(bounds(image), gradient);
    if (!mark.isEmpty()) {
        QFont font;
        // Text and margin follow the height in whole points: 768 gives letters of 96 and a margin
        // of 38, 1024 gives 128 and 51.
        font.setPixelSize(h / 8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 90));
        p.drawText(bounds(image).adjusted(0, 0, -h / 20, -h / 20), Qt::AlignRight | Qt::AlignBottom, mark);
    }
    return image;
}

// A disc from x 10 to 90 with the text starting at 105, both centred on y 60. The canvas width is
// fixed, so the text has 295 points to fit in.
QImage logo(const QString &text, const QColor &colour)
{
    QImage image = canvas(400, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(10, 20, 80, 80));
    QFont font;
    font.setPixelSize(52);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(105, 0, 295, 120), Qt::AlignVCenter | Qt::AlignLeft, text);
    return image;
}

QImage backButton()
{
    // 13 points of arrow on the left and 6 on the right stay fixed when the button stretches.
    QImage image = canvas(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Starts at the arrow's tip and goes clockwise. The slanted edges end at x 13 and the rounded
    // corners begin at x 26, so both lie inside the parts that do not stretch; moving either point
    // means changing those margins too.
    path.moveTo(1, 15);
    path.lineTo(13, 3);
    path.lineTo(26, 3);
    path.quadTo(29, 3, 29, 6);
    path.lineTo(29, 24);
    path.quadTo(29, 27, 26, 27);
    path.lineTo(13, 27);
    path.closeSubpath();
    p.fillPath(path, QColor(255, 255, 255, 60));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawPath(path);
    return image;
}

// Both states share the canvas and the box, so swapping one image for the other does not shift
// anything; only the fill and the tick differ.
QImage check(bool on)
{
    QImage image = canvas(44, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(trueteal, 3));
    p.setBrush(on ? trueteal : Qt::white);
    p.drawRoundedRect(QRectF(6, 6, 32, 32), 6, 6);
    if (on) {
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(13, 22), QPointF(19, 29), QPointF(31, 15)}));
    }
    return image;
}

QImage toggle(bool on)
{
    QImage image = canvas(102, 62);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? trueteal : QColor(0xc7, 0xc7, 0xcc));
    // A radius of 30 is half the track's height, which makes both ends semicircles.
    p.drawRoundedRect(QRectF(1, 1, 100, 60), 30, 30);
    p.setBrush(Qt::white);
    // The knob covers x 43 to 95 when on and 5 to 57 when off.
    p.drawEllipse(QRectF(on ? 43 : 5, 5, 52, 52));
    return image;
}

QImage dot(const QColor &colour)
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(colour);
    // The outline is centred on the circle's edge, so the 2-point pen reaches from 2 to 30 and
    // stays inside the canvas.
    p.drawEllipse(QRectF(3, 3, 26, 26));
    return image;
}

QImage glyph(const QString &letters, const QColor &colour)
{
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QFont font;
    // Three letters such as "SMS" need the smaller size to fit the tile; "@" or a single letter
    // gets 26.
    font.setPixelSize(letters.size() > 2 ? 18 : 26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(bounds(image), Qt::AlignCenter, letters);
    return image;
}

// The application's icon, the shapes of assets/ca.pillbay.sampling.svg, `size` pixels square.
QImage appIcon(int size)
{
    // Made without canvas(), because size is already in pixels: main calls this after its ratio
    // loop, when scale is still 3.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out on a 256-unit square. At size 16 each unit is a sixteenth of a
    // pixel, so the 240-unit tile comes out 15 pixels wide.
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    p.setBrush(blackberry);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    // Turns the pill about the icon's centre; a bare rotate would turn it about the top left
    // corner. Minus 45 degrees is anticlockwise, so its right end points up.
    p.translate(128, 128);
    p.rotate(-45);
    p.translate(-128, -128);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(48, 92, 160, 72), 36, 36);
    // The pill's right half, before the turn: along the top from the middle to x 172, then
    // clockwise round the end from 90 degrees through 180, and back along the bottom. The arc's
    // 72-unit square ends at x 208 and y 164 like the white pill, so the edges coincide.
    QPainterPath half;
    half.moveTo(128, 92);
    half.lineTo(172, 92);
    half.arcTo(QRectF(136, 92, 72, 72), 90, -180);
    half.lineTo(128, 164);
    half.closeSubpath();
    p.setBrush(trueteal);
    p.drawPath(half);
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    // Must precede the QGuiApplication, which picks its platform plugin when constructed;
    // offscreen lets a build machine without a display run this. The application object is still
    // needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pillbay-make-images OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Also succeeds when the folder already exists. Exit code 1 means that a folder or file could
    // not be written, 2 a wrong call.
    if (!QDir().mkpath(out.path()))
        return 1;

    // Holds functions rather than finished images, since each picture is drawn anew for every
    // ratio.
    const QList<std::pair<const char *, std::function<QImage()>>> images = {
        {"no_cloud.png",
         [] {
             QImage image = canvas(60, 60);
             drawCloud(image, offlineRed, true);
             return image;
         }},
        {"cloud_connect.png",
         [] {
             QImage image = canvas(60, 60);
             drawCloud(image, onlineBlue, false);
             return image;
         }},
        {"button_back.png", backButton},
        {"Landscape-1024.png", [] { return background(1024, 768, blackberry, QStringLiteral("Pillbay")); }},
        {"Portrait-768.png", [] { return background(768, 1024, blackberry, QStringLiteral("Pillbay")); }},
        {"Default-Landscape.png", [] { return background(1024, 768, blackberry, {}); }},
        {"Default-Portrait.png", [] { return background(768, 1024, blackberry, {}); }},
        {"Default-Landscape_qa.png", [] { return background(1024, 768, trueteal, QStringLiteral("QA")); }},
        {"Default-Portrait_qa.png", [] { return background(768, 1024, trueteal, QStringLiteral("QA")); }},
        {"logo_demo.png", [] { return logo(QStringLiteral("demo"), Qt::white); }},
        {"logo_Brenmoor_blk.png", [] { return logo(QStringLiteral("Brenmoor"), Qt::black); }},
        {"check-on.png", [] { return check(true); }},
        {"check-off.png", [] { return check(false); }},
        {"toggle-on.png", [] { return toggle(true); }},
        {"toggle-off.png", [] { return toggle(false); }},
        {"icon-online.png", [] { return dot(QColor(0x34, 0xc7, 0x59)); }},
        {"icon-offline.png", [] { return dot(offlineRed); }},
        {"email-icon.png", [] { return glyph(QStringLiteral("@"), onlineBlue); }},
        {"sms-icon.png", [] { return glyph(QStringLiteral("SMS"), onlineBlue); }},
        {"fax-icon.png", [] { return glyph(QStringLiteral("FAX"), onlineBlue); }},
        {"my_usage.png", [] { return glyph(QStringLiteral("U"), trueteal); }},
        {"my_allocations.png", [] { return glyph(QStringLiteral("A"), trueteal); }},
        {"my_team.png", [] { return glyph(QStringLiteral("T"), trueteal); }},
        {"facility_icon.png", [] { return glyph(QStringLiteral("F"), trueteal); }},
    };
    for (const int ratio : {1, 2, 3}) {
        // canvas() reads this, so it must be set before any draw function of the round is called.
        scale = ratio;
        for (const auto &[name, draw] : images) {
            // A window-sized picture goes up to 2x: a 3x copy would weigh megabytes for no tablet.
            if (ratio > 2 && draw().deviceIndependentSize().width() >= 768)
                continue;
            QString file = QString::fromLatin1(name);
            if (ratio > 1)
                file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(ratio));
            // The first failure ends the run, and files written before it remain in the folder.
            if (!draw().save(out.filePath(file), "PNG")) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    // The number in these names is the edge in pixels, so they get no ratio suffix and stay out of
    // the loop above.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral("app-icon-%1.png").arg(size);
        if (!appIcon(size).save(out.filePath(file), "PNG")) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
