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

    // The acceptance rule: the text holds ":", not the lower-case "error", and a "[" whose first
    // later "]" encloses a ":". No body is never accepted. Only the body decides, never the status.
    static OrderReply parseOrderReply(const std::optional<QString> &text);
    // The body decoded as UTF-8; nothing when there is no body.
    static OrderReply parseOrderReplyBody(const std::optional<QByteArray> &body);
    static std::optional<QString> replyText(const std::optional<QByteArray> &body);

    // The service already holds this order ("DUPLI" anywhere in the reply).
    static bool isDuplicate(const std::optional<QString> &text);
};
