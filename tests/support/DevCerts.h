#pragma once

#include <QFile>
#include <QSslCertificate>
#include <QString>

// The development certificates, made when the build is configured (every test target is given
// their folder as PILLBAY_DEV_CERT_DIR).
namespace testsupport {

// A file of the folder, e.g. "ca.crt", "server.key", "server.der".
inline QString devCertPath(const QString &file)
{
    return QStringLiteral(PILLBAY_DEV_CERT_DIR "/") + file;
}

// A PEM certificate of the folder; null when it cannot be read.
inline QSslCertificate devCertificate(const QString &file)
{
    QFile f(devCertPath(file));
    if (!f.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(f.readAll(), QSsl::Pem);
}

} // namespace testsupport
