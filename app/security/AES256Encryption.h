#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// AES-256-CBC with PKCS#7 padding on byte buffers, with the key and the vector given as hexadecimal
// texts; the building blocks of KTRCrypter.
class AES256Encryption
{
public:
    // The text lower-cased, every pair of hexadecimal digits one byte; any other character is
    // skipped, and a last digit without a partner is dropped.
    static QByteArray dataFromHexString(const QString &hex);
    // A zero-filled buffer of length bytes holding the decoded bytes (cut to fit): 33 for a key and
    // 17 for a vector, the bytes plus one.
    static QByteArray fillDataArray_length_usingHexString(const QString &hex, int length);

    // Nothing when the key does not decode to 32 bytes, the vector to 16, or the cipher fails.
    static std::optional<QByteArray> encryptedDataWithHexKey_hexIV(const QByteArray &data, const QString &hexKey,
                                                                   const QString &hexIV);
    // Also nothing on a length that is not whole blocks or on bad padding.
    static std::optional<QByteArray> originalDataWithHexKey_hexIV(const QByteArray &data, const QString &hexKey,
                                                                  const QString &hexIV);
};
