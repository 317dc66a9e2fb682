// The password recovery's answer: any body is one of the four verdicts, decided by the status
// first and then by the answer's words.

#include "FuzzSupport.h"

#include "signin/RecoveryRules.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using RecoveryRules::Answer;
    const QByteArray body = fuzz::bytes(data, size);
    // The call succeeded with a 200 here, so the body alone decides; the same body must give Error
    // below once the transport or the status fails.
    const Answer answer = RecoveryRules::classifyAnswer(false, 200, body);

    FUZZ_CHECK(RecoveryRules::classifyAnswer(true, 200, body) == Answer::Error, QString());
    FUZZ_CHECK(RecoveryRules::classifyAnswer(false, 500, body) == Answer::Error, QString());
    FUZZ_CHECK(RecoveryRules::classifyAnswer(false, 0, body) == Answer::Error, QString());
    FUZZ_CHECK(answer != Answer::Error, QString::fromUtf8(body));

    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // this line. Unlike QString::fromUtf8, it reports broken bytes instead of quietly replacing
    // them.
    const QString text = QString(decoder.decode(body)).toLower();
    if (decoder.hasError()) {
        FUZZ_CHECK(answer == Answer::Unknown, QString());
    } else if (text.contains(QLatin1String("could not be found"))) {
        FUZZ_CHECK(answer == Answer::UserNotFound, text);
    } else if (text.contains(QLatin1String("an email has been sent"))) {
        FUZZ_CHECK(answer == Answer::EmailSent, text);
    } else {
        FUZZ_CHECK(answer == Answer::Unknown, text);
    }
    return 0;
}
