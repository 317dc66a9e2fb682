/*
 * Turns one stored HCP into the texts and table rows of the detail screens. Values are read by key
 * through small helpers that choose what stands for a missing one, and that choice differs by use:
 * a dot, a blank, an empty text or "(null)". currentHcpInfo packs the texts by position, and
 * additionalDetailSections later reads them from that array alone, without the store object. The
 * two are tied only by the InfoPosition numbers, so a change of order in one place must be made in
 * the other.
 */
#include "browse/HcpRows.h"

#include "platform/store/ManagedObject.h"

#include <QCoreApplication>

namespace HcpRows {

namespace {

// An empty text that is stored is not missing: textOr returns it as it is and does not use the
// fallback.
bool missing(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QVariant valueOf(const ManagedObject &hcp, const char *key)
{
    return hcp.value(QLatin1String(key));
}

QString textOr(const ManagedObject &hcp, const char *key, const QString &fallback)
{
    const QVariant value = valueOf(hcp, key);
    return missing(value) ? fallback : value.toString();
}

// Used for the address line only; the separate address fields take a blank or an empty text
// instead.
QString formattedObject(const ManagedObject &hcp, const char *key)
{
    return textOr(hcp, key, QStringLiteral("(null)"));
}

TableRow labelRow(const QString &cell, const QString &label, const QString &value)
{
    TableRow row;
    row.cellIdentifier = cell;
    row.set(LabelTag, label).set(ValueTag, value);
    return row;
}

// QT_TRANSLATE_NOOP only marks the texts for the translation tools and leaves them English;
// detailText translates at each call, so the titles follow the translator installed by then. A
// title's position is its section number, and positions 3 and 4 belong to the sections that
// HcpHistory fills.
const char *const kDetailTitles[] = {
    QT_TRANSLATE_NOOP("HcpDetailController", "Name"),
    QT_TRANSLATE_NOOP("HcpDetailController", "Communication"),
    QT_TRANSLATE_NOOP("HcpDetailController", "Address"),
    QT_TRANSLATE_NOOP("HcpDetailController", "Order History"),
    QT_TRANSLATE_NOOP("HcpDetailController", "POL Order History"),
};

// The context must be the one the titles are marked with, or the lookup finds no entry and gives
// the English text.
QString detailText(const char *english)
{
    return QCoreApplication::translate("HcpDetailController", english);
}

} // namespace

QStringList currentHcpInfo(const ManagedObject &hcp)
{
    const QString blank = QStringLiteral(" ");
    QStringList info;
    info.reserve(kInfoSize);
    // The order here is the order of InfoPosition: "DR" lands at 2, the address line at 7,
    // "Primary" at 8 and the email at 17. A value left out would shift all later ones, and the
    // additional details would show them under wrong labels. Position 2 is always "DR"; the stored
    // title appears only in detailSections. A missing gender or language gives an empty text, not
    // a blank.
    info << textOr(hcp, "firstname", QStringLiteral(".")) << textOr(hcp, "lastname", QStringLiteral("."))
         << QStringLiteral("DR") << lookedUp(valueOf(hcp, "gender")) << lookedUp(valueOf(hcp, "language"))
         << textOr(hcp, "phone", blank) << textOr(hcp, "fax", blank) << addressLine(hcp) << QStringLiteral("Primary")
         << textOr(hcp, "facility", blank) << textOr(hcp, "address1", blank) << textOr(hcp, "address2", blank)
         << textOr(hcp, "address3", blank) << textOr(hcp, "province", blank) << textOr(hcp, "city", blank)
         << textOr(hcp, "postal", blank) << textOr(hcp, "department", blank) << textOr(hcp, "email", blank);
    return info;
}

QString lookedUp(const QVariant &value)
{
    // Missing and empty values both leave before the lookup, so the table is asked only for real
    // keys.
    if (missing(value))
        return QStringLiteral("");
    const QString key = value.toString();
    if (key.isEmpty())
        return key;
    // The stored value is itself the key of the "HcpValues" context, so a new stored value needs
    // an entry there to be translated. The key goes in as UTF-8, which translate expects, and
    // keeps its accents.
    return QCoreApplication::translate("HcpValues", key.toUtf8().constData());
}

QString addressLine(const ManagedObject &hcp)
{
    // All five values go into one arg call, which fills the places in a single pass. With chained
    // calls, a value containing "%2" would be taken for a place and replaced. With no facility and
    // no postal code, "1 Main St", "Ottawa" and "ON" give "(null) 1 Main St Ottawa ON (null)".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(formattedObject(hcp, "facility"), formattedObject(hcp, "address1"), formattedObject(hcp, "city"),
             formattedObject(hcp, "province"), formattedObject(hcp, "postal"));
}

QList<TableSection> detailSections(const ManagedObject &hcp)
{
    // Rows of this cell carry a label and a value. A missing value is shown as an empty text here,
    // unlike the blank in the array for the additional details.
    const QString cell = QStringLiteral("_typeA");
    const QString none = QStringLiteral("");
    TableSection name(detailSectionTitle(0));
    name.rows << labelRow(cell, QCoreApplication::translate("HcpDetailController", "First Name:"),
                          textOr(hcp, "firstname", none))
              << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Last Name:"),
                          textOr(hcp, "lastname", none))
              << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Title:"),
                          textOr(hcp, "title", none))
              << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Gender:"),
                          lookedUp(valueOf(hcp, "gender")))
              << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Language:"),
                          lookedUp(valueOf(hcp, "language")))
              << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Specialty:"),
                          lookedUp(valueOf(hcp, "specialty")))
              << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Specialty2:"),
                          lookedUp(valueOf(hcp, "specialty2")));
    TableSection communication(detailSectionTitle(1));
    communication.rows
        << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Email:"), textOr(hcp, "email", none))
        << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Telephone:"), textOr(hcp, "phone", none))
        << labelRow(cell, QCoreApplication::translate("HcpDetailController", "Fax:"), textOr(hcp, "fax", none));
    TableSection address(detailSectionTitle(2));
    // The address is one row with the whole line in the label view and no value set.
    TableRow line;
    line.cellIdentifier = QStringLiteral("_typeC");
    line.set(LabelTag, addressLine(hcp));
    address.rows << line;
    return {name, communication, address};
}

QString detailSectionTitle(int section)
{
    // The bound comes from the array's size, so a title added there is accepted here without
    // another change. Sections -1 and 5 both give "Info".
    if (section < 0 || section >= int(std::size(kDetailTitles)))
        return QCoreApplication::translate("HcpDetailController", "Info");
    return detailText(kDetailTitles[section]);
}

QList<TableSection> additionalDetailSections(const QStringList &info)
{
    const QString cell = QStringLiteral("_typeA");
    // Checks the position against the real size, so a short array cannot be read past its end:
    // with 10 items, position 9 is the facility and position 10 gives a blank.
    auto item = [&info](int position) { return position < info.size() ? info.at(position) : QStringLiteral(" "); };
    TableSection type(QStringLiteral(""));
    type.rows << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Address Type:"),
                          item(AddressType));
    TableSection details(QCoreApplication::translate("HcpAdditionalDetails", "Details"));
    details.rows << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Facility Name:"),
                             item(Facility))
                 << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Address 1:"), item(Address1))
                 << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Address 2:"), item(Address2))
                 << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Address 3:"), item(Address3))
                 << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Province:"), item(Province))
                 << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "City:"), item(City))
                 << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Postal:"), item(Postal));
    TableSection communication(QCoreApplication::translate("HcpAdditionalDetails", "Communication"));
    communication.rows << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Email:"), item(Email))
                       << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Telephone:"), item(Phone))
                       << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Extension:"),
                                   item(Department))
                       << labelRow(cell, QCoreApplication::translate("HcpAdditionalDetails", "Fax:"), item(Fax));
    return {type, details, communication};
}

QColor navBarColor(const QString &environment)
{
    // The whole name must match apart from letter case: "QA" and "Qa" count, "qa2" does not.
    if (environment.toLower() == QLatin1String("qa"))
        return QColor::fromRgbF(0.15f, 0.45f, 0.13f, 1.0f);
    return QColor::fromRgbF(0.0f, 0.25f, 0.31f, 1.0f);
}

} // namespace HcpRows
