#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// The password-based envelope every downloaded answer is kept in, one file per data kind:
// version 3, options 1, two 8-byte PBKDF2 salts, a 16-byte IV, the AES-256-CBC ciphertext and an
// HMAC-SHA256 over everything before it.
class EncryptedDataFile
{
public:
    static constexpr char version = 3;
    static constexpr char options = 1; // bit 0: password-based, both salts follow
    static constexpr int saltLength = 8;
    static constexpr int ivLength = 16;
    static constexpr int headerLength = 2 + 2 * saltLength + ivLength; // 34
    static constexpr int hmacLength = 32;
    static constexpr int minimumLength = headerLength + 16 + hmacLength; // 82
    static constexpr int pbkdf2Rounds = 10000;                           // part of the format; never lowered

    // The random values of one envelope; drawn afresh for every file unless a test injects them.
    struct Material
    {
        QByteArray encryptionSalt;
        QByteArray hmacSalt;
        QByteArray iv;
    };

    // Salts and vector drawn from the system's secure generator; nothing when it cannot deliver.
    static std::optional<Material> freshMaterial();
    // Derives and keeps the keys of an envelope to be sealed with this material, so that the seal
    // finds them made: the costly part of a file can run while its body is still on its way.
    static void prepareKeys(const QString &password, const Material &material);
    // Seals a body; nothing when the random generator or the cipher fails.
    static std::optional<QByteArray> seal(const QByteArray &plain, const QString &password);
    static std::optional<QByteArray> seal(const QByteArray &plain, const QString &password, const Material &material);
    // Seals a body straight into a device, through a buffer of a fixed size; false when the cipher
    // or a write fails (the device then holds part of an envelope).
    static bool sealTo(QIODevice &device, QByteArrayView plain, const QString &password, const Material &material);
    // Opens an envelope; nothing when the version, options, HMAC or padding is wrong.
    static std::optional<QByteArray> open(const QByteArray &envelope, const QString &password);
    // Opens the envelope a device holds from its position to its end, reading it through a buffer
    // of a fixed size; nothing as above, or when the device cannot be read to its end.
    static std::optional<QByteArray> openFrom(QIODevice &device, const QString &password);

    // How many PBKDF2 derivations this process made for envelopes' keys: two for each envelope whose
    // keys it did not know yet. An envelope it sealed or opened lately opens again without one.
    static int keyDerivations();

    // "data%@.pbdata" with the kind's name.
    static QString fileName(const QString &kind);
    // Replaces the file at path in one step (temporary file, flush, rename), mode 0600.
    static bool writeAtomically(const QString &path, const QByteArray &bytes);
};

// How reading one data file ended.
enum class DataFileStatus {
    Ok,
    Missing,        // no file: silent
    Unreadable,     // "File Not Sent From Server"
    Undecipherable, // envelope rejected or not JSON: "Error Reading File From Server" + not validated
    Invalid         // JSON but not a non-empty array or object: "File From Server Could Not Be Validated"
};

struct DataFileContent
{
    DataFileStatus status = DataFileStatus::Missing;
    QJsonValue value; // an array or object with at least one element when status is Ok
};

// Encrypts the answer body of a kind and replaces the kind's file in the documents directory.
// A failed write leaves the earlier file as it was; the result is only for logs and tests.
bool writeDataFile(const QString &documentsDirectory, const QString &kind, const QByteArray &body,
                   const QString &passPhrase);
// The same with the envelope's salts and vector drawn beforehand (see prepareKeys).
bool writeDataFile(const QString &documentsDirectory, const QString &kind, const QByteArray &body,
                   const QString &passPhrase, const EncryptedDataFile::Material &material);

// Reads and opens one data file by path, without messages (the offline readers show their own).
DataFileContent readDataFileAt(const QString &path, const QString &passPhrase);

// The importers' first step: the parsed value, or nothing. Appends "<file name> <message>" texts to
// loadErrorMsg for every problem but a missing file.
std::optional<QJsonValue> readDataFile(const QString &documentsDirectory, const QString &fileName,
                                       const QString &passPhrase, QStringList *loadErrorMsg);

// The messages one reading status adds, already prefixed with the file name.
QStringList dataFileMessages(const QString &fileName, DataFileStatus status);

namespace DataFileMessage {
inline constexpr const char *notSent = "File Not Sent From Server";
inline constexpr const char *errorReading = "Error Reading File From Server";
inline constexpr const char *notValidated = "File From Server Could Not Be Validated";
} // namespace DataFileMessage
