/*
 * Wraps OpenSSL's EVP functions as one-shot helpers and two piecewise streams, for AES-256-CBC and
 * HMAC-SHA256. The one-shot cipher calls share a single helper that checks the input, drives a
 * cipher stream through update and finish, and trims the output; the one-shot MAC drives the MAC
 * stream the same way. A stream records a setup error in its context instead of throwing, so later
 * calls on it return failure. Finishing uses the same flag, which makes a stream good for one
 * message: construct, update in order, finish once.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace Crypto {
namespace {

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// OpenSSL counts in int; leave room for one padding block.
bool fitsInt(const QByteArray &data)
{
    return data.size() <= INT_MAX - aesBlockLength;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// Both directions run one stream over the whole input. Bad key or vector lengths are not tested
// here: they leave the stream failed, so update returns nothing and finish is skipped.
std::optional<QByteArray> runCipher(bool encrypt, const QByteArray &input, const QByteArray &key, const QByteArray &iv,
                                    Padding padding)
{
    // A key or vector of the wrong length makes the stream fail.
    if (!fitsInt(input))
        return std::nullopt;
    const bool wholeBlocks = input.size() % aesBlockLength == 0;
    if (padding == Padding::None && !wholeBlocks)
        return std::nullopt;
    // Padded ciphertext holds at least one block, so empty input cannot be valid. The test applies
    // without padding too: decrypting nothing fails, while encrypting nothing with Padding::None
    // gives an empty result.
    if (!encrypt && (input.isEmpty() || !wholeBlocks))
        return std::nullopt;

    AesCbcStream stream(encrypt ? AesCbcStream::Direction::Encrypt : AesCbcStream::Direction::Decrypt, key, iv,
                        padding);
    // One spare block covers the padding. For 20 plain bytes with PKCS#7 the buffer is 36: update
    // writes 16, finish writes 16 at offset 16, and the result is cut to 32.
    QByteArray out(input.size() + aesBlockLength, Qt::Uninitialized);
    const auto written = stream.update(input, out.data());
    const auto last = written ? stream.finish(out.data() + *written) : std::nullopt;
    if (!last) {
        // A decryption that fails at the padding check has already written plain text here, so the
        // buffer is erased before it is freed.
        OPENSSL_cleanse(out.data(), size_t(out.size()));
        return std::nullopt;
    }
    out.truncate(*written + *last);
    return out;
}

} // namespace

std::optional<QByteArray> aes256CbcEncrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv,
                                           Padding padding)
{
    return runCipher(true, plain, key, iv, padding);
}

std::optional<QByteArray> aes256CbcDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv,
                                           Padding padding)
{
    return runCipher(false, cipher, key, iv, padding);
}

// Failure shows as an empty array rather than an empty optional; a real digest has 32 bytes.
QByteArray sha256(const QByteArray &data)
{
    QByteArray digest(sha256Length, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()), &length,
                   EVP_sha256(), nullptr)
            != 1
        || length != sha256Length)
        return {};
    return digest;
}

std::optional<QByteArray> hmacSha256(const QByteArray &key, const QByteArray &data)
{
    // A failed key setup needs no separate check, because update then returns false.
    HmacSha256Stream mac(key);
    if (!mac.update(data))
        return std::nullopt;
    return mac.finish();
}

std::optional<QByteArray> pbkdf2HmacSha1(const QByteArray &password, const QByteArray &salt, int rounds, int length)
{
    if (rounds < 1 || length < 1 || password.size() > INT_MAX || salt.size() > INT_MAX)
        return std::nullopt;
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()), bytes(salt), int(salt.size()), rounds,
                               length, reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return std::nullopt;
    return key;
}

// A count of 0 succeeds with an empty array; only a negative count or a generator failure gives
// nothing.
std::optional<QByteArray> randomBytes(int count)
{
    if (count < 0)
        return std::nullopt;
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        return std::nullopt;
    return out;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // Arrays of different length are unequal at once, and CRYPTO_memcmp needs equal sizes. Two
    // empty arrays compare equal.
    if (a.size() != b.size())
        return false;
    return a.isEmpty() || CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

void wipe(QByteArray &data)
{
    if (!data.isEmpty())
        OPENSSL_cleanse(data.data(), size_t(data.size()));
}

struct AesCbcStream::Context
{
    CipherContext cipher;
    // Set by an error and also by finish(), so isValid() is false after a successful finish too.
    bool failed = false;
};

AesCbcStream::AesCbcStream(Direction direction, const QByteArray &key, const QByteArray &iv, Padding padding)
    : m_context(std::make_unique<Context>())
{
    m_context->cipher.reset(EVP_CIPHER_CTX_new());
    // The order matters: OpenSSL takes the key and vector as bare pointers and reads 32 and 16
    // bytes, so the lengths are tested first. Padding is set last because it applies to an
    // initialised context.
    m_context->failed = !m_context->cipher || key.size() != aesKeyLength || iv.size() != aesBlockLength
                        || EVP_CipherInit_ex(m_context->cipher.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv),
                                             direction == Direction::Encrypt ? 1 : 0)
                               != 1
                        || EVP_CIPHER_CTX_set_padding(m_context->cipher.get(), padding == Padding::Pkcs7 ? 1 : 0) != 1;
}

AesCbcStream::~AesCbcStream() = default;

bool AesCbcStream::isValid() const
{
    return !m_context->failed;
}

std::optional<int> AesCbcStream::update(QByteArrayView piece, char *out)
{
    // An oversized piece is refused before the cipher sees it, so the stream stays usable; an
    // error from OpenSSL below ends it for good.
    if (m_context->failed || piece.size() > INT_MAX - aesBlockLength)
        return std::nullopt;
    int written = 0;
    if (!piece.isEmpty()
        && EVP_CipherUpdate(m_context->cipher.get(), reinterpret_cast<unsigned char *>(out), &written,
                            reinterpret_cast<const unsigned char *>(piece.data()), int(piece.size()))
               != 1) {
        m_context->failed = true;
        return std::nullopt;
    }
    return written;
}

std::optional<int> AesCbcStream::finish(char *out)
{
    if (m_context->failed)
        return std::nullopt;
    int written = 0;
    m_context->failed = true; // a stream is finished once
    if (EVP_CipherFinal_ex(m_context->cipher.get(), reinterpret_cast<unsigned char *>(out), &written) != 1) {
        // Clears a full block, so `out` must have 16 bytes of room even when fewer would be
        // written.
        OPENSSL_cleanse(out, aesBlockLength);
        return std::nullopt;
    }
    return written;
}

struct HmacSha256Stream::Context
{
    // Both pointers start null and the free functions accept null, so a constructor that stops
    // halfway still cleans up correctly.
    EVP_MAC *mac = nullptr;
    EVP_MAC_CTX *ctx = nullptr;
    bool failed = false;
    ~Context()
    {
        EVP_MAC_CTX_free(ctx);
        EVP_MAC_free(mac);
    }
};

HmacSha256Stream::HmacSha256Stream(const QByteArray &key) : m_context(std::make_unique<Context>())
{
    Context &c = *m_context;
    c.mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    c.ctx = c.mac ? EVP_MAC_CTX_new(c.mac) : nullptr;
    // A writable array because the parameter constructor takes a non-const pointer; the length 0
    // passed with it makes OpenSSL measure the string. It must outlive the init call, which reads
    // through that pointer.
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    // An empty key still needs a valid pointer.
    static const unsigned char noKey = 0;
    c.failed = !c.ctx || EVP_MAC_init(c.ctx, key.isEmpty() ? &noKey : bytes(key), size_t(key.size()), params) != 1;
}

HmacSha256Stream::~HmacSha256Stream() = default;

bool HmacSha256Stream::isValid() const
{
    return !m_context->failed;
}

bool HmacSha256Stream::update(QByteArrayView piece)
{
    if (m_context->failed)
        return false;
    // An empty piece is skipped and counts as success, leaving the MAC unchanged.
    if (!piece.isEmpty()
        && EVP_MAC_update(m_context->ctx, reinterpret_cast<const unsigned char *>(piece.data()), size_t(piece.size()))
               != 1)
        m_context->failed = true;
    return !m_context->failed;
}

std::optional<QByteArray> HmacSha256Stream::finish()
{
    if (m_context->failed)
        return std::nullopt;
    // Set before the final call, so a second finish() or a later update() fails whether or not
    // this one succeeds.
    m_context->failed = true; // a stream is finished once
    QByteArray mac(sha256Length, Qt::Uninitialized);
    size_t length = 0;
    if (EVP_MAC_final(m_context->ctx, reinterpret_cast<unsigned char *>(mac.data()), &length, size_t(mac.size())) != 1
        || length != sha256Length)
        return std::nullopt;
    return mac;
}

void releaseThreadState()
{
    OPENSSL_thread_stop();
}

} // namespace Crypto
