#pragma once

#include "platform/store/ManagedObjectModel.h"

namespace SQLite {
class Database;
}

// Tables, columns and indexes from the model (used inside platform/store).
namespace StoreSchema {

// Brings the store up to the model: a fresh file gets every table; an older one gets the missing
// tables, columns and indexes, in one transaction, and never loses a row or column. A store whose
// PRAGMA user_version is above the model's version is refused untouched.
bool prepare(SQLite::Database &db, const ManagedObjectModel &model, QString *error);

} // namespace StoreSchema
