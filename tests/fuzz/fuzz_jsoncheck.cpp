// The download's answer check against the import's parser: for any bytes, the check keeps an
// answer exactly when QJsonDocument reads it as an array or an object.

#include "FuzzSupport.h"

#include "sync/download/JsonCheck.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = fuzz::bytes(data, size);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const bool parsed = error.error == QJsonParseError::NoError && (doc.isArray() || doc.isObject());
    FUZZ_CHECK(JsonCheck::isCollection(json) == parsed,
               QString::fromLatin1(json.left(200).toHex(' ')) + QLatin1String(parsed ? " parses" : " does not parse"));
    return 0;
}
