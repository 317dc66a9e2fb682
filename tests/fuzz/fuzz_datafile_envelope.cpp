// The data-file envelope from the inside: the input gives a body and changes to make to its valid
// envelope.
//   mode 0: the sealed envelope is byte for byte the format (built here from the primitives) and
//           the reader gives back the body's JSON, or a failed status when it is no collection;
//   mode 1: any change of bytes or length is refused;
//   mode 2: IV and ciphertext changed and signed again: the reader yields exactly the decryption
//           of what it was given, or nothing when the padding is broken; a cleared options bit is
//           refused.

#include "FuzzSupport.h"

#include "app/datafile/EncryptedDataFile.h"
#include "platform/crypto/Crypto.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

const QString kPass = QStringLiteral("fuzz-pass");
QTemporaryDir *folder = nullptr;
EncryptedDataFile::Material material;
QByteArray encryptionKey;
QByteArray hmacKey;

QByteArray mac(const QByteArray &signedPart)
{
    return Crypto::hmacSha256(hmacKey, signedPart).value_or(QByteArray());
}

// The format, assembled from the primitives with the keys derived once.
QByteArray envelopeOf(const QByteArray &plain)
{
    QByteArray out;
    out.append(char(3));
    out.append(char(1));
    out.append(material.encryptionSalt);
    out.append(material.hmacSalt);
    out.append(material.iv);
    out.append(Crypto::aes256CbcEncrypt(plain, encryptionKey, material.iv).value_or(QByteArray()));
    out.append(mac(out));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    folder = new QTemporaryDir(fuzz::scratchRoot() + QStringLiteral("/pillbay-fuzz-XXXXXX"));
    material.encryptionSalt = QByteArray("\x01\x23\x45\x67\x89\xab\xcd\xef", 8);
    material.hmacSalt = QByteArray("\xfe\xdc\xba\x98\x76\x54\x32\x10", 8);
    material.iv = QByteArray("0123456789abcdef", 16);
    encryptionKey = *Crypto::pbkdf2HmacSha1(kPass.toUtf8(), material.encryptionSalt, 10000, 32);
    hmacKey = *Crypto::pbkdf2HmacSha1(kPass.toUtf8(), material.hmacSalt, 10000, 32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int mode = in.ConsumeIntegralInRange<int>(0, 2);
    struct Edit
    {
        quint16 position;
        quint8 mask;
    };
    QList<Edit> edits;
    const int editCount = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < editCount; ++i)
        edits.append({in.ConsumeIntegral<quint16>(), in.ConsumeIntegral<quint8>()});
    const int cut = in.ConsumeIntegralInRange<int>(-8, 8);
    const quint8 options = in.ConsumeIntegral<quint8>();
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray plain(rest.data(), qsizetype(rest.size()));

    const QByteArray envelope = envelopeOf(plain);
    const qsizetype signedLength = envelope.size() - EncryptedDataFile::hmacLength;

    if (mode == 0) {
        const auto sealed = EncryptedDataFile::seal(plain, kPass, material);
        FUZZ_CHECK(sealed && *sealed == envelope, QString::number(plain.size()));
        const QString path = folder->filePath(EncryptedDataFile::fileName(QStringLiteral("PRODUCT")));
        FUZZ_CHECK(EncryptedDataFile::writeAtomically(path, envelope), path);
        const DataFileContent content = readDataFileAt(path, kPass);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(plain, &error);
        const bool collection = error.error == QJsonParseError::NoError
                                && ((document.isArray() && !document.array().isEmpty())
                                    || (document.isObject() && !document.object().isEmpty()));
        if (collection) {
            FUZZ_CHECK(content.status == DataFileStatus::Ok, QString::fromUtf8(plain));
            const QJsonValue expected =
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
            FUZZ_CHECK(content.value == expected, QString::fromUtf8(plain));
        } else {
            FUZZ_CHECK(content.status == DataFileStatus::Invalid || content.status == DataFileStatus::Undecipherable,
                       QString::fromUtf8(plain));
        }
        return 0;
    }

    QByteArray changed = envelope;
    if (mode == 1) {
        for (const Edit &edit : edits)
            changed[edit.position % changed.size()] = char(changed.at(edit.position % changed.size()) ^ edit.mask);
        if (cut < 0)
            changed.chop(-cut);
        else
            changed.append(QByteArray(cut, char(options)));
        if (changed != envelope)
            FUZZ_CHECK(!EncryptedDataFile::open(changed, kPass), QString::fromLatin1(changed.toHex()));
        else
            FUZZ_CHECK(EncryptedDataFile::open(changed, kPass) == std::optional<QByteArray>(plain), QString());
        return 0;
    }

    // mode 2: new IV and ciphertext bytes, signed again.
    const qsizetype first = 2 + 2 * EncryptedDataFile::saltLength;
    for (const Edit &edit : edits) {
        const qsizetype at = first + edit.position % (signedLength - first);
        changed[at] = char(changed.at(at) ^ edit.mask);
    }
    changed[1] = char(options);
    changed = changed.left(signedLength);
    changed.append(mac(changed));
    const auto opened = EncryptedDataFile::open(changed, kPass);
    if ((options & 1) == 0) {
        FUZZ_CHECK(!opened, QString::number(options));
        return 0;
    }
    const QByteArray iv = changed.mid(first, EncryptedDataFile::ivLength);
    const QByteArray cipher =
        changed.mid(EncryptedDataFile::headerLength, signedLength - EncryptedDataFile::headerLength);
    const auto expected = Crypto::aes256CbcDecrypt(cipher, encryptionKey, iv);
    FUZZ_CHECK(opened == expected, QString::fromLatin1(changed.toHex()));
    return 0;
}
