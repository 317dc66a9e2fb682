// The service's answer to an order document: any body gives a verdict, and an accepted one carries
// exactly what its brackets held, an order number after the colon.

#include "FuzzSupport.h"

#include "sync/upload/OrderReply.h"

#include <QRegularExpression>

namespace {

bool digitsOnly(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text.trimmed()).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const OrderReply reply = OrderReply::parseOrderReplyBody(body);
    const QString text = QString::fromUtf8(body);

    if (reply.accepted) {
        FUZZ_CHECK(text.contains(QLatin1Char(':')), text);
        FUZZ_CHECK(!text.contains(QLatin1String("error")), text);
        FUZZ_CHECK(reply.reference == reply.prefix + QLatin1Char(':') + reply.number, reply.reference);
        FUZZ_CHECK(!reply.prefix.contains(QLatin1Char(':')), reply.prefix);
        // The reference is what the first "[" and the first "]" after it enclose.
        const qsizetype open = text.indexOf(QLatin1Char('['));
        FUZZ_CHECK(open >= 0, text);
        FUZZ_CHECK(text.mid(open + 1, reply.reference.size() + 1) == reply.reference + QLatin1Char(']'), text);
        FUZZ_CHECK(!reply.reference.contains(QLatin1Char(']')), reply.reference);
        FUZZ_CHECK(digitsOnly(reply.number), reply.number);
    } else {
        FUZZ_CHECK(reply.reference.isEmpty() && reply.prefix.isEmpty() && reply.number.isEmpty(), text);
        // A text with an enclosed colon and a number after it, no "error" and a colon is always taken.
        const qsizetype open = text.indexOf(QLatin1Char('['));
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        const QString inner = close > open ? text.mid(open + 1, close - open - 1) : QString();
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        const bool shouldAccept =
            colon >= 0 && digitsOnly(inner.mid(colon + 1)) && !text.contains(QLatin1String("error"));
        FUZZ_CHECK(!shouldAccept, text);
    }
    FUZZ_CHECK(OrderReply::isDuplicate(text) == text.contains(QLatin1String("DUPLI")), text);
    FUZZ_CHECK(!OrderReply::parseOrderReplyBody(std::nullopt).accepted, QString());
    return 0;
}
