#include "app/datafile/EncryptedDataFile.h"

#include "platform/crypto/Crypto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

#include <atomic>
#include <climits>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

Q_LOGGING_CATEGORY(lcSyncDataFile, "pillbay.sync")

namespace {

struct Keys
{
    QByteArray encryption;
    QByteArray hmac;
};

std::atomic<int> s_derivations{0};

// The keys this process derived lately, by password and salts. Salts are drawn afresh for every
// file, so an entry serves only the file it was made for: the import reads back the files the
// download has just written without deriving their keys a second time. The password is kept as its
// SHA-256 only; a few dozen entries at most, the oldest dropped first.
class DerivedKeys
{
public:
    std::optional<Keys> find(const QByteArray &secretDigest, const QByteArray &encryptionSalt,
                             const QByteArray &hmacSalt)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry &e : m_entries)
            if (e.encryptionSalt == encryptionSalt && e.hmacSalt == hmacSalt && e.secretDigest == secretDigest)
                return e.keys;
        return std::nullopt;
    }
    void keep(const QByteArray &secretDigest, const QByteArray &encryptionSalt, const QByteArray &hmacSalt,
              const Keys &keys)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_entries.size() >= kCapacity)
            m_entries.pop_front();
        m_entries.push_back({secretDigest, encryptionSalt, hmacSalt, keys});
    }

private:
    static constexpr std::size_t kCapacity = 32;
    struct Entry
    {
        QByteArray secretDigest;
        QByteArray encryptionSalt;
        QByteArray hmacSalt;
        Keys keys;
    };
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
};

DerivedKeys &derivedKeys()
{
    static DerivedKeys keys;
    return keys;
}

std::optional<Keys> deriveKeys(const QString &password, const QByteArray &encryptionSalt, const QByteArray &hmacSalt)
{
    const QByteArray secret = password.toUtf8();
    const QByteArray secretDigest = Crypto::sha256(secret);
    if (auto known = derivedKeys().find(secretDigest, encryptionSalt, hmacSalt))
        return known;
    s_derivations.fetch_add(2, std::memory_order_relaxed); // the encryption key's and the HMAC key's
    // The two derivations are the costly part of a small file and do not depend on each other: the
    // encryption key is derived on a thread of its own meanwhile. The thread is joined before its
    // result is read, so the hand-over is the join itself, and it drops OpenSSL's state for it
    // before it ends (Crypto::releaseThreadState). A thread that cannot be started leaves the
    // derivation to this one.
    std::optional<QByteArray> encryption;
    const auto deriveEncryption = [&] {
        encryption =
            Crypto::pbkdf2HmacSha1(secret, encryptionSalt, EncryptedDataFile::pbkdf2Rounds, Crypto::aesKeyLength);
    };
    std::thread encrypting;
    try {
        encrypting = std::thread([&] {
            deriveEncryption();
            Crypto::releaseThreadState();
        });
    } catch (const std::system_error &) {
        deriveEncryption();
    }
    const auto hmac = Crypto::pbkdf2HmacSha1(secret, hmacSalt, EncryptedDataFile::pbkdf2Rounds, Crypto::sha256Length);
    if (encrypting.joinable())
        encrypting.join();
    if (!encryption || !hmac)
        return std::nullopt;
    const Keys keys{*encryption, *hmac};
    derivedKeys().keep(secretDigest, encryptionSalt, hmacSalt, keys);
    return keys;
}

// A scalar such as 5 or "x" is JSON but not a collection; QJsonDocument refuses it at the top level.
bool isJsonScalar(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text + "]", &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

} // namespace

std::optional<EncryptedDataFile::Material> EncryptedDataFile::freshMaterial()
{
    const auto encryptionSalt = Crypto::randomBytes(saltLength);
    const auto hmacSalt = Crypto::randomBytes(saltLength);
    const auto iv = Crypto::randomBytes(ivLength);
    if (!encryptionSalt || !hmacSalt || !iv)
        return std::nullopt;
    return Material{*encryptionSalt, *hmacSalt, *iv};
}

void EncryptedDataFile::prepareKeys(const QString &password, const Material &material)
{
    deriveKeys(password, material.encryptionSalt, material.hmacSalt);
}

std::optional<QByteArray> EncryptedDataFile::seal(const QByteArray &plain, const QString &password)
{
    const auto material = freshMaterial();
    if (!material)
        return std::nullopt;
    return seal(plain, password, *material);
}

std::optional<QByteArray> EncryptedDataFile::seal(const QByteArray &plain, const QString &password,
                                                  const Material &material)
{
    QByteArray out;
    out.reserve(headerLength + (plain.size() / Crypto::aesBlockLength + 1) * Crypto::aesBlockLength + hmacLength);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!sealTo(buffer, plain, password, material))
        return std::nullopt;
    return out;
}

namespace {

// The size of the pieces a body is ciphered and written or read in.
constexpr qsizetype kPiece = 256 * 1024;

bool writeAll(QIODevice &device, QByteArrayView bytes)
{
    return device.write(bytes.data(), bytes.size()) == bytes.size();
}

// Reads exactly `size` bytes (fewer only at the end of the device or on an error).
bool readExactly(QIODevice &device, char *into, qsizetype size)
{
    while (size > 0) {
        const qint64 n = device.read(into, size);
        if (n <= 0)
            return false;
        into += n;
        size -= n;
    }
    return true;
}

} // namespace

bool EncryptedDataFile::sealTo(QIODevice &device, QByteArrayView plain, const QString &password,
                               const Material &material)
{
    if (material.encryptionSalt.size() != saltLength || material.hmacSalt.size() != saltLength
        || material.iv.size() != ivLength)
        return false;
    const auto keys = deriveKeys(password, material.encryptionSalt, material.hmacSalt);
    if (!keys)
        return false;
    Crypto::AesCbcStream cipher(Crypto::AesCbcStream::Direction::Encrypt, keys->encryption, material.iv);
    Crypto::HmacSha256Stream mac(keys->hmac);
    if (!cipher.isValid() || !mac.isValid())
        return false;

    QByteArray piece(kPiece + Crypto::aesBlockLength, Qt::Uninitialized);
    const QByteArray header =
        QByteArray(1, version) + QByteArray(1, options) + material.encryptionSalt + material.hmacSalt + material.iv;
    if (!mac.update(header) || !writeAll(device, header))
        return false;
    // The cipher text goes out as it is made, and into the MAC with it.
    const auto put = [&](std::optional<int> written) {
        return written && mac.update(QByteArrayView(piece.constData(), *written))
               && writeAll(device, QByteArrayView(piece.constData(), *written));
    };
    for (qsizetype at = 0; at < plain.size(); at += kPiece)
        if (!put(cipher.update(plain.sliced(at, qMin(kPiece, plain.size() - at)), piece.data())))
            return false;
    if (!put(cipher.finish(piece.data())))
        return false;
    const auto tag = mac.finish();
    return tag && writeAll(device, *tag);
}

std::optional<QByteArray> EncryptedDataFile::open(const QByteArray &envelope, const QString &password)
{
    QBuffer buffer;
    buffer.setData(envelope); // shared, not copied
    buffer.open(QIODevice::ReadOnly);
    return openFrom(buffer, password);
}

std::optional<QByteArray> EncryptedDataFile::openFrom(QIODevice &device, const QString &password)
{
    const qint64 length = device.size() - device.pos();
    if (length < minimumLength)
        return std::nullopt;
    char header[headerLength];
    if (!readExactly(device, header, headerLength))
        return std::nullopt;
    if (header[0] != version || (header[1] & 0x01) == 0)
        return std::nullopt;
    const QByteArray encryptionSalt(header + 2, saltLength);
    const QByteArray hmacSalt(header + 2 + saltLength, saltLength);
    const QByteArray iv(header + 2 + 2 * saltLength, ivLength);
    // The cipher text is whole blocks; anything else cannot be an envelope.
    const qint64 cipherLength = length - headerLength - hmacLength;
    if (cipherLength % Crypto::aesBlockLength != 0 || cipherLength > qint64(INT_MAX) - Crypto::aesBlockLength)
        return std::nullopt;
    const auto keys = deriveKeys(password, encryptionSalt, hmacSalt);
    if (!keys)
        return std::nullopt;
    Crypto::AesCbcStream cipher(Crypto::AesCbcStream::Direction::Decrypt, keys->encryption, iv);
    Crypto::HmacSha256Stream mac(keys->hmac);
    if (!cipher.isValid() || !mac.isValid() || !mac.update(QByteArrayView(header, headerLength)))
        return std::nullopt;

    // The plain text is made as the cipher text is read, but given out only once the MAC over all of
    // it has matched; the padding is looked at after that, so a forged file learns nothing from it.
    QByteArray plain(cipherLength + Crypto::aesBlockLength, Qt::Uninitialized);
    const auto discard = [&plain]() -> std::optional<QByteArray> {
        Crypto::wipe(plain);
        return std::nullopt;
    };
    QByteArray piece(qMin<qint64>(kPiece, cipherLength), Qt::Uninitialized);
    qsizetype made = 0;
    for (qint64 at = 0; at < cipherLength; at += piece.size()) {
        const qsizetype n = qsizetype(qMin<qint64>(piece.size(), cipherLength - at));
        if (!readExactly(device, piece.data(), n) || !mac.update(QByteArrayView(piece.constData(), n)))
            return discard();
        const auto written = cipher.update(QByteArrayView(piece.constData(), n), plain.data() + made);
        if (!written)
            return discard();
        made += *written;
    }
    QByteArray tag(hmacLength, Qt::Uninitialized);
    const auto computed = mac.finish();
    if (!readExactly(device, tag.data(), hmacLength) || !computed || !Crypto::constantTimeEquals(*computed, tag))
        return discard();
    const auto last = cipher.finish(plain.data() + made);
    if (!last)
        return discard();
    plain.truncate(made + *last);
    return plain;
}

int EncryptedDataFile::keyDerivations()
{
    return s_derivations.load(std::memory_order_relaxed);
}

QString EncryptedDataFile::fileName(const QString &kind)
{
    return QStringLiteral("data%1.pbdata").arg(kind);
}

namespace {

// Replaces the file at path with what `write` puts into it, in one step (temporary file, flush,
// rename), mode 0600; nothing changes when `write` or the commit fails.
bool replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets the final mode before any byte lands in it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool EncryptedDataFile::writeAtomically(const QString &path, const QByteArray &bytes)
{
    return replaceFile(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

bool writeDataFile(const QString &documentsDirectory, const QString &kind, const QByteArray &body,
                   const QString &passPhrase)
{
    const auto material = EncryptedDataFile::freshMaterial();
    if (!material) {
        qCWarning(lcSyncDataFile) << "could not write the data file" << EncryptedDataFile::fileName(kind);
        return false;
    }
    return writeDataFile(documentsDirectory, kind, body, passPhrase, *material);
}

bool writeDataFile(const QString &documentsDirectory, const QString &kind, const QByteArray &body,
                   const QString &passPhrase, const EncryptedDataFile::Material &material)
{
    const QString path = QDir(documentsDirectory).filePath(EncryptedDataFile::fileName(kind));
    // The envelope goes to the file as it is made: a large answer is not held a second time.
    const bool written =
        replaceFile(path, [&](QIODevice &file) { return EncryptedDataFile::sealTo(file, body, passPhrase, material); });
    if (!written)
        qCWarning(lcSyncDataFile) << "could not write the data file" << EncryptedDataFile::fileName(kind);
    return written;
}

DataFileContent readDataFileAt(const QString &path, const QString &passPhrase)
{
    if (!QFileInfo::exists(path))
        return {DataFileStatus::Missing, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {DataFileStatus::Unreadable, {}};
    // Read through a small buffer: only the plain text is held whole.
    const auto plain = EncryptedDataFile::openFrom(file, passPhrase);
    if (file.error() != QFileDevice::NoError)
        return {DataFileStatus::Unreadable, {}};
    if (!plain)
        return {DataFileStatus::Undecipherable, {}};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*plain, &error);
    if (error.error != QJsonParseError::NoError)
        return {isJsonScalar(*plain) ? DataFileStatus::Invalid : DataFileStatus::Undecipherable, {}};
    if (doc.isArray() && !doc.array().isEmpty())
        return {DataFileStatus::Ok, doc.array()};
    if (doc.isObject() && !doc.object().isEmpty())
        return {DataFileStatus::Ok, doc.object()};
    return {DataFileStatus::Invalid, {}};
}

QStringList dataFileMessages(const QString &fileName, DataFileStatus status)
{
    const auto message = [&](const char *text) { return fileName + QLatin1Char(' ') + QLatin1String(text); };
    switch (status) {
    case DataFileStatus::Ok:
    case DataFileStatus::Missing:
        return {};
    case DataFileStatus::Unreadable:
        return {message(DataFileMessage::notSent)};
    case DataFileStatus::Undecipherable:
        return {message(DataFileMessage::errorReading), message(DataFileMessage::notValidated)};
    case DataFileStatus::Invalid:
        return {message(DataFileMessage::notValidated)};
    }
    return {};
}

std::optional<QJsonValue> readDataFile(const QString &documentsDirectory, const QString &fileName,
                                       const QString &passPhrase, QStringList *loadErrorMsg)
{
    const DataFileContent content = readDataFileAt(QDir(documentsDirectory).filePath(fileName), passPhrase);
    if (loadErrorMsg)
        loadErrorMsg->append(dataFileMessages(fileName, content.status));
    if (content.status != DataFileStatus::Ok)
        return std::nullopt;
    return content.value;
}
