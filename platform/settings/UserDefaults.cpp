#include "platform/settings/UserDefaults.h"

#include <QDir>
#include <QEvent>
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

// QSettings writes its changes at the next turn of the event loop of its thread, the UI thread's,
// and the write's wait for the disk held that turn up: the turn hands the write to the writer.
class UserDefaults::Settings : public QSettings
{
public:
    Settings(const QString &fileName, UserDefaults *owner) : QSettings(fileName, QSettings::IniFormat), m_owner(owner)
    {
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QSettings::event(event);
        m_owner->writeLater();
        return true;
    }

private:
    UserDefaults *m_owner;
};

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                     .filePath(QStringLiteral("settings.ini")));
    return defaults;
}

UserDefaults::UserDefaults(const QString &fileName)
    : m_settings(std::make_unique<Settings>(preparePrivateFile(fileName), this))
{
    // One write at a time, in the order they were asked for.
    m_writer.setMaxThreadCount(1);
    for (const QString &key : m_settings->allKeys())
        m_values.insert(key, m_settings->value(key));
}

UserDefaults::~UserDefaults()
{
    // A write under way ends first; the settings' destructor writes what came after it.
    m_writer.waitForDone();
}

void UserDefaults::writeLater()
{
    // Until it has run, QSettings asks for no other write: this one takes every change made meanwhile.
    m_writer.start([this] {
        QMutexLocker lock(&m_fileMutex);
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            qCWarning(lcSettings).noquote() << "the settings could not be written:" << m_settings->fileName();
    });
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker file(&m_fileMutex);
    m_settings->setValue(key, value);
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
}

void UserDefaults::removeLocked(const QString &key)
{
    m_settings->remove(key);
    QMutexLocker lock(&m_mutex);
    // As QSettings does: the key and the keys of its group.
    const QString group = key + QLatin1Char('/');
    m_values.removeIf([&](const auto &entry) { return entry.key() == key || entry.key().startsWith(group); });
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return {};
    return v.toString();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    bool ok = false;
    const qint64 n = value(key).toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QDateTime UserDefaults::dateForKey(const QString &key) const
{
    return QDateTime::fromString(value(key).toString(), kDateFormat);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    return value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    setValue(key, value);
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    setValue(key, QString::number(value));
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    setValue(key, value.toUTC().toString(kDateFormat));
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker file(&m_fileMutex);
    removeLocked(key);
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
    QMutexLocker file(&m_fileMutex);
    const QString folded = fold(prefix);
    QStringList removed;
    for (const QString &key : m_settings->allKeys()) {
        if (keep.contains(key) || !fold(key).startsWith(folded))
            continue;
        removeLocked(key);
        removed << key;
    }
    return removed;
}

bool UserDefaults::synchronize()
{
    QMutexLocker file(&m_fileMutex);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
