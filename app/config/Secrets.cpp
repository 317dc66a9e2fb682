/*
 * Finds the secrets file, parses it and keeps the result for the whole process. instance() does
 * this on its first call, through locate() and fromJson(), unless setInstance() has already
 * supplied a value; later calls read no file.
 */
#include "app/config/Secrets.h"

#include "app/config/BuildInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcConfig)

namespace {
QMutex mutex;
std::optional<Secrets> current;
} // namespace

Secrets Secrets::fromJson(const QByteArray &json)
{
    Secrets s;
    // Malformed JSON gives an empty object here, so all fields stay empty and isValid() is false.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    s.storagePassPhrase = o.value("storagePassPhrase").toString();
    s.cipherIV = o.value("cipherIV").toString();
    const QJsonObject keys = o.value("clientKeys").toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        s.clientKeys.insert(it.key().toLower(), it.value().toString());
    return s;
}

QString Secrets::locate()
{
    const QByteArray env = qgetenv("PILLBAY_SECRETS");
    // The variable's path is returned without checking that it exists: a wrong one does not fall
    // back to the folders below.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // A deployment puts the file in the system's config folder; a user's own file comes first.
    const QString installed = QStandardPaths::locate(QStandardPaths::AppConfigLocation, QStringLiteral("secrets.json"));
    if (!installed.isEmpty())
        return installed;
    const QString dev = QString::fromUtf8(BuildInfo::devSecretsFile);
    if (!dev.isEmpty() && QFile::exists(dev))
        return dev;
    return {};
}

const Secrets &Secrets::instance()
{
    QMutexLocker lock(&mutex);
    if (!current) {
        const QString path = locate();
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
            current = fromJson(file.readAll());
        } else {
            // An empty object is kept as well, so a file installed later is not seen until the
            // process restarts.
            current = Secrets{};
        }
        // Only the file's name is logged, never its contents.
        if (!current->isValid())
            qCWarning(lcConfig) << "no usable secrets file; data files and enciphered values are unavailable";
    }
    return *current;
}

void Secrets::setInstance(const Secrets &secrets)
{
    QMutexLocker lock(&mutex);
    current = secrets;
}
