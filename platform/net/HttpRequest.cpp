/*
 * Looks up response header fields by name, ignoring case.
 */
#include "platform/net/HttpRequest.h"

QList<QByteArray> HttpResponse::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const HttpHeader &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            values << h.second;
    }
    return values;
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    const QList<QByteArray> values = headerValues(name);
    if (values.isEmpty())
        return {};
    // Joining one empty value may give a null array, which would read as an absent field.
    QByteArray joined = values.join(", ");
    if (joined.isNull())
        joined = QByteArray("");
    return joined;
}
