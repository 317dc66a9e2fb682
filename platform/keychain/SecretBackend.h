#pragma once

#include <QByteArray>
#include <QString>

// Where SecretStore keeps its secrets: the OS secret store, or a stand-in in tests.
// Calls are synchronous for the caller and may come from any thread.
class SecretBackend
{
public:
    enum class Outcome {
        Done,
        NotFound,   // no secret under that service (read only)
        Unavailable // no secret service answered, or it refused the call
    };
    struct Reply
    {
        Outcome outcome = Outcome::Unavailable;
        QByteArray data;
        QString reason; // why it was unavailable; never holds a secret
    };

    virtual ~SecretBackend() = default;
    virtual Reply read(const QString &service) = 0;
    virtual Reply write(const QString &service, const QByteArray &secret) = 0;
    // Removing a secret that does not exist is Done.
    virtual Reply remove(const QString &service) = 0;
};
