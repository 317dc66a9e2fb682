// A service's reply as one line of the pending list: no tag left (one never closed included),
// white space run together, at most 200 characters and never half a character.

#include "FuzzSupport.h"

#include "sync/screen/SyncScreenRules.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw = fuzz::bytes(data, size);
    // Half the inputs as UTF-8 (what a body decodes to), half as raw code units.
    const QString reply = !raw.isEmpty() && raw.at(0) & 1 ? fuzz::utf16(raw.mid(1)) : QString::fromUtf8(raw);
    const QString line = SyncScreenRules::serviceReplyLine(reply);

    FUZZ_CHECK(line.size() <= 200, line);
    // No tag is left: every "<" that opens one is gone with it.
    static const QRegularExpression tagStart(QStringLiteral("<[A-Za-z/!?]"));
    FUZZ_CHECK(!line.contains(tagStart), line);
    FUZZ_CHECK(line == line.simplified() || line.endsWith(QChar(0x2026)), line);
    FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\t')), line);
    // The cut never splits a character: a reply without broken ones gives a line without them.
    if (fuzz::survivesUtf8(reply))
        FUZZ_CHECK(fuzz::survivesUtf8(line), line);
    // A text without markup or runs of white space comes back as it was, when it fits.
    if (!reply.contains(QLatin1Char('<')) && reply == reply.simplified() && reply.size() <= 200)
        FUZZ_CHECK(line == reply, reply);
    // Once on one line, it stays as it is.
    FUZZ_CHECK(SyncScreenRules::serviceReplyLine(line) == line || line.endsWith(QChar(0x2026)), line);
    return 0;
}
