/*
 * Paints a rounded badge whose width follows its text, though the text itself is only measured.
 * Both constructors end in autoBadgeSizeWithString, which sets the item's size; paint then layers
 * shadow and fill, an optional shine and an optional frame. All layers take their outline from
 * lozengePath, so they stay aligned. The setters store a value, emit badgeChanged and ask for a
 * repaint, without changing the size.
 */
#include "browse/CustomBadge.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

CustomBadge::CustomBadge(const QString &text, qreal scale, bool shining, QQuickItem *parent)
    : CustomBadge(text, Qt::white, Qt::red, true, Qt::white, scale, shining, parent)
{
}

CustomBadge::CustomBadge(const QString &text, const QColor &textColor, const QColor &insetColor, bool frame,
                         const QColor &frameColor, qreal scale, bool shining, QQuickItem *parent)
    : QQuickPaintedItem(parent), m_textColor(textColor), m_insetColor(insetColor), m_frameColor(frameColor),
      m_frame(frame), m_shining(shining), m_scale(scale)
{
    // The painted item follows the screen's pixel ratio by itself.
    setAntialiasing(true);
    // Leaves the area outside the rounded outline see-through, so the corners show what lies
    // behind.
    setFillColor(Qt::transparent);
    // Mouse presses pass through to the item the badge sits on.
    setAcceptedMouseButtons(Qt::NoButton);
    setPosition(QPointF(0, 0));
    setSize(QSizeF(kBaseSize, kBaseSize));
    // Relies on m_scale, already set in the initialiser list, and replaces the base size given
    // above.
    autoBadgeSizeWithString(text);
}

// The parent item owns the new badge; with a null parent the caller has to delete it.
CustomBadge *CustomBadge::customBadgeWithString(const QString &text, QQuickItem *parent)
{
    return new CustomBadge(text, 1.0, true, parent);
}

CustomBadge *CustomBadge::
    customBadgeWithString_withStringColor_withInsetColor_withBadgeFrame_withBadgeFrameColor_withScale_withShining(
        const QString &text, const QColor &textColor, const QColor &insetColor, bool frame, const QColor &frameColor,
        qreal scale, bool shining, QQuickItem *parent)
{
    return new CustomBadge(text, textColor, insetColor, frame, frameColor, scale, shining, parent);
}

// A pixel size keeps the measured width independent of the screen's point scaling; m_scale is
// applied afterwards, to the whole badge.
QFont CustomBadge::badgeFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

// Returns the unscaled width. Empty and one-character texts give a square badge; two characters
// with an advance of 14 give 14 + 2 + 15 = 31.
qreal CustomBadge::badgeWidthForString(const QString &text)
{
    if (text.size() < 2)
        return kBaseSize;
    return QFontMetricsF(badgeFont()).horizontalAdvance(text) + text.size() + 15;
}

void CustomBadge::autoBadgeSizeWithString(const QString &text)
{
    // At scale 2, an unscaled width of 31 becomes 62, and the height is twice kBaseSize.
    setSize(QSizeF(m_scale * badgeWidthForString(text), m_scale * kBaseSize));
    m_text = text;
    emit badgeChanged();
    update();
}

// Uses rect.bottom() as the height, so the rect must start at y = 0, as the one from paint does.
// For a height of 30 and a roundness of 0.4 the inset is 3 and the radius 12: two corners fill the
// 24 left between the insets, and the ends become half circles.
QPainterPath CustomBadge::lozengePath(const QRectF &rect) const
{
    const qreal puffer = 0.1 * rect.bottom();
    const qreal radius = rect.bottom() * m_cornerRoundness;
    // The four corner arcs, top-right first, joined by the straight edges between them.
    QPainterPath path;
    // Moves to the top of the first arc without drawing; otherwise a line from the origin would
    // join the outline. Qt counts angles anticlockwise from three o'clock, so the -90 sweeps run
    // clockwise.
    path.arcMoveTo(QRectF(rect.right() - puffer - 2 * radius, rect.top() + puffer, 2 * radius, 2 * radius), 90);
    path.arcTo(QRectF(rect.right() - puffer - 2 * radius, rect.top() + puffer, 2 * radius, 2 * radius), 90, -90);
    path.arcTo(QRectF(rect.right() - puffer - 2 * radius, rect.bottom() - puffer - 2 * radius, 2 * radius, 2 * radius),
               0, -90);
    path.arcTo(QRectF(rect.left() + puffer, rect.bottom() - puffer - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.arcTo(QRectF(rect.left() + puffer, rect.top() + puffer, 2 * radius, 2 * radius), 180, -90);
    path.closeSubpath();
    return path;
}

// Scales up to 1 keep a width of 2; scale 2 gives 2.5 and scale 4 gives 3.
qreal CustomBadge::frameLineWidth() const
{
    return m_scale > 1 ? 2 + 0.25 * m_scale : 2;
}

void CustomBadge::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    // The order matters: the shine lies over the fill, and the frame comes last so that neither
    // covers its line.
    drawRoundedRectWithContext_withRect(painter, rect);
    if (m_shining)
        drawShineWithContext_withRect(painter, rect);
    if (m_frame)
        drawFrameWithContext_withRect(painter, rect);
    // The number is never drawn: only its colour is made current.
    if (!m_text.isEmpty())
        painter->setPen(m_textColor);
}

void CustomBadge::drawRoundedRectWithContext_withRect(QPainter *painter, const QRectF &rect)
{
    painter->save();
    const QPainterPath path = lozengePath(rect);
    // A black shadow one point down and right, blurred over about three points.
    const QPainterPath shadow = path.translated(1, 1);
    // Strokes of width 3, 2 and 1 overlap, so the faint black adds up near the outline and thins
    // outwards, which imitates a blur.
    for (int spread = 3; spread >= 1; --spread) {
        painter->setPen(QPen(QColor(0, 0, 0, 40), spread * 1.0));
        painter->drawPath(shadow);
    }
    painter->setPen(Qt::NoPen);
    painter->fillPath(shadow, QColor(0, 0, 0, 110));
    // Painted after the shadow, so only the shadow's offset edge remains visible.
    painter->fillPath(path, m_insetColor);
    painter->restore();
}

void CustomBadge::drawShineWithContext_withRect(QPainter *painter, const QRectF &rect)
{
    painter->save();
    const qreal puffer = 0.1 * rect.bottom();
    // Keeps the gradient rectangle inside the rounded outline. The restore below lifts the clip
    // again, or the outer half of the frame's line would be cut off.
    painter->setClipPath(lozengePath(rect));
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, rect.bottom() - puffer));
    gradient.setColorAt(0.0, QColor::fromRgbF(0.92f, 0.92f, 0.92f, 1.0f));
    // Past this last stop the colour stays constant. At height 30 the gradient spans 27, so it
    // fades from opaque light grey to this translucent one by y = 10.8 and holds it from there.
    gradient.setColorAt(0.4, QColor::fromRgbF(0.82f, 0.82f, 0.82f, 0.4f));
    // Drawn between its two ends only.
    painter->fillRect(QRectF(rect.left(), 0, rect.width(), rect.bottom() - puffer), gradient);
    painter->restore();
}

void CustomBadge::drawFrameWithContext_withRect(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setPen(QPen(m_frameColor, frameLineWidth()));
    // Only the outline is stroked; a brush would fill over the inset colour and the shine.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(lozengePath(rect));
    painter->restore();
}

void CustomBadge::setBadgeTextColor(const QColor &color)
{
    m_textColor = color;
    emit badgeChanged();
    update();
}

void CustomBadge::setBadgeInsetColor(const QColor &color)
{
    m_insetColor = color;
    emit badgeChanged();
    update();
}

void CustomBadge::setBadgeFrameColor(const QColor &color)
{
    m_frameColor = color;
    emit badgeChanged();
    update();
}

void CustomBadge::setBadgeFrame(bool frame)
{
    m_frame = frame;
    emit badgeChanged();
    update();
}

void CustomBadge::setBadgeShining(bool shining)
{
    m_shining = shining;
    emit badgeChanged();
    update();
}

void CustomBadge::setBadgeCornerRoundness(qreal roundness)
{
    m_cornerRoundness = roundness;
    emit badgeChanged();
    update();
}
