// The download's answer check: it keeps exactly the answers the import's parser will read as an
// array or an object, so an answer is never kept and then found unreadable, nor refused while
// readable.
#include "sync/download/JsonCheck.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Gives the parser's own verdict on the same bytes. Both parts are needed: the error code catches
// input that cannot be read, and the kind test catches a document that is neither an array nor an
// object.
bool parsesAsCollection(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    return error.error == QJsonParseError::NoError && (doc.isArray() || doc.isObject());
}

// Builds depth copies of open, then inner, then depth copies of close: nested(2, "[", "", "]")
// gives "[[]]". Levels inside inner are not counted in depth, so a caller passing "[1]" must allow
// one more.
QByteArray nested(int depth, const QByteArray &open, const QByteArray &inner, const QByteArray &close)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}
} // namespace

class TestJsonCheck : public QObject
{
    Q_OBJECT

private slots:
    // The collection column is the answer expected of the check and of the parser alike. Where the
    // parser is looser than the JSON grammar, the row follows the parser, because a kept answer is
    // later read by it.
    void matchesTheParser_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("collection");

        QTest::newRow("empty array") << QByteArray("[]") << true;
        QTest::newRow("empty object, spaces") << QByteArray(" \t\r\n{ }\n") << true;
        // One row with a value of each kind: strings, an integer, a fraction, a boolean, a null
        // and a nested empty array.
        QTest::newRow("answer rows") << QByteArray("[{\"HcpId\":\"12\",\"Name\":\"Adams\",\"Qty\":5,\"Price\":12.5,"
                                                   "\"Active\":true,\"Fax\":null,\"Lots\":[]}]")
                                     << true;
        QTest::newRow("empty input") << QByteArray() << false;
        QTest::newRow("spaces only") << QByteArray("  \n") << false;
        QTest::newRow("bare string") << QByteArray("\"a\"") << false;
        QTest::newRow("bare number") << QByteArray("12") << false;
        QTest::newRow("bare null") << QByteArray("null") << false;
        QTest::newRow("sign-in page") << QByteArray("<!DOCTYPE html><html><body>Sign in</body></html>") << false;
        // The first object is complete and the input ends after a colon in the second, so a good
        // beginning must not be enough.
        QTest::newRow("cut short") << QByteArray("[{\"a\":1},{\"b\":") << false;
        QTest::newRow("garbage after") << QByteArray("[] x") << false;
        QTest::newRow("two documents") << QByteArray("[][]") << false;
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
        QTest::newRow("object trailing comma") << QByteArray("{\"a\":1,}") << false;
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}") << false;
        QTest::newRow("missing comma") << QByteArray("{\"a\":1 \"b\":2}") << false;
        QTest::newRow("name not a string") << QByteArray("{1:2}") << false;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[]") << true;
        // JSON counts four bytes as white space: space, tab, line feed and carriage return. A form
        // feed or the UTF-8 no-break space before the bracket therefore makes the input
        // unreadable.
        QTest::newRow("form feed is no space") << QByteArray("\f[]") << false;
        QTest::newRow("no-break space") << QByteArray("\xC2\xA0[]") << false;

        QTest::newRow("literals") << QByteArray("[true,false,null]") << true;
        QTest::newRow("cut literal") << QByteArray("[tru]") << false;
        QTest::newRow("capital literal") << QByteArray("[True]") << false;

        QTest::newRow("negative zero") << QByteArray("[-0]") << true;
        QTest::newRow("leading zero") << QByteArray("[01]") << false;
        QTest::newRow("lone minus") << QByteArray("[-]") << false;
        // The parser takes a number without digits on one side of the point, but not an exponent
        // without digits.
        QTest::newRow("no fraction digits") << QByteArray("[1.]") << true;
        QTest::newRow("no integer digits") << QByteArray("[.5]") << true;
        QTest::newRow("no exponent digits") << QByteArray("[1e]") << false;
        QTest::newRow("plus sign") << QByteArray("[+1]") << false;
        // Thirty digits do not fit a 64-bit integer; the value is still readable as a double.
        QTest::newRow("huge integer") << QByteArray("[123456789012345678901234567890]") << true;
        QTest::newRow("largest double") << QByteArray("[1.7976931348623157e308]") << true;
        // 1e400 lies above the largest double, about 1.8e308, and 1e-400 below the smallest, about
        // 4.9e-324. The rows on either side hold those two limits, which are still accepted.
        QTest::newRow("overflow") << QByteArray("[1e400]") << false;
        QTest::newRow("underflow") << QByteArray("[1e-400]") << false;
        QTest::newRow("smallest subnormal") << QByteArray("[4.9e-324]") << true;

        QTest::newRow("escapes") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"]") << true;
        QTest::newRow("unknown escape kept") << QByteArray("[\"\\x\"]") << true;
        QTest::newRow("short unicode escape") << QByteArray("[\"\\u00e\"]") << false;
        QTest::newRow("lone surrogate escape") << QByteArray("[\"\\ud800\"]") << true;
        QTest::newRow("control character") << QByteArray("[\"a\x01z\"]") << true;
        // The length is given because the constructor would otherwise stop at the NUL and leave an
        // unterminated string. The seven bytes are bracket, quote, a, NUL, z, quote, bracket.
        QTest::newRow("NUL inside a string") << QByteArray("[\"a\0z\"]", 7) << true;
        QTest::newRow("unterminated string") << QByteArray("[\"abc]") << false;
        QTest::newRow("two-byte UTF-8") << QByteArray("[\"\xC3\xA9\"]") << true;
        QTest::newRow("four-byte UTF-8") << QByteArray("[\"\xF0\x9F\x98\x80\"]") << true;
        // C0 80 is a two-byte spelling of U+0000, ED A0 80 spells the surrogate U+D800, and F4 90
        // 80 80 would be U+110000. All three have the bit pattern of UTF-8 and are still not
        // valid.
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xC0\x80\"]") << false;
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("[\"\xF4\x90\x80\x80\"]") << false;
        QTest::newRow("stray continuation byte") << QByteArray("[\"\x80\"]") << false;
        QTest::newRow("Latin-1 byte") << QByteArray("[\"caf\xE9\"]") << false;
        QTest::newRow("non-ASCII outside a string") << QByteArray("[\xC3\xA9]") << false;

        QTest::newRow("nesting at the limit") << nested(JsonCheck::kNestingLimit, "[", "", "]") << true;
        QTest::newRow("nesting past the limit") << nested(JsonCheck::kNestingLimit + 1, "[", "", "]") << false;
        // The inner "[1]" is a level of its own, so one object fewer than the limit plus that
        // array lands exactly on it.
        QTest::newRow("objects at the limit") << nested(JsonCheck::kNestingLimit - 1, "{\"a\":", "[1]", "}") << true;
        QTest::newRow("objects past the limit") << nested(JsonCheck::kNestingLimit, "{\"a\":", "[1]", "}") << false;
    }

    void matchesTheParser()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, collection);
        QCOMPARE(JsonCheck::isCollection(json), collection);
        // The import reads the kept file with the parser: the two never disagree.
        QCOMPARE(parsesAsCollection(json), collection);
    }

    // Deep input is followed without recursion: far past the limit it is refused, not a crash.
    void veryDeepInputIsRefused()
    {
        const QByteArray deep = QByteArray(2'000'000, '[');
        QVERIFY(!JsonCheck::isCollection(deep));
    }
};

QTEST_GUILESS_MAIN(TestJsonCheck)
#include "tst_jsoncheck.moc"
