#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The badge that NvSegmentedControl shows over a segment's top-right corner: a red rounded lozenge
// with a white rim and a shine. It is a marker: it draws no number, but its width follows the
// number of digits of the number it was given.
class CustomBadge : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by NvSegmentedControl")
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeChanged)
    Q_PROPERTY(QColor badgeTextColor READ badgeTextColor WRITE setBadgeTextColor NOTIFY badgeChanged)
    Q_PROPERTY(QColor badgeInsetColor READ badgeInsetColor WRITE setBadgeInsetColor NOTIFY badgeChanged)
    Q_PROPERTY(QColor badgeFrameColor READ badgeFrameColor WRITE setBadgeFrameColor NOTIFY badgeChanged)
    Q_PROPERTY(bool badgeFrame READ badgeFrame WRITE setBadgeFrame NOTIFY badgeChanged)
    Q_PROPERTY(bool badgeShining READ badgeShining WRITE setBadgeShining NOTIFY badgeChanged)
    Q_PROPERTY(qreal badgeCornerRoundness READ badgeCornerRoundness WRITE setBadgeCornerRoundness NOTIFY badgeChanged)
    Q_PROPERTY(qreal badgeScaleFactor READ badgeScaleFactor NOTIFY badgeChanged)

public:
    inline static constexpr qreal kBaseSize = 25;

    // White text and rim, red inset, corner roundness 0.4; sized for the text.
    CustomBadge(const QString &text, qreal scale, bool shining, QQuickItem *parent = nullptr);
    CustomBadge(const QString &text, const QColor &textColor, const QColor &insetColor, bool frame,
                const QColor &frameColor, qreal scale, bool shining, QQuickItem *parent = nullptr);

    // Scale 1.0 with the shine.
    static CustomBadge *customBadgeWithString(const QString &text, QQuickItem *parent = nullptr);
    static CustomBadge *
    customBadgeWithString_withStringColor_withInsetColor_withBadgeFrame_withBadgeFrameColor_withScale_withShining(
        const QString &text, const QColor &textColor, const QColor &insetColor, bool frame, const QColor &frameColor,
        qreal scale, bool shining, QQuickItem *parent = nullptr);

    // The width for a text: 25 below two characters, else the text's width in bold 12-point type
    // plus its number of characters plus 15 (before the scale factor).
    static qreal badgeWidthForString(const QString &text);
    static QFont badgeFont();
    // Resizes for the text (origin kept) and redraws.
    void autoBadgeSizeWithString(const QString &text);

    // The lozenge of a rectangle: four corner arcs inset by a tenth of its bottom edge.
    QPainterPath lozengePath(const QRectF &rect) const;
    // The rim's width for the scale factor.
    qreal frameLineWidth() const;

    // drawRect: the fill under its shadow, the shine, the rim; no text.
    void paint(QPainter *painter) override;
    void drawRoundedRectWithContext_withRect(QPainter *painter, const QRectF &rect);
    void drawShineWithContext_withRect(QPainter *painter, const QRectF &rect);
    void drawFrameWithContext_withRect(QPainter *painter, const QRectF &rect);

    QString badgeText() const { return m_text; }
    QColor badgeTextColor() const { return m_textColor; }
    void setBadgeTextColor(const QColor &color);
    QColor badgeInsetColor() const { return m_insetColor; }
    void setBadgeInsetColor(const QColor &color);
    QColor badgeFrameColor() const { return m_frameColor; }
    void setBadgeFrameColor(const QColor &color);
    bool badgeFrame() const { return m_frame; }
    void setBadgeFrame(bool frame);
    bool badgeShining() const { return m_shining; }
    void setBadgeShining(bool shining);
    qreal badgeCornerRoundness() const { return m_cornerRoundness; }
    void setBadgeCornerRoundness(qreal roundness);
    qreal badgeScaleFactor() const { return m_scale; }

signals:
    void badgeChanged();

private:
    QString m_text;
    QColor m_textColor;
    QColor m_insetColor;
    QColor m_frameColor;
    bool m_frame = true;
    bool m_shining = true;
    qreal m_cornerRoundness = 0.4;
    qreal m_scale = 1.0;
};
