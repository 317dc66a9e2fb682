// Draws the application's images into a folder at build time, so no binary image lives in the tree.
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
const QColor trueteal(0x00, 0x82, 0x7f);
const QColor offlineRed(0x8f, 0x0a, 0x0a);
const QColor onlineBlue(0x0f, 0x63, 0xad);

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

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
    const QRectF area(4, 8, image.width() - 8, image.height() - 16);
    p.fillPath(cloud(area), colour);
    QPen pen(Qt::white, image.width() / 14.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QPointF c = area.center() + QPointF(0, area.height() * 0.1);
    const qreal s = area.width() * 0.16;
    if (crossed) {
        p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
    } else {
        p.drawLine(c + QPointF(0, s), c + QPointF(0, -s));
        p.drawLine(c + QPointF(0, -s), c + QPointF(-s * 0.7, -s * 0.3));
        p.drawLine(c + QPointF(0, -s), c + QPointF(s * 0.7, -s * 0.3));
    }
}

QImage background(int w, int h, const QColor &top, const QString &mark)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, top.darker(180));
    p.fillRect(image.rect(), gradient);
    if (!mark.isEmpty()) {
        QFont font;
        font.setPixelSize(h / 8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 90));
        p.drawText(image.rect().adjusted(0, 0, -h / 20, -h / 20), Qt::AlignRight | Qt::AlignBottom, mark);
    }
    return image;
}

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
    p.drawRoundedRect(QRectF(1, 1, 100, 60), 30, 30);
    p.setBrush(Qt::white);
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
    font.setPixelSize(letters.size() > 2 ? 18 : 26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, letters);
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pillbay-make-images OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;

    QImage noCloud = canvas(60, 60);
    drawCloud(noCloud, offlineRed, true);
    QImage cloudConnect = canvas(60, 60);
    drawCloud(cloudConnect, onlineBlue, false);

    const QList<std::pair<const char *, std::function<QImage()>>> images = {
        {"no_cloud.png", [&] { return noCloud; }},
        {"cloud_connect.png", [&] { return cloudConnect; }},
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
    for (const auto &[name, draw] : images) {
        if (!draw().save(out.filePath(QString::fromLatin1(name)), "PNG")) {
            std::fprintf(stderr, "could not write %s\n", name);
            return 1;
        }
    }
    return 0;
}
