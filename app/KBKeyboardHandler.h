#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

// Watches the on-screen keyboard and tells its delegate how much the keyboard's size changed:
// positive when it shows, negative when it hides. The delegate is any object with an invokable
// `keyboardSizeChanged(double widthChange, double heightChange)`.
class KBKeyboardHandler : public QObject
{
    Q_OBJECT
public:
    explicit KBKeyboardHandler(QObject *delegate = nullptr, QObject *parent = nullptr);

    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    QObject *delegate() const { return m_delegate; }
    // The keyboard's last frame; empty while no keyboard shows.
    QRectF frame() const { return m_frame; }

    // The keyboard is about to show with this end frame (root-view coordinates).
    void keyboardWillShow(const QRectF &endFrame);
    // The keyboard is about to hide; endFrame is its frame as it leaves.
    void keyboardWillHide(const QRectF &endFrame);

private:
    void notifySizeChanged(double width, double height);

    QPointer<QObject> m_delegate;
    QRectF m_frame;
};
