#include "platform/settings/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
Q_LOGGING_CATEGORY(lcSettings, "pillbay.settings")

// Dates are stored as ISO 8601 text in UTC, so the file reads the same in every locale and zone.
constexpr auto kDateFormat = Qt::ISODateWithMs;

// The settings hold the rep's identifiers: the folder is private to the user, and so is the file,
// created before QSettings writes it (its atomic save keeps the mode of the file it replaces).
QString preparePrivateFile(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSettings).noquote() << "the settings folder cannot be created:" << folder;
        return fileName;
    }
#ifdef Q_OS_UNIX
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        qCWarning(lcSettings).noquote() << "the settings folder cannot be made private:" << folder;
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcSettings).noquote() << "the settings file cannot be opened:" << fileName;
        return fileName;
    }
    if (::fchmod(fd, 0600) != 0)
        qCWarning(lcSettings).noquote() << "the settings file cannot be made private:" << fileName;
    ::close(fd);
#endif
    return fileName;
}
} // namespace

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                     .filePath(QStringLiteral("settings.ini")));
    return defaults;
}

UserDefaults::UserDefaults(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(preparePrivateFile(fileName), QSettings::IniFormat))
{
}

QString UserDefaults::stringForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return {};
    return v.toString();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    bool ok = false;
    const qint64 n = m_settings->value(key).toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QDateTime UserDefaults::dateForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return QDateTime::fromString(m_settings->value(key).toString(), kDateFormat);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, QString::number(value));
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value.toUTC().toString(kDateFormat));
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

QString UserDefaults::fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

QStringList UserDefaults::removeKeysWithPrefix(const QString &prefix, const QStringList &keep)
{
    QMutexLocker lock(&m_mutex);
    const QString folded = fold(prefix);
    QStringList removed;
    for (const QString &key : m_settings->allKeys()) {
        if (keep.contains(key) || !fold(key).startsWith(folded))
            continue;
        m_settings->remove(key);
        removed << key;
    }
    return removed;
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
