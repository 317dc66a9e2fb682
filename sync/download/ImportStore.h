#pragma once

#include "sync/download/ImportValues.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"

class ManagedObjectContext;

// The store steps every importer shares: delete by rule, insert a mapped row, save. A failed save
// is logged and ignored, as the import goes on with the next importer; the changes stay pending.
namespace ImportStore {

// Deletes the entity's rows that match (every row for an empty predicate); returns how many, -1
// when the store could not be written (counted as a failed save).
int deleteAll(ManagedObjectContext &context, const QString &entity, const Predicate &predicate = {});
ManagedObjectPtr insert(ManagedObjectContext &context, const QString &entity, const ImportRow &row);
// The same, the row's values taken over by the object instead of copied.
ManagedObjectPtr insert(ManagedObjectContext &context, const QString &entity, ImportRow &&row);
void applyRow(const ManagedObjectPtr &object, const ImportRow &row);
void applyRow(const ManagedObjectPtr &object, ImportRow &&row);
bool save(ManagedObjectContext &context, const char *step);

} // namespace ImportStore
