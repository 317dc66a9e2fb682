#pragma once

#include "platform/store/FetchRequest.h"

#include <QString>
#include <QStringList>

// The order list's fetch: the scope's status group and every search word, newest order number first.
namespace OrderListFetch {

inline constexpr int kBatchSize = 2000;
inline const QString kCacheName = QStringLiteral("OrderList");

// The words of a search text: split at each single blank, each trimmed, empty ones skipped (the
// first 20 words of its first 256 characters, SearchText::words).
QStringList searchWords(const QString &text);
// Every word must be in the last name, the first name, the postal code or the order number
// (substring, case- and diacritic-insensitive); empty for no words.
Predicate searchPredicate(const QString &text);
// Order rows of the scope's group and the search, sorted by reference descending in natural order
// ("SR10" before "SR9"), then by creation date descending.
FetchRequest request(int scope, const QString &searchText);

} // namespace OrderListFetch
