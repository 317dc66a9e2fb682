// The credential item's format in the OS secret store: any stored secret reads as an item or as
// none, and an item read back from its own format is the same item.

#include "FuzzSupport.h"

#include "app/security/KeychainItemWrapper.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray secret = fuzz::bytes(data, size);

    // A secret as the store hands it back.
    if (const auto item = KeychainItemWrapper::secItemFormatToDictionary(secret)) {
        const QByteArray again = KeychainItemWrapper::dictionaryToSecItemFormat(*item);
        const auto back = KeychainItemWrapper::secItemFormatToDictionary(again);
        FUZZ_CHECK(back.has_value(), QString::fromUtf8(again));
        bool keysSurvive = true;
        for (auto it = item->cbegin(); it != item->cend(); ++it)
            // Qt's JSON reader drops a byte-order mark that opens an unescaped key, so such a key
            // reads back without it; the item's own keys never begin with one.
            keysSurvive = keysSurvive && fuzz::survivesUtf8(it.key()) && !it.key().startsWith(QChar(0xFEFF));
        if (keysSurvive)
            FUZZ_CHECK(*back == *item, QString::fromUtf8(again));
    }

    // An item of any values (the cookie, the enciphered account and password) under the item's
    // own keys comes back byte for byte.
    const QStringList keys{KeychainItemWrapper::kSecAttrComment, KeychainItemWrapper::kSecAttrAccount,
                           KeychainItemWrapper::kSecValueData, KeychainItemWrapper::kSecAttrService};
    QHash<QString, QByteArray> item;
    const QList<QByteArray> parts = secret.split('\0');
    for (qsizetype i = 0; i < parts.size() && i < keys.size(); ++i)
        item.insert(keys.at(i), parts.at(i));
    const auto back =
        KeychainItemWrapper::secItemFormatToDictionary(KeychainItemWrapper::dictionaryToSecItemFormat(item));
    FUZZ_CHECK(back.has_value() && *back == item, QString::fromUtf8(secret));
    return 0;
}
