#pragma once

#include "app/net/ServiceRequest.h"
#include "tests/support/DevService.h"

#include <QSslCertificate>
#include <QString>

// A transport that trusts the development CA, for the tests that talk to the reference service.
namespace nettest {

// The cookie comes from `cookie`; the trust rule accepts or refuses every leaf.
inline ServiceTransport transport(const QString &cookie = QString(), bool trustAccepts = true)
{
    ServiceTransport t;
    t.cookieSource = [cookie] { return cookie; };
    t.trustRule = [trustAccepts](const QSslCertificate &, const QString &) { return trustAccepts; };
    t.extraCaCertificates = {testsupport::devCertificate(QStringLiteral("ca.crt"))};
    return t;
}

} // namespace nettest
