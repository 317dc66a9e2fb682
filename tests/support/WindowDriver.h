#pragma once

// Drives the application's real window as a rep would: finds the visible items by object name,
// tells whether a text is drawn, taps, types, closes alerts by their buttons and pictures the
// window. Header only; every end-to-end test of a screen uses it.

#include "platform/ui/AlertStack.h"
#include "platform/ui/QmlPresenter.h"

#include <QDir>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace testsupport {

class WindowDriver
{
public:
    WindowDriver() = default;
    WindowDriver(QQuickWindow *window, QmlPresenter *presenter, QString shotsDirectory, QString suffix = QString())
        : m_window(window), m_presenter(presenter), m_shots(std::move(shotsDirectory)), m_suffix(std::move(suffix))
    {
        QDir().mkpath(m_shots);
    }

    QQuickWindow *window() const { return m_window; }

    // The visible items of that name under `from`, in the visual tree (a hidden parent hides them).
    static QList<QQuickItem *> visibleItems(QQuickItem *from, const QString &name)
    {
        QList<QQuickItem *> found;
        collect(from, name, found);
        return found;
    }
    // The visible items of that name in the window.
    QList<QQuickItem *> items(const QString &name) const
    {
        return visibleItems(m_window ? m_window->contentItem() : nullptr, name);
    }
    // The first visible item of that name, or null.
    QQuickItem *item(const QString &name) const
    {
        const QList<QQuickItem *> found = items(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The last one in the tree: on a navigation stack, the page pushed last.
    QQuickItem *topItem(const QString &name) const
    {
        const QList<QQuickItem *> found = items(name);
        return found.isEmpty() ? nullptr : found.last();
    }

    // A visible item under `from` whose text contains this one (letter case ignored).
    static bool showsText(QQuickItem *from, const QString &text)
    {
        if (!from || !from->isVisible())
            return false;
        if (from->property("text").toString().contains(text, Qt::CaseInsensitive))
            return true;
        for (QQuickItem *child : from->childItems())
            if (showsText(child, text))
                return true;
        return false;
    }
    bool drawn(const QString &text) const { return m_window && showsText(m_window->contentItem(), text); }

    // A tap at a point of the item (its centre by default).
    void tap(QQuickItem *target, QPointF at = QPointF(-1, -1)) const
    {
        QVERIFY(target);
        if (at.x() < 0)
            at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }
    // A finger drawn across the window through the given points.
    void drag(const QList<QPoint> &points) const
    {
        if (points.isEmpty())
            return;
        QTest::mousePress(m_window, Qt::LeftButton, {}, points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            QTest::mouseMove(m_window, points.at(i), 10);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, points.last(), 10);
    }
    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // Saves the window as <shots>/<name>[-<suffix>].png.
    void shoot(const QString &name) const
    {
        QTest::qWait(200);
        const QString file =
            m_suffix.isEmpty() ? name + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(name, m_suffix);
        QVERIFY(m_window->grabWindow().save(QDir(m_shots).filePath(file)));
    }

    // Closes every alert by its first button, as a rep reading them would.
    void closeAlerts() const
    {
        AlertStack *alerts = m_presenter->alerts();
        while (alerts->rowCount() > 0) {
            const QModelIndex top = alerts->index(alerts->rowCount() - 1);
            QVERIFY(m_presenter->trigger(alerts->data(top, AlertStack::AlertIdRole).toInt(), 0));
        }
    }
    // Presses the button with this title on the topmost alert or sheet that has one.
    bool pressSheetButton(const QString &title) const
    {
        AlertStack *alerts = m_presenter->alerts();
        for (int row = alerts->rowCount() - 1; row >= 0; --row) {
            const QModelIndex index = alerts->index(row);
            const QVariantList actions = alerts->data(index, AlertStack::ActionsRole).toList();
            for (int i = 0; i < actions.size(); ++i)
                if (actions.at(i).toMap().value(QStringLiteral("title")).toString() == title)
                    return m_presenter->trigger(alerts->data(index, AlertStack::AlertIdRole).toInt(), i);
        }
        return false;
    }

private:
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            collect(child, name, found);
    }

    QQuickWindow *m_window = nullptr;
    QmlPresenter *m_presenter = nullptr;
    QString m_shots;
    QString m_suffix;
};

} // namespace testsupport
