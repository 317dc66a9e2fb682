#pragma once

#include <QHash>
#include <QString>

// The secrets of the build: storage pass phrase, the local cipher's IV and the per-client keys.
// Never compiled in: read at start from PILLBAY_SECRETS, else the first secrets.json of the
// application's config folders (the user's, then the system's: XDG_CONFIG_HOME, then each of
// XDG_CONFIG_DIRS, e.g. /etc/xdg/Pillbay/Pillbay/), else (development builds only) the
// development file of config/.
class Secrets
{
public:
    QString storagePassPhrase;          // 10 characters, lower-case letters and digits
    QString cipherIV;                   // 32 upper-case hexadecimal digits
    QHash<QString, QString> clientKeys; // client code -> enciphered client id

    bool isValid() const { return !storagePassPhrase.isEmpty() && !cipherIV.isEmpty(); }

    static Secrets fromJson(const QByteArray &json);
    // The file the running process reads, or empty when there is none.
    static QString locate();
    static const Secrets &instance();
    static void setInstance(const Secrets &secrets);
};
