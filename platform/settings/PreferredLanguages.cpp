/*
 * Turns the system's language names into a list that is never empty, and picks the app's own
 * language, French or English, from the first entry.
 */
#include "platform/settings/PreferredLanguages.h"

#include <QLocale>

namespace PreferredLanguages {

namespace {
bool namesNoLanguage(const QString &name)
{
    // Encoding and modifier are cut off before the comparison: "C.UTF-8" becomes "C" and names no
    // language.
    QString base = name.trimmed();
    const qsizetype cut = base.indexOf(QLatin1Char('.'));
    if (cut >= 0)
        base.truncate(cut);
    const qsizetype modifier = base.indexOf(QLatin1Char('@'));
    if (modifier >= 0)
        base.truncate(modifier);
    return base.isEmpty() || base.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
           || base.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) == 0;
}
} // namespace

QStringList system()
{
    return fromSystemNames(QLocale::system().uiLanguages());
}

QStringList fromSystemNames(const QStringList &names)
{
    QStringList languages;
    for (const QString &name : names)
        languages << (namesNoLanguage(name) ? defaultLanguage : name);
    if (languages.isEmpty())
        languages << defaultLanguage;
    return languages;
}

QString appLanguage(const QStringList &preferredLanguages)
{
    // Later entries do not count: "fr-CA" gives "fr", but "de" followed by "fr" gives "en", as
    // does an empty list.
    const QString first = preferredLanguages.value(0).trimmed().left(2).toLower();
    return first == QLatin1String("fr") ? QStringLiteral("fr") : QStringLiteral("en");
}

QString appLanguage()
{
    return appLanguage(system());
}

} // namespace PreferredLanguages
