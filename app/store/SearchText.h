#pragma once

#include <QString>
#include <QStringList>

// What a search takes of the text typed or pasted into a search bar. A longer text finds nothing
// more, and bounding it keeps every search's query small, whatever was pasted.
namespace SearchText {

inline constexpr qsizetype kMaxCharacters = 256;
inline constexpr qsizetype kMaxWords = 20;

// The text's first 256 characters; a character of two UTF-16 units is never cut in half.
QString bounded(const QString &text);
// The words of the bounded text: split at each single blank, each trimmed, empty ones skipped, the
// first 20 kept.
QStringList words(const QString &text);

} // namespace SearchText
