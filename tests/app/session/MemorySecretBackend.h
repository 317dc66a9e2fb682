/*
 * Keeps secrets by service name in a hash that lasts as long as the object, with one mutex held
 * through each call so that threads can share it.
 */
#pragma once

#include "platform/keychain/SecretBackend.h"

#include <QHash>
#include <QMutex>

// A secret service in memory, so the tests never touch the real credential item.
class MemorySecretBackend : public SecretBackend
{
public:
    Reply read(const QString &service) override
    {
        QMutexLocker lock(&m_mutex);
        // Tells a stored empty secret, which is Done, from a missing one; value() alone gives an
        // empty array for both.
        if (!m_secrets.contains(service))
            return {Outcome::NotFound, {}, {}};
        return {Outcome::Done, m_secrets.value(service), {}};
    }
    Reply write(const QString &service, const QByteArray &secret) override
    {
        QMutexLocker lock(&m_mutex);
        m_secrets.insert(service, secret);
        return {Outcome::Done, {}, {}};
    }
    Reply remove(const QString &service) override
    {
        QMutexLocker lock(&m_mutex);
        // A name that is not stored is reported as Done too.
        m_secrets.remove(service);
        return {Outcome::Done, {}, {}};
    }

private:
    QMutex m_mutex;
    QHash<QString, QByteArray> m_secrets;
};
