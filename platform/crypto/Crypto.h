#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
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

// Overwrites the bytes with zeros in a way the compiler keeps, for secrets and plain text that are
// dropped.
void wipe(QByteArray &data);

// AES-256-CBC over input that comes in pieces, so that a large body is ciphered through a small
// buffer instead of a second copy of itself (the one-shot functions above run through it too). Each
// piece writes at most its own size plus one block to `out`; with PKCS#7 padding the decryption
// keeps the last block back until finish(), which checks the padding.
class AesCbcStream
{
public:
    enum class Direction { Encrypt, Decrypt };
    // Invalid (every call fails) on a key that is not 32 bytes or a vector that is not 16.
    AesCbcStream(Direction direction, const QByteArray &key, const QByteArray &iv, Padding padding = Padding::Pkcs7);
    ~AesCbcStream();
    AesCbcStream(const AesCbcStream &) = delete;
    AesCbcStream &operator=(const AesCbcStream &) = delete;

    bool isValid() const;
    // The number of bytes written to out, or nothing on failure.
    std::optional<int> update(QByteArrayView piece, char *out);
    // The padding block (encryption) or the last plain bytes (decryption, which fails on bad
    // padding or an input that was not whole blocks); at most one block, none without padding.
    std::optional<int> finish(char *out);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// HMAC-SHA256 over data that comes in pieces.
class HmacSha256Stream
{
public:
    explicit HmacSha256Stream(const QByteArray &key);
    ~HmacSha256Stream();
    HmacSha256Stream(const HmacSha256Stream &) = delete;
    HmacSha256Stream &operator=(const HmacSha256Stream &) = delete;

    bool isValid() const;
    bool update(QByteArrayView piece);
    // The MAC; nothing when any step failed.
    std::optional<QByteArray> finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// Frees what OpenSSL keeps for the calling thread (its error queue and the like) now rather than
// when the thread ends. A thread that may end just before the process exits calls it last:
// QThread::wait() returns before the ending thread has run that clean-up, which then races with
// OpenSSL's own clean-up at exit (a double free, or the thread's state left behind).
void releaseThreadState();

} // namespace Crypto
