// The data-file reader on raw bytes, as a damaged or foreign file would hold them: every file gives
// one of the reading statuses, and only a non-empty array or object is ever handed to an importer.

#include "FuzzSupport.h"

#include "app/datafile/EncryptedDataFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
QTemporaryDir *folder = nullptr;
const QString kPass = QStringLiteral("fuzz-pass");
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    folder = new QTemporaryDir(fuzz::scratchRoot() + QStringLiteral("/pillbay-fuzz-XXXXXX"));
    if (!folder->isValid())
        qFatal("no scratch folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString name = EncryptedDataFile::fileName(QStringLiteral("HCP"));
    const QString path = folder->filePath(name);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("could not write the scratch file");
    }

    const DataFileContent content = readDataFileAt(path, kPass);
    FUZZ_CHECK(content.status != DataFileStatus::Missing && content.status != DataFileStatus::Unreadable,
               QString::number(int(content.status)));
    if (content.status == DataFileStatus::Ok) {
        FUZZ_CHECK((content.value.isArray() && !content.value.toArray().isEmpty())
                       || (content.value.isObject() && !content.value.toObject().isEmpty()),
                   QString());
    } else {
        FUZZ_CHECK(content.value.isUndefined() || content.value.isNull(), QString());
    }
    // The importers' messages: none exactly when the value is handed over.
    const QStringList messages = dataFileMessages(name, content.status);
    FUZZ_CHECK(messages.isEmpty() == (content.status == DataFileStatus::Ok), messages.join(QLatin1Char('|')));
    return 0;
}
