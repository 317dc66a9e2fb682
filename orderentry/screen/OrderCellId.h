#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cell identifiers of the order screen's prototypes: the model gives each row one
// (TableRow::cellIdentifier), and the view (OrderDetailView.qml, as OrderCellId.Name through
// OrderCells.prototypes) picks the prototype by it. The identifiers themselves are those of the
// screen's interface description and are written in OrderCellId.cpp only.
namespace OrderCellId {
Q_NAMESPACE
QML_ELEMENT

enum Id : int {
    Header,                 // the header card
    ShipTo,                 // the ship-to name with its chooser
    ShipToView,             // the ship-to name in "VIEW"
    Address,                // the ship-to's address block
    LineItem,               // a product line
    NewLineItem,            // the add-product row
    Instructions,           // the delivery instructions field
    Carrier,                // the carrier and its buttons
    ShippingNotification,   // the shipping notification switch
    Target,                 // a notification target
    NewTarget,              // the add-target row
    RepeatOrder,            // the repeat options
    SignatureRequestHeader, // the signature request switch
    Signature,              // the signature pad and its methods
    SignatureRequest,       // the signature request form
};
Q_ENUM_NS(Id)

constexpr int kCount = SignatureRequest + 1;

QString name(Id id);
// The id of an identifier; none for one that is not in the table.
std::optional<Id> fromName(QStringView identifier);

// What is wrong with a view's prototypes keyed by id number (OrderDetailView.qml's map): keys
// that are no id, ids without a prototype. Empty when every id has one and nothing else is there.
QStringList prototypeProblems(const QVariantMap &byId);

// A fault of the view's cells. In a development build (PILLBAY_STRICT_CELL_IDS) it stops the
// program; otherwise it is logged and the view keeps its default cell.
void fail(const QString &problem);
using FailureHandler = void (*)(const QString &problem);
// Replaces the reaction to a fault (a test records them); returns the one before.
FailureHandler setFailureHandler(FailureHandler handler);

} // namespace OrderCellId

// The cell table as the view reads it.
class OrderCells : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The view's prototypes by identifier, from those keyed by OrderCellId numbers; any fault of
    // the map (prototypeProblems) goes to OrderCellId::fail.
    Q_INVOKABLE QVariantMap prototypes(const QVariantMap &byId) const;
    // A row whose identifier has no prototype, drawn with the default cell.
    Q_INVOKABLE void reportUnknown(const QString &identifier) const;
};
