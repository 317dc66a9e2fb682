/*
 * Builds a duration picker with a title and sixteen half-hour buttons in two rows of eight. A tap
 * on a button reaches btnChgDuration, which passes it with the whole button list to the shared
 * highlighter.
 */
#include "orderentry/screen/QdDuration.h"

#include "orderentry/screen/QdTime.h"

#include <QCoreApplication>

QdDuration::QdDuration(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::white);
    setImplicitSize(380, 150);

    new QdTitleView(this, QRectF(140, 10, 100, 20), 0, QCoreApplication::translate("OrderDetail", "Duration"),
                    QdPicker::font(17), Qt::black, Qt::AlignLeft, false);

    const QFont buttonFont = QdPicker::font(15);
    for (int i = 0; i < 16; ++i) {
        // For i = 9 the column and row are both 1, so the button sits at (90, 100) with title "5"
        // and tag 109.
        const QRectF frame(50 + 40 * (i % 8), 60 + 40 * (i / 8), 30, 30);
        // Half hours from 0.5 to 8: "0.5", "1", "1.5", ...
        const QString title = QString::number(0.5 * (i + 1), 'g', 3);
        auto *button = new QdTitleView(this, frame, 100 + i, title, buttonFont, Qt::black, Qt::AlignHCenter, true);
        connect(button, &QdTitleView::tapped, this, [this](QdTitleView *sender) { btnChgDuration(sender); });
        m_buttons.append(button);
    }
}

QQuickItem *QdDuration::viewWithTag(int tag) const
{
    // Only the buttons are searched, so the title's tag 0 gives null.
    for (QdTitleView *button : m_buttons) {
        if (button->tag() == tag)
            return button;
    }
    return nullptr;
}

void QdDuration::btnChgDuration(QQuickItem *sender)
{
    auto *button = qobject_cast<QdTitleView *>(sender);
    // Null, items of another type and title views outside the list are ignored.
    if (!button || !m_buttons.contains(button))
        return;
    QdPicker::highlight(m_buttons, button);
}
