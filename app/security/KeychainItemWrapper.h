#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The application's generic-password item in the OS secret store, "KTR_Utilities" in the app: the
// session cookie in its comment and, for a remembered rep, the enciphered user name (account) and
// password (value data). A wrapper loads the item when it is made and writes every change through at
// once; the item's fields are kept together as one secret under the identifier. Wrappers are
// short-lived and used on their caller's thread. Store errors are not reported: a failed read counts
// as no item, and without a secret service the item lives in memory for the run (see isAvailable()).
class KeychainItemWrapper
{
public:
    inline static const QString kUtilitiesIdentifier = QStringLiteral("KTR_Utilities");

    // Attribute keys; texts are held as their UTF-8 bytes.
    inline static const QString kSecAttrGeneric = QStringLiteral("generic");
    inline static const QString kSecAttrAccessGroup = QStringLiteral("accessGroup");
    inline static const QString kSecAttrComment = QStringLiteral("comment");
    inline static const QString kSecAttrAccount = QStringLiteral("account");
    inline static const QString kSecValueData = QStringLiteral("valueData");
    inline static const QString kSecAttrService = QStringLiteral("service");
    inline static const QString kSecAttrLabel = QStringLiteral("label");
    inline static const QString kSecAttrDescription = QStringLiteral("description");
    inline static const QString kSecAttrAccessible = QStringLiteral("accessible");

    // Loads the item, or when there is none starts an empty one for the identifier.
    explicit KeychainItemWrapper(const QString &identifier, const QString &accessGroup = QString());

    // The value held for an attribute, or nothing.
    std::optional<QByteArray> objectForKey(const QString &key) const;
    // A null value is ignored; a value equal to the one held writes nothing.
    void setObject_forKey(const QByteArray &value, const QString &key);
    void setObject_forKey(const QString &value, const QString &key);
    // Deletes the item from the store when one is held and empties account, label, description and
    // value data; every other attribute held (the comment among them) stays for the next write.
    void resetKeychainItem();

    // The item's attributes as the one secret kept in the store (a JSON object of Base64 texts).
    static QByteArray dictionaryToSecItemFormat(const QHash<QString, QByteArray> &item);
    // Nothing when the secret is not such an object; fields that do not decode are dropped.
    static std::optional<QHash<QString, QByteArray>> secItemFormatToDictionary(const QByteArray &secret);

    // False when no secret service answers: the item then lives in memory for this run only.
    static bool isAvailable();

    // The session cookie every authenticated call sends: the item's comment as text, empty when
    // there is no item or no comment.
    static QString sessionCookie(const QString &identifier = kUtilitiesIdentifier);
    // Keeps the cookie in the item's comment (lossy UTF-8, as any text); writes only when it changed.
    static void storeSessionCookie(const QString &cookie, const QString &identifier = kUtilitiesIdentifier);

private:
    void writeToKeychain();

    QString m_storeService; // the item's name in the secret store
    QHash<QString, QByteArray> m_keychainItemData;
    bool m_inStore = false; // the item is known to exist in the store
};
