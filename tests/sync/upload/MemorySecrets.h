#pragma once

#include "platform/keychain/SecretStore.h"

#include <QHash>
#include <QMutex>

#include <memory>

// A secret store of this process alone. The tests run side by side in one keyring, where every
// process shares the app's one credential item: a session cookie another test stores there would
// otherwise become this test's cookie.
class MemorySecrets : public SecretBackend
{
public:
    static void install() { SecretStore::setBackend(std::make_unique<MemorySecrets>()); }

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
