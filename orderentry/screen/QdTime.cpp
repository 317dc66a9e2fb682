/*
 * Builds a time picker out of small self-painted title views and keeps three button columns
 * exclusive. A release inside a button emits tapped, the connection made in the constructor hands
 * the sender to its column's action, and that action writes the readout and moves the highlight.
 * The choice has no field of its own: it lives in the readout titles and background colours. The
 * actions use the readout pointers without a check, which holds because the constructor sets them
 * before it returns.
 */
#include "orderentry/screen/QdTime.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

QdTitleView::QdTitleView(QQuickItem *parent, const QRectF &frame, int tag, const QString &title, const QFont &font,
                         const QColor &textColor, Qt::Alignment alignment, bool takesTaps)
    : QQuickPaintedItem(parent), m_tag(tag), m_title(title), m_font(font), m_textColor(textColor),
      m_alignment(alignment)
{
    setAntialiasing(true);
    setPosition(frame.topLeft());
    setSize(frame.size());
    // With no accepted button a label gets no mouse press, so only views built with takesTaps can
    // emit tapped.
    setAcceptedMouseButtons(takesTaps ? Qt::LeftButton : Qt::NoButton);
}

void QdTitleView::setTitle(const QString &title)
{
    // An unchanged title ends here, so choosing the same button again causes neither a signal nor
    // a repaint.
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    update();
}

void QdTitleView::setBackgroundColor(const QColor &color)
{
    if (m_background == color)
        return;
    m_background = color;
    emit backgroundColorChanged();
    update();
}

void QdTitleView::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    // The default background is transparent, so plain labels skip the fill and show what lies
    // behind them.
    if (m_background.alpha() > 0)
        painter->fillRect(bounds, m_background);
    if (m_title.isEmpty())
        return;
    painter->setFont(m_font);
    painter->setPen(m_textColor);
    painter->drawText(bounds, int(m_alignment | Qt::AlignVCenter), m_title);
}

void QdTitleView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this item the mouse grabber; without it the matching release would
    // not arrive here.
    event->accept();
}

void QdTitleView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Dragging off the button before letting go cancels the tap.
    if (contains(event->position()))
        emit tapped(this);
}

namespace QdPicker {

QFont font(int pixelSize)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPixelSize(pixelSize);
    return font;
}

void highlight(const QList<QdTitleView *> &group, QQuickItem *chosen)
{
    // The comparison is by pointer, so at most one view ends up highlighted, and a null choice
    // clears the group.
    for (QdTitleView *view : group)
        view->setBackgroundColor(view == chosen ? kHighlight : QColor(Qt::transparent));
}

} // namespace QdPicker

namespace {

constexpr int kButtonFontSize = 15;
const QColor kSeparator = QColor(198, 198, 198);

} // namespace

QdTime::QdTime(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::white);
    setImplicitSize(320, 240);

    const QFont buttonFont = QdPicker::font(kButtonFontSize);
    // Ownership goes to this item through the parent argument; m_views only lists the views so
    // that viewWithTag can search them.
    auto add = [this](QdTitleView *view) {
        m_views.append(view);
        return view;
    };
    auto button = [&](const QRectF &frame, int tag, const QString &title) {
        return add(new QdTitleView(this, frame, tag, title, buttonFont, Qt::black, Qt::AlignHCenter, true));
    };

    add(new QdTitleView(this, QRectF(140, 10, 100, 20), 0, QCoreApplication::translate("OrderDetail", "Time"),
                        QdPicker::font(17), Qt::black, Qt::AlignLeft, false));

    for (int i = 0; i < 12; ++i) {
        // Four hours to a row, with i / 4 as integer division: i = 5 gives column 1 and row 1, so
        // hour "6" sits at x 70, y 100 with tag 505.
        const QRectF frame(40 + 30 * (i % 4), 60 + 40 * (i / 4), 20, 20);
        QdTitleView *hour = button(frame, 500 + i, QString::number(i + 1));
        connect(hour, &QdTitleView::tapped, this, [this](QdTitleView *sender) { btnChgHour(sender); });
        m_hours.append(hour);
    }

    for (const qreal x : {170.0, 230.0}) {
        QdTitleView *line = add(
            new QdTitleView(this, QRectF(x, 60, 1, 100), 0, QString(), buttonFont, Qt::black, Qt::AlignLeft, false));
        line->setBackgroundColor(kSeparator);
    }

    const QStringList minutes{QStringLiteral("00"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45")};
    for (int i = 0; i < minutes.size(); ++i) {
        // Minutes run down one column in steps of 25: i = 2 gives "30" at y 110 with tag 102.
        QdTitleView *minute = button(QRectF(190, 60 + 25 * i, 20, 20), 100 + i, minutes.at(i));
        connect(minute, &QdTitleView::tapped, this, [this](QdTitleView *sender) { btnChgMinutes(sender); });
        m_minutes.append(minute);
    }

    QdTitleView *am = button(QRectF(250, 60, 50, 50), 201, QCoreApplication::translate("OrderDetail", "AM"));
    QdTitleView *pm = button(QRectF(250, 100, 50, 50), 202, QCoreApplication::translate("OrderDetail", "PM"));
    for (QdTitleView *meridiem : {am, pm}) {
        connect(meridiem, &QdTitleView::tapped, this, [this](QdTitleView *sender) { btnChgMeridiem(sender); });
        m_meridiems.append(meridiem);
    }

    const QFont readoutFont = QdPicker::font(20);
    auto readout = [&](qreal x, int tag, const QString &text, Qt::Alignment alignment) {
        return add(new QdTitleView(this, QRectF(x, 180, 30, 40), tag, text, readoutFont, Qt::red, alignment, false));
    };
    // The hour is right-aligned in a frame ending at x 145, where the colon starts, so one and two
    // digit hours both sit against it.
    m_hourReadout = readout(115, 300, QString(), Qt::AlignRight);
    readout(145, 0, QStringLiteral(":"), Qt::AlignLeft);
    m_minutesReadout = readout(155, 301, QString(), Qt::AlignLeft);
    m_meridiemReadout = readout(180, 302, QString(), Qt::AlignLeft);
}

QQuickItem *QdTime::viewWithTag(int tag) const
{
    // The caption, the separators and the colon share tag 0, so it identifies no single view.
    if (tag == 0)
        return nullptr;
    for (QdTitleView *view : m_views) {
        if (view->tag() == tag)
            return view;
    }
    return nullptr;
}

void QdTime::btnChgHour(QQuickItem *sender)
{
    auto *button = qobject_cast<QdTitleView *>(sender);
    // The cast gives null for a null or foreign item, and the membership test turns away buttons
    // of the other columns, whose titles would otherwise land in the hour readout.
    if (!button || !m_hours.contains(button))
        return;
    m_hourReadout->setTitle(button->title());
    QdPicker::highlight(m_hours, button);
}

void QdTime::btnChgMinutes(QQuickItem *sender)
{
    auto *button = qobject_cast<QdTitleView *>(sender);
    if (!button || !m_minutes.contains(button))
        return;
    m_minutesReadout->setTitle(button->title());
    QdPicker::highlight(m_minutes, button);
}

void QdTime::btnChgMeridiem(QQuickItem *sender)
{
    auto *button = qobject_cast<QdTitleView *>(sender);
    if (!button || !m_meridiems.contains(button))
        return;
    // The tag decides rather than the title, so the choice does not depend on the translated text.
    m_meridiemReadout->setTitle(button->tag() == 201 ? QCoreApplication::translate("OrderDetail", "AM")
                                                     : QCoreApplication::translate("OrderDetail", "PM"));
    QdPicker::highlight(m_meridiems, button);
}
