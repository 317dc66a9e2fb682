/*
 * Changes the state that order screens share and signals only real changes, so bindings are not
 * run again for nothing. The point list is optional, which keeps "no list" distinct from "empty
 * list".
 */
#include "orderentry/screen/OrderScreenSession.h"

void OrderScreenSession::setPreventEdit(const QString &value)
{
    // QString's == treats null and "" as equal, so the null flags are compared too: going from
    // null to "" counts as a change.
    if (m_preventEdit == value && m_preventEdit.isNull() == value.isNull())
        return;
    m_preventEdit = value;
    emit preventEditChanged();
}

void OrderScreenSession::setActiveSignature(const QString &value)
{
    if (m_activeSignature == value && m_activeSignature.isNull() == value.isNull())
        return;
    m_activeSignature = value;
    emit activeSignatureChanged();
}

void OrderScreenSession::setGlobsig(const QString &value)
{
    if (m_globsig == value && m_globsig.isNull() == value.isNull())
        return;
    m_globsig = value;
    emit globsigChanged();
}

void OrderScreenSession::resetForLoad()
{
    // The lock is reset last, so a directly connected preventEditChanged handler already finds
    // both signature texts cleared.
    setActiveSignature(QStringLiteral(""));
    setGlobsig(QStringLiteral(""));
    setPreventEdit(QStringLiteral(""));
}

bool OrderScreenSession::ensureSignatureCoordinates()
{
    if (m_coordinates)
        return false;
    m_coordinates.emplace();
    emit signatureCoordinatesChanged();
    return true;
}

void OrderScreenSession::appendSignatureCoordinate(const QString &point)
{
    // Callers need not call ensureSignatureCoordinates first; creating the list here still gives a
    // single signal.
    if (!m_coordinates)
        m_coordinates.emplace();
    m_coordinates->append(point);
    emit signatureCoordinatesChanged();
}

void OrderScreenSession::clearSignature()
{
    if (!m_coordinates)
        return;
    m_coordinates.reset();
    emit signatureCoordinatesChanged();
}
