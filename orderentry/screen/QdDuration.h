#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QdTitleView;

// A duration picker built in code on a white background: the caption "Duration" and the buttons
// "0.5" to "8" in half hours (tags 100 to 115), the chosen one highlighted. Nothing reads the choice.
class QdDuration : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QdDuration(QQuickItem *parent = nullptr);

    // The child view with that tag; none when there is no such view.
    Q_INVOKABLE QQuickItem *viewWithTag(int tag) const;

    // The button action: highlights the sender and clears every other button.
    void btnChgDuration(QQuickItem *sender);

    void paint(QPainter *) override {}

private:
    QList<QdTitleView *> m_buttons;
};
