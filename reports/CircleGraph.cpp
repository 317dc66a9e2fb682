/*
 * Paints two Qt Quick items from their properties. A setter stores a new value, signals it and so
 * asks for a repaint; the scene calls paint later, which reads the stored values afresh. The ring
 * is built in layers from the back: track, arc, disc, title, count. The battery turns its level
 * text into a fill share and a colour, then draws a case and its charge.
 */
#include "reports/CircleGraph.h"

#include "reports/HomeRings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

CircleGraph::CircleGraph(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &CircleGraph::changed, this, [this] { update(); });
    // paint works out the centre relative to the item's position, so a move changes the picture
    // even when no property does. Without a repaint the old image would travel with the item.
    connect(this, &QQuickItem::xChanged, this, [this] { update(); });
    connect(this, &QQuickItem::yChanged, this, [this] { update(); });
}

// Shared by the setters. An equal value stops here, which spares a repaint and keeps bindings from
// signalling in circles.
template<typename T> void CircleGraph::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void CircleGraph::setPercent(double v)
{
    assign(m_percent, v);
}
void CircleGraph::setCompleted(double v)
{
    assign(m_completed, v);
}
void CircleGraph::setOrders(int v)
{
    assign(m_orders, v);
}
void CircleGraph::setTotalOrders(int v)
{
    assign(m_totalOrders, v);
}
void CircleGraph::setGraphTitle(const QString &v)
{
    assign(m_graphTitle, v);
}
void CircleGraph::setColor(const QColor &v)
{
    assign(m_color, v);
}
void CircleGraph::setXPosition(int v)
{
    assign(m_x, v);
}
void CircleGraph::setYPosition(int v)
{
    assign(m_y, v);
}

QFont CircleGraph::titleFontFor(const QString &title, double width)
{
    // Helvetica 13; where the machine's stand-in for it is wider, a point or two smaller rather than
    // a common title cut short. A title still too long is cut at its end.
    QFont font(QStringLiteral("Helvetica"));
    // If no size fits, the font leaves the loop at 11 and paint shortens the text.
    for (int size = 13; size >= 11; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(title) <= width)
            break;
    }
    return font;
}

QString CircleGraph::countText() const
{
    return QStringLiteral("%1/%2").arg(m_orders).arg(m_totalOrders);
}

void CircleGraph::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // From the parent's coordinates to the item's own: with xPosition 100 and the item at x 30,
    // the centre is drawn at 70.
    const QPointF centre = QPointF(m_x, m_y) - position();
    // This is the middle of the stroke: radius 60 with a 15 wide pen covers 52.5 to 67.5, which
    // leaves a gap of 2.5 around the disc of radius 50.
    const QRectF ring(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius);

    QPen track(QColor::fromRgbF(0.93f, 0.96f, 0.92f), kLineWidth);
    track.setCapStyle(Qt::FlatCap);
    painter->setPen(track);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring);

    // Angles grow clockwise on screen from the right; QPainter's grow counter-clockwise, in 1/16°.
    if (m_totalOrders != 0 && m_percent > 0) {
        // The end angle is absolute, while drawArc wants a length, so the start is taken off.
        const double sweep = HomeRings::arcEndAngle(m_percent, m_totalOrders) - HomeRings::kStartAngle;
        QPen arc(m_color, kLineWidth);
        arc.setCapStyle(Qt::FlatCap);
        painter->setPen(arc);
        // Negating turns clockwise radians into QPainter's direction. A start of -π/2, the top,
        // becomes 90° or 1440 units; a quarter turn clockwise becomes -1440.
        const double startDegrees = -HomeRings::kStartAngle * 180 / M_PI;
        const double sweepDegrees = -sweep * 180 / M_PI;
        painter->drawArc(ring, int(std::lround(startDegrees * 16)), int(std::lround(sweepDegrees * 16)));
    }

    // Without this the disc would be outlined with the wide pen left from the ring.
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawEllipse(centre, kDiscRadius, kDiscRadius);

    const QRectF titleRect(centre.x() - 35.5, centre.y() - 27.5, 71, 55);
    const QFont titleFont = titleFontFor(m_graphTitle, titleRect.width());
    painter->setFont(titleFont);
    painter->setPen(Qt::darkGray);
    painter->drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop,
                      QFontMetricsF(titleFont).elidedText(m_graphTitle, Qt::ElideRight, titleRect.width()));

    QFont countFont(QStringLiteral("Helvetica"));
    countFont.setPixelSize(25);
    painter->setFont(countFont);
    painter->setPen(m_color);
    // Starts 10 above the centre, while the title starts 27.5 above it, so a title line has 17.5
    // pixels before the count begins.
    const QRectF countRect(centre.x() - 47.5, centre.y() - 10, 95, 45);
    painter->drawText(countRect, Qt::AlignHCenter | Qt::AlignTop,
                      QFontMetricsF(countFont).elidedText(countText(), Qt::ElideRight, countRect.width()));
}

BatteryItem::BatteryItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BatteryItem::setLevel(const QString &level)
{
    if (m_level == level)
        return;
    // Stored before the signal, so a handler that reads the level gets the new one.
    m_level = level;
    emit levelChanged();
    update();
}

void BatteryItem::paint(QPainter *painter)
{
    double fill;
    QColor colour;
    if (m_level == QLatin1String("full_battery")) {
        fill = 1.0;
        colour = QColor(0x34, 0xc7, 0x59);
    } else if (m_level == QLatin1String("low_battery")) {
        fill = 0.3;
        colour = QColor(0xff, 0x95, 0x00);
    } else if (m_level == QLatin1String("empty_battery")) {
        fill = 0.0;
        colour = QColor(0xff, 0x3b, 0x30);
    } else {
        // An unknown or empty level draws nothing, and fill and colour are never read unset.
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // The case scales with the item: 50 by 50 gives a body of 30 by 15 at (10, 17.5). Pen, inset
    // and corner radius stay fixed.
    const double w = width() * 0.6;
    const double h = height() * 0.3;
    const QRectF body((width() - w) / 2, (height() - h) / 2, w, h);
    painter->setPen(QPen(QColor(0x48, 0x48, 0x4a), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(body, 3, 3);
    painter->fillRect(QRectF(body.right() + 1, body.center().y() - h / 6, 3, h / 3), QColor(0x48, 0x48, 0x4a));
    const QRectF inside = body.adjusted(3, 3, -3, -3);
    // Low fills 0.3 of the inside, 7.2 of 24 pixels in that example. Empty still gets a strip 2
    // pixels wide, so its colour shows.
    if (fill > 0)
        painter->fillRect(QRectF(inside.left(), inside.top(), inside.width() * fill, inside.height()), colour);
    else
        painter->fillRect(QRectF(inside.left(), inside.top(), 2, inside.height()), colour);
}
