/*
 * Exercises KeychainItemWrapper against the real secret service, with one test on a backend that
 * refuses each call and two on the stored byte format alone. A typical test takes a fresh
 * identifier, changes the item through one wrapper, then checks it through a second wrapper, the
 * static cookie calls or SecretStore itself, so that a value held in memory can't pass for a
 * stored one. Identifiers collect in the test object, and their items are removed at the end. The
 * backend is shared by all the tests, so one that swaps it has to put it back.
 */
#include "app/config/BuildInfo.h"
#include "app/security/KeychainItemWrapper.h"
#include "platform/keychain/SecretStore.h"
#include "tests/support/SecretServiceCheck.h"

#include <QtTest>

#include <QUuid>

namespace {

using Item = KeychainItemWrapper;

// Tests write under identifiers of their own, never the application's item.
QString testIdentifier()
{
    // A new UUID for each call keeps tests, and runs going on side by side, from seeing each
    // other's items.
    return QStringLiteral("KTR_Utilities.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Answers every call as a secret service that is not there.
class DeadBackend : public SecretBackend
{
public:
    // write() and remove() forward here, so all three calls give the same Unavailable outcome with
    // no data.
    Reply read(const QString &) override { return {Outcome::Unavailable, {}, QStringLiteral("test backend")}; }
    Reply write(const QString &, const QByteArray &) override { return read({}); }
    Reply remove(const QString &) override { return read({}); }
};

} // namespace

class tst_keychainitem : public QObject
{
    Q_OBJECT

    QStringList m_used;

    // Records the identifier before the test can use it. A failed QCOMPARE or QVERIFY returns from
    // the test at once, so removal can't be left to the end of the test itself.
    QString newIdentifier()
    {
        m_used << testIdentifier();
        return m_used.last();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanupTestCase()
    {
        // The dead-service test misses its own restore when one of its checks fails. Without this
        // line the removals below would then go to the dead backend and leave the items behind.
        SecretStore::setBackend(nullptr);
        for (const QString &id : std::as_const(m_used)) {
            SecretStore::remove(id);
            // Covers the access-group test, whose item isn't found under the plain identifier.
            // Groups aren't recorded, so the grouped name is tried for every identifier.
            SecretStore::remove(QStringLiteral("group.test/") + id);
        }
    }

    void missingItemGivesAnEmptyCookieAndWritesNothing()
    {
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        QCOMPARE(Item::sessionCookie(id), QString());
        const Item item(id);
        QVERIFY(!item.objectForKey(Item::kSecAttrComment));
        // The "<nil>" fallback tells a missing attribute from an empty one: account and value data
        // exist but are empty, while the comment above is absent altogether.
        QCOMPARE(item.objectForKey(Item::kSecAttrGeneric).value_or("<nil>"), id.toUtf8());
        QCOMPARE(item.objectForKey(Item::kSecAttrAccount).value_or("<nil>"), QByteArray(""));
        QCOMPARE(item.objectForKey(Item::kSecValueData).value_or("<nil>"), QByteArray(""));
        // Neither the static lookup nor building a wrapper may create the item as a side effect.
        QVERIFY(!SecretStore::read(id));
    }

    void firstWriteAddsTheItem()
    {
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        Item item(id);
        QVERIFY(!SecretStore::read(id));
        item.setObject_forKey(QStringLiteral("ASP.NET_SessionId=s1; .ASPXAUTH=a1"), Item::kSecAttrComment);
        QVERIFY(SecretStore::read(id));

        // A second wrapper has to load the item from the store, so these checks prove what was
        // saved, not what the first wrapper remembers.
        const Item reloaded(id);
        QCOMPARE(reloaded.objectForKey(Item::kSecAttrComment).value_or("<nil>"),
                 QByteArray("ASP.NET_SessionId=s1; .ASPXAUTH=a1"));
        QCOMPARE(reloaded.objectForKey(Item::kSecAttrGeneric).value_or("<nil>"), id.toUtf8());
        // No password was ever written: the value data is empty, not missing.
        QCOMPARE(reloaded.objectForKey(Item::kSecValueData).value_or("<nil>"), QByteArray(""));
        QCOMPARE(reloaded.objectForKey(Item::kSecAttrAccessible).value_or("<nil>"), QByteArray("afterFirstUnlock"));
    }

    // A wrapper compares a new value with its own copy, not with the store. Here the first wrapper
    // holds cookie-A while the store holds cookie-B: setting cookie-A again is no change and
    // leaves cookie-B, but setting cookie-C differs and is written. A needless write would show up
    // as cookie-A in the store.
    void equalValueWritesNothing()
    {
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        Item first(id);
        first.setObject_forKey(QStringLiteral("cookie-A"), Item::kSecAttrComment);
        // Another wrapper changes the item behind the first one's back.
        Item::storeSessionCookie(QStringLiteral("cookie-B"), id);
        QCOMPARE(Item::sessionCookie(id), QStringLiteral("cookie-B"));

        first.setObject_forKey(QStringLiteral("cookie-A"), Item::kSecAttrComment);
        QCOMPARE(Item::sessionCookie(id), QStringLiteral("cookie-B"));
        first.setObject_forKey(QStringLiteral("cookie-C"), Item::kSecAttrComment);
        QCOMPARE(Item::sessionCookie(id), QStringLiteral("cookie-C"));
    }

    void nullValueIsIgnored()
    {
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        Item item(id);
        // Both overloads are tried with a null value. Null means "no value" and must neither set
        // the attribute nor cause the first write.
        item.setObject_forKey(QByteArray(), Item::kSecAttrComment);
        item.setObject_forKey(QString(), Item::kSecAttrAccount);
        QVERIFY(!item.objectForKey(Item::kSecAttrComment));
        QVERIFY(!SecretStore::read(id));
        // An empty text is a value, though.
        item.setObject_forKey(QStringLiteral(""), Item::kSecAttrComment);
        // QStringLiteral("") is empty but not null, so it is stored and comes back as a present,
        // empty comment.
        QCOMPARE(Item(id).objectForKey(Item::kSecAttrComment).value_or("<nil>"), QByteArray(""));
    }

    void rememberingTheRepKeepsTheCookie()
    {
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        Item::storeSessionCookie(QStringLiteral("cookie-before"), id);

        // The sign-in's sequence: reset, then service, account and value data, each written at once.
        Item item(id);
        item.setObject_forKey(QStringLiteral("old label"), Item::kSecAttrLabel);
        // The reset deletes the stored item and blanks the label, but the wrapper keeps the
        // comment in memory. From here until the next write the cookie is absent from the store,
        // so that write has to carry it back along with the new attribute.
        item.resetKeychainItem();
        QVERIFY(!SecretStore::read(id));
        QCOMPARE(item.objectForKey(Item::kSecAttrComment).value_or("<nil>"), QByteArray("cookie-before"));
        QCOMPARE(item.objectForKey(Item::kSecAttrLabel).value_or("<nil>"), QByteArray(""));
        item.setObject_forKey(QString::fromUtf8(BuildInfo::bundleIdentifier), Item::kSecAttrService);
        item.setObject_forKey(QStringLiteral("ENCIPHERED-USER=="), Item::kSecAttrAccount);
        item.setObject_forKey(QByteArray("ENCIPHERED-PASSWORD=="), Item::kSecValueData);

        const Item reloaded(id);
        QCOMPARE(Item::sessionCookie(id), QStringLiteral("cookie-before"));
        QCOMPARE(reloaded.objectForKey(Item::kSecAttrService).value_or("<nil>"),
                 QByteArray(BuildInfo::bundleIdentifier));
        QCOMPARE(reloaded.objectForKey(Item::kSecAttrAccount).value_or("<nil>"), QByteArray("ENCIPHERED-USER=="));
        QCOMPARE(reloaded.objectForKey(Item::kSecValueData).value_or("<nil>"), QByteArray("ENCIPHERED-PASSWORD=="));
        QCOMPARE(reloaded.objectForKey(Item::kSecAttrLabel).value_or("<nil>"), QByteArray(""));
        QCOMPARE(reloaded.objectForKey(Item::kSecAttrDescription).value_or("<nil>"), QByteArray(""));

        // A new cookie later replaces the cookie and nothing else.
        Item::storeSessionCookie(QStringLiteral("cookie-after"), id);
        // storeSessionCookie() works on the stored item without this wrapper, so it has to merge
        // the cookie into the attributes already there; writing a fresh item would lose the
        // account.
        QCOMPARE(Item(id).objectForKey(Item::kSecAttrAccount).value_or("<nil>"), QByteArray("ENCIPHERED-USER=="));
        QCOMPARE(Item::sessionCookie(id), QStringLiteral("cookie-after"));
    }

    void cookieTexts_data()
    {
        QTest::addColumn<QString>("cookie");
        QTest::newRow("two cookies") << "ASP.NET_SessionId=abc; .ASPXAUTH=0123456789ABCDEF";
        QTest::newRow("non-ASCII") << QString::fromUtf8("name=Côté; x=ü");
        QTest::newRow("long") << QString(8000, QLatin1Char('c'));
    }
    void cookieTexts()
    {
        QFETCH(QString, cookie);
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        Item::storeSessionCookie(cookie, id);
        QCOMPARE(Item::sessionCookie(id), cookie);
    }

    void unreadableItemCountsAsNone()
    {
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        // These bytes can't be parsed as an item. The lookup must treat them as no item, and the
        // next store must replace them instead of failing on them.
        SecretStore::write(id, "not an item");
        QCOMPARE(Item::sessionCookie(id), QString());
        Item::storeSessionCookie(QStringLiteral("fresh"), id);
        QCOMPARE(Item::sessionCookie(id), QStringLiteral("fresh"));
    }

    void accessGroupKeepsItemsApart()
    {
        USE_REAL_SECRET_SERVICE();
        const QString id = newIdentifier();
        Item grouped(id, QStringLiteral("group.test"));
        grouped.setObject_forKey(QStringLiteral("grouped cookie"), Item::kSecAttrComment);
        // The plain identifier finds nothing although the grouped item exists; the same identifier
        // together with the group finds it.
        QCOMPARE(Item::sessionCookie(id), QString());
        QCOMPARE(Item(id, QStringLiteral("group.test")).objectForKey(Item::kSecAttrComment).value_or("<nil>"),
                 QByteArray("grouped cookie"));
        QCOMPARE(grouped.objectForKey(Item::kSecAttrAccessGroup).value_or("<nil>"), QByteArray("group.test"));
    }

    void unavailableServiceIsReportedAndTheCookieLivesInMemory()
    {
        // The store takes ownership of the backend. A fixed identifier will do here and isn't
        // recorded for cleanup, since nothing reaches the real service.
        SecretStore::setBackend(std::make_unique<DeadBackend>());
        // Must be set up before the first call that touches the dead backend. It also makes the
        // test fail if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no secret service answers"));
        QCOMPARE(Item::sessionCookie(QStringLiteral("KTR_Utilities.test.dead")), QString());
        QVERIFY(!Item::isAvailable());
        Item::storeSessionCookie(QStringLiteral("memory-cookie"), QStringLiteral("KTR_Utilities.test.dead"));
        // The cookie was stored by a static call and is read by another, then by a new wrapper, so
        // the fallback memory is shared and not held by one object. It also has to survive a
        // reset.
        QCOMPARE(Item::sessionCookie(QStringLiteral("KTR_Utilities.test.dead")), QStringLiteral("memory-cookie"));
        Item item(QStringLiteral("KTR_Utilities.test.dead"));
        item.resetKeychainItem();
        QCOMPARE(item.objectForKey(Item::kSecAttrComment).value_or("<nil>"), QByteArray("memory-cookie"));
        SecretStore::setBackend(nullptr);
    }

    void itemFormatRoundTrip()
    {
        QHash<QString, QByteArray> item;
        // The explicit length of 7 is needed because the value contains a nul. With that and a
        // byte that isn't valid UTF-8, the value survives only if the format encodes raw bytes.
        item.insert(Item::kSecAttrComment, QByteArray("c\0o\xffkie", 7));
        item.insert(Item::kSecValueData, QByteArray(""));
        item.insert(Item::kSecAttrAccount, QByteArray("acct=="));
        const QByteArray secret = Item::dictionaryToSecItemFormat(item);
        QVERIFY(!secret.contains("acct=="));
        const auto back = Item::secItemFormatToDictionary(secret);
        QVERIFY(back);
        QCOMPARE(*back, item);
        // value() gives an empty array for a missing key too, so contains() is what proves that
        // the empty value was kept.
        QVERIFY(back->value(Item::kSecValueData).isEmpty() && back->contains(Item::kSecValueData));
    }

    // Two levels of failure: a secret that isn't a JSON object gives no item at all, while a field
    // that isn't a string of valid Base64 is dropped and the other fields are kept.
    void itemFormatRejects_data()
    {
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<bool>("isItem");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("empty") << QByteArray() << false << QStringList();
        QTest::newRow("not JSON") << QByteArray("{comment") << false << QStringList();
        QTest::newRow("array") << QByteArray("[\"Y29va2ll\"]") << false << QStringList();
        QTest::newRow("number field dropped")
            << QByteArray(R"({"comment":5,"account":"YQ=="})") << true << QStringList{"account"};
        QTest::newRow("bad Base64 field dropped")
            << QByteArray(R"({"comment":"*+*","account":"YQ=="})") << true << QStringList{"account"};
    }
    void itemFormatRejects()
    {
        QFETCH(QByteArray, secret);
        QFETCH(bool, isItem);
        QFETCH(QStringList, keys);
        const auto item = Item::secItemFormatToDictionary(secret);
        QCOMPARE(item.has_value(), isItem);
        if (item) {
            QStringList found = item->keys();
            // QHash returns its keys in no fixed order, so they are sorted before the comparison.
            found.sort();
            QCOMPARE(found, keys);
        }
    }
};

// Runs the tests under QCoreApplication, with no display needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_keychainitem)
#include "tst_keychainitem.moc"
