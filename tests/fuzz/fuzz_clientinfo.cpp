// The client configuration: any JSON object the service sends maps onto the `ClientInfo` row and the
// state record without a crash, every flag is "YES" or "NO", every text is the member's text form,
// the enciphered id deciphers back, and the store always takes the row.

#include "FuzzStore.h"

#include "app/clientinfo/ClientInfoMapper.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace ClientInfoMapper;

namespace {
fuzz::Store *store = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    fuzz::useFuzzSecrets();
    store = new fuzz::Store;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data, size));
    if (!document.isObject())
        return 0;
    const QJsonObject configuration = document.object();
    store->nextRun();

    const QVariantMap attributes = attributeValues(configuration);
    const QVariantMap state = stateValues(configuration);
    for (const Mapping &m : table()) {
        const QJsonValue member = configuration.value(m.serviceKey);
        const QString text = textOf(member);
        FUZZ_CHECK(text.isNull() == (member.isNull() || member.isUndefined()), m.serviceKey);
        if (!m.attribute.isEmpty()) {
            const QString stored = attributes.value(m.attribute).toString();
            switch (m.attributeForm) {
            case Form::Flag:
                FUZZ_CHECK(stored == (text == QLatin1String("1") ? QLatin1String("YES") : QLatin1String("NO")), stored);
                break;
            case Form::Text:
                FUZZ_CHECK(stored == text, m.serviceKey);
                break;
            case Form::Present:
                FUZZ_CHECK(attributes.contains(m.attribute) == !text.isNull(), m.serviceKey);
                FUZZ_CHECK(stored == text, m.serviceKey);
                break;
            case Form::Enciphered:
                if (!text.isNull() && fuzz::survivesUtf8(text))
                    FUZZ_CHECK(KTRCrypter::deciphraData(stored) == std::optional<QString>(text), text);
                break;
            case Form::None:
                break;
            }
        }
        if (!m.property.isEmpty() && m.propertyForm == Form::Flag) {
            const QString set = state.value(m.property).toString();
            FUZZ_CHECK(set == QLatin1String("YES") || set == QLatin1String("NO"), set);
        }
    }
    FUZZ_CHECK(!state.value(QStringLiteral("globalLoginMsgEn")).toString().isNull(), QString());
    FUZZ_CHECK(applyToState(configuration, store->state()), QString());

    // The whole import: the store takes one row whatever the values were.
    FUZZ_CHECK(clientInfoImport(configuration, nullptr, &store->context()), QString::fromUtf8(document.toJson()));
    FUZZ_CHECK(store->count(QStringLiteral("ClientInfo")) == 1, QString());
    FUZZ_CHECK(!store->context().hasChanges(), QString());
    return 0;
}
