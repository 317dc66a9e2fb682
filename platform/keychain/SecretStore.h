#pragma once

#include "platform/keychain/SecretBackend.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Secrets of the process, one per service name, kept in the OS secret store. Once no secret service
// answers, the store says so (isAvailable() turns false, with one warning in pillbay.keychain) and
// keeps every secret in a process-wide memory map for the rest of the run, starting from the values
// last read or written; nothing is ever written to a plain file. Any thread may call it.
class SecretStore
{
public:
    // The secret, or nothing when there is none.
    static std::optional<QByteArray> read(const QString &service);
    static void write(const QString &service, const QByteArray &secret);
    static void remove(const QString &service);

    // False once the secret service has failed to answer; secrets then live in memory only.
    static bool isAvailable();

    // Replaces the backend (tests) and starts over: available again, memory map empty.
    static void setBackend(std::unique_ptr<SecretBackend> backend);
};
