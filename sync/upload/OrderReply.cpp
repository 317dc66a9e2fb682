/*
 * Decides from the service's answer whether an order was accepted, and takes its reference apart.
 * An answer passes the status test, is decoded from UTF-8 and then has its text examined; failing
 * a step returns a default reply, with `accepted` false and its texts empty.
 */
#include "sync/upload/OrderReply.h"

namespace {

// An order number is digits, with the blanks around them set aside: a server's exception text in
// brackets ("[SqlException (0x80131904): Timeout expired. ...]") names no order the service holds.
bool isOrderNumber(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return false;
    // Compares with ASCII digits, since `QChar::isDigit()` would let digits of other scripts
    // through.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

OrderReply OrderReply::parseOrderReply(const std::optional<QString> &text)
{
    OrderReply reply;
    if (!text)
        return reply;
    const QString &t = *text;
    // Case matters: "error" refuses the reply, "Error" does not.
    if (!t.contains(QLatin1Char(':')) || t.contains(QLatin1String("error"), Qt::CaseSensitive))
        return reply;
    const qsizetype open = t.indexOf(QLatin1Char('['));
    if (open < 0)
        return reply;
    const qsizetype close = t.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0)
        return reply;
    const QString inner = t.mid(open + 1, close - open - 1);
    const qsizetype colon = inner.indexOf(QLatin1Char(':'));
    // Splits at the first colon, so "[ORD:12:3]" is refused: "12:3" is no number.
    if (colon < 0 || !isOrderNumber(inner.mid(colon + 1)))
        return reply;
    reply.accepted = true;
    reply.reference = inner;
    reply.prefix = inner.left(colon);
    reply.number = inner.mid(colon + 1);
    return reply;
}

OrderReply OrderReply::parseOrderReply(const Received &received)
{
    constexpr int kOk = 200;
    if (received.status != kOk)
        return {};
    return parseOrderReplyBody(received.body);
}

std::optional<QString> OrderReply::replyText(const std::optional<QByteArray> &body)
{
    if (!body)
        return std::nullopt;
    return QString::fromUtf8(*body);
}

OrderReply OrderReply::parseOrderReplyBody(const std::optional<QByteArray> &body)
{
    return parseOrderReply(replyText(body));
}

bool OrderReply::isDuplicate(const std::optional<QString> &text)
{
    return text && text->contains(QLatin1String("DUPLI"), Qt::CaseSensitive);
}
