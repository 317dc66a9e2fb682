#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>

#include <memory>

// The user defaults: a flat key/value store kept in an INI file in the application's data folder
// (the file 0600, its folder 0700).
// One shared instance per process; every call is locked, so any thread may use it.
// A change is written to the file shortly after it is made, on a thread of the defaults' own (the
// write waits for the disk): synchronize() writes at once, and the destructor writes what is left.
class UserDefaults
{
public:
    // The process's defaults (created on first use in the app's data folder).
    static UserDefaults &standard();
    // A store at an explicit file, for tests.
    explicit UserDefaults(const QString &fileName);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    QString stringForKey(const QString &key) const; // null text when missing
    qint64 integerForKey(const QString &key) const; // 0 when missing or not a number
    QDateTime dateForKey(const QString &key) const; // invalid when missing or not a date
    QVariant objectForKey(const QString &key) const;
    bool contains(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void setDate(const QString &key, const QDateTime &value);
    void removeObjectForKey(const QString &key);

    // Removes every key that begins with prefix, compared without regard to case and diacritics,
    // except the keys of keep (compared exactly). Returns the keys removed.
    QStringList removeKeysWithPrefix(const QString &prefix, const QStringList &keep);
    bool synchronize();

    // Case and diacritics folded: "KTR_É" and "ktr_e" fold alike.
    static QString fold(const QString &text);

private:
    class Settings;
    void writeLater();
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void removeLocked(const QString &key); // with m_fileMutex held

    // The file's lock is taken before the values' lock, and held through a write to the disk: the
    // values are read from a copy of their own, so a read never waits for the disk.
    QMutex m_fileMutex;
    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_values;
    QThreadPool m_writer;
    std::unique_ptr<QSettings> m_settings;
};
