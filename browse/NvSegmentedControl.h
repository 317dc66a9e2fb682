#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CustomBadge;

// A segmented control that can show a badge over the top-right corner of any segment. The badges
// live in an overlay that is a sibling of the control in its parent item, made with the control's
// frame at the first badge call; they do not follow later layout changes. A segment has no badge
// (number 0) or shows one (number > 0); clearBadges returns every segment to no badge.
class NvSegmentedControl : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList titles READ titles WRITE setTitles NOTIFY titlesChanged)
    Q_PROPERTY(int numberOfSegments READ numberOfSegments NOTIFY titlesChanged)
    Q_PROPERTY(int selectedSegmentIndex READ selectedSegmentIndex WRITE setSelectedSegmentIndex NOTIFY
                   selectedSegmentIndexChanged)
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor NOTIFY lookChanged)
    Q_PROPERTY(QColor selectedTitleColor READ selectedTitleColor WRITE setSelectedTitleColor NOTIFY lookChanged)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize WRITE setFontPixelSize NOTIFY lookChanged)
    // The recorded numbers as a list: assigning an empty list clears the badges, any other sets
    // each segment's number in turn (once the control has its frame).
    Q_PROPERTY(QVariantList badgeNumbers READ badgeNumbers WRITE setBadgeNumbers NOTIFY badgesChanged)

public:
    using BadgeBlock = std::function<void(CustomBadge *)>;

    explicit NvSegmentedControl(QQuickItem *parent = nullptr);
    ~NvSegmentedControl() override;

    // Sets, changes or removes the badge of one segment; the block gets a badge that was made,
    // resized or kept. An index outside the segments changes nothing.
    void setBadgeNumber_forSegmentAtIndex_usingBlock(uint number, uint index, const BadgeBlock &block);
    Q_INVOKABLE void setBadgeNumber_forSegmentAtIndex(uint number, uint index);
    // The number last set for the segment; 0 before the first badge call and after clearBadges.
    Q_INVOKABLE uint getBadgeNumberForSegmentAtIndex(uint index) const;
    // Removes the overlay and forgets every number; the next badge call starts afresh.
    Q_INVOKABLE void clearBadges();
    // Removes the overlay, then the control itself, from the parent item.
    Q_INVOKABLE void removeFromSuperview();

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    int numberOfSegments() const { return int(m_titles.size()); }
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    QColor selectedTitleColor() const { return m_selectedTitle; }
    void setSelectedTitleColor(const QColor &color);
    int fontPixelSize() const { return m_fontPixelSize; }
    void setFontPixelSize(int size);
    QVariantList badgeNumbers() const;
    void setBadgeNumbers(const QVariantList &numbers);

    // The overlay (null before the first badge call and after clearBadges) and a segment's badge.
    QQuickItem *badgeView() const { return m_badgeView; }
    CustomBadge *badgeForSegment(int index) const;
    // The segment under a point of the control, or -1.
    int segmentAt(const QPointF &point) const;

    void paint(QPainter *painter) override;

signals:
    void titlesChanged();
    void selectedSegmentIndexChanged();
    void lookChanged();
    void badgesChanged();
    // A touch chose another segment (the control's value changed).
    void segmentClicked(int index);

protected:
    // Numbers bound before the item is complete, or while it has no width yet (not laid out), are
    // applied once it has its frame: the overlay takes the frame of that moment.
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_titles;
    int m_selected = 0;
    QColor m_tint = Qt::white;
    QColor m_selectedTitle = Qt::black;
    int m_fontPixelSize = 13;
    QList<uint> m_segmentBadgeNumbers;
    QList<QPointer<CustomBadge>> m_segmentBadges; // null: the segment's placeholder
    QPointer<QQuickItem> m_badgeView;
    std::optional<QVariantList> m_pendingBadgeNumbers;
};
