#pragma once

#include <QString>
#include <QStringList>

// Our layer in place of the platform's "AppleLanguages": the rep's preferred languages, most
// preferred first, never empty. The C and POSIX locales name no language at all; they stand for
// the platform's default language, so a machine without a locale does not count as "not English".
namespace PreferredLanguages {

// The platform's default language.
inline const QString defaultLanguage = QStringLiteral("en");

// The system's list (LANGUAGE, then the locale settings), mapped as below.
QStringList system();

// The names as a system reports them, mapped: "C" and "POSIX" (with any ".codeset" or "@modifier",
// in any case) and empty names become the default language; an empty list gives it alone.
QStringList fromSystemNames(const QStringList &names);

// The language the application speaks for these preferred languages: "fr" when the first of them
// is French, else "en" (English is the source of every text). The translator is installed by this
// decision, and every text chosen by language follows it, so a screen never mixes the two.
QString appLanguage(const QStringList &preferredLanguages);
// The decision for the system's list.
QString appLanguage();

} // namespace PreferredLanguages
