/*
 * Key presses and text committed by an input method meet in insertText(), which appends to m_text,
 * the one buffer that paint() draws and inputMethodQuery() reports. There is no movable cursor:
 * typing and deleting happen only at the end of the text. The first touch switches m_decimalPad
 * on, and nothing switches it off again.
 */
#include "orderentry/screen/TextInputDialog_iPad.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TextInputDialog_iPad::TextInputDialog_iPad(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsInputMethod, true);
}

QFont TextInputDialog_iPad::displayFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

void TextInputDialog_iPad::insertText(const QString &text)
{
    if (text.isEmpty())
        return;
    m_text += text;
    emit textToDisplayChanged();
    update();
}

void TextInputDialog_iPad::deleteBackward()
{
    if (m_text.isEmpty())
        return;
    // Never leave half of a surrogate pair behind.
    qsizetype length = 1;
    if (m_text.size() >= 2 && m_text.back().isLowSurrogate() && m_text.at(m_text.size() - 2).isHighSurrogate())
        length = 2;
    m_text.chop(length);
    emit textToDisplayChanged();
    update();
}

void TextInputDialog_iPad::paint(QPainter *painter)
{
    if (m_text.isEmpty())
        return;
    const QFont font = displayFont();
    const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, m_text);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

QVariant TextInputDialog_iPad::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(m_decimalPad ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    case Qt::ImSurroundingText:
        return m_text;
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        // Cursor and anchor are equal, which means no selection. The unit is the UTF-16 code unit,
        // so an emoji made of a surrogate pair counts as 2.
        return int(m_text.size());
    default:
        return QQuickPaintedItem::inputMethodQuery(query);
    }
}

void TextInputDialog_iPad::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_decimalPad) {
        m_decimalPad = true;
        emit decimalPadChanged();
    }
    forceActiveFocus(Qt::MouseFocusReason);
    if (QInputMethod *inputMethod = QGuiApplication::inputMethod()) {
        // The hints are refreshed before show() because m_decimalPad may have just changed;
        // without this the old keyboard type could come up.
        inputMethod->update(Qt::ImHints | Qt::ImEnabled);
        inputMethod->show();
    }
}

void TextInputDialog_iPad::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace) {
        deleteBackward();
        event->accept();
        return;
    }
    // Printable text only: a return or an escape types nothing.
    const QString text = event->text();
    const QList<uint> codePoints = text.toUcs4();
    // Only the first code point is tested: "7" passes, while "\r" fails and is ignored, so a
    // parent item can still handle it.
    if (!codePoints.isEmpty() && QChar::isPrint(char32_t(codePoints.front()))) {
        insertText(text);
        event->accept();
        return;
    }
    event->ignore();
}

void TextInputDialog_iPad::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text is taken, so a preedit string is not drawn.
    insertText(event->commitString());
    event->accept();
}
