#include "platform/keychain/SecretStore.h"

#include "platform/keychain/QtKeychainBackend.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

namespace {

Q_LOGGING_CATEGORY(lcKeychain, "pillbay.keychain")

struct State
{
    QMutex mutex;
    std::shared_ptr<SecretBackend> backend;
    bool available = true;
    bool asked = false; // a backend call has been made since the last reset
    // What the secret service last held as far as this process knows; the only copy once it is gone.
    QHash<QString, QByteArray> memory;
};

State &state()
{
    static State s;
    return s;
}

// The backend to call, or none once the secret service is gone.
std::shared_ptr<SecretBackend> liveBackend()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.available)
        return {};
    if (!s.backend)
        s.backend = std::make_shared<QtKeychainBackend>();
    s.asked = true;
    return s.backend;
}

// Called with the reply of a live backend; false when it turned out to be unavailable.
bool accept(const SecretBackend::Reply &reply)
{
    if (reply.outcome != SecretBackend::Outcome::Unavailable)
        return true;
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.available) {
        s.available = false;
        qCWarning(lcKeychain).noquote()
            << "no secret service answers (" + reply.reason
                   + "); the session cookie and remembered credentials are kept in memory for this run only";
    }
    return false;
}

} // namespace

std::optional<QByteArray> SecretStore::read(const QString &service)
{
    if (const auto backend = liveBackend()) {
        const SecretBackend::Reply reply = backend->read(service);
        if (accept(reply)) {
            State &s = state();
            QMutexLocker lock(&s.mutex);
            if (reply.outcome == SecretBackend::Outcome::NotFound) {
                s.memory.remove(service);
                return std::nullopt;
            }
            s.memory.insert(service, reply.data);
            return reply.data;
        }
    }
    State &s = state();
    QMutexLocker lock(&s.mutex);
    const auto it = s.memory.constFind(service);
    if (it == s.memory.constEnd())
        return std::nullopt;
    return *it;
}

void SecretStore::write(const QString &service, const QByteArray &secret)
{
    if (const auto backend = liveBackend())
        accept(backend->write(service, secret));
    // Kept in memory either way: it is the copy that serves once the service is gone.
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.memory.insert(service, secret);
}

void SecretStore::remove(const QString &service)
{
    if (const auto backend = liveBackend())
        accept(backend->remove(service));
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.memory.remove(service);
}

bool SecretStore::isAvailable()
{
    // Asking is what finds out: a store that was never used probes once with a harmless read.
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.available || s.asked)
            return s.available;
    }
    read(QStringLiteral("pillbay.keychain.probe"));
    QMutexLocker lock(&s.mutex);
    return s.available;
}

void SecretStore::setBackend(std::unique_ptr<SecretBackend> backend)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.backend = std::move(backend);
    s.available = true;
    s.asked = false;
    s.memory.clear();
}
