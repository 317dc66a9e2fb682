#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace refservice {

// One order document as the app posts it: value elements by name and the line items.
struct OrderDocumentContent
{
    struct Line
    {
        QString productId;
        QString quantity;
        QString lotCode;
    };
    QHash<QString, QString> values; // trimmed texts; a value of blanks reads as empty
    QList<Line> lines;

    QString value(const QString &name) const { return values.value(name); }
};

// Reads an order document ("NewMobileOrderModel" with "NewMobileOrderLineItem" lines). A text that
// is not such a document yields nothing and the reason. Documents with a DTD are refused, so no
// entity declared by the sender is ever expanded.
std::optional<OrderDocumentContent> readOrderDocument(const QByteArray &xml, QString *error);

} // namespace refservice
