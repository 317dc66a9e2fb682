#include "sync/download/JsonCheck.h"

#include <QByteArray>

#include <vector>

namespace JsonCheck {
namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Scanner
{
public:
    explicit Scanner(QByteArrayView json)
        : m_p(reinterpret_cast<const unsigned char *>(json.data())), m_end(m_p + json.size())
    {
    }

    bool document()
    {
        // A UTF-8 byte-order mark is skipped when something follows it.
        if (m_end - m_p > 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF)
            m_p += 3;
        if (!skipSpace() || (*m_p != '[' && *m_p != '{'))
            return false;
        if (!collection())
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    // Skips JSON whitespace; false at the end of the input.
    bool skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
        return m_p != m_end;
    }

    // The rest of a literal whose first letter was read. At least one byte must follow it (inside
    // a collection its close always does).
    bool literalRest(const char *rest)
    {
        for (; *rest; ++rest, ++m_p) {
            if (m_p == m_end || *m_p != static_cast<unsigned char>(*rest))
                return false;
        }
        return m_p != m_end;
    }

    // A number: an optional minus, then "0" or any run of digits, an optional fraction with any
    // run of digits, an optional exponent with any run of digits; the text must read as a finite
    // double (which rules out an empty or lone-sign text, overflow and underflow to zero).
    bool number()
    {
        const unsigned char *start = m_p;
        if (*m_p == '-')
            ++m_p;
        const unsigned char *digits = m_p;
        if (m_p != m_end && *m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        const qsizetype intDigits = m_p - digits;
        bool plainInteger = true;
        if (m_p != m_end && *m_p == '.') {
            plainInteger = false;
            ++m_p;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            plainInteger = false;
            ++m_p;
            if (m_p != m_end && (*m_p == '-' || *m_p == '+'))
                ++m_p;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p == m_end)
            return false;
        // Most numbers are short integers, always in range.
        if (plainInteger && intDigits > 0 && intDigits <= 15)
            return true;
        bool ok = false;
        (void)QByteArray::fromRawData(reinterpret_cast<const char *>(start), m_p - start).toDouble(&ok);
        return ok;
    }

    // One UTF-8 sequence starting at a byte >= 0x80: well formed, shortest form, no surrogate,
    // nothing above U+10FFFF.
    bool utf8Sequence()
    {
        const unsigned char lead = *m_p;
        int trail = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
            cp = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            cp = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            cp = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (m_end - m_p <= trail)
            return false;
        for (int i = 1; i <= trail; ++i) {
            const unsigned char c = m_p[i];
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        m_p += trail + 1;
        return true;
    }

    // A string whose opening quote was read. A backslash escapes any one byte ("\u" needs four
    // hex digits); other bytes are ASCII (control characters included) or well-formed UTF-8. At
    // least one byte must follow the closing quote.
    bool stringRest()
    {
        while (m_p != m_end) {
            const unsigned char c = *m_p;
            if (c == '"') {
                ++m_p;
                return m_p != m_end;
            }
            if (c == '\\') {
                ++m_p;
                if (m_p == m_end)
                    return false;
                if (*m_p++ == 'u') {
                    if (m_end - m_p < 4)
                        return false;
                    for (int i = 0; i < 4; ++i)
                        if (!isHexDigit(m_p[i]))
                            return false;
                    m_p += 4;
                }
            } else if (c < 0x80) {
                ++m_p;
            } else if (!utf8Sequence()) {
                return false;
            }
        }
        return false;
    }

    // An object member's name (its opening quote read) and the colon before its value.
    bool memberName()
    {
        if (!stringRest() || !skipSpace() || *m_p != ':')
            return false;
        ++m_p;
        return true;
    }

    // The array or object at m_p with everything inside it, followed with a stack of the open
    // collections rather than by recursion.
    bool collection()
    {
        std::vector<unsigned char> open; // '[' or '{' for each collection still open
        bool valueNext = true;
        while (true) {
            if (!skipSpace())
                return false;
            const unsigned char c = *m_p;
            if (valueNext) {
                ++m_p;
                if (c == '[' || c == '{') {
                    if (int(open.size()) >= kNestingLimit)
                        return false;
                    open.push_back(c);
                    if (!skipSpace())
                        return false;
                    if (*m_p == (c == '[' ? ']' : '}')) {
                        ++m_p;
                        open.pop_back();
                        valueNext = false;
                    } else if (c == '{') {
                        if (*m_p != '"')
                            return false;
                        ++m_p;
                        if (!memberName())
                            return false;
                    }
                } else {
                    bool ok = false;
                    switch (c) {
                    case '"':
                        ok = stringRest();
                        break;
                    case 't':
                        ok = literalRest("rue");
                        break;
                    case 'f':
                        ok = literalRest("alse");
                        break;
                    case 'n':
                        ok = literalRest("ull");
                        break;
                    case ',':
                    case ']':
                    case '}':
                        break;
                    default:
                        --m_p;
                        ok = number();
                        break;
                    }
                    if (!ok)
                        return false;
                    valueNext = false;
                }
                if (open.empty())
                    return true;
                continue;
            }
            // After a value inside a collection: a comma and the next one, or the close.
            ++m_p;
            if (c == ',') {
                if (open.back() == '{') {
                    if (!skipSpace() || *m_p != '"')
                        return false;
                    ++m_p;
                    if (!memberName())
                        return false;
                }
                valueNext = true;
            } else if (c == (open.back() == '[' ? ']' : '}')) {
                open.pop_back();
                if (open.empty())
                    return true;
            } else {
                return false;
            }
        }
    }

    const unsigned char *m_p;
    const unsigned char *m_end;
};

} // namespace

bool isCollection(QByteArrayView json)
{
    return Scanner(json).document();
}

} // namespace JsonCheck
