/*
 * Turns mouse and touch drags into text entries in the shared session and draws them back as a
 * signature. Input handlers only append to the session's list; the path is rebuilt from that list
 * in updatePolish() and stroked later in paint(). A signature text stored in the session takes
 * precedence over the points being drawn. SignatureCapture counts and sends the same entries, so
 * what is appended here decides whether a signature can be accepted.
 */
#include "orderentry/screen/SignatureControl.h"

#include "app/NotificationCenter.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/SignaturePointList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTouchEvent>

SignatureControl::SignatureControl(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

void SignatureControl::setSession(OrderScreenSession *session)
{
    if (m_session == session)
        return;
    // Without this, changes in the previous session would go on redrawing the pad.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (m_session) {
        connect(m_session, &OrderScreenSession::globsigChanged, this, &SignatureControl::setNeedsDisplay);
        connect(m_session, &OrderScreenSession::signatureCoordinatesChanged, this, &SignatureControl::setNeedsDisplay);
        connect(m_session, &QObject::destroyed, this, &SignatureControl::setNeedsDisplay);
    }
    emit sessionChanged();
    setNeedsDisplay();
}

void SignatureControl::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged();
    setNeedsDisplay();
}

void SignatureControl::setNeedsDisplay()
{
    // polish() schedules updatePolish() to rebuild the path, and update() schedules the painting.
    // A call that arrives during updatePolish() skips the first, as it would schedule another
    // rebuild from inside the current one.
    if (!m_polishing)
        polish();
    update();
}

void SignatureControl::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // A pad's first drawing happens when it is first shown in a window.
    if (change == ItemSceneChange && value.window)
        setNeedsDisplay();
}

// Needs a session, which updatePolish() has checked. It runs whenever the session has no point
// list, so the look and the last point can be reset more than once in a pad's life.
void SignatureControl::prepareFirstDrawing()
{
    m_lineWidth = 3.0;
    m_foreColor = Qt::black;
    m_signatureImageMargin = 3.0;
    m_shouldCropSignatureImage = true;
    if (!m_readOnly)
        setFillColor(Qt::transparent);
    lastTapPoint_ = QPointF();
    emit lookChanged();
    m_session->ensureSignatureCoordinates();
}

void SignatureControl::updatePolish()
{
    // Emptied first, so that each early return below leaves nothing to paint.
    m_path = QPainterPath();
    m_replay = false;
    if (!m_session)
        return;
    if (!m_session->hasSignatureCoordinates()) {
        // Re-creating the list signals a change; this polish already draws it.
        m_polishing = true;
        prepareFirstDrawing();
        m_polishing = false;
    }
    const QString stored = m_session->globsig();
    if (!stored.isEmpty()) {
        // Decoding is repeated only when the text differs from the last one; other redraws reuse
        // the cached path.
        if (stored != m_replayText) {
            m_replayText = stored;
            m_replayPath = replayPath(stored);
        }
        m_path = m_replayPath;
        m_replay = true;
        return;
    }
    // A read-only pad shows a stored signature or nothing, never the points in the list.
    if (!m_readOnly)
        m_path = livePath(m_session->globsigCoordinates());
}

// Uses only what updatePolish() prepared and does not touch the session, because Qt Quick may call
// this on its render thread.
void SignatureControl::paint(QPainter *painter)
{
    if (m_path.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen;
    if (m_replay) {
        pen = QPen(QColor(Qt::blue), kReplayWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    } else {
        pen = QPen(m_foreColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_path);
}

QPainterPath SignatureControl::replayPath(const QString &signatureText)
{
    const QList<SignaturePointList::Point> points = SignaturePointList::decode(signatureText);
    QPainterPath path;
    if (points.isEmpty())
        return path;
    bool hasCurrent = false;
    for (const SignaturePointList::Point &point : points) {
        const QPointF at(point.x, point.y);
        // A line needs a current point; a first point that does not start a stroke makes one.
        if (point.isStart || !hasCurrent)
            path.moveTo(at);
        else
            path.lineTo(at);
        hasCurrent = true;
    }
    // Moving to the last point first makes the close act on a sub-path of one point. Closing the
    // last stroke itself would draw a line back to its start.
    path.moveTo(QPointF(points.last().x, points.last().y));
    path.closeSubpath();
    return path;
}

// Rebuilds the strokes from the entries: A, B, (0,0), C, D becomes the two lines A-B and C-D. An
// entry that cannot be read is skipped without breaking the stroke around it.
QPainterPath SignatureControl::livePath(const QStringList &points)
{
    QPainterPath path;
    bool strokeOpen = false;
    for (const QString &entry : points) {
        const std::optional<QPointF> point = SignaturePointList::pointFromText(entry);
        if (!point)
            continue;
        if (point->isNull()) {
            strokeOpen = false;
            continue;
        }
        // Each segment is a quadratic whose control point is where it starts: a straight line.
        if (strokeOpen)
            path.lineTo(*point);
        else
            path.moveTo(*point);
        strokeOpen = true;
    }
    return path;
}

void SignatureControl::processPoint(const QPointF &point)
{
    if (!m_session || !SignaturePointList::keepsPoint(lastTapPoint_, point))
        return;
    m_session->appendSignatureCoordinate(SignaturePointList::pointText(point));
    setNeedsDisplay();
    // Moves on only when a point is kept, so a slow drag is measured from the last kept point and
    // not from the previous event. It also carries over into the next stroke.
    lastTapPoint_ = point;
}

// A press records no point; the stroke begins with the first move that is kept. The notification
// tells the screen that signing has started.
void SignatureControl::beginStroke()
{
    m_tracking = true;
    NotificationCenter::defaultCenter().post(QStringLiteral("SteadySignature"));
}

void SignatureControl::endStroke()
{
    // A release can be followed by the loss of the grab, and both end up here. The flag lets only
    // the first add an end entry.
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_session)
        m_session->appendSignatureCoordinate(QLatin1String(SignaturePointList::kStrokeEnd));
}

void SignatureControl::mousePressEvent(QMouseEvent *event)
{
    // The pad keeps the drag: a list it sits in must not take it over as a scroll.
    setKeepMouseGrab(true);
    event->accept();
    beginStroke();
}

void SignatureControl::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_tracking)
        processPoint(event->position());
}

void SignatureControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    setKeepMouseGrab(false);
    endStroke();
}

// The grab can be lost without a release. Ending the stroke here keeps later points from being
// joined to it.
void SignatureControl::mouseUngrabEvent()
{
    setKeepMouseGrab(false);
    endStroke();
}

void SignatureControl::touchEvent(QTouchEvent *event)
{
    // A touch that is not accepted at its start would bring no further updates to this item.
    event->accept();
    switch (event->type()) {
    case QEvent::TouchBegin:
        setKeepTouchGrab(true);
        beginStroke();
        break;
    case QEvent::TouchUpdate:
        for (const QEventPoint &point : event->points()) {
            if (point.state() == QEventPoint::Updated) {
                if (m_tracking)
                    processPoint(point.position());
                // Leaves the loop after the first moved finger, so one event adds at most one
                // point.
                break;
            }
        }
        break;
    case QEvent::TouchEnd:
    // A cancelled touch ends the stroke like a normal one, and its points stay in the list.
    case QEvent::TouchCancel:
        setKeepTouchGrab(false);
        endStroke();
        break;
    default:
        break;
    }
}

void SignatureControl::touchUngrabEvent()
{
    setKeepTouchGrab(false);
    endStroke();
}
