#pragma once

struct sqlite3;

// The text functions and collations every store connection gets at open:
//   pb_fold(text, flags), pb_contains / pb_beginswith / pb_endswith / pb_like (text, folded operand,
//   flags), pb_matches(text, pattern, flags); collations PB_LOCALIZED and PB_NOCASE.
namespace SqlFunctions {

// False when SQLite refuses one of them.
bool registerAll(sqlite3 *db);

} // namespace SqlFunctions
