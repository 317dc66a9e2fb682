/*
 * Feeds keyboard frames to the handler and checks what its delegate hears: a change of size on
 * show, a negated size on hide and nothing when nothing changed. The calls are collected in a
 * list, so both their number and their values can be compared.
 */
#include "app/KBKeyboardHandler.h"

#include <QtTest>

// Records what the handler tells its delegate.
class KeyboardDelegate : public QObject
{
    Q_OBJECT
public:
    // Width is kept as x and height as y.
    QList<QPointF> changes;
    Q_INVOKABLE void keyboardSizeChanged(double width, double height) { changes.append({width, height}); }
};

class tst_keyboardhandler : public QObject
{
    Q_OBJECT
private slots:
    void showTwiceWithTheSameHeightNotifiesOnce()
    {
        KeyboardDelegate delegate;
        KBKeyboardHandler handler(&delegate);
        handler.keyboardWillShow(QRectF(0, 400, 1024, 368));
        handler.keyboardWillShow(QRectF(0, 400, 1024, 368));
        QCOMPARE(delegate.changes, (QList<QPointF>{{1024, 368}}));
        handler.keyboardWillShow(QRectF(0, 300, 1024, 468));
        // A later show reports the difference from the frame before: 1024 - 1024 = 0 and 468 - 368
        // = 100.
        QCOMPARE(delegate.changes.last(), QPointF(0, 100));
    }

    void hideReportsTheNegativeEndFrame()
    {
        KeyboardDelegate delegate;
        KBKeyboardHandler handler(&delegate);
        handler.keyboardWillShow(QRectF(0, 400, 1024, 368));
        handler.keyboardWillHide(QRectF(0, 768, 1024, 368));
        QCOMPARE(delegate.changes.last(), QPointF(-1024, -368));
        QVERIFY(handler.frame().isNull());
    }

    void hideWithoutAKeyboardNotifiesNothing()
    {
        KeyboardDelegate delegate;
        KBKeyboardHandler handler(&delegate);
        handler.keyboardWillHide(QRectF(0, 768, 1024, 368));
        QVERIFY(delegate.changes.isEmpty());
        QVERIFY(handler.frame().isNull());
    }

    void aGoneDelegateIsNotCalled()
    {
        KBKeyboardHandler handler;
        {
            // The inner scope destroys the delegate while the handler still has it set.
            KeyboardDelegate delegate;
            handler.setDelegate(&delegate);
        }
        handler.keyboardWillShow(QRectF(0, 400, 1024, 368));
        QVERIFY(!handler.delegate());
    }
};

QTEST_GUILESS_MAIN(tst_keyboardhandler)
#include "tst_keyboardhandler.moc"
