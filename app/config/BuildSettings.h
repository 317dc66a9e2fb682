#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Settings of the build: service hosts, help and support addresses, pinned certificate.
// Read once from the compiled-in JSON, or from the file named by PILLBAY_BUILD_SETTINGS.
class BuildSettings
{
public:
    QString productionHost;    // "www" service host, without scheme
    QString testHost;          // "qa" service host, without scheme
    QString productionWebHost; // scheme and host watched by reachability and probed
    QString probePath;
    QString makerWebHost;                   // privacy pages
    QHash<QString, QString> userGuideHosts; // by environment
    QString supportSuffix;                  // completes a support mailbox name
    QString courierSite;
    QString courierTrackingHost;
    QString productSite;
    QString pinnedCertificate;       // file of the pinned leaf certificate (DER or PEM), may be empty
    QStringList extraCaCertificates; // PEM files trusted besides the system CAs (development CA only)

    // The service host for an environment ("www" or "qa", any case); empty for any other.
    QString serviceHost(const QString &environment) const;

    static BuildSettings fromJson(const QByteArray &json, QString *error = nullptr);
    static const BuildSettings &instance();
    // Tests and the demo replace the settings of the running process.
    static void setInstance(const BuildSettings &settings);
};
