/*
 * Runs the reference service for tests and redirects the process-wide build settings to it;
 * nothing here restores the earlier settings.
 */
#include "tests/support/DevService.h"

#include "app/config/BuildSettings.h"

namespace testsupport {

refservice::Server::Options devServerOptions(const QString &certBase)
{
    refservice::Server::Options options;
    options.certFile = devCertPath(certBase + QStringLiteral(".crt"));
    options.keyFile = devCertPath(certBase + QStringLiteral(".key"));
    return options;
}

std::unique_ptr<refservice::ServerThread> startDevService(const refservice::Server::Options &options)
{
    auto thread = std::make_unique<refservice::ServerThread>(options);
    // On failure the thread object is destroyed here, so callers must check for null.
    if (!thread->start())
        return {};
    return thread;
}

void trustDevCa()
{
    // A copy: fields not assigned below keep their current values.
    BuildSettings settings = BuildSettings::instance();
    settings.extraCaCertificates = {devCertPath(QStringLiteral("ca.crt"))};
    settings.pinnedCertificate.clear();
    BuildSettings::setInstance(settings);
}

void pointBuildSettingsAt(const refservice::Server &server)
{
    // Must precede the copy below, which would otherwise write the old CA list and pin back.
    trustDevCa();
    BuildSettings settings = BuildSettings::instance();
    settings.productionHost = settings.testHost = server.host();
    settings.productionWebHost = server.baseUrl();
    BuildSettings::setInstance(settings);
}

} // namespace testsupport
