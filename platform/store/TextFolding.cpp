#include "platform/store/TextFolding.h"

namespace TextFolding {

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isAsciiBytes(const char *text, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

ushort asciiLower(ushort c)
{
    return (c >= 'A' && c <= 'Z') ? ushort(c + ('a' - 'A')) : c;
}

// The code point at i, and how many UTF-16 units it takes.
char32_t codePointAt(QStringView s, qsizetype i, int *units)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

// Base letter of a code point: canonical decompositions followed to their first code point.
char32_t baseLetter(char32_t cp)
{
    while (QChar::decompositionTag(cp) == QChar::Canonical) {
        const QString d = QChar::decomposition(cp);
        if (d.isEmpty())
            break;
        int units = 0;
        const char32_t first = codePointAt(d, 0, &units);
        if (first == cp)
            break;
        cp = first;
    }
    return cp;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Compares the digit runs starting at i and j by value and moves past them.
int compareNumberRuns(QStringView a, qsizetype &i, QStringView b, qsizetype &j)
{
    auto run = [](QStringView s, qsizetype &pos) {
        qsizetype start = pos;
        while (pos < s.size() && isDigit(s[pos]))
            ++pos;
        while (start < pos - 1 && s[start] == QLatin1Char('0'))
            ++start;
        return s.sliced(start, pos - start);
    };
    const QStringView ra = run(a, i);
    const QStringView rb = run(b, j);
    if (ra.size() != rb.size())
        return ra.size() < rb.size() ? -1 : 1;
    for (qsizetype k = 0; k < ra.size(); ++k) {
        if (ra[k] != rb[k])
            return ra[k] < rb[k] ? -1 : 1;
    }
    return 0;
}

enum Level { Primary, Accents, Case };

// The comparison key of the code point at pos for one level; false for a mark skipped at the primary level.
bool levelKey(QStringView s, qsizetype &pos, Level level, char32_t *key)
{
    int units = 0;
    const char32_t cp = codePointAt(s, pos, &units);
    pos += units;
    if (cp < 0x80) {
        *key = asciiLower(ushort(cp));
        if (level == Case)
            *key = (*key << 1) | ((cp >= 'A' && cp <= 'Z') ? 1 : 0);
        return true;
    }
    if (level == Primary) {
        if (QChar::isMark(cp))
            return false;
        *key = QChar::toCaseFolded(baseLetter(cp));
        return true;
    }
    *key = QChar::toCaseFolded(cp);
    if (level == Case)
        *key = (*key << 1) | (QChar::isUpper(cp) ? 1 : 0); // lower case first
    return true;
}

int compareAtLevel(QStringView a, QStringView b, Level level)
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        if (i < a.size() && j < b.size() && isDigit(a[i]) && isDigit(b[j])) {
            if (const int r = compareNumberRuns(a, i, b, j))
                return r;
            continue;
        }
        char32_t ka = 0;
        char32_t kb = 0;
        bool haveA = false;
        bool haveB = false;
        while (!haveA && i < a.size())
            haveA = levelKey(a, i, level, &ka);
        while (!haveB && j < b.size())
            haveB = levelKey(b, j, level, &kb);
        if (!haveA || !haveB)
            return int(haveA) - int(haveB);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
}

} // namespace

QString fold(QStringView text, int flags)
{
    if (!flags)
        return text.toString();
    if (isAscii(text)) {
        QString s = text.toString();
        if (flags & CaseInsensitive) {
            for (QChar &c : s)
                c = QChar(asciiLower(ushort(c.unicode())));
        }
        return s;
    }
    QString s;
    if (flags & DiacriticInsensitive) {
        const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
        s.reserve(decomposed.size());
        for (qsizetype i = 0; i < decomposed.size();) {
            int units = 0;
            const char32_t cp = codePointAt(decomposed, i, &units);
            if (!QChar::isMark(cp))
                s.append(QStringView(decomposed).sliced(i, units));
            i += units;
        }
    } else {
        s = text.toString().normalized(QString::NormalizationForm_C);
    }
    if (flags & CaseInsensitive)
        s = s.toCaseFolded();
    return s;
}

bool contains(QStringView haystack, QStringView needle, int flags)
{
    if (!flags)
        return haystack.contains(needle);
    if (isAscii(haystack))
        return haystack.contains(needle, (flags & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return fold(haystack, flags).contains(needle);
}

bool beginsWith(QStringView haystack, QStringView needle, int flags)
{
    if (!flags)
        return haystack.startsWith(needle);
    return fold(haystack, flags).startsWith(needle);
}

bool endsWith(QStringView haystack, QStringView needle, int flags)
{
    if (!flags)
        return haystack.endsWith(needle);
    return fold(haystack, flags).endsWith(needle);
}

namespace {

// Folded forms of the Latin letters U+0080..U+024F (0: needs the general path) and whether the
// combining marks U+0300..U+036F are dropped, so accented Latin text is folded without allocating.
struct LatinFold
{
    static constexpr char32_t kEnd = 0x250;
    char16_t folded[3][kEnd] = {};

    LatinFold()
    {
        for (int flags = 1; flags <= 3; ++flags) {
            for (char32_t cp = 0x80; cp < kEnd; ++cp) {
                const QString f = fold(QString(QChar(char16_t(cp))), flags);
                folded[flags - 1][cp] = f.size() == 1 ? f[0].unicode() : 0;
            }
        }
    }
};

const LatinFold &latinFold()
{
    static const LatinFold table;
    return table;
}

// Decodes and folds UTF-8 into out; false when the text needs the general path.
bool foldLatinUtf8(const char *text, int bytes, int flags, char16_t *out, int capacity, int *length)
{
    const LatinFold &table = latinFold();
    int n = 0;
    for (int i = 0; i < bytes;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < bytes && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            cp = (char32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            i += 2;
        } else {
            return false;
        }
        if (cp >= 0x300 && cp < 0x370) {
            if (!(flags & DiacriticInsensitive))
                return false;
            continue;
        }
        char16_t f;
        if (cp < 0x80)
            f = (flags & CaseInsensitive) ? asciiLower(ushort(cp)) : char16_t(cp);
        else if (cp < LatinFold::kEnd && table.folded[flags - 1][cp])
            f = table.folded[flags - 1][cp];
        else
            return false;
        if (n == capacity)
            return false;
        out[n++] = f;
    }
    *length = n;
    return true;
}

} // namespace

bool containsUtf8(const char *haystack, int haystackBytes, const char *needle, int needleBytes, int flags)
{
    flags &= CaseInsensitive | DiacriticInsensitive;
    if (needleBytes == 0)
        return true;
    if (!flags || isAsciiBytes(haystack, haystackBytes)) {
        if (!isAsciiBytes(needle, needleBytes) && flags)
            return false;
        const bool ci = flags & CaseInsensitive;
        const char first = needle[0];
        for (int i = 0; i + needleBytes <= haystackBytes; ++i) {
            const char c = ci ? asciiLower(haystack[i]) : haystack[i];
            if (c != first)
                continue;
            int k = 1;
            while (k < needleBytes && (ci ? asciiLower(haystack[i + k]) : haystack[i + k]) == needle[k])
                ++k;
            if (k == needleBytes)
                return true;
        }
        return false;
    }
    constexpr int kCapacity = 512;
    char16_t h[kCapacity];
    int hLength = 0;
    if (needleBytes <= kCapacity && isAsciiBytes(needle, needleBytes)
        && foldLatinUtf8(haystack, haystackBytes, flags, h, kCapacity, &hLength)) {
        char16_t n[kCapacity];
        for (int i = 0; i < needleBytes; ++i)
            n[i] = char16_t(static_cast<unsigned char>(needle[i]));
        return QStringView(h, hLength).contains(QStringView(n, needleBytes));
    }
    return fold(QString::fromUtf8(haystack, haystackBytes), flags).contains(QString::fromUtf8(needle, needleBytes));
}

bool wildcardMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    auto advanceOne = [&](qsizetype pos) {
        int units = 0;
        codePointAt(text, pos, &units);
        return pos + units;
    };
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('?')) {
            ++p;
            t = advanceOne(t);
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            starT = advanceOne(starT);
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QRegularExpression wholeTextRegex(QStringView pattern, int flags)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (flags & CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    const QString p = fold(pattern, flags & DiacriticInsensitive);
    return QRegularExpression(QRegularExpression::anchoredPattern(p), options);
}

bool matchesWholeText(QStringView text, const QRegularExpression &re, int flags)
{
    if (!re.isValid())
        return false;
    return re.match(fold(text, flags & DiacriticInsensitive)).hasMatch();
}

int localizedStandardCompare(QStringView a, QStringView b)
{
    for (Level level : {Primary, Accents, Case}) {
        if (const int r = compareAtLevel(a, b, level))
            return r;
    }
    return binaryCompare(a, b);
}

int caseInsensitiveCompare(QStringView a, QStringView b)
{
    const int r = a.compare(b, Qt::CaseInsensitive);
    if (r)
        return r < 0 ? -1 : 1;
    return binaryCompare(a, b);
}

int binaryCompare(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        ushort x = a[i].unicode();
        ushort y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates stand for code points above the BMP: move them past U+E000..U+FFFF.
        auto fix = [](ushort u) -> int { return u >= 0xE000 ? u - 0x800 : (u >= 0xD800 ? u + 0x2000 : u); };
        return fix(x) < fix(y) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace TextFolding
