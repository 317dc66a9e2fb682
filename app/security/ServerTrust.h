#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QString>

#include <functional>

// The server-trust rule of every screen that answers trust challenges: the platform's
// verification of chain and host must pass, and then the leaf certificate must equal the pinned
// certificate of the build, unless the build serves the "www" or "qa" environment (compared
// lower-cased, as everywhere else).
class ServerTrust
{
public:
    using Hook = std::function<bool(const QSslCertificate &leaf, const QString &host)>;

    // The rule on its inputs; `pinnedDer` empty means no pinned certificate.
    static bool accepts(bool evaluationPassed, const QSslCertificate &leaf, const QByteArray &pinnedDer,
                        const QString &environment);

    // DER bytes of the certificate in a DER or PEM file (a resource path works too); empty when
    // the name is empty or the file holds no certificate.
    static QByteArray pinnedCertificateBytes(const QString &file);

    // The rule for this build (pinned file of the build settings, `KTREnvironment`), for a leaf
    // that passed the platform's verification.
    static bool URLSession_didReceiveChallenge_completionHandler(bool evaluationPassed, const QSslCertificate &leaf);

    // The build's rule as a hook for the HTTP client, which calls it only after its own
    // verification passed.
    static Hook hook();
};
