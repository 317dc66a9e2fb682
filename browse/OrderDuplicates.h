#pragma once

#include <QString>

class ManagedObjectContext;

namespace OrderDuplicates {

// Deletes the downloaded copy (no unique_reference) of every order made on the device (a
// unique_reference, not a draft): same prefix and same order number. The placeholders an order
// saved offline or refused carries ("999999999", "ERROR") are no order number and match nothing.
// Saves when it deleted something; returns how many went, -1 when the store failed (ignored by the
// list, which shows what the store holds).
int removeDuplicates(ManagedObjectContext &context);

// A reference the service gave: not blank and none of the placeholders of an order saved offline
// ("999999999") or refused ("ERROR").
bool isOrderNumber(const QString &reference);

} // namespace OrderDuplicates
