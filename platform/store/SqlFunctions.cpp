/*
 * Gives SQLite the text rules of TextFolding, so a query folds, matches and sorts text with the
 * same code that tests objects in memory. registerAll() attaches the functions and collations to
 * one connection, and SQLite then calls them for each row or comparison. The functions handle null
 * before reading any text: pb_fold passes it on, and the tests answer 0. Operands of the contains,
 * begins, ends and like tests must arrive folded with the flags passed beside them, because only
 * the row's text is folded here.
 */
#include "platform/store/SqlFunctions.h"

#include "platform/store/TextFolding.h"

#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

namespace SqlFunctions {

namespace {

QString text16(sqlite3_value *v)
{
    // The text must be asked for before its size: this call may convert the value to UTF-16, and
    // the byte count then refers to that form. The characters are copied into the QString, so the
    // result does not depend on SQLite's buffer.
    const void *data = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return QString(static_cast<const QChar *>(data), bytes / 2);
}

bool anyNull(sqlite3_value **argv, int argc)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

void foldFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Null stays null rather than becoming an empty text, so a comparison such as pb_fold(x, 1) IS
    // NOT ? still sees a null column as different.
    if (anyNull(argv, argc)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString folded = TextFolding::fold(text16(argv[0]), sqlite3_value_int(argv[1]));
    // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
    // text, which is needed because folded is destroyed on return.
    sqlite3_result_text16(ctx, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}

void containsFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argv, argc)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // Works on the UTF-8 bytes in place, without building a QString for each row. As in text16(),
    // each pointer is taken before its byte count.
    const char *h = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int hb = sqlite3_value_bytes(argv[0]);
    const char *n = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int nb = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, TextFolding::containsUtf8(h, hb, n, nb, sqlite3_value_int(argv[2])));
}

// The test is a template argument, so each instance is a plain function with the signature SQLite
// expects and needs no user data.
template<bool (*Test)(QStringView, QStringView, int)>
void textTestFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argv, argc)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_result_int(ctx, Test(text16(argv[0]), text16(argv[1]), sqlite3_value_int(argv[2])));
}

// wildcardMatch() has no flags, so the row's text is folded here to meet the pattern, which was
// folded before it was bound.
bool likeTest(QStringView text, QStringView pattern, int flags)
{
    return TextFolding::wildcardMatch(TextFolding::fold(text, flags), pattern);
}

void deleteRegex(void *p)
{
    delete static_cast<QRegularExpression *>(p);
}

void matchesFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argv, argc)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The cache below is tied to the pattern argument only, so the flags must be as constant as
    // the pattern. The predicate compiler ensures this by writing them into the SQL as a number.
    const int flags = sqlite3_value_int(argv[2]);
    // The pattern is a bound parameter, the same for every row: compile it once per statement.
    auto *re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, 1));
    if (!re) {
        const QRegularExpression compiled = TextFolding::wholeTextRegex(text16(argv[1]), flags);
        // SQLite owns the new object from here on and may delete it during this very call, so the
        // pointer is asked for again instead of being kept.
        sqlite3_set_auxdata(ctx, 1, new QRegularExpression(compiled), deleteRegex);
        re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, 1));
        if (!re) {
            // SQLite may drop the cache at once (a pattern that is not constant): use this copy.
            sqlite3_result_int(ctx, TextFolding::matchesWholeText(text16(argv[0]), compiled, flags));
            return;
        }
    }
    sqlite3_result_int(ctx, TextFolding::matchesWholeText(text16(argv[0]), *re, flags));
}

// Sizes come in bytes and the texts need not end in a zero, so the views carry explicit lengths.
// The cast relies on the alignment requested with SQLITE_UTF16_ALIGNED.
template<int (*Compare)(QStringView, QStringView)>
int collation(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    return Compare(QStringView(static_cast<const QChar *>(a), aBytes / 2),
                   QStringView(static_cast<const QChar *>(b), bBytes / 2));
}

// The UTF-16 form of a stored UTF-8 text: a short ASCII text is widened on the stack, anything
// else decoded as SQLite would decode it.
class Utf16Text
{
public:
    Utf16Text(const void *bytes, int size)
    {
        const auto *p = static_cast<const unsigned char *>(bytes);
        if (size <= kInline) {
            int i = 0;
            // Stops at the first byte that is not ASCII, and the whole text is then decoded from
            // its start. Three bytes abc stay on the stack; an accented letter or a text over 128
            // bytes takes the slower way.
            while (i < size && p[i] < 0x80) {
                m_inline[i] = p[i];
                ++i;
            }
            if (i == size) {
                m_view = QStringView(m_inline, size);
                return;
            }
        }
        m_decoded = QString::fromUtf8(static_cast<const char *>(bytes), size);
        m_view = m_decoded;
    }
    // The view may point into this object's own array, so a copy would refer to the buffer of the
    // original.
    Utf16Text(const Utf16Text &) = delete;
    Utf16Text &operator=(const Utf16Text &) = delete;

    QStringView view() const { return m_view; }

private:
    static constexpr int kInline = 128;
    char16_t m_inline[kInline];
    QString m_decoded;
    // Refers to m_inline or m_decoded, so it is valid only while this object lives.
    QStringView m_view;
};

// The store keeps its texts in UTF-8: compared in that form, a sort spares SQLite translating
// both sides to UTF-16, with an allocation each, on every one of its comparisons.
template<int (*Compare)(QStringView, QStringView)>
int collationUtf8(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    const Utf16Text x(a, aBytes);
    const Utf16Text y(b, bBytes);
    return Compare(x.view(), y.view());
}

} // namespace

bool registerAll(sqlite3 *db)
{
    // Deterministic promises SQLite the same result for the same arguments, which lets it reuse
    // results. The encoding is the form each function reads its text in, UTF-8 for pb_contains and
    // UTF-16 for the others, and sparing it a conversion depends on that match.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int det16 = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    bool ok = true;
    // Written with &= so that each registration is tried even after one fails; the result is true
    // only if all succeed.
    ok &= sqlite3_create_function_v2(db, "pb_fold", 2, det16, nullptr, foldFunction, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "pb_contains", 3, det, nullptr, containsFunction, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "pb_beginswith", 3, det16, nullptr, textTestFunction<TextFolding::beginsWith>,
                                     nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "pb_endswith", 3, det16, nullptr, textTestFunction<TextFolding::endsWith>,
                                     nullptr, nullptr, nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "pb_like", 3, det16, nullptr, textTestFunction<likeTest>, nullptr, nullptr,
                                     nullptr)
          == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "pb_matches", 3, det16, nullptr, matchesFunction, nullptr, nullptr, nullptr)
          == SQLITE_OK;
    // Each collation in both encodings: SQLite calls the one the texts are kept in.
    struct Collation
    {
        const char *name;
        int (*utf16)(void *, int, const void *, int, const void *);
        int (*utf8)(void *, int, const void *, int, const void *);
    };
    for (const Collation &c : {Collation{"PB_LOCALIZED", collation<TextFolding::localizedStandardCompare>,
                                         collationUtf8<TextFolding::localizedStandardCompare>},
                               Collation{"PB_NOCASE", collation<TextFolding::caseInsensitiveCompare>,
                                         collationUtf8<TextFolding::caseInsensitiveCompare>}}) {
        // Both forms go through the same comparison function, so the order does not depend on the
        // encoding of the database.
        ok &= sqlite3_create_collation_v2(db, c.name, SQLITE_UTF16_ALIGNED, nullptr, c.utf16, nullptr) == SQLITE_OK;
        ok &= sqlite3_create_collation_v2(db, c.name, SQLITE_UTF8, nullptr, c.utf8, nullptr) == SQLITE_OK;
    }
    return ok;
}

} // namespace SqlFunctions
