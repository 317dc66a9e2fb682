/*
 * Turns stored objects and the ship-to dictionary into the texts that rows show. The readers
 * accept a null object or a missing value and give an empty text, a null text or 0, so callers
 * need no check of their own. The two ship-to builders collect the address lines first, let
 * addressBlock add the place, and then add the contacts in their own ways.
 */
#include "orderentry/screen/OrderScreenModelRows.h"

#include "orderentry/screen/SignatureImage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace OrderScreenModel::Rows {

// Takes only the QT_TRANSLATE_NOOP("OrderDetail", ...) constants of this file, so lupdate has
// every text it is given (tst_frenchtable checks the French table has them all).
QString text(const char *english)
{
    // Qt returns the source text when no translation is found, so a label falls back to English.
    return QCoreApplication::translate("OrderDetail", english);
}

// A text that comes from the service (disclaimers, hold reasons): looked up, never extracted.
QString serviceText(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("");
    // QCoreApplication::translate reads its source text as UTF-8, so the key is encoded that way.
    // A text with no translation comes back as the service sent it.
    const QByteArray key = value.toUtf8();
    return QCoreApplication::translate("OrderDetail", key.constData());
}

QString textOf(const ManagedObjectPtr &object, const char *key)
{
    // A missing object, an invalid value and a null value all become "", so callers can test the
    // length alone. Where null must stay distinct, storedTextOf is the one to call.
    if (!object)
        return QStringLiteral("");
    const QVariant value = object->value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("");
}

// Nil stays nil: the stored carrier reads a missing type as ground.
QString storedTextOf(const ManagedObjectPtr &object, const char *key)
{
    if (!object)
        return QString();
    const QVariant value = object->value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

qint64 integerOf(const ManagedObjectPtr &object, const char *key)
{
    if (!object)
        return 0;
    // A value that does not convert to a number also gives 0, so callers cannot tell a stored 0
    // from a missing or unreadable one.
    const QVariant value = object->value(QLatin1String(key));
    return value.isValid() ? value.toLongLong() : 0;
}

QString dateText(const ManagedObjectPtr &object, const char *key, const QTimeZone &zone, const QString &format)
{
    if (!object)
        return QStringLiteral("");
    const QDateTime when = object->value(QLatin1String(key)).toDateTime();
    if (!when.isValid())
        return QStringLiteral("");
    // Converting to the zone can change the day: 02:00 UTC on 5 March is still 4 March in a zone
    // five hours behind. The C locale keeps month and day names in English whatever the interface
    // language.
    return QLocale::c().toString(when.toTimeZone(zone), format);
}

// A stored signature that is a picture (a photo signature) rather than pad points.
QImage signatureImage(const QString &signature)
{
    return signature.isEmpty() ? QImage() : SignatureImage::decodeBase64ToImage(signature);
}

void appendLine(QString &lines, const QString &value, int minimum)
{
    // Values below the minimum are dropped whole. The suite is passed with 2 and the other lines
    // with 3, so a suite "4B" is kept while an address line "4B" is not. The two-character ending
    // is what addressBlock cuts off again.
    if (value.size() >= minimum)
        lines += value + QStringLiteral(" \n");
}

// Lines, then the city, province and postal code; missing values are left out, never shown as
// empty places between commas.
QString addressBlock(const QString &lines, const QString &city, const QString &province, const QString &postal)
{
    QStringList place;
    for (const QString &value : {city, province, postal})
        if (!value.isEmpty())
            place << value;
    // With no place to add, the last line's ending is removed so that the block does not end in an
    // empty line. Otherwise "12 Main St \n" with "Toronto", "ON" and no postal code gives "12 Main
    // St \n Toronto,ON".
    if (place.isEmpty())
        return lines.endsWith(QStringLiteral(" \n")) ? lines.chopped(2) : lines;
    return lines + QLatin1Char(' ') + place.join(QLatin1Char(','));
}

void appendContact(QString &block, const char *heading, const QString &value)
{
    if (value.size() < 3)
        return;
    // The line break goes between entries only, so a block without an address starts directly with
    // its first contact.
    if (!block.isEmpty())
        block += QLatin1Char('\n');
    block += text(heading) + QLatin1Char(' ') + value;
}

QString nameText(const QString &lastName, const QString &firstName)
{
    QStringList parts;
    for (const QString &value : {lastName, firstName})
        if (!value.isEmpty())
            parts << value;
    // The result is never empty: with both names missing it is a single space, so callers cannot
    // use isEmpty to detect that. A lone name gets no comma.
    return parts.isEmpty() ? QStringLiteral(" ") : parts.join(QStringLiteral(", "));
}

QString shipToAddressFromDictionary(const Ctx &c)
{
    QString lines;
    appendLine(lines, c.hcpText("facility"), 3);
    appendLine(lines, c.hcpText("suite"), 2);
    appendLine(lines, c.hcpText("address1"), 3);
    appendLine(lines, c.hcpText("address2"), 3);
    appendLine(lines, c.hcpText("address3"), 3);
    QString block = addressBlock(lines, c.hcpText("city"), c.hcpText("province"), c.hcpText("postal"));
    appendContact(block, kPhone, c.hcpText("phone"));
    appendContact(block, kFax, c.hcpText("fax"));
    appendContact(block, kEmail, c.hcpText("email"));
    return block;
}

QString shipToAddressFromOrder(const ManagedObjectPtr &order)
{
    QString lines;
    appendLine(lines, textOf(order, "shipping_facilityname"), 3);
    appendLine(lines, textOf(order, "shipping_suite"), 2);
    appendLine(lines, textOf(order, "shipping_addressline1"), 3);
    appendLine(lines, textOf(order, "shipping_addressline2"), 3);
    appendLine(lines, textOf(order, "shipping_addressline3"), 3);

    const QString email = textOf(order, "shipping_email");
    const QString phone = textOf(order, "shipping_phone");
    const QString fax = textOf(order, "shipping_fax");
    const QString newline = QStringLiteral(" \n");
    // The contacts open with a line ending and a blank line even when nothing follows. Unlike the
    // dictionary version, phone and fax numbers appear here only where an acknowledgement or
    // request type asks for them.
    QString contacts = QStringLiteral(" \n\n");
    const QString acknowledgement = textOf(order, "ship_acknowledgement_type");
    if (acknowledgement.size() >= 3) {
        if (acknowledgement == QLatin1String("email") || acknowledgement == QLatin1String("both"))
            contacts += text(kEmailConfirmation) + email + newline;
        if (acknowledgement == QLatin1String("sms") || acknowledgement == QLatin1String("both"))
            contacts += text(kSmsConfirmation) + phone + newline;
    }
    const QString request = textOf(order, "signature_request_type");
    // The shortest types handled, "sms" and "fax", have three characters. "both" means email and
    // SMS; fax is added only by its own type. Any other text adds no line.
    if (request.size() >= 3) {
        if (request == QLatin1String("email") || request == QLatin1String("both"))
            contacts += text(kRequestEmail) + QLatin1Char(' ') + email + newline;
        if (request == QLatin1String("sms") || request == QLatin1String("both"))
            contacts += text(kRequestPhone) + QLatin1Char(' ') + phone + newline;
        if (request == QLatin1String("fax"))
            contacts += text(kRequestFax) + QLatin1Char(' ') + fax + newline;
    }

    const QString address = addressBlock(lines, textOf(order, "shipping_city"), textOf(order, "shipping_province"),
                                         textOf(order, "shipping_postalcode"));
    // A short email loses its own line here, though a contact line above may still carry it. The
    // two-argument form of arg replaces all markers in one pass, so a "%1" inside an address stays
    // as it is.
    if (email.size() < 3)
        return QStringLiteral("%1 %2").arg(address, contacts);
    return QStringLiteral("%1 \n%2 %3").arg(address, email, contacts);
}

} // namespace OrderScreenModel::Rows
