#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One titled view of the self-drawn pickers: a label, or a button when it takes taps. It draws its
// background colour (none when clear) and its title.
class QdTitleView : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY backgroundColorChanged)

public:
    QdTitleView(QQuickItem *parent, const QRectF &frame, int tag, const QString &title, const QFont &font,
                const QColor &textColor, Qt::Alignment alignment, bool takesTaps);

    int tag() const { return m_tag; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void titleChanged();
    void backgroundColorChanged();
    // A tap: pressed and released inside.
    void tapped(QdTitleView *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_tag = 0;
    QString m_title;
    QFont m_font;
    QColor m_textColor;
    QColor m_background = Qt::transparent;
    Qt::Alignment m_alignment;
};

// What the pickers share: their font, the highlight of the chosen button, finding a view by tag.
namespace QdPicker {
QFont font(int pixelSize);
inline const QColor kHighlight = QColor(Qt::yellow);
// Gives `chosen` the highlight and clears every other button of the group.
void highlight(const QList<QdTitleView *> &group, QQuickItem *chosen);
} // namespace QdPicker

// A time-of-day picker built in code on a white background: hours "1" to "12" (tags 500 to 511),
// minutes "00", "15", "30", "45" (tags 100 to 103), "AM" (201) and "PM" (202), and red readouts of
// the choice (hour 300, minutes 301, meridiem 302). Nothing reads the choice.
class QdTime : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QdTime(QQuickItem *parent = nullptr);

    // The child view with that tag; none when there is no such view.
    Q_INVOKABLE QQuickItem *viewWithTag(int tag) const;

    // The button actions: the sender's title goes to its readout and the sender is highlighted.
    void btnChgHour(QQuickItem *sender);
    void btnChgMinutes(QQuickItem *sender);
    void btnChgMeridiem(QQuickItem *sender);

    void paint(QPainter *) override {}

private:
    QList<QdTitleView *> m_views;
    QList<QdTitleView *> m_hours;
    QList<QdTitleView *> m_minutes;
    QList<QdTitleView *> m_meridiems;
    QdTitleView *m_hourReadout = nullptr;
    QdTitleView *m_minutesReadout = nullptr;
    QdTitleView *m_meridiemReadout = nullptr;
};
