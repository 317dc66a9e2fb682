/*
 * Draws a row of titled segments, lets a click choose one and shows number badges over them. The
 * badges sit in an overlay item beside the control, not inside its painting. A number and a badge
 * pointer are kept per segment, in two lists that stay empty until the first number is set.
 * Numbers bound before the control is complete and has a width wait as pending, and
 * componentComplete or geometryChange applies them.
 */
#include "browse/NvSegmentedControl.h"

#include "browse/BrowseLog.h"
#include "browse/CustomBadge.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

NvSegmentedControl::NvSegmentedControl(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setFillColor(Qt::transparent);
    setAcceptedMouseButtons(Qt::LeftButton);
}

NvSegmentedControl::~NvSegmentedControl()
{
    // The pointer reads null once the overlay is gone, and deleting null does nothing, so this
    // holds with or without badges.
    delete m_badgeView.data();
}

void NvSegmentedControl::setBadgeNumber_forSegmentAtIndex_usingBlock(uint number, uint index, const BadgeBlock &block)
{
    // Once the lists exist their length is the count, even if the titles change; clearBadges lets
    // the next call count the titles anew. With no segments, each index is refused.
    const int segments = m_segmentBadgeNumbers.isEmpty() ? numberOfSegments() : int(m_segmentBadgeNumbers.size());
    if (index >= uint(segments)) {
        qCWarning(lcBrowse) << "no segment" << index << "for a badge among" << segments;
        return;
    }
    if (m_segmentBadgeNumbers.isEmpty()) {
        // All segments start at 0, so the first number above 0 falls into the branch below that
        // makes a badge.
        m_segmentBadgeNumbers = QList<uint>(segments, 0);
        m_segmentBadges = QList<QPointer<CustomBadge>>(segments);
        // Without a parent item the overlay has no place to go: the badges exist but never show.
        auto *overlay = new QQuickItem;
        overlay->setParent(this);
        overlay->setObjectName(QStringLiteral("badgeView"));
        // With the control's own place and size, a point in the overlay is the same point in the
        // control, and badge positions can be worked out from the control's width.
        overlay->setPosition(position());
        overlay->setSize(size());
        overlay->setAcceptedMouseButtons(Qt::NoButton);
        if (QQuickItem *superview = parentItem()) {
            // The overlay becomes a sibling because stacking works only between items of one
            // parent; after the control means drawn above it.
            overlay->setParentItem(superview);
            overlay->stackAfter(this);
        }
        m_badgeView = overlay;
    }

    const uint old = m_segmentBadgeNumbers.at(index);
    m_segmentBadgeNumbers[index] = number;
    const QString text = QString::number(number);
    // The old and new numbers choose the step: 0 to 3 makes a badge, 3 to 0 deletes it, 3 to 4
    // changes its text, and 3 to 3 only runs the block again. 0 to 0 does nothing but send the
    // signal.
    if (number > 0 && old == 0) {
        CustomBadge *badge = CustomBadge::customBadgeWithString(text, m_badgeView);
        badge->setObjectName(QStringLiteral("badge%1").arg(index));
        // Over the segment's right edge and the control's top by five points each.
        const qreal segmentWidth = width() / segments;
        // With a width of 300, three segments and a badge 25 wide, segment 1 gives x = 100 * 2 -
        // 25 + 5 = 180: the badge ends at 205, five past the segment's edge at 200.
        badge->setPosition(QPointF(segmentWidth * (index + 1) - badge->width() + 5, -5));
        m_segmentBadges[index] = badge;
        if (block)
            block(badge);
    } else if (number == 0 && old > 0) {
        delete m_segmentBadges.at(index).data();
        m_segmentBadges[index] = nullptr;
    } else if (number > 0 && number != old) {
        if (CustomBadge *badge = m_segmentBadges.at(index)) {
            badge->autoBadgeSizeWithString(text);
            if (block)
                block(badge);
        }
    } else if (number > 0) {
        if (block && m_segmentBadges.at(index))
            block(m_segmentBadges.at(index));
    }
    emit badgesChanged();
}

void NvSegmentedControl::setBadgeNumber_forSegmentAtIndex(uint number, uint index)
{
    setBadgeNumber_forSegmentAtIndex_usingBlock(number, index, {});
}

uint NvSegmentedControl::getBadgeNumberForSegmentAtIndex(uint index) const
{
    return index < uint(m_segmentBadgeNumbers.size()) ? m_segmentBadgeNumbers.at(index) : 0;
}

void NvSegmentedControl::clearBadges()
{
    delete m_badgeView.data();
    m_segmentBadgeNumbers.clear();
    m_segmentBadges.clear();
    emit badgesChanged();
}

void NvSegmentedControl::removeFromSuperview()
{
    delete m_badgeView.data();
    setParentItem(nullptr);
}

CustomBadge *NvSegmentedControl::badgeForSegment(int index) const
{
    return index >= 0 && index < m_segmentBadges.size() ? m_segmentBadges.at(index).data() : nullptr;
}

QVariantList NvSegmentedControl::badgeNumbers() const
{
    QVariantList numbers;
    for (uint n : m_segmentBadgeNumbers)
        numbers.append(n);
    return numbers;
}

void NvSegmentedControl::setBadgeNumbers(const QVariantList &numbers)
{
    // A badge's place is derived from the width, so without one the numbers wait. A later call
    // replaces those waiting.
    if (!isComponentComplete() || width() <= 0) {
        m_pendingBadgeNumbers = numbers;
        return;
    }
    m_pendingBadgeNumbers.reset();
    if (numbers.isEmpty()) {
        // Skipped when there is nothing to clear, which spares a needless badgesChanged.
        if (!m_segmentBadgeNumbers.isEmpty() || m_badgeView)
            clearBadges();
        return;
    }
    for (int i = 0; i < numbers.size(); ++i) {
        // With 2, 0, 5 held and 2, 3, 5 given, only segment 1 is set. While the lists are empty
        // even a 0 is set, because that call creates them. A shorter list leaves the remaining
        // segments as they are.
        const uint number = numbers.at(i).toUInt();
        // Only what changed is set, so an unchanged badge is not touched.
        if (m_segmentBadgeNumbers.isEmpty() || number != getBadgeNumberForSegmentAtIndex(uint(i)))
            setBadgeNumber_forSegmentAtIndex(number, uint(i));
    }
}

void NvSegmentedControl::componentComplete()
{
    // The base call comes first: it marks the item complete, and setBadgeNumbers would otherwise
    // put the numbers back to wait. They do wait again if there is still no width.
    QQuickPaintedItem::componentComplete();
    if (const std::optional<QVariantList> pending = std::exchange(m_pendingBadgeNumbers, std::nullopt))
        setBadgeNumbers(*pending);
}

void NvSegmentedControl::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (m_pendingBadgeNumbers && isComponentComplete() && newGeometry.width() > 0) {
        // Moved into a local first, because setBadgeNumbers resets the pending member and a
        // reference into it would not survive that.
        const QVariantList pending = *std::exchange(m_pendingBadgeNumbers, std::nullopt);
        setBadgeNumbers(pending);
    }
}

void NvSegmentedControl::setTitles(const QStringList &titles)
{
    if (m_titles == titles)
        return;
    m_titles = titles;
    emit titlesChanged();
    update();
}

void NvSegmentedControl::setSelectedSegmentIndex(int index)
{
    // Sends the signal only for a real change and does not check the range; an index outside the
    // titles simply paints no segment as selected.
    if (m_selected == index)
        return;
    m_selected = index;
    emit selectedSegmentIndexChanged();
    update();
}

void NvSegmentedControl::setTintColor(const QColor &color)
{
    m_tint = color;
    emit lookChanged();
    update();
}

void NvSegmentedControl::setSelectedTitleColor(const QColor &color)
{
    m_selectedTitle = color;
    emit lookChanged();
    update();
}

void NvSegmentedControl::setFontPixelSize(int size)
{
    m_fontPixelSize = size;
    emit lookChanged();
    update();
}

int NvSegmentedControl::segmentAt(const QPointF &point) const
{
    const int segments = numberOfSegments();
    if (segments == 0 || width() <= 0 || point.x() < 0 || point.x() >= width() || point.y() < 0
        || point.y() >= height())
        return -1;
    // With a width of 300 and three segments, x = 250 gives 250 / 100, cut to segment 2. The bound
    // keeps a rounding error at the right edge from giving an index past the last segment.
    return qBound(0, int(point.x() / (width() / segments)), segments - 1);
}

void NvSegmentedControl::paint(QPainter *painter)
{
    const int segments = numberOfSegments();
    if (segments == 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // Half a unit in from each side, so the outline, one unit wide, lies wholly inside the item
    // and is not cut at its edges.
    const QRectF frame = QRectF(0, 0, width(), height()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal segmentWidth = width() / segments;
    QPainterPath outline;
    outline.addRoundedRect(frame, 4, 4);

    painter->save();
    // The clip rounds the outer corners of a selected first or last segment; restore lifts it
    // before the outline and dividers are drawn.
    painter->setClipPath(outline);
    if (m_selected >= 0 && m_selected < segments)
        painter->fillRect(QRectF(segmentWidth * m_selected, 0, segmentWidth, height()), m_tint);
    painter->restore();

    painter->setPen(QPen(m_tint, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    for (int i = 1; i < segments; ++i)
        painter->drawLine(QPointF(segmentWidth * i, frame.top()), QPointF(segmentWidth * i, frame.bottom()));

    QFont font = QGuiApplication::font();
    font.setPixelSize(m_fontPixelSize);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    for (int i = 0; i < segments; ++i) {
        // Four units stay free on each side, and a title too long for the rest ends in an
        // ellipsis.
        const QRectF cell(segmentWidth * i + 4, 0, segmentWidth - 8, height());
        painter->setPen(i == m_selected ? m_selectedTitle : m_tint);
        painter->drawText(cell, Qt::AlignCenter, metrics.elidedText(m_titles.at(i), Qt::ElideRight, cell.width()));
    }
}

void NvSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (segmentAt(event->position()) < 0) {
        // An ignored press goes on to the items below. An accepted one makes this control receive
        // the release as well.
        event->ignore();
        return;
    }
    event->accept();
}

void NvSegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = segmentAt(event->position());
    event->accept();
    // Releasing outside the control cancels the click, and the selected segment gives no second
    // one. What counts is the segment under the release, not the one pressed.
    if (index < 0 || index == m_selected)
        return;
    // The index is stored before segmentClicked, so its receivers already read the new selection.
    // A selection set from code sends selectedSegmentIndexChanged only.
    setSelectedSegmentIndex(index);
    emit segmentClicked(index);
}
