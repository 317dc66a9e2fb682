#pragma once

#include "platform/keychain/SecretStore.h"

#include <QHash>
#include <QMutex>

#include <memory>

// A secret store of this process alone, so a test never touches the real credential item: the
// tests run side by side in one keyring, where a session cookie another test stored would
// otherwise become this test's.
class MemorySecretBackend : public SecretBackend
{
public:
    static void install() { SecretStore::setBackend(std::make_unique<MemorySecretBackend>()); }

    Reply read(const QString &service) override
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_secrets.constFind(service);
        if (it == m_secrets.constEnd())
            return {Outcome::NotFound, {}, {}};
        return {Outcome::Done, *it, {}};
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
        m_secrets.remove(service);
        return {Outcome::Done, {}, {}};
    }

private:
    QMutex m_mutex;
    QHash<QString, QByteArray> m_secrets;
};
