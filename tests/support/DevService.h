#pragma once

#include "refservice/Server.h"
#include "tests/support/DevCerts.h"

#include <memory>

// The reference service on the development certificates, and the build settings pointed at it,
// for the tests that talk to it over HTTPS.
namespace testsupport {

// The service's options with the certificate and key "<base>.crt" and "<base>.key".
refservice::Server::Options devServerOptions(const QString &certBase = QStringLiteral("server"));

// The reference service on a thread of its own, listening on a free port; null when it cannot start.
std::unique_ptr<refservice::ServerThread>
startDevService(const refservice::Server::Options &options = devServerOptions());

// The process's build settings trust the development CA and pin no leaf.
void trustDevCa();
// As trustDevCa, and both service hosts and the web host are the running service's.
void pointBuildSettingsAt(const refservice::Server &server);

} // namespace testsupport
