#include "signin/CredentialItem.h"

#include "app/config/BuildInfo.h"
#include "app/security/KeychainItemWrapper.h"

namespace CredentialItem {

namespace {
using Item = KeychainItemWrapper;

QString textOf(const Item &item, const QString &key)
{
    return QString::fromUtf8(item.objectForKey(key).value_or(QByteArray()));
}
} // namespace

QString account()
{
    return textOf(Item(Item::kUtilitiesIdentifier), Item::kSecAttrAccount);
}

QString passwordText()
{
    return textOf(Item(Item::kUtilitiesIdentifier), Item::kSecValueData);
}

void storeRemembered(const QString &encipheredUserName, const QString &encipheredPassword)
{
    Item item(Item::kUtilitiesIdentifier);
    item.resetKeychainItem();
    item.setObject_forKey(QString::fromUtf8(BuildInfo::bundleIdentifier), Item::kSecAttrService);
    item.setObject_forKey(encipheredUserName, Item::kSecAttrAccount);
    item.setObject_forKey(encipheredPassword.toUtf8(), Item::kSecValueData);
}

void forgetRemembered()
{
    Item item(Item::kUtilitiesIdentifier);
    const bool held = !textOf(item, Item::kSecAttrAccount).isEmpty() || !textOf(item, Item::kSecValueData).isEmpty();
    if (!held)
        return;
    // The reset deletes the stored item; a write adds it again with the cookie only. A value equal
    // to the held one writes nothing, so the service is cleared first to force that write.
    item.resetKeychainItem();
    item.setObject_forKey(QByteArray(""), Item::kSecAttrService);
    item.setObject_forKey(QString::fromUtf8(BuildInfo::bundleIdentifier), Item::kSecAttrService);
}

void forgetPassword()
{
    Item item(Item::kUtilitiesIdentifier);
    if (!textOf(item, Item::kSecValueData).isEmpty())
        item.setObject_forKey(QByteArray(""), Item::kSecValueData);
}

} // namespace CredentialItem
