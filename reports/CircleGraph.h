#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One order-status ring: a grey track, the coloured arc of percent / total_orders from the top
// clockwise, a white disc, the group's title and "orders/total". Drawn about its centre
// (xPosition, yPosition) in its parent's coordinates; the item need only cover the ring (extent
// about the centre each way): every step of the rings' fill paints the item whole.
class CircleGraph : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double percent READ percent WRITE setPercent NOTIFY changed)
    Q_PROPERTY(double completed READ completed WRITE setCompleted NOTIFY changed)
    Q_PROPERTY(int orders READ orders WRITE setOrders NOTIFY changed)
    Q_PROPERTY(int totalOrders READ totalOrders WRITE setTotalOrders NOTIFY changed)
    Q_PROPERTY(QString graphTitle READ graphTitle WRITE setGraphTitle NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(int xPosition READ xPosition WRITE setXPosition NOTIFY changed)
    Q_PROPERTY(int yPosition READ yPosition WRITE setYPosition NOTIFY changed)
    Q_PROPERTY(double extent READ extent CONSTANT)

public:
    static constexpr double kRadius = 60;
    static constexpr double kLineWidth = 15;
    static constexpr double kDiscRadius = 50;
    // How far the ring reaches from its centre, its stroke and a pixel of antialiasing included.
    static constexpr double kExtent = kRadius + kLineWidth / 2 + 1;

    explicit CircleGraph(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    double percent() const { return m_percent; }
    double completed() const { return m_completed; }
    int orders() const { return m_orders; }
    int totalOrders() const { return m_totalOrders; }
    QString graphTitle() const { return m_graphTitle; }
    QColor color() const { return m_color; }
    int xPosition() const { return m_x; }
    int yPosition() const { return m_y; }
    double extent() const { return kExtent; }
    void setPercent(double v);
    void setCompleted(double v);
    void setOrders(int v);
    void setTotalOrders(int v);
    void setGraphTitle(const QString &v);
    void setColor(const QColor &v);
    void setXPosition(int v);
    void setYPosition(int v);
    // The count text, "orders/total".
    QString countText() const;
    // The title's font for a title rectangle of this width.
    static QFont titleFontFor(const QString &title, double width);

signals:
    void changed();

private:
    template<typename T> void assign(T &field, const T &value);
    double m_percent = 0;
    double m_completed = 0;
    int m_orders = 0;
    int m_totalOrders = 0;
    QString m_graphTitle;
    QColor m_color;
    int m_x = 0;
    int m_y = 0;
};

// A product cell's battery: "full_battery", "low_battery" or "empty_battery"; nothing otherwise.
class BatteryItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString level READ level WRITE setLevel NOTIFY levelChanged)

public:
    explicit BatteryItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    QString level() const { return m_level; }
    void setLevel(const QString &level);

signals:
    void levelChanged();

private:
    QString m_level;
};
