#pragma once

// What a screen reader reads on the screen that is showing. The walk visits every visible,
// enabled interactive item under a root item (buttons, switches, tabs, editable fields, and the
// mouse areas that answer a tap, such as rows) and lists as faults each one whose accessible
// interface is missing, has an empty name or a role that does not fit it (a field that is not
// editable text, a button that is not a button, a row that is neither a list item nor a button).
// A mouse area may be read through an ancestor near it (a row's delegate) that carries the name;
// an item marked Accessible.ignored (a spacer row) is passed over.
//
//     testsupport::AccessibleWalk reader;        // turns Qt's accessibility on
//     const QStringList faults = reader.walk(screenRoot);
//     QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
//     QCOMPARE(reader.name(field), QStringLiteral("User Name"));
//
// Header only (Qt6::Gui, Qt6::Qml, Qt6::Quick).

#include <QAccessible>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QStringList>

#include <functional>

namespace testsupport {

class AccessibleWalk
{
public:
    // Items the walk leaves alone (a touch guard that only swallows touches, for instance).
    std::function<bool(QQuickItem *)> skip;

    AccessibleWalk() { QAccessible::setActive(true); }

    static QAccessibleInterface *interfaceOf(QQuickItem *item)
    {
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    static QString name(QQuickItem *item)
    {
        QAccessibleInterface *iface = interfaceOf(item);
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    static QAccessible::Role role(QQuickItem *item)
    {
        QAccessibleInterface *iface = interfaceOf(item);
        return iface ? iface->role() : QAccessible::NoRole;
    }

    QStringList walk(QQuickItem *root) const
    {
        QStringList faults;
        visit(root, faults);
        return faults;
    }

private:
    enum class Kind { None, Button, Field, Tapped };

    static QString describe(const QQuickItem *item)
    {
        const QString text = item->property("text").toString();
        QString where =
            item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
        for (const QQuickItem *it = item->parentItem(); it; it = it->parentItem())
            if (!it->objectName().isEmpty()) {
                where += QStringLiteral(" in ") + it->objectName();
                break;
            }
        return text.isEmpty() ? where : QStringLiteral("%1 \"%2\"").arg(where, text);
    }

    // A QML handler counts as a receiver of the signal.
    struct Receivers : QObject
    {
        using QObject::receivers;
    };
    static bool answersTaps(QQuickItem *item)
    {
        const auto *peek = static_cast<Receivers *>(static_cast<QObject *>(item));
        return peek->receivers(SIGNAL(clicked(QQuickMouseEvent *))) > 0
               || peek->receivers(SIGNAL(pressed(QQuickMouseEvent *))) > 0
               || peek->receivers(SIGNAL(released(QQuickMouseEvent *))) > 0
               || peek->receivers(SIGNAL(pressAndHold(QQuickMouseEvent *))) > 0;
    }

    static Kind kindOf(QQuickItem *item)
    {
        if (item->inherits("QQuickAbstractButton"))
            return Kind::Button;
        if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
            && !item->property("readOnly").toBool())
            return Kind::Field;
        // An area that hands its taps on to what lies beneath (a swipe over a row) is not the
        // control: what it hands them to is.
        if (item->inherits("QQuickMouseArea") && answersTaps(item)
            && !item->property("propagateComposedEvents").toBool())
            return Kind::Tapped;
        return Kind::None;
    }

    // Marked Accessible.ignored: passed over by a screen reader on purpose.
    static bool ignored(QQuickItem *item)
    {
        // Only an item that is accessible has the attached object: asking any other would make one.
        QQmlContext *context = interfaceOf(item) ? qmlContext(item) : nullptr;
        return context && QQmlProperty(item, QStringLiteral("Accessible.ignored"), context).read().toBool();
    }

    static bool fits(Kind kind, QAccessible::Role role)
    {
        switch (kind) {
        case Kind::Button:
            return role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton
                   || role == QAccessible::PageTab || role == QAccessible::ListItem || role == QAccessible::Link
                   || role == QAccessible::MenuItem;
        case Kind::Field:
            return role == QAccessible::EditableText;
        case Kind::Tapped:
            return role == QAccessible::Button || role == QAccessible::ListItem || role == QAccessible::Link
                   || role == QAccessible::CheckBox || role == QAccessible::PageTab || role == QAccessible::Cell;
        case Kind::None:
            break;
        }
        return false;
    }

    void visit(QQuickItem *item, QStringList &faults) const
    {
        // An item never painted (a key catcher) is not met by the eye nor the reader.
        if (!item || !item->isVisible() || !item->isEnabled() || item->opacity() <= 0 || (skip && skip(item)))
            return;
        const Kind kind = kindOf(item);
        if (kind != Kind::None && item->width() > 0 && item->height() > 0 && !ignored(item)) {
            QQuickItem *reader = item;
            QAccessibleInterface *iface = interfaceOf(item);
            // A tapped area may be read through an ancestor close to it.
            for (int up = 0; kind == Kind::Tapped && !iface && up < 3 && reader->parentItem(); ++up) {
                reader = reader->parentItem();
                iface = interfaceOf(reader);
            }
            if (!iface)
                faults << QStringLiteral("%1 has no accessible interface").arg(describe(item));
            // Qt 6.4 withholds a password field's name (and gives its placeholder as the
            // description): nothing the screen can mend.
            else if (iface->text(QAccessible::Name).trimmed().isEmpty() && !iface->state().passwordEdit)
                faults << QStringLiteral("%1 has no accessible name").arg(describe(item));
            else if (!fits(kind, iface->role()))
                faults << QStringLiteral("%1 has the role %2").arg(describe(item)).arg(int(iface->role()));
        }
        // A field's inner parts and a button's content are read with it.
        if (kind == Kind::Field || kind == Kind::Button)
            return;
        for (QQuickItem *child : item->childItems())
            visit(child, faults);
    }
};

} // namespace testsupport
