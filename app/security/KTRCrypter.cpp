/*
 * Turns texts into Base64 ciphertext and back on top of AES256Encryption. The constructor hashes
 * the pass phrase into a hexadecimal key once, and encipher and decipher then use it with the same
 * vector. Deciphering undoes the steps in reverse order, and a step that fails ends the call with
 * nothing.
 */
#include "app/security/KTRCrypter.h"

#include "app/config/Secrets.h"
#include "app/security/AES256Encryption.h"
#include "platform/crypto/Crypto.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool isBase64Alphabet(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/'
           || c == u'=';
}

// Strict: only the alphabet, padded to whole quads; Qt then checks where the '=' stand.
std::optional<QByteArray> strictBase64(const QString &text)
{
    // A text that lacks its padding fails here: "QUI" has three characters, "QUI=" has the four
    // that are needed.
    if (text.size() % 4 != 0 || !std::all_of(text.cbegin(), text.cend(), isBase64Alphabet))
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    // A leading byte-order mark is part of the text and comes back as it went in.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion to QString is what runs the decoder, so hasError() has a meaning only after
    // this line.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

// An empty pass phrase must not be hashed: SHA-256 of no bytes is still a full 64-digit key, and
// the cipher would work with it instead of failing.
KTRCrypter::KTRCrypter(const QString &passPhrase, const QString &ivHex)
    : m_keyHex(passPhrase.isEmpty() ? QString() : generateKeySha256(passPhrase)), m_ivHex(ivHex)
{
}

KTRCrypter KTRCrypter::standard()
{
    const Secrets &secrets = Secrets::instance();
    return KTRCrypter(secrets.storagePassPhrase, secrets.cipherIV);
}

std::optional<QString> KTRCrypter::enciphraData(const QString &text)
{
    return standard().encipher(text);
}

std::optional<QString> KTRCrypter::deciphraData(const QString &base64)
{
    return standard().decipher(base64);
}

std::optional<QString> KTRCrypter::encipher(const QString &text) const
{
    if (m_keyHex.isEmpty())
        return std::nullopt;
    const auto cipher = AES256Encryption::encryptedDataWithHexKey_hexIV(text.toUtf8(), m_keyHex, m_ivHex);
    if (!cipher)
        return std::nullopt;
    // Padding fills up to the next whole block, so 5 bytes of text become 16 and then 24 Base64
    // characters, while 16 bytes become 32 and then 44.
    return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> KTRCrypter::decipher(const QString &base64) const
{
    if (m_keyHex.isEmpty())
        return std::nullopt;
    const auto cipher = strictBase64(base64);
    if (!cipher)
        return std::nullopt;
    const auto plain = AES256Encryption::originalDataWithHexKey_hexIV(*cipher, m_keyHex, m_ivHex);
    if (!plain)
        return std::nullopt;
    return strictUtf8(*plain);
}

QString KTRCrypter::generateKeySha256(const QString &text)
{
    return QString::fromLatin1(Crypto::sha256(text.toUtf8()).toHex());
}
