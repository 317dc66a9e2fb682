/*
 * Reads a posted order in one forward pass: the root element, then its children, with each line
 * item handed to readLine. XML errors stay in the stream reader and make the loops end by
 * themselves, so they are reported once, after the loops.
 */
#include "refservice/OrderDocumentReader.h"

#include <QXmlStreamReader>

namespace refservice {

namespace {

// Expects the reader on the line's start tag and leaves it on the matching end tag. Other plain
// elements are read and dropped, while one with child elements raises a reader error. If an
// element is repeated, the last one counts.
bool readLine(QXmlStreamReader &xml, OrderDocumentContent::Line *line)
{
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        if (name == QLatin1String("ProductId"))
            line->productId = text;
        else if (name == QLatin1String("QuantityOrdered"))
            line->quantity = text;
        else if (name == QLatin1String("LotCode"))
            line->lotCode = text;
    }
    return !xml.hasError();
}

} // namespace

std::optional<OrderDocumentContent> readOrderDocument(const QByteArray &body, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<OrderDocumentContent> {
        *error = why;
        return std::nullopt;
    };
    QXmlStreamReader xml(body);
    OrderDocumentContent doc;
    // The prolog may be followed by a DTD; nothing else may come before the root element.
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
        if (xml.tokenType() == QXmlStreamReader::DTD)
            return fail(QStringLiteral("document type declarations are not accepted"));
    }
    // An empty body also ends here, as the reader reports an error before any root element.
    if (xml.hasError() || xml.name() != QLatin1String("NewMobileOrderModel"))
        return fail(QStringLiteral("the root element is not NewMobileOrderModel"));
    bool sawLines = false;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("OrderLineItems")) {
            sawLines = true;
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("NewMobileOrderLineItem")) {
                    xml.skipCurrentElement();
                    continue;
                }
                OrderDocumentContent::Line line;
                // The reader keeps its error, so the outer loop stops too and the half-read line
                // is not added.
                if (!readLine(xml, &line))
                    break;
                doc.lines.append(line);
            }
            continue;
        }
        const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        // The first non-empty text wins: values "", "5", "6" under one name leave "5".
        if (!doc.values.contains(name) || doc.values.value(name).isEmpty())
            doc.values.insert(name, text);
    }
    // Reads on past the root's end, so that stray content after it is found as an error.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return fail(QStringLiteral("the document is not well-formed XML: %1").arg(xml.errorString()));
    // An OrderLineItems element without lines passes; just its absence is refused here.
    if (!sawLines)
        return fail(QStringLiteral("the document has no OrderLineItems"));
    return doc;
}

} // namespace refservice
