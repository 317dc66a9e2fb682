// The sign-in answer: the "Set-Cookie" values and the body of any answer give a verdict and a
// session cookie built only from what the answer held.

#include "FuzzSupport.h"

#include "signin/SignInRules.h"

#include <QStringDecoder>

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool transportError = in.ConsumeBool();
    // Half the inputs get a 200, as any other status ends in ConnectionError and would leave the
    // later verdicts untried.
    const int status = in.ConsumeBool() ? 200 : in.ConsumeIntegralInRange<int>(0, 999);
    const bool hasClientKey = in.ConsumeBool();
    QList<QByteArray> setCookies;
    const int count = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < count; ++i) {
        const std::string value = in.ConsumeRandomLengthString(512);
        setCookies.append(QByteArray(value.data(), qsizetype(value.size())));
    }
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray body(rest.data(), qsizetype(rest.size()));

    const QString cookie = SignInRules::buildSessionCookie(setCookies);
    QStringList texts;
    for (const QByteArray &value : setCookies)
        texts << QString::fromUtf8(value);
    // This is the reference for the cookie: its session part must appear in here word for word, so
    // nothing can be made up or altered.
    const QString joined = texts.join(QStringLiteral(", "));
    // A null cookie means that no session was found, which is right only if the session name is
    // missing from the values in any letter case.
    if (!cookie.isNull()) {
        const qsizetype culture = cookie.indexOf(QStringLiteral("; Culture=en-CA; "));
        FUZZ_CHECK(culture >= 0, cookie);
        const QString session = cookie.left(culture);
        FUZZ_CHECK(session.contains(QLatin1String("ASP.NET_SessionId"), Qt::CaseInsensitive), cookie);
        FUZZ_CHECK(!session.contains(QLatin1Char(';')), cookie);
        FUZZ_CHECK(joined.contains(session), cookie);
        // 17 is the length of "; Culture=en-CA; ", so this takes what follows the fixed middle
        // part; it may be empty.
        const QString auth = cookie.mid(culture + 17);
        FUZZ_CHECK(auth.isEmpty() || auth.contains(QLatin1String("ASPXAUTH="), Qt::CaseInsensitive), cookie);
    } else {
        FUZZ_CHECK(!joined.contains(QLatin1String("ASP.NET_SessionId"), Qt::CaseInsensitive), joined);
    }

    // Checked in one direction only: an accepted body must be valid UTF-8 with "ok" in it, but a
    // body with "ok" may still be turned down.
    const bool ok = SignInRules::answerSaysOk(body);
    if (ok) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(body);
        FUZZ_CHECK(!decoder.hasError(), text);
        FUZZ_CHECK(text.contains(QLatin1String("ok"), Qt::CaseInsensitive), text);
    }

    // The connection comes first: a 302 is a ConnectionError even with a good cookie and an "ok"
    // body. After that, Success needs the client key, the cookie and the "ok" together.
    const auto verdict = SignInRules::classifyAnswer(transportError, status, body, hasClientKey, cookie);
    if (transportError || status != 200)
        FUZZ_CHECK(verdict == SignInRules::AnswerVerdict::ConnectionError, QString::number(status));
    else if (hasClientKey && !cookie.isEmpty() && ok)
        FUZZ_CHECK(verdict == SignInRules::AnswerVerdict::Success, cookie);
    else
        FUZZ_CHECK(verdict == SignInRules::AnswerVerdict::UserNotFound, cookie);
    return 0;
}
