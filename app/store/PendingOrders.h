#pragma once

#include "platform/store/Predicate.h"

#include <QStringList>

class ManagedObjectContext;

// Orders held on the device for a later upload: project code "OFFLINE" or "ERROR".
namespace PendingOrders {
QStringList projectCodes();
// "projectcode IN ("OFFLINE", "ERROR")".
Predicate predicate();
// How many there are; -1 when the store cannot be read (never taken for "none").
int count(ManagedObjectContext &context);

// Orders held on the device while their online submit is on its way (by `unique_reference`): an
// upload leaves them out, so one order never travels twice at once. UI thread only.
void setInFlight(const QString &uniqueReference, bool inFlight);
bool isInFlight(const QString &uniqueReference);
} // namespace PendingOrders
