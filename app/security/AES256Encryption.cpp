/*
 * Decodes hexadecimal key and vector texts and runs AES-256-CBC over byte buffers with them.
 * Encryption and decryption take the same path: keyAndVector checks the decoded lengths and builds
 * the raw bytes, and only then is the platform cipher called. A wrong length ends the call with
 * nothing before the cipher is reached.
 */
#include "app/security/AES256Encryption.h"

#include "platform/crypto/Crypto.h"

#include <algorithm>

namespace {

// Knows lower-case digits only, so dataFromHexString lowers the text first; -1 marks a character
// to skip.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

struct KeyAndVector
{
    QByteArray key;
    QByteArray iv;
};

// A key or vector of the wrong size would be zero-filled or cut by the buffers; refuse it instead.
std::optional<KeyAndVector> keyAndVector(const QString &hexKey, const QString &hexIV)
{
    // Sizes are counted after decoding, so separators do not matter: 64 digits with spaces between
    // them still give 32 bytes.
    if (AES256Encryption::dataFromHexString(hexKey).size() != Crypto::aesKeyLength
        || AES256Encryption::dataFromHexString(hexIV).size() != Crypto::aesBlockLength)
        return std::nullopt;
    KeyAndVector kv;
    // The buffer is one byte longer than the key, and left() cuts that zero byte off again.
    kv.key = AES256Encryption::fillDataArray_length_usingHexString(hexKey, Crypto::aesKeyLength + 1)
                 .left(Crypto::aesKeyLength);
    kv.iv = AES256Encryption::fillDataArray_length_usingHexString(hexIV, Crypto::aesBlockLength + 1)
                .left(Crypto::aesBlockLength);
    return kv;
}

} // namespace

QByteArray AES256Encryption::dataFromHexString(const QString &hex)
{
    const QString lower = hex.toLower();
    QByteArray out;
    out.reserve(lower.size() / 2);
    int high = -1;
    for (const QChar c : lower) {
        const int value = hexValue(c);
        if (value < 0)
            continue;
        // high keeps the first digit of a pair until its partner comes, even across skipped
        // characters: "4-1f" gives the one byte 0x41, and the f is dropped.
        if (high < 0) {
            high = value;
        } else {
            out.append(char(high << 4 | value));
            high = -1;
        }
    }
    return out;
}

QByteArray AES256Encryption::fillDataArray_length_usingHexString(const QString &hex, int length)
{
    QByteArray buffer(qMax(length, 0), '\0');
    const QByteArray bytes = dataFromHexString(hex);
    const qsizetype n = qMin(bytes.size(), buffer.size());
    std::copy_n(bytes.constData(), n, buffer.data());
    return buffer;
}

std::optional<QByteArray> AES256Encryption::encryptedDataWithHexKey_hexIV(const QByteArray &data, const QString &hexKey,
                                                                          const QString &hexIV)
{
    const auto kv = keyAndVector(hexKey, hexIV);
    if (!kv)
        return std::nullopt;
    return Crypto::aes256CbcEncrypt(data, kv->key, kv->iv);
}

std::optional<QByteArray> AES256Encryption::originalDataWithHexKey_hexIV(const QByteArray &data, const QString &hexKey,
                                                                         const QString &hexIV)
{
    const auto kv = keyAndVector(hexKey, hexIV);
    if (!kv)
        return std::nullopt;
    return Crypto::aes256CbcDecrypt(data, kv->key, kv->iv);
}
