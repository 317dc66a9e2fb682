#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A view that takes key input itself, without a text field, and draws what was typed in the bold
// system font of size 14 at its top left. A touch gives it the keyboard focus and asks the input
// method for the decimal pad.
class TextInputDialog_iPad : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString textToDisplay READ textToDisplay NOTIFY textToDisplayChanged)
    Q_PROPERTY(bool decimalPad READ decimalPad NOTIFY decimalPadChanged)

public:
    explicit TextInputDialog_iPad(QQuickItem *parent = nullptr);

    QString textToDisplay() const { return m_text; }
    // The keyboard type is the decimal pad (set by a touch).
    bool decimalPad() const { return m_decimalPad; }

    Q_INVOKABLE bool canBecomeFirstResponder() const { return true; }
    Q_INVOKABLE bool hasText() const { return true; }
    // Appends the text and redraws.
    Q_INVOKABLE void insertText(const QString &text);
    // Removes the last character (a whole surrogate pair) and redraws; nothing on an empty text.
    Q_INVOKABLE void deleteBackward();

    static QFont displayFont();
    void paint(QPainter *painter) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textToDisplayChanged();
    void decimalPadChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QString m_text;
    bool m_decimalPad = false;
};
