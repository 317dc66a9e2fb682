#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The service's short text answer to an order document. Accepted answers carry the order's
// reference in square brackets, a prefix, a colon and a number: "Order created [ORD:12345]".
struct OrderReply
{
    bool accepted = false;
    QString reference; // the text between the brackets, "ORD:12345"
    QString prefix;    // "ORD"
    QString number;    // "12345"

    // An answer as it came back: its body (nothing after a transport error or a time-out) and its
    // HTTP status (0 when no answer came).
    struct Received
    {
        std::optional<QByteArray> body;
        int status = 0;
    };

    // The acceptance rule on a reply's text: it holds ":", not the lower-case "error", and a "["
    // whose first later "]" encloses a ":" followed by an order number (digits, blanks around them
    // allowed and kept in `number`). No body is never accepted.
    static OrderReply parseOrderReply(const std::optional<QString> &text);
    // The rule on an answer: only a status of 200 can accept. A server's error page (status 500 and
    // an exception text such as "[SqlException (0x80131904): Timeout expired.]") is never an
    // acceptance, whatever its body holds.
    static OrderReply parseOrderReply(const Received &received);
    // The body decoded as UTF-8; nothing when there is no body.
    static OrderReply parseOrderReplyBody(const std::optional<QByteArray> &body);
    static std::optional<QString> replyText(const std::optional<QByteArray> &body);

    // The service already holds this order ("DUPLI" anywhere in the reply).
    static bool isDuplicate(const std::optional<QString> &text);
};
