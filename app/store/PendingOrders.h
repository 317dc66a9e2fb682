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
} // namespace PendingOrders
