/*
 * Limits search input to kMaxCharacters UTF-16 units and splits it at blanks into at most
 * kMaxWords words; words() applies bounded() first, so both limits hold there.
 */
#include "app/store/SearchText.h"

namespace SearchText {

QString bounded(const QString &text)
{
    if (text.size() <= kMaxCharacters)
        return text;
    qsizetype size = kMaxCharacters;
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // result is one unit shorter.
    if (text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size);
}

QStringList words(const QString &text)
{
    QStringList words;
    for (const QString &piece : bounded(text).split(QLatin1Char(' '))) {
        const QString word = piece.trimmed();
        if (word.isEmpty())
            continue;
        words.append(word);
        if (words.size() == kMaxWords)
            break;
    }
    return words;
}

} // namespace SearchText
