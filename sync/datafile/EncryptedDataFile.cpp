#include "sync/datafile/EncryptedDataFile.h"

#include "platform/crypto/Crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

#include <atomic>
#include <deque>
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

std::optional<QByteArray> EncryptedDataFile::seal(const QByteArray &plain, const QString &password)
{
    const auto encryptionSalt = Crypto::randomBytes(saltLength);
    const auto hmacSalt = Crypto::randomBytes(saltLength);
    const auto iv = Crypto::randomBytes(ivLength);
    if (!encryptionSalt || !hmacSalt || !iv)
        return std::nullopt;
    return seal(plain, password, Material{*encryptionSalt, *hmacSalt, *iv});
}

std::optional<QByteArray> EncryptedDataFile::seal(const QByteArray &plain, const QString &password,
                                                  const Material &material)
{
    if (material.encryptionSalt.size() != saltLength || material.hmacSalt.size() != saltLength
        || material.iv.size() != ivLength)
        return std::nullopt;
    const auto keys = deriveKeys(password, material.encryptionSalt, material.hmacSalt);
    if (!keys)
        return std::nullopt;
    const auto cipher = Crypto::aes256CbcEncrypt(plain, keys->encryption, material.iv);
    if (!cipher)
        return std::nullopt;

    QByteArray out;
    out.reserve(headerLength + cipher->size() + hmacLength);
    out.append(version);
    out.append(options);
    out.append(material.encryptionSalt);
    out.append(material.hmacSalt);
    out.append(material.iv);
    out.append(*cipher);
    const auto mac = Crypto::hmacSha256(keys->hmac, out);
    if (!mac)
        return std::nullopt;
    out.append(*mac);
    return out;
}

std::optional<QByteArray> EncryptedDataFile::open(const QByteArray &envelope, const QString &password)
{
    if (envelope.size() < minimumLength)
        return std::nullopt;
    if (envelope.at(0) != version || (envelope.at(1) & 0x01) == 0)
        return std::nullopt;
    const QByteArray encryptionSalt = envelope.mid(2, saltLength);
    const QByteArray hmacSalt = envelope.mid(2 + saltLength, saltLength);
    const QByteArray iv = envelope.mid(2 + 2 * saltLength, ivLength);
    const auto keys = deriveKeys(password, encryptionSalt, hmacSalt);
    if (!keys)
        return std::nullopt;

    // The signed part and the cipher text are read in place: a large file is not copied twice more.
    const qsizetype signedLength = envelope.size() - hmacLength;
    const auto mac = Crypto::hmacSha256(keys->hmac, QByteArray::fromRawData(envelope.constData(), signedLength));
    if (!mac || !Crypto::constantTimeEquals(*mac, envelope.mid(signedLength)))
        return std::nullopt;
    return Crypto::aes256CbcDecrypt(
        QByteArray::fromRawData(envelope.constData() + headerLength, signedLength - headerLength), keys->encryption,
        iv);
}

int EncryptedDataFile::keyDerivations()
{
    return s_derivations.load(std::memory_order_relaxed);
}

QString EncryptedDataFile::fileName(const QString &kind)
{
    return QStringLiteral("data%1.pbdata").arg(kind);
}

bool EncryptedDataFile::writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets the final mode before any byte lands in it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeDataFile(const QString &documentsDirectory, const QString &kind, const QByteArray &body,
                   const QString &passPhrase)
{
    const auto envelope = EncryptedDataFile::seal(body, passPhrase);
    const QString path = QDir(documentsDirectory).filePath(EncryptedDataFile::fileName(kind));
    if (!envelope || !EncryptedDataFile::writeAtomically(path, *envelope)) {
        qCWarning(lcSyncDataFile) << "could not write the data file" << EncryptedDataFile::fileName(kind);
        return false;
    }
    return true;
}

DataFileContent readDataFileAt(const QString &path, const QString &passPhrase)
{
    if (!QFileInfo::exists(path))
        return {DataFileStatus::Missing, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {DataFileStatus::Unreadable, {}};
    const QByteArray envelope = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {DataFileStatus::Unreadable, {}};

    const auto plain = EncryptedDataFile::open(envelope, passPhrase);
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
