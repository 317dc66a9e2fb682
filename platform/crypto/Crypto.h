#pragma once

#include <QByteArray>

#include <optional>

// The cryptographic primitives of the application, over OpenSSL's libcrypto. Every failure is a
// result (an empty optional or false), never an exception; nothing here logs.
namespace Crypto {

inline constexpr int aesKeyLength = 32;   // AES-256
inline constexpr int aesBlockLength = 16; // also the CBC initialisation vector's length
inline constexpr int sha256Length = 32;

enum class Padding {
    Pkcs7,
    None // the input must be whole blocks; for callers that pad themselves
};

// AES-256 in CBC mode. Fails on a key that is not 32 bytes, a vector that is not 16 bytes, or
// (without padding) an input that is not whole blocks.
std::optional<QByteArray> aes256CbcEncrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv,
                                           Padding padding = Padding::Pkcs7);
// Also fails on an input that is empty or not whole blocks, and on bad PKCS#7 padding.
std::optional<QByteArray> aes256CbcDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv,
                                           Padding padding = Padding::Pkcs7);

QByteArray sha256(const QByteArray &data);
std::optional<QByteArray> hmacSha256(const QByteArray &key, const QByteArray &data);

// PBKDF2 with HMAC-SHA1; rounds and length must be at least 1.
std::optional<QByteArray> pbkdf2HmacSha1(const QByteArray &password, const QByteArray &salt, int rounds, int length);

// Bytes from the system's cryptographically secure generator; nothing when it cannot deliver.
std::optional<QByteArray> randomBytes(int count);

// Comparison whose time depends only on the lengths, for MACs and other secrets.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

// Frees what OpenSSL keeps for the calling thread (its error queue and the like) now rather than
// when the thread ends. A thread that may end just before the process exits calls it last:
// QThread::wait() returns before the ending thread has run that clean-up, which then races with
// OpenSSL's own clean-up at exit (a double free, or the thread's state left behind).
void releaseThreadState();

} // namespace Crypto
