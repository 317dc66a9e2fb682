#pragma once

#include "platform/keychain/SecretBackend.h"

// SecretBackend over QtKeychain (Secret Service, Apple Keychain, Windows Credential Manager).
// QtKeychain queues every job of the process in one executor that is not thread-safe, so all jobs
// run on one keychain thread of their own; the caller waits in a local event loop, which needs
// nothing from any other thread's loop and so works on the UI thread and on workers alike.
class QtKeychainBackend : public SecretBackend
{
public:
    explicit QtKeychainBackend(int timeoutMs = 10000);

    Reply read(const QString &service) override;
    Reply write(const QString &service, const QByteArray &secret) override;
    Reply remove(const QString &service) override;

    enum class Operation { Read, Write, Remove };

private:
    Reply run(Operation operation, const QString &service, const QByteArray &secret);

    int m_timeoutMs;
};
