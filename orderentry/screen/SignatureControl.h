#pragma once

#include "orderentry/screen/OrderScreenSession.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The pad on which the HCP signs. The path is recorded in the session's point list (so the order
// screen reads it without holding the pad) and drawn while the HCP signs; when the session holds a
// stored signature (`globsig`) the pad replays that instead. A press posts "SteadySignature".
// UI thread only; what paint() draws is prepared in updatePolish().
class SignatureControl : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OrderScreenSession *session READ session WRITE setSession NOTIFY sessionChanged)
    // The order is viewed only ("VIEW"): no live stroke is drawn and the background is left as set.
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth NOTIFY lookChanged)
    Q_PROPERTY(QColor foreColor READ foreColor NOTIFY lookChanged)
    Q_PROPERTY(qreal signatureImageMargin READ signatureImageMargin NOTIFY lookChanged)
    Q_PROPERTY(bool shouldCropSignatureImage READ shouldCropSignatureImage NOTIFY lookChanged)

public:
    inline static constexpr qreal kReplayWidth = 2.0;

    explicit SignatureControl(QQuickItem *parent = nullptr);

    OrderScreenSession *session() const { return m_session; }
    void setSession(OrderScreenSession *session);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    qreal lineWidth() const { return m_lineWidth; }
    QColor foreColor() const { return m_foreColor; }
    qreal signatureImageMargin() const { return m_signatureImageMargin; }
    bool shouldCropSignatureImage() const { return m_shouldCropSignatureImage; }

    // Records one point of a stroke (the 2-point filter, then the session's list and a redraw).
    void processPoint(const QPointF &point);
    // The last point recorded; the origin for none. Not reset at a stroke end.
    QPointF lastTapPoint() const { return lastTapPoint_; }

    // The path drawn now: the replay of `globsig` when it is set, else the live path (empty when
    // read-only). As of the last polish.
    QPainterPath drawnPath() const { return m_path; }
    bool drawsReplay() const { return m_replay; }

    // The replay path of a signature text: a move for every point that starts a stroke (and for a
    // first point that does not), a line to every other, a move to the last point, closed. Empty
    // for a text that does not decode.
    static QPainterPath replayPath(const QString &signatureText);
    // The live path of a point list: stroke ends break it, every other point is joined straight.
    static QPainterPath livePath(const QStringList &points);

    // Asks for a redraw (the platform's setNeedsDisplay).
    Q_INVOKABLE void setNeedsDisplay();

    void paint(QPainter *painter) override;

signals:
    void sessionChanged();
    void readOnlyChanged();
    void lookChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;

private:
    void beginStroke();
    void endStroke();
    // The first drawing when no point list exists: the pad's look, a cleared last point, a new list.
    void prepareFirstDrawing();

    QPointer<OrderScreenSession> m_session;
    bool m_readOnly = false;
    qreal m_lineWidth = 3.0;
    QColor m_foreColor = Qt::black;
    qreal m_signatureImageMargin = 3.0;
    bool m_shouldCropSignatureImage = true;
    QPointF lastTapPoint_;
    bool m_tracking = false;
    bool m_polishing = false;

    // What paint() draws, prepared on the UI thread.
    QPainterPath m_path;
    bool m_replay = false;
    // The last replayed text and its path, so a redraw does not decode it again.
    QString m_replayText;
    QPainterPath m_replayPath;
};
