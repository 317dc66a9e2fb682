#pragma once

#include <QString>

#include <optional>

// The local string cipher: AES-256-CBC with PKCS#7 padding of a text's UTF-8 bytes under the SHA-256
// of the storage pass phrase and a fixed vector, written in Base64 without line breaks. Deterministic,
// so enciphered texts can be compared. Stateless: any thread may use it. Nothing here is logged.
class KTRCrypter
{
public:
    // A cipher with explicit parameters (tests, tools): the pass phrase and the vector as 32
    // hexadecimal digits. An empty pass phrase gives a cipher that always fails.
    KTRCrypter(const QString &passPhrase, const QString &ivHex);
    // The cipher of this build: pass phrase and vector from the secrets file.
    static KTRCrypter standard();

    // With the cipher of this build. Nothing (nil) on any failure.
    static std::optional<QString> enciphraData(const QString &text);
    // Nothing when the text is not strict Base64 (a newline included), the cipher fails (length,
    // key, padding) or the bytes are not UTF-8.
    static std::optional<QString> deciphraData(const QString &base64);

    std::optional<QString> encipher(const QString &text) const;
    std::optional<QString> decipher(const QString &base64) const;

    // SHA-256 of the text's UTF-8 bytes in 64 lower-case hexadecimal digits.
    static QString generateKeySha256(const QString &text);

private:
    QString m_keyHex; // empty when there is no pass phrase
    QString m_ivHex;
};
