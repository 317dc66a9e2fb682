// The local cipher reads what the store and the settings hold (enciphered ids, the remembered user
// name): any text deciphers to a text or to nothing, and every text that has a UTF-8 form comes back
// from its enciphered form unchanged.

#include "FuzzSecrets.h"

#include "app/security/AES256Encryption.h"
#include "app/security/KTRCrypter.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    fuzz::useFuzzSecrets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const KTRCrypter crypter = KTRCrypter::standard();
    const QByteArray raw = fuzz::bytes(data, size);

    // As stored: Base64 text (often damaged), read as Latin-1 and as UTF-16.
    for (const QString &stored : {QString::fromLatin1(raw), fuzz::utf16(raw)}) {
        if (const auto plain = crypter.decipher(stored)) {
            FUZZ_CHECK(fuzz::survivesUtf8(*plain), stored);
            FUZZ_CHECK(crypter.decipher(crypter.encipher(*plain).value_or(QString())) == plain, stored);
        }
    }

    const QString text = QString::fromUtf8(raw);
    const auto sealed = crypter.encipher(text);
    FUZZ_CHECK(sealed.has_value(), text);
    FUZZ_CHECK(crypter.decipher(*sealed) == std::optional<QString>(text), text);

    // The hexadecimal helpers take any text.
    const QByteArray decoded = AES256Encryption::dataFromHexString(QString::fromLatin1(raw));
    FUZZ_CHECK(decoded.size() <= raw.size() / 2, QString::number(decoded.size()));
    const QByteArray filled = AES256Encryption::fillDataArray_length_usingHexString(QString::fromLatin1(raw), 17);
    FUZZ_CHECK(filled.size() == 17, QString::number(filled.size()));
    return 0;
}
