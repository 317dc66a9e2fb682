/*
 * Turns the build's JSON into one process-wide settings object, made by the first instance() call
 * and then handed out by reference. A failed read or parse still yields an object, with empty
 * fields, so callers have to expect empty hosts. setInstance() assigns into that same object,
 * which changes what references handed out earlier show; the mutex does not cover reads through
 * them.
 */
#include "app/config/BuildSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>

#include <optional>

Q_LOGGING_CATEGORY(lcConfig, "pillbay.config")

namespace {
QMutex mutex;
std::optional<BuildSettings> current;

// A file that cannot be opened looks like an empty one; fromJson() then reports it as a parse
// error.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
} // namespace

QString BuildSettings::serviceHost(const QString &environment) const
{
    // Lower-casing first makes "QA" and "qa" both give testHost.
    const QString env = environment.toLower();
    if (env == QLatin1String("www"))
        return productionHost;
    if (env == QLatin1String("qa"))
        return testHost;
    return {};
}

BuildSettings BuildSettings::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    BuildSettings s;
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return s;
    }
    const QJsonObject o = doc.object();
    s.productionHost = o.value("productionHost").toString();
    s.testHost = o.value("testHost").toString();
    s.productionWebHost = o.value("productionWebHost").toString();
    s.probePath = o.value("probePath").toString();
    s.makerWebHost = o.value("makerWebHost").toString();
    const QJsonObject guides = o.value("userGuideHosts").toObject();
    // Keys are stored in lower case, so a lookup must use lower case too; "QA" and "qa" in the
    // JSON end up as one entry.
    for (auto it = guides.begin(); it != guides.end(); ++it)
        s.userGuideHosts.insert(it.key().toLower(), it.value().toString());
    s.supportSuffix = o.value("supportSuffix").toString();
    s.courierSite = o.value("courierSite").toString();
    s.courierTrackingHost = o.value("courierTrackingHost").toString();
    s.productSite = o.value("productSite").toString();
    s.pinnedCertificate = o.value("pinnedCertificate").toString();
    for (const QJsonValue &v : o.value("extraCaCertificates").toArray())
        s.extraCaCertificates << v.toString();
    return s;
}

const BuildSettings &BuildSettings::instance()
{
    QMutexLocker lock(&mutex);
    if (!current) {
        const QByteArray override = qgetenv("PILLBAY_BUILD_SETTINGS");
        const QString path =
            override.isEmpty() ? QStringLiteral(":/config/build-settings.json") : QString::fromLocal8Bit(override);
        QString error;
        // Stored even when parsing failed, so the file is tried and the warning logged only once.
        current = fromJson(readFile(path), &error);
        if (!error.isEmpty())
            qCWarning(lcConfig) << "build settings could not be read from" << path << error;
    }
    return *current;
}

void BuildSettings::setInstance(const BuildSettings &settings)
{
    QMutexLocker lock(&mutex);
    current = settings;
}
