#include "platform/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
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

std::optional<QByteArray> runCipher(bool encrypt, const QByteArray &input, const QByteArray &key, const QByteArray &iv,
                                    Padding padding)
{
    if (key.size() != aesKeyLength || iv.size() != aesBlockLength || !fitsInt(input))
        return std::nullopt;
    const bool wholeBlocks = input.size() % aesBlockLength == 0;
    if (padding == Padding::None && !wholeBlocks)
        return std::nullopt;
    if (!encrypt && (input.isEmpty() || !wholeBlocks))
        return std::nullopt;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0) != 1)
        return std::nullopt;

    QByteArray out(input.size() + aesBlockLength, Qt::Uninitialized);
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, bytes(input), int(input.size())) != 1)
        return std::nullopt;
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
        OPENSSL_cleanse(out.data(), size_t(out.size()));
        return std::nullopt;
    }
    out.truncate(written + last);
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
    if (key.size() > INT_MAX)
        return std::nullopt;
    // An empty key still needs a valid pointer.
    static const unsigned char noKey = 0;
    QByteArray mac(sha256Length, Qt::Uninitialized);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.isEmpty() ? &noKey : bytes(key), int(key.size()), bytes(data), size_t(data.size()),
              reinterpret_cast<unsigned char *>(mac.data()), &length)
        || length != sha256Length)
        return std::nullopt;
    return mac;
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
    if (a.size() != b.size())
        return false;
    return a.isEmpty() || CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

void releaseThreadState()
{
    OPENSSL_thread_stop();
}

} // namespace Crypto
