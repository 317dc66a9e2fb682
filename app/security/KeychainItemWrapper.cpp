/*
 * Keeps a set of named byte values as one secret in the platform's store. A wrapper reads the
 * whole secret when it is built, works on that copy in m_keychainItemData, and replaces the whole
 * secret when a value changes. It therefore does not see what another wrapper writes later, and
 * its own next write puts its older copy back. The static cookie methods build a fresh wrapper for
 * each call, so they start from what is stored at that moment.
 */
#include "app/security/KeychainItemWrapper.h"

#include "platform/keychain/SecretStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Items of an access group are kept apart from the items without one.
QString storeServiceFor(const QString &identifier, const QString &accessGroup)
{
    // Identifier "a" in group "g" is kept under "g/a", and without a group under "a".
    return accessGroup.isEmpty() ? identifier : accessGroup + QLatin1Char('/') + identifier;
}

} // namespace

KeychainItemWrapper::KeychainItemWrapper(const QString &identifier, const QString &accessGroup)
    : m_storeService(storeServiceFor(identifier, accessGroup))
{
    if (const auto secret = SecretStore::read(m_storeService)) {
        if (auto item = secItemFormatToDictionary(*secret)) {
            m_keychainItemData = std::move(*item);
            m_inStore = true;
            return;
        }
    }
    // The map is still empty here, so this sets the four blank attributes without removing
    // anything from the store. Nothing is written until a value is changed.
    resetKeychainItem();
    m_keychainItemData.insert(kSecAttrGeneric, identifier.toUtf8());
    if (!accessGroup.isEmpty())
        m_keychainItemData.insert(kSecAttrAccessGroup, accessGroup.toUtf8());
}

std::optional<QByteArray> KeychainItemWrapper::objectForKey(const QString &key) const
{
    const auto it = m_keychainItemData.constFind(key);
    if (it == m_keychainItemData.constEnd())
        return std::nullopt;
    return *it;
}

void KeychainItemWrapper::setObject_forKey(const QByteArray &value, const QString &key)
{
    if (value.isNull())
        return;
    const auto it = m_keychainItemData.constFind(key);
    if (it != m_keychainItemData.constEnd() && *it == value)
        return;
    m_keychainItemData.insert(key, value);
    writeToKeychain();
}

void KeychainItemWrapper::setObject_forKey(const QString &value, const QString &key)
{
    if (value.isNull())
        return;
    // Never null from here on: an empty text is a value.
    QByteArray bytes = value.toUtf8();
    // The other overload ignores null bytes, so without this an empty text could fail to replace
    // an old value.
    if (bytes.isNull())
        bytes = QByteArray("");
    setObject_forKey(bytes, key);
}

void KeychainItemWrapper::resetKeychainItem()
{
    if (!m_keychainItemData.isEmpty()) {
        SecretStore::remove(m_storeService);
        // Makes the next write count as a first one, which sets the accessible attribute again.
        m_inStore = false;
    }
    // Only the copy in memory is blanked; the next changed value writes these together with the
    // attributes that stayed.
    const QByteArray empty("");
    m_keychainItemData.insert(kSecAttrAccount, empty);
    m_keychainItemData.insert(kSecAttrLabel, empty);
    m_keychainItemData.insert(kSecAttrDescription, empty);
    m_keychainItemData.insert(kSecValueData, empty);
}

void KeychainItemWrapper::writeToKeychain()
{
    if (!m_inStore)
        m_keychainItemData.insert(kSecAttrAccessible, QByteArray("afterFirstUnlock"));
    SecretStore::write(m_storeService, dictionaryToSecItemFormat(m_keychainItemData));
    m_inStore = true;
}

QByteArray KeychainItemWrapper::dictionaryToSecItemFormat(const QHash<QString, QByteArray> &item)
{
    QJsonObject object;
    // JSON strings hold text, so Base64 is needed to carry values that may be any bytes.
    for (auto it = item.cbegin(); it != item.cend(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QString, QByteArray>> KeychainItemWrapper::secItemFormatToDictionary(const QByteArray &secret)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(secret, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QHash<QString, QByteArray> item;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            continue;
        auto decoded =
            QByteArray::fromBase64Encoding(it.value().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            continue;
        // Keep empty values distinct from missing ones.
        item.insert(it.key(), decoded.decoded.isNull() ? QByteArray("") : decoded.decoded);
    }
    return item;
}

bool KeychainItemWrapper::isAvailable()
{
    return SecretStore::isAvailable();
}

QString KeychainItemWrapper::sessionCookie(const QString &identifier)
{
    const KeychainItemWrapper item(identifier);
    return QString::fromUtf8(item.objectForKey(kSecAttrComment).value_or(QByteArray()));
}

void KeychainItemWrapper::storeSessionCookie(const QString &cookie, const QString &identifier)
{
    KeychainItemWrapper item(identifier);
    // A null cookie would be ignored and leave the old one in place, so it is stored as an empty
    // text.
    item.setObject_forKey(cookie.isNull() ? QStringLiteral("") : cookie, kSecAttrComment);
}
