#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The sections of the order screen's table, in their order: the model builds them by these, the
// controller tells touched rows apart by them and QML names them as OrderSection.Name. A new order
// shows the first two only until a ship-to or a product is chosen; a disbursement and a client
// that may not schedule orders have no repeat section, and the signature section takes its place.
namespace OrderSection {
Q_NAMESPACE
QML_ELEMENT

enum Section : int {
    Header = 0,                 // the order's reference, dates, status and tracking
    ShipTo = 1,                 // the ship-to's name, then its address block
    Lines = 2,                  // the product lines, then the add-product row (not in "VIEW")
    Instructions = 3,           // the delivery instructions (no row when masked or for a disbursement)
    Carrier = 4,                // the carrier, then the shipping notification switch and its targets
    Repeat = 5,                 // the repeat options ("Related orders" in "VIEW"): clients that schedule orders
    Signature = 6,              // the signature request switch and form, the pad: after the repeat section
    SignatureWithoutRepeat = 5, // the signature section where there is no repeat section
};
Q_ENUM_NS(Section)

// The sections shown before a ship-to or a product is chosen.
constexpr int kChoosingCount = ShipTo + 1;

constexpr Section signatureSection(bool hasRepeat)
{
    return hasRepeat ? Signature : SignatureWithoutRepeat;
}

} // namespace OrderSection
