#pragma once

// What the keyboard reaches on the screen that is showing. The walk presses Tab from where the
// focus is until it comes round again, and lists as faults every visible, enabled control under a
// root item that Tab takes to (buttons, switches, fields, tabs, lists) but that Tab never reached,
// a Tab that put the focus on a control not shown or not enabled, a control that kept the focus
// (the walk stuck), and a step that went up within one column (Tab walks in reading order).
//
//     testsupport::KeyboardWalk keys(window);
//     const QStringList faults = keys.walk(screenRoot);
//     QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
//     keys.press(Qt::Key_Escape);                // a key to the window, as a keyboard sends it
//
// Header only (Qt6::Quick, Qt6::Test).

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QtTest>

namespace testsupport {

class KeyboardWalk
{
public:
    explicit KeyboardWalk(QQuickWindow *window) : m_window(window) {}

    // A control's name in a fault: its object name, else its text, else its type.
    static QString describe(const QQuickItem *item)
    {
        if (!item)
            return QStringLiteral("<nothing>");
        if (!item->objectName().isEmpty())
            return item->objectName();
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(item->metaObject()->className()), text);
        return QString::fromLatin1(item->metaObject()->className());
    }

    // Shown with all its ancestors, enabled, and at least partly inside the window.
    bool isShown(const QQuickItem *item) const
    {
        if (!item || !item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
            return false;
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return scene.intersects(QRectF(0, 0, m_window->width(), m_window->height()));
    }

    // The controls under `root` that Tab takes to, in the order of the item tree.
    QList<QQuickItem *> tabStops(QQuickItem *root) const
    {
        QList<QQuickItem *> found;
        collect(root, found);
        return found;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(m_window, key, modifiers);
    }

    // Tabs round the window once (at most `limit` presses) and returns the faults; `order` gets
    // the controls under `root` in the order Tab reached them.
    QStringList walk(QQuickItem *root, QList<QQuickItem *> *order = nullptr, int limit = 200) const
    {
        QStringList faults;
        const QList<QQuickItem *> stops = tabStops(root);
        QList<QQuickItem *> reached;
        QQuickItem *first = nullptr;
        QQuickItem *previous = m_window->activeFocusItem();
        for (int step = 0; step < limit; ++step) {
            press(Qt::Key_Tab);
            QQuickItem *now = m_window->activeFocusItem();
            if (!now) {
                faults << QStringLiteral("Tab left nothing with the focus");
                break;
            }
            if (now == previous) {
                if (stops.size() > 1 || !reached.contains(now))
                    faults << QStringLiteral("Tab stayed on %1").arg(describe(now));
                break;
            }
            if (now == first)
                break;
            if (!first)
                first = now;
            if (!isShown(now)) {
                const QRectF where = sceneRect(now);
                faults << QStringLiteral("Tab went to %1, which is not shown or not enabled (%2,%3 %4x%5)")
                              .arg(describe(now))
                              .arg(where.x())
                              .arg(where.y())
                              .arg(where.width())
                              .arg(where.height());
            }
            // A focus scope (a list) hands the focus on to its current row.
            for (QQuickItem *it = now; it; it = it->parentItem())
                if (stops.contains(it) && !reached.contains(it)) {
                    reached << it;
                    break;
                }
            if (isUnder(now, root) && !reached.contains(now) && !stops.contains(now))
                reached << now;
            previous = now;
        }
        for (QQuickItem *stop : stops)
            if (!reached.contains(stop))
                faults << QStringLiteral("Tab never reached %1").arg(describe(stop));
        // The rows of a list are laid out by the list, not by the item tree: only the controls
        // outside lists are held to the reading order.
        QList<QQuickItem *> laidOut;
        for (QQuickItem *item : std::as_const(reached))
            if (!inList(item))
                laidOut << item;
        // Going round, Tab comes back to the top once; any other step up is out of order.
        QStringList upward;
        for (qsizetype i = 1; i < laidOut.size(); ++i) {
            const QRectF a = sceneRect(laidOut.at(i - 1));
            const QRectF b = sceneRect(laidOut.at(i));
            const bool sameColumn = b.left() < a.right() && a.left() < b.right();
            if (sameColumn && b.bottom() <= a.top())
                upward << QStringLiteral("Tab went up from %1 to %2")
                              .arg(describe(laidOut.at(i - 1)), describe(laidOut.at(i)));
        }
        if (upward.size() > 1)
            faults << upward;
        if (order)
            *order = reached;
        return faults;
    }

private:
    static bool isUnder(const QQuickItem *item, const QQuickItem *root)
    {
        for (const QQuickItem *it = item; it; it = it->parentItem())
            if (it == root)
                return true;
        return false;
    }
    static bool inList(const QQuickItem *item)
    {
        for (const QQuickItem *it = item->parentItem(); it; it = it->parentItem())
            if (it->inherits("QQuickItemView"))
                return true;
        return false;
    }
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    void collect(QQuickItem *item, QList<QQuickItem *> &found) const
    {
        if (!item || !item->isVisible() || !item->isEnabled())
            return;
        if (item->activeFocusOnTab() && isShown(item))
            found << item;
        // A list's rows are walked with the arrows, not with Tab.
        if (item->inherits("QQuickItemView"))
            return;
        for (QQuickItem *child : item->childItems())
            collect(child, found);
    }

    QPointer<QQuickWindow> m_window;
};

} // namespace testsupport
