/*
 * Turns successive keyboard frames into size differences for the delegate, keeping the last frame
 * as the base for the next.
 */
#include "app/KBKeyboardHandler.h"

#include <QMetaObject>

KBKeyboardHandler::KBKeyboardHandler(QObject *delegate, QObject *parent) : QObject(parent), m_delegate(delegate) {}

void KBKeyboardHandler::keyboardWillShow(const QRectF &endFrame)
{
    const QRectF old = m_frame;
    m_frame = endFrame;
    // Going from 300 to 340 high sends +40; a changed width alone sends nothing.
    if (m_frame.height() != old.height())
        notifySizeChanged(m_frame.width() - old.width(), m_frame.height() - old.height());
}

void KBKeyboardHandler::keyboardWillHide(const QRectF &endFrame)
{
    // A repeated hide finds height 0 and stays silent.
    if (m_frame.height() > 0)
        notifySizeChanged(-endFrame.width(), -endFrame.height());
    m_frame = QRectF();
}

void KBKeyboardHandler::notifySizeChanged(double width, double height)
{
    if (m_delegate)
        QMetaObject::invokeMethod(m_delegate, "keyboardSizeChanged", Q_ARG(double, width), Q_ARG(double, height));
}
