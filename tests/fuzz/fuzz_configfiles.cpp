// The secrets file and the build-settings file, read at start: any file gives settings or an
// error, never a crash; secrets are complete or not valid, and a service host is only ever one of
// the two the file names.

#include "FuzzSupport.h"

#include "app/config/BuildSettings.h"
#include "app/config/Secrets.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzz::bytes(data, size);

    const Secrets secrets = Secrets::fromJson(file);
    if (secrets.isValid())
        FUZZ_CHECK(!secrets.storagePassPhrase.isEmpty() && !secrets.cipherIV.isEmpty(), QString());

    QString error;
    const BuildSettings settings = BuildSettings::fromJson(file, &error);
    for (const QString &environment : {QStringLiteral("www"), QStringLiteral("QA"), QStringLiteral("dev"), QString(),
                                       QString::fromUtf8(file.left(8))}) {
        const QString host = settings.serviceHost(environment);
        FUZZ_CHECK(host.isEmpty() || host == settings.productionHost || host == settings.testHost, host);
    }
    FUZZ_CHECK(settings.serviceHost(QStringLiteral("WWW")) == settings.productionHost, QString());
    FUZZ_CHECK(settings.serviceHost(QStringLiteral("qa")) == settings.testHost, QString());
    return 0;
}
