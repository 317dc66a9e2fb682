#pragma once

#include "app/net/ServiceRequest.h"
#include "refservice/Server.h"

#include <QFile>
#include <QSslCertificate>
#include <QString>

// Development certificates and a transport that trusts the development CA, for the tests that
// talk to the reference service.
namespace nettest {

inline QString devCert(const QString &name)
{
    return QStringLiteral(PILLBAY_DEV_CERT_DIR "/") + name;
}

inline QSslCertificate pem(const QString &name)
{
    QFile f(devCert(name));
    f.open(QIODevice::ReadOnly);
    return QSslCertificate(f.readAll(), QSsl::Pem);
}

inline refservice::Server::Options serverOptions(const QString &certBase = QStringLiteral("server"))
{
    refservice::Server::Options o;
    o.certFile = devCert(certBase + ".crt");
    o.keyFile = devCert(certBase + ".key");
    return o;
}

// The cookie comes from `cookie`; the trust rule accepts or refuses every leaf.
inline ServiceTransport transport(const QString &cookie = QString(), bool trustAccepts = true)
{
    ServiceTransport t;
    t.cookieSource = [cookie] { return cookie; };
    t.trustRule = [trustAccepts](const QSslCertificate &, const QString &) { return trustAccepts; };
    t.extraCaCertificates = {pem(QStringLiteral("ca.crt"))};
    return t;
}

} // namespace nettest
