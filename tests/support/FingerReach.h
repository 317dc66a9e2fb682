#pragma once

// What a finger reaches on the screen that is showing. The walk visits every visible, enabled
// control under a root item (buttons, switches, text fields, the mouse areas of rows), brings
// each into view by dragging its Flickable or ListView as a finger would (press, move, hold,
// lift: no fling), and checks that a press at the control's centre goes to that control, the
// way Qt Quick delivers it (the topmost visible, enabled item that takes presses; nothing covers
// it). A text field is also tapped for real: it must take the focus, and a typed key must reach
// it (the key is taken back with Backspace). A list that a finger cannot move, or a control that
// never comes whole into view, is a fault too.
//
//     testsupport::FingerReach reach(window);
//     const QStringList faults = reach.walk(screenRoot);
//     QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
//
//     QVERIFY(reach.reaches(button));            // one control where it stands now
//     QVERIFY(reach.bringIntoView(field));       // scroll its list until it shows whole
//
// Header only (Qt6::Quick, Qt6::Test). Vertical lists only; taps are mouse presses.

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace testsupport {

// What the walk does besides its checks.
struct FingerReachOptions
{
    // Type into each enabled, editable text field it taps (and take the key back).
    bool typeIntoFields = true;
    QString typed = QStringLiteral("7");
    // Controls the walk leaves alone (for instance a control that only a drag uses).
    std::function<bool(QQuickItem *)> skip;
};

class FingerReach
{
public:
    using Options = FingerReachOptions;

    explicit FingerReach(QQuickWindow *window) : m_window(window) {}

    // ---- single checks

    // The items a press at this scene point is offered to, in Qt Quick's order (topmost first).
    QList<QQuickItem *> pressTargets(const QPointF &scenePoint) const
    {
        QList<QQuickItem *> found;
        if (m_window)
            collectTargets(m_window->contentItem(), scenePoint, found);
        return found;
    }
    QQuickItem *pressTarget(const QPointF &scenePoint) const
    {
        const QList<QQuickItem *> found = pressTargets(scenePoint);
        return found.isEmpty() ? nullptr : found.first();
    }

    static QPointF centreOf(const QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    // A press at the control's centre goes to it: it is the topmost target there, or what lies
    // on top is a smaller part drawn on it (a field on a row), or click-passing mouse areas that
    // hand the tap on to it.
    bool reaches(QQuickItem *control, QString *why = nullptr) const
    {
        if (!control || !control->isVisible() || !control->isEnabled()) {
            if (why)
                *why = QStringLiteral("not shown or not enabled");
            return false;
        }
        const QPointF at = centreOf(control);
        if (!m_window || !QRectF(0, 0, m_window->width(), m_window->height()).contains(at)) {
            if (why)
                *why = QStringLiteral("its centre is outside the window");
            return false;
        }
        const QList<QQuickItem *> targets = pressTargets(at);
        const qsizetype position = targets.indexOf(control);
        if (position == 0)
            return true;
        if (!targets.isEmpty() && position > 0) {
            QQuickItem *top = targets.first();
            if (isPartOf(top, control))
                return true;
            // A row's own background area under a control of the same row that answers for it.
            if (isMouseArea(control) && control->parentItem() && control->parentItem()->isAncestorOf(top))
                return true;
            if (isMouseArea(control)) {
                bool passed = true;
                for (qsizetype i = 0; i < position; ++i)
                    passed = passed && isMouseArea(targets.at(i))
                             && targets.at(i)->property("propagateComposedEvents").toBool();
                if (passed)
                    return true;
            }
        }
        if (why)
            *why = targets.isEmpty() || position < 0
                       ? QStringLiteral("a press at its centre goes to %1")
                             .arg(targets.isEmpty() ? QStringLiteral("nothing") : describe(targets.first()))
                       : QStringLiteral("covered by %1").arg(describe(targets.first()));
        return false;
    }

    // A real tap on a text field: it takes the focus and a typed key reaches it (taken back).
    bool fieldTakesKeys(QQuickItem *field, const Options &options = {}, QString *why = nullptr) const
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(field).toPoint());
        if (!QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 1000)) {
            if (why)
                *why =
                    QStringLiteral("a tap gives it no focus (focus on %1)").arg(describe(m_window->activeFocusItem()));
            return false;
        }
        if (!options.typeIntoFields || field->property("readOnly").toBool())
            return true;
        const QString before = field->property("text").toString();
        for (const QChar c : options.typed)
            QTest::keyClick(m_window, c.toLatin1());
        const bool reached = QTest::qWaitFor(
            [&] { return field->property("text").toString().contains(options.typed) || !field->hasActiveFocus(); },
            500);
        const bool typedIn = reached && field->property("text").toString() != before;
        for (qsizetype i = 0; typedIn && i < options.typed.size(); ++i)
            QTest::keyClick(m_window, Qt::Key_Backspace);
        if (!typedIn && why)
            *why = QStringLiteral("the keys typed after a tap do not reach it (text \"%1\")").arg(before);
        return typedIn;
    }

    // Drags the control's list until the control shows whole (or its centre, for one taller than
    // the list). False when no finger drag gets it there.
    bool bringIntoView(QQuickItem *control)
    {
        if (inView(control))
            return true;
        QQuickItem *list = flickableOf(control);
        if (!list)
            return false;
        for (int attempt = 0; attempt < 60 && control && !inView(control); ++attempt) {
            const qreal listTop = list->mapToScene(QPointF(0, 0)).y();
            const qreal below = centreOf(control).y() - (listTop + list->height() / 2);
            if (!dragBy(list, below > 0 ? -1 : 1, std::min(std::abs(below), list->height() * 0.5)))
                return false;
        }
        return control && inView(control);
    }

    // ---- the walk

    // Faults of every control under `root`, one line each; empty when a finger reaches them all.
    QStringList walk(QQuickItem *root, const Options &options = {})
    {
        QStringList faults;
        if (!m_window || !root)
            return {QStringLiteral("no window or no screen")};
        m_done.clear();
        m_seen.clear();
        m_doneItems.clear();
        m_alive.clear();

        // The lists first: each scrolled from its top to its end, its controls checked on the way.
        QList<QQuickItem *> lists;
        collectFlickables(root, lists);
        for (QQuickItem *list : std::as_const(lists))
            walkList(list, root, options, faults);
        // Then whatever stands outside every list.
        checkShown(root, nullptr, options, faults);

        // (A control checked once counts, though its list moved it since.)
        for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it)
            if (!m_done.contains(it.key()) && !(it->item && m_doneItems.contains(it->item.data())))
                faults << QStringLiteral("%1 never comes whole into view").arg(it->description);
        return faults;
    }

    static QString describe(const QQuickItem *item)
    {
        if (!item)
            return QStringLiteral("(nothing)");
        QString text = item->property("text").toString();
        if (text.size() > 30)
            text = text.left(30) + QStringLiteral("...");
        const QPointF at = item->mapToScene(QPointF(0, 0));
        return QStringLiteral("%1 \"%2\"%3 at %4,%5 %6x%7")
            .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
                 text.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(text))
            .arg(int(at.x()))
            .arg(int(at.y()))
            .arg(int(item->width()))
            .arg(int(item->height()));
    }

    static bool isControl(const QQuickItem *item)
    {
        return item->inherits("QQuickAbstractButton") || isTextField(item) || isMouseArea(item);
    }
    static bool isTextField(const QQuickItem *item)
    {
        return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    }
    static bool isMouseArea(const QQuickItem *item) { return item && item->inherits("QQuickMouseArea"); }
    static bool isFlickable(const QQuickItem *item) { return item && item->inherits("QQuickFlickable"); }

    // The nearest Flickable (ListView, Flickable) that holds the item, or null.
    static QQuickItem *flickableOf(const QQuickItem *item)
    {
        for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
            if (isFlickable(p))
                return p;
        return nullptr;
    }

private:
    // As Qt Quick picks the items a press goes to: children in paint order (z, then declaration),
    // topmost first, skipping hidden and disabled ones and what a clipping parent cuts off.
    static void collectTargets(QQuickItem *item, const QPointF &scenePoint, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible() || !item->isEnabled())
            return;
        const QPointF local = item->mapFromScene(scenePoint);
        const bool inside = item->contains(local);
        if (item->clip() && !inside)
            return;
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            collectTargets(children.at(i), scenePoint, found);
        if (inside && takesPresses(item, local))
            found << item;
    }
    // An item that keeps a press from what lies beneath: one that takes mouse presses (a text
    // takes only those on a link; an item that only draws or arranges lets them go by), or one
    // with a pointer handler (under Qt 6.4 a drag or tap handler's item keeps the press from the
    // items beneath it, as tried).
    static bool takesPresses(const QQuickItem *item, const QPointF &local)
    {
        for (const QObject *child : item->children())
            if (child->inherits("QQuickPointerHandler") && !child->inherits("QQuickHoverHandler")
                && child->property("enabled").toBool())
                return true;
        if (item->inherits("QQuickText")) {
            QString link;
            QMetaObject::invokeMethod(const_cast<QQuickItem *>(item), "linkAt", Q_RETURN_ARG(QString, link),
                                      Q_ARG(qreal, local.x()), Q_ARG(qreal, local.y()));
            return !link.isEmpty();
        }
        return (item->acceptedMouseButtons() & Qt::LeftButton) && !isPlainItem(item);
    }
    // An item of a kind that draws or arranges only (its own type, not the QML type made of it).
    static bool isPlainItem(const QQuickItem *item)
    {
        const QMetaObject *type = item->metaObject();
        while (type && QByteArray(type->className()).contains("_QML"))
            type = type->superClass();
        static const QByteArrayList plain = {"QQuickItem", "QQuickRectangle", "QQuickImage",        "QQuickLoader",
                                             "QQuickRow",  "QQuickColumn",    "QQuickGrid",         "QQuickFlow",
                                             "QQuickText", "QQuickRowLayout", "QQuickColumnLayout", "QQuickGridLayout"};
        return type && plain.contains(QByteArray(type->className()));
    }
    // `part` is drawn on `control`: inside it and smaller (a field or button of a row).
    static bool isPartOf(const QQuickItem *part, const QQuickItem *control)
    {
        const QRectF outer = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        const QRectF inner = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
        return outer.adjusted(-1, -1, 1, 1).contains(inner)
               && inner.width() * inner.height() < 0.95 * outer.width() * outer.height();
    }

    static bool effectivelyTransparent(const QQuickItem *item)
    {
        for (const QQuickItem *p = item; p; p = p->parentItem())
            if (p->opacity() <= 0.01)
                return true;
        return false;
    }

    // The scene rectangle in which the item can be seen: the window, cut by clipping parents.
    QRectF visibleArea(const QQuickItem *item) const
    {
        QRectF area(0, 0, m_window->width(), m_window->height());
        for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem())
            if (p->clip())
                area &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        return area;
    }
    bool inView(const QQuickItem *item) const
    {
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF area = visibleArea(item).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (rect.height() <= area.height() && rect.width() <= area.width())
            return area.contains(rect);
        return area.contains(centreOf(item));
    }

    // A button a finger could not find: no title, no image, no indicator drawn.
    static bool drawsNothing(const QQuickItem *control)
    {
        if (!control->inherits("QQuickAbstractButton") || !control->property("text").toString().isEmpty())
            return false;
        const auto *indicator = qvariant_cast<QQuickItem *>(control->property("indicator"));
        if (indicator && indicator->isVisible())
            return false;
        return !showsImage(control);
    }
    static bool showsImage(const QQuickItem *item)
    {
        for (const QQuickItem *child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickImage") && !child->property("source").toUrl().isEmpty())
                return true;
            if (showsImage(child))
                return true;
        }
        return false;
    }

    // A key that names a control across the delegates a list makes and remakes: its list, its
    // place in the list's content and its type and name.
    static QString keyOf(const QQuickItem *item, const QQuickItem *list)
    {
        QPointF at = item->mapToScene(QPointF(0, 0));
        if (list) {
            const QQuickItem *content = qvariant_cast<QQuickItem *>(list->property("contentItem"));
            if (content)
                at = content->mapFromScene(at);
        }
        return QStringLiteral("%1|%2|%3|%4,%5")
            .arg(QString::number(quintptr(list)), QString::fromLatin1(item->metaObject()->className()),
                 item->objectName())
            .arg(qRound(at.x()))
            .arg(qRound(at.y()));
    }

    void collectFlickables(QQuickItem *item, QList<QQuickItem *> &found) const
    {
        if (!item || !item->isVisible())
            return;
        if (isFlickable(item))
            found << item;
        for (QQuickItem *child : item->childItems())
            collectFlickables(child, found);
    }

    // The controls shown under `item` that belong to `list` (null: to no list).
    void collectControls(QQuickItem *item, QQuickItem *list, QList<QQuickItem *> &found) const
    {
        if (!item || !item->isVisible() || !item->isEnabled())
            return;
        if (isControl(item) && !isFlickable(item) && flickableOf(item) == list && item->width() > 0
            && item->height() > 0 && !effectivelyTransparent(item))
            found << item;
        for (QQuickItem *child : item->childItems())
            collectControls(child, list, found);
    }

    // Checks the controls of `list` (null: outside every list) that show whole now.
    void checkShown(QQuickItem *root, QQuickItem *list, const Options &options, QStringList &faults)
    {
        // Forget the checked controls that are gone, before their addresses can be reused.
        for (qsizetype i = m_alive.size() - 1; i >= 0; --i)
            if (!m_alive.at(i)) {
                m_alive.removeAt(i);
                m_doneItems = {};
                for (const QPointer<QQuickItem> &alive : std::as_const(m_alive))
                    m_doneItems.insert(alive.data());
            }
        QList<QQuickItem *> controls;
        collectControls(list ? list : root, list, controls);
        QList<QPointer<QQuickItem>> guarded(controls.cbegin(), controls.cend());
        for (const QPointer<QQuickItem> &control : guarded) {
            if (!control || !control->isVisible() || !control->isEnabled())
                continue;
            if (options.skip && options.skip(control))
                continue;
            const QString key = keyOf(control, list);
            if (m_done.contains(key) || m_doneItems.contains(control.data()))
                continue;
            if (!inView(control)) {
                // One the list has not brought yet (those above were passed already: a list
                // that cannot get back to its top says so itself).
                const QRectF rect = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
                if (rect.top() >= visibleArea(control).top() - 0.5)
                    m_seen.insert(key, {control, describe(control)});
                continue;
            }
            m_done.insert(key);
            m_doneItems.insert(control.data());
            m_alive << control;
            // Seen before at another place (its row was still being laid out): that was this one.
            m_seen.removeIf([&control](const auto &entry) { return entry.value().item == control; });
            QString why;
            if (drawsNothing(control)) {
                faults << QStringLiteral("%1: a button that shows neither a title nor an image").arg(describe(control));
                continue;
            }
            if (!reaches(control, &why)) {
                faults << QStringLiteral("%1: %2").arg(describe(control), why);
                continue;
            }
            if (isTextField(control) && !fieldTakesKeys(control, options, &why))
                faults << QStringLiteral("%1: %2").arg(describe(control), why);
        }
    }

    void walkList(QQuickItem *list, QQuickItem *root, const Options &options, QStringList &faults)
    {
        // To the top first.
        for (int attempt = 0; attempt < 60 && !list->property("atYBeginning").toBool(); ++attempt)
            if (!dragBy(list, 1, list->height() * 0.6))
                break;
        if (!list->property("atYBeginning").toBool())
            faults << QStringLiteral("%1: a finger cannot bring back its top").arg(describe(list));
        for (int page = 0; page < 400; ++page) {
            checkShown(root, list, options, faults);
            if (!list->isVisible() || list->property("atYEnd").toBool())
                return;
            if (!dragBy(list, -1, list->height() * 0.5)) {
                faults << QStringLiteral("%1: a finger cannot move it on (at %2 of %3); the rest is out of reach")
                              .arg(describe(list))
                              .arg(list->property("contentY").toDouble())
                              .arg(list->property("contentHeight").toDouble());
                return;
            }
        }
    }

    // A finger on the list drawn `distance` points up (direction -1, the content moves up) or
    // down (+1), held still before it lifts so that nothing flings. True when the list moved.
    bool dragBy(QQuickItem *list, int direction, qreal distance)
    {
        const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()))
                                .intersected(QRectF(0, 0, m_window->width(), m_window->height()));
        if (area.height() < 20 || distance < 1)
            return false;
        // A place to put the finger down, as near the edge it moves away from as may be: on the
        // list itself or on a row or button it may take the drag from.
        QPointF start;
        bool found = false;
        for (qreal dy = 10; !found && dy < area.height() * 0.5; dy += 15)
            for (const qreal share : {0.03, 0.5, 0.97, 0.25, 0.75}) {
                const QPointF candidate(area.left() + area.width() * share,
                                        direction < 0 ? area.bottom() - dy : area.top() + dy);
                if (stealable(pressTarget(candidate), list)) {
                    start = candidate;
                    found = true;
                    break;
                }
            }
        if (!found)
            return false;
        distance = std::min(distance, direction < 0 ? start.y() - area.top() - 5 : area.bottom() - 5 - start.y());
        const qreal before = list->property("contentY").toDouble();
        const QPoint from = start.toPoint();
        const QPoint to = (start + QPointF(0, direction * distance)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(m_window, from + (to - from) * i / steps, 16);
        // Held still: a lift after a pause flings nothing.
        QTest::mouseMove(m_window, to, 150);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, to, 150);
        [[maybe_unused]] const bool still =
            QTest::qWaitFor([list] { return !list->property("moving").toBool(); }, 3000);
        QTest::qWait(30);
        return std::abs(list->property("contentY").toDouble() - before) >= 1;
    }
    // A press there may turn into a drag of the list: it goes to the list or to a button or mouse
    // area inside it that lets the list take the drag.
    static bool stealable(const QQuickItem *target, const QQuickItem *list)
    {
        if (!target)
            return false;
        if (target == list)
            return true;
        if (flickableOf(target) != list)
            return false;
        if (isMouseArea(target))
            return !target->property("preventStealing").toBool();
        return target->inherits("QQuickAbstractButton");
    }

    QPointer<QQuickWindow> m_window;
    struct Seen
    {
        QPointer<QQuickItem> item;
        QString description;
    };
    QSet<QString> m_done;
    QHash<QString, Seen> m_seen;
    // The controls checked, while they live (the pointers guard against a reused address).
    QSet<const QQuickItem *> m_doneItems;
    QList<QPointer<QQuickItem>> m_alive;
};

} // namespace testsupport
