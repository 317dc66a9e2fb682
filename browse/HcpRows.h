#pragma once

#include "browse/BrowseViewTag.h"
#include "platform/ui/TableModel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class ManagedObject;

// What the HCP screens show of one HCP: the fixed 18-text array the list hands to the detail
// screen (and on to the additional details), the detail screen's own rows and the additional
// details' rows.
namespace HcpRows {

inline constexpr int kInfoSize = 18;

// Positions of the array that the additional details read.
enum InfoPosition {
    FirstName = 0,
    LastName = 1,
    Title = 2,
    Gender = 3,
    Language = 4,
    Phone = 5,
    Fax = 6,
    AddressLine = 7,
    AddressType = 8,
    Facility = 9,
    Address1 = 10,
    Address2 = 11,
    Address3 = 12,
    Province = 13,
    City = 14,
    Postal = 15,
    Department = 16,
    Email = 17,
};

// Views of a label-and-value cell.
enum Tag { LabelTag = BrowseViewTag::Label, ValueTag = BrowseViewTag::Value };

// `currentHCPINFO`: always exactly 18 texts, a missing contact or address value " ", a missing
// name ".".
QStringList currentHcpInfo(const ManagedObject &hcp);

// A stored value (gender, language, specialty) looked up in the translation table: the value
// itself when the table has no entry, "" when it is missing.
QString lookedUp(const QVariant &value);

// "facility address1 city province postal", a missing value written "(null)" as the platform
// writes a missing object.
QString addressLine(const ManagedObject &hcp);

// Sections 0 to 2 of the detail screen: name, communication, address.
QList<TableSection> detailSections(const ManagedObject &hcp);

// The detail screen's section titles, 0 to 4; "Info" for any other.
QString detailSectionTitle(int section);

// The additional details' three sections from the array; an array of another size shows " " where
// it has no item.
QList<TableSection> additionalDetailSections(const QStringList &info);

// The navigation bar of the detail screens: green in the QA environment (letter case ignored),
// else blue.
QColor navBarColor(const QString &environment);

} // namespace HcpRows
