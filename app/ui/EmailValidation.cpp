#include "app/ui/EmailValidation.h"

#include <QRegularExpression>

namespace SharedUi {

namespace {
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // A text of blanks alone moves first up to last, so the second loop does nothing and the
    // result is empty.
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}
} // namespace

bool validateEmailWithString(const QString &text, EmailRule rule)
{
    if (rule == EmailRule::Recovery) {
        static const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
        return pattern.match(text).hasMatch();
    }
    if (text.isEmpty())
        return false;
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // $ would also match before a final line break; the whole trimmed text must be the address.
    const QString trimmed = trimSpacesAndTabs(text);
    const QRegularExpressionMatch match = pattern.match(trimmed);
    return match.hasMatch() && match.capturedLength() == trimmed.size();
}

} // namespace SharedUi
