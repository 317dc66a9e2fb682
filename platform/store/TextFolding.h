#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

// Text rules shared by the SQL functions and the in-memory predicate evaluation, so a fetch gives the
// same answer whether a row is still pending or already stored.
namespace TextFolding {

enum Flag { CaseInsensitive = 0x1, DiacriticInsensitive = 0x2 };

// Diacritic-insensitive: canonical decomposition with every mark dropped; case-insensitive: case
// folding. With neither flag the text is returned unchanged.
QString fold(QStringView text, int flags);

// `needle` is already folded with the same flags. An empty needle is contained in every text.
bool contains(QStringView haystack, QStringView needle, int flags);
bool beginsWith(QStringView haystack, QStringView needle, int flags);
bool endsWith(QStringView haystack, QStringView needle, int flags);

// UTF-8 forms of contains() for the SQL function: pure ASCII texts never leave the byte level.
bool containsUtf8(const char *haystack, int haystackBytes, const char *needle, int needleBytes, int flags);

// "*" matches any run of characters, "?" any one character, everything else itself. Both sides are
// already folded.
bool wildcardMatch(QStringView text, QStringView pattern);

// The whole text matches the regular expression; with DiacriticInsensitive marks are dropped from
// both, with CaseInsensitive letters match in either case. An invalid pattern matches nothing.
QRegularExpression wholeTextRegex(QStringView pattern, int flags);
bool matchesWholeText(QStringView text, const QRegularExpression &re, int flags);

// Natural order: runs of digits compare by value, letters without regard to case or accents first,
// then accents, then case, then the plain code points, so the order is total and deterministic.
int localizedStandardCompare(QStringView a, QStringView b);

// Case-folded comparison with a code-point tie break.
int caseInsensitiveCompare(QStringView a, QStringView b);

// Code-point comparison (the order SQLite's BINARY collation gives UTF-8 text).
int binaryCompare(QStringView a, QStringView b);

} // namespace TextFolding
