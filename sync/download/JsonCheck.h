#pragma once

#include <QByteArrayView>

// Whether a service answer is one JSON array or object, decided by reading its bytes once without
// building the document: the download checks each answer this way before it keeps it, and the
// import parses it later with QJsonDocument. It takes what QJsonDocument::fromJson takes as an
// array or an object, and nothing else: the same grammar with the same allowances (a leading
// byte-order mark, a backslash before any character, control characters inside strings, numbers
// such as "1." or ".5"), the same UTF-8 rules, the same nesting limit, the same number range.
namespace JsonCheck {

bool isCollection(QByteArrayView json);

// The deepest nesting of arrays and objects taken.
constexpr int kNestingLimit = 1024;

} // namespace JsonCheck
