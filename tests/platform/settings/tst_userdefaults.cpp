/*
 * Tests a key-value store kept in an INI file: typed values, writing with and without
 * synchronize(), file permissions and removal by prefix. Most tests write through one UserDefaults
 * in an inner scope, let it be destroyed, then open the same path again, so that what they compare
 * has been through the file. Each test or data row takes a new path from a shared counter, so none
 * sees the values of another.
 */
#include "platform/settings/UserDefaults.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Returns the nine permission bits of a path. When stat() fails the result is mode_t(-1), which no
// masked mode can equal, so a missing file fails the comparison instead of passing for some mode.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 0777;
}
} // namespace

class tst_userdefaults : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    int m_n = 0;
    // Counts up before use, so the first name is defaults1.ini. fileAndFolderArePrivate() draws
    // its folder numbers from the same counter.
    QString nextFile() { return m_dir.filePath(QStringLiteral("defaults%1.ini").arg(++m_n)); }

private slots:
    void valuesRoundTripThroughTheFile()
    {
        const QString file = nextFile();
        // The 250 ms are there so that a date format keeping only whole seconds would fail the
        // comparison.
        const QDateTime when(QDate(2026, 3, 1), QTime(8, 30, 15, 250), Qt::UTC);
        {
            UserDefaults d(file);
            d.setString("KTR_globalBaseUrl", "https://qa.example");
            d.setInteger("KTR_count", 42);
            d.setDate("LAST_USED", when);
            QVERIFY(d.synchronize());
        }
        UserDefaults again(file);
        QCOMPARE(again.stringForKey("KTR_globalBaseUrl"), QStringLiteral("https://qa.example"));
        QCOMPARE(again.integerForKey("KTR_count"), 42);
        QCOMPARE(again.dateForKey("LAST_USED"), when);
    }

    // A change reaches the file without synchronize(): written by the defaults' own thread after a
    // turn of the event loop while they are in use, or by their destructor when no turn came.
    void changesReachTheFileWithoutSynchronize_data()
    {
        QTest::addColumn<bool>("turnOfTheLoop");
        QTest::newRow("after a turn of the event loop") << true;
        QTest::newRow("at the destructor") << false;
    }
    void changesReachTheFileWithoutSynchronize()
    {
        QFETCH(bool, turnOfTheLoop);
        const QString file = nextFile();
        {
            UserDefaults d(file);
            // Puts one value in the file to be overwritten and one to be removed, so the second
            // block tests changes to stored data and not just additions.
            d.setString("KTR_allocationid", "old");
            d.setString("KTR_clientid", "c1");
            QVERIFY(d.synchronize());
        }
        {
            UserDefaults d(file);
            d.setString("KTR_Last_Sync_Date", "2026-12-17 18:00:00");
            d.setString("KTR_allocationid", "new");
            d.removeObjectForKey("KTR_clientid");
            // Read back at once, before any write.
            QCOMPARE(d.stringForKey("KTR_allocationid"), QStringLiteral("new"));
            QVERIFY(!d.contains("KTR_clientid"));
            if (turnOfTheLoop) {
                // The macro evaluates its expression again on every try, so a new QSettings is
                // opened each time. Between tries it runs the event loop, which is the turn this
                // row is about.
                QTRY_COMPARE(QSettings(file, QSettings::IniFormat).value("KTR_Last_Sync_Date").toString(),
                             QStringLiteral("2026-12-17 18:00:00"));
                QTRY_VERIFY(!QSettings(file, QSettings::IniFormat).contains("KTR_clientid"));
            }
        }
        const QSettings written(file, QSettings::IniFormat);
        QCOMPARE(written.value("KTR_Last_Sync_Date").toString(), QStringLiteral("2026-12-17 18:00:00"));
        QCOMPARE(written.value("KTR_allocationid").toString(), QStringLiteral("new"));
        QVERIFY(!written.contains("KTR_clientid"));
    }

    void missingValuesAreNil()
    {
        UserDefaults d(nextFile());
        // isNull() asks for more than isEmpty(): an empty but non-null string would fail here.
        QVERIFY(d.stringForKey("nope").isNull());
        QCOMPARE(d.integerForKey("nope"), 0);
        QVERIFY(!d.dateForKey("nope").isValid());
        d.setString("GLOBAL_TIMEOUT", "15abc");
        // Text that merely starts with digits gives 0, not 15. A result of 0 can therefore mean a
        // missing key, unusable text or a stored zero; contains() tells the first apart.
        QCOMPARE(d.integerForKey("GLOBAL_TIMEOUT"), 0);
        QVERIFY(!d.dateForKey("GLOBAL_TIMEOUT").isValid());
    }

    // The file is 0600 in a 0700 folder whatever the umask, for a new file and for one an earlier
    // version left readable by others; the values stay, and a later save keeps the mode.
    void fileAndFolderArePrivate_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file in a new folder") << false;
        QTest::newRow("readable file from before") << true;
    }
    void fileAndFolderArePrivate()
    {
        QFETCH(bool, existing);
        // In the new-folder row neither of the two levels exists yet, so UserDefaults has to
        // create the whole path.
        const QString folder = m_dir.filePath(QStringLiteral("private%1/settings").arg(++m_n));
        const QString file = folder + QStringLiteral("/defaults.ini");
        // With 022 a file created with the usual 0666 comes out as 0644, so 0600 has to be set on
        // purpose. The umask belongs to the whole process, and the guard puts it back even when a
        // failed check returns early.
        const mode_t oldMask = ::umask(022);
        const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
        if (existing) {
            QVERIFY(QDir().mkpath(folder));
            // These flags make the folder 0705, and the ones further down make the file 0604, so
            // both start out open to others and have to be tightened.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\nKTR_clientid=kept\n");
            f.close();
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        }
        {
            UserDefaults d(file);
            // Checked before any value is set: the constructor alone must leave the folder and an
            // existing file with the right modes, in the new-file row too.
            QCOMPARE(modeOf(folder), mode_t(0700));
            QCOMPARE(modeOf(file), mode_t(0600));
            QCOMPARE(d.stringForKey("KTR_clientid"), existing ? QStringLiteral("kept") : QString());
            d.setString("KTR_usernameKey", "jsmith");
            QVERIFY(d.synchronize());
            QCOMPARE(modeOf(file), mode_t(0600));
            d.setString("KTR_usernameKey", "mtremblay");
            QVERIFY(d.synchronize());
        }
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(file), mode_t(0600));
        UserDefaults again(file);
        QCOMPARE(again.stringForKey("KTR_usernameKey"), QStringLiteral("mtremblay"));
        QCOMPARE(again.stringForKey("KTR_clientid"), existing ? QStringLiteral("kept") : QString());
    }

    void removeKeysWithPrefix_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("removed");
        QTest::newRow("exact prefix") << "KTR_globalBaseUrl" << true;
        QTest::newRow("lower-case prefix") << "ktr_globalBaseUrl" << true;
        QTest::newRow("accented prefix") << "KTR\u00C9X" << false; // "KTRÉX" folds to "ktrex", not "ktr_"
        // Accents behind the prefix play no part in the match; the first four characters are
        // already "KTR_".
        QTest::newRow("accent after prefix") << "KTR_\u00E9t\u00E9" << true;
        QTest::newRow("diacritic in prefix letters") << "K\u0162R_x" << true; // Ţ folds to t
        QTest::newRow("kept clientid") << "KTR_clientid" << false;
        QTest::newRow("kept usernameKey") << "KTR_usernameKey" << false;
        // The prefix is matched without regard to case, but the list of kept keys is not:
        // "ktr_clientid" matches "KTR_", differs from "KTR_clientid" and so goes.
        QTest::newRow("kept only exactly") << "ktr_clientid" << true;
        QTest::newRow("LAST_USED") << "LAST_USED" << false;
        QTest::newRow("GLOBAL_TIMEOUT") << "GLOBAL_TIMEOUT" << false;
    }
    void removeKeysWithPrefix()
    {
        QFETCH(QString, key);
        QFETCH(bool, removed);
        UserDefaults d(nextFile());
        d.setString(key, "v");
        // The returned list must agree with the store: a removed key is named in it, in its stored
        // spelling, and a kept key is not.
        const QStringList gone =
            d.removeKeysWithPrefix("KTR_", {"KTR_clientid", "KTR_token", "KTR_userid", "KTR_usernameKey"});
        QCOMPARE(gone.contains(key), removed);
        QCOMPARE(d.contains(key), !removed);
    }
};

QTEST_GUILESS_MAIN(tst_userdefaults)
#include "tst_userdefaults.moc"
