// The order screen's key filter on arbitrary keys, lines and situations: a quantity keystroke always
// stores a value within 0 .. 9999999 and shows exactly that number; an uncapped keystroke stores the
// digits typed, a capped one never more; a disbursement never passes its lot or its order maximum;
// the instructions never grow past 25 characters and the shown row quantity is the one written back.

#include "FuzzSupport.h"

#include "orderentry/screen/OrderViewTag.h"
#include "orderentry/screen/QuantityEntry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

using namespace QuantityEntry;

namespace {

// Half of the numbers come from -20 .. 40, so that stock, maxima and typed amounts often land near
// or on one another; the others span all 64 bits.
qint64 number(FuzzedDataProvider &in)
{
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<qint64>(-20, 40) : in.ConsumeIntegral<qint64>();
}

QString option(FuzzedDataProvider &in)
{
    static const char *const values[] = {"1", "0", "", "YES"};
    return QLatin1String(values[in.ConsumeIntegralInRange<int>(0, 3)]);
}

// Either plain bytes (digits come easily) or raw UTF-16 code units (lone surrogates and all).
QString text(FuzzedDataProvider &in, size_t maxLength)
{
    // maxLength counts UTF-16 units; a wide text needs two bytes for each, so its byte budget is
    // doubled.
    const bool wide = in.ConsumeBool();
    const std::string raw = in.ConsumeRandomLengthString(maxLength * (wide ? 2 : 1));
    const QByteArray bytes(raw.data(), qsizetype(raw.size()));
    return wide ? fuzz::utf16(bytes) : QString::fromLatin1(bytes);
}

bool digitsOnly(const QString &s)
{
    return !s.isEmpty()
           && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The bounded value of a text of digits.
qint64 boundedDigits(const QString &digits)
{
    // Leading zeros are passed over first, so that the length below counts significant digits:
    // "0000000012" has ten characters but gives 12.
    qsizetype i = 0;
    while (i < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    const QString significant = digits.mid(i);
    // Eight significant digits make at least 10000000, beyond the maximum; seven or fewer cannot
    // overflow toLongLong.
    if (significant.size() > 7)
        return kMaximumQuantity;
    return significant.isEmpty() ? 0 : significant.toLongLong();
}

bool isCanonical(const QString &shown)
{
    bool ok = false;
    const qint64 value = shown.toLongLong(&ok);
    // Writing the number back as text rejects spellings such as "007", "+5" or "-0", which parse
    // but differ from what QString::number gives.
    return ok && value >= 0 && value <= kMaximumQuantity && QString::number(value) == shown;
}

QString describe(const QString &shown, const QString &key, const Keystroke &k)
{
    return QStringLiteral("shown '%1' key '%2' -> text '%3' stored %4 banner '%5'")
        .arg(shown, key, k.text)
        .arg(k.stored)
        .arg(k.banner);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

// One input goes through three stages that share a line and a situation: the quantity first shown,
// a chain of keystrokes on it, and one edit of a tagged field. The order of the Consume calls
// decides which bytes feed which value, so a call added or moved changes what a saved input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);

    static const char *const modes[] = {"", "DISBURSEMENT", "DRAFT", "TEMPLATE", "VIEW", "draft"};
    Situation situation;
    // The range has to match the six entries of modes; "draft" differs from "DRAFT" only in case.
    situation.mode = QLatin1String(modes[in.ConsumeIntegralInRange<int>(0, 5)]);
    situation.online = in.ConsumeBool();
    situation.clientOptionBO = option(in);
    situation.clientOptionBOAlloc = option(in);
    Line line;
    line.userInput = number(in);
    line.maxComputed = number(in);
    line.availAllocation = number(in);
    line.availInventory = number(in);
    line.lowLevelQuantity = number(in);
    line.orderMax = number(in);
    const bool disbursement = situation.mode == QLatin1String("DISBURSEMENT");

    const bool productChosen = in.ConsumeBool();
    const Shown shown = shownQuantity(line, situation, productChosen);
    if (shown.writeBack) {
        FUZZ_CHECK(shown.text == QString::number(*shown.writeBack), shown.text);
        // A lot below zero counts as empty: with availInventory at -3, the quantity written back
        // may be at most 0.
        if (disbursement)
            FUZZ_CHECK(*shown.writeBack <= std::max<qint64>(line.availInventory, 0), shown.text);
    } else {
        FUZZ_CHECK(shown.text == QString::number(line.userInput), shown.text);
    }
    (void)lineLook(line, situation);

    const QStringList banners{QString(), QLatin1String(kReplacedWithMaximum), QLatin1String(kNoInventory),
                              QLatin1String(kNoAllocation), QLatin1String(kLowLevel)};

    QString current = in.ConsumeBool() ? shown.text : text(in, 12);
    // Zero stands for a field just selected, one for a field that has already taken a key; a
    // keystroke has to hand back 1.
    qint64 observable = 0;
    for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
        const QString key = text(in, 10);
        const Keystroke k = quantityKeystroke(current, key, observable, line, situation);
        const QString detail = describe(current, key, k);

        FUZZ_CHECK(k.stored >= 0 && k.stored <= kMaximumQuantity, detail);
        FUZZ_CHECK(k.text == QString::number(k.stored), detail);
        FUZZ_CHECK(k.keyboardObservable == 1, detail);
        FUZZ_CHECK(banners.contains(k.banner), detail);
        if (disbursement) {
            FUZZ_CHECK(k.stored <= std::max<qint64>(line.availInventory, 0), detail);
            FUZZ_CHECK(line.orderMax <= 0 || k.stored <= line.orderMax, detail);
        }
        // The exact result is predicted only when the text on display is a plain number in range;
        // an arbitrary starting text gets just the checks above.
        if (isCanonical(current)) {
            // Digits replace the quantity right after selecting, and are appended after that.
            const QString typed =
                observable == 0 ? (digitsOnly(key) ? key : current) : current + (digitsOnly(key) ? key : QString());
            // With "12" shown and "5" typed, a fresh selection gives 5 and a later key gives 125;
            // a key such as "x" or "5x" leaves 12 in both cases.
            const qint64 expected = boundedDigits(typed);
            const bool capped = !k.banner.isEmpty() && k.banner != QLatin1String(kLowLevel);
            // The low-level banner is only a warning, so the number must still be exact; the other
            // banners allow a smaller one.
            FUZZ_CHECK(capped ? k.stored <= expected : k.stored == expected, detail);
        }
        // The next step starts from this text, a plain number by the checks above, so the exact
        // comparison applies to it as well.
        current = k.text;
        observable = in.ConsumeBool() ? 0 : k.keyboardObservable; // a fresh selection now and then
    }

    // The other fields behind the same filter: 403 is the prototype cell's own field, which has no
    // name; the notification targets' tags run from their base to ten past it, eleven past is none.
    static const int tags[] = {OrderViewTag::HiddenTextField,    403,
                               OrderViewTag::EmailField,         OrderViewTag::SmsField,
                               OrderViewTag::FaxField,           OrderViewTag::TargetTagBase,
                               OrderViewTag::TargetTagBase + 5,  OrderViewTag::TargetTagBase + 10,
                               OrderViewTag::TargetTagBase + 11, OrderViewTag::InstructionsField};
    const int tag = in.ConsumeBool() ? tags[in.ConsumeIntegralInRange<int>(0, 9)] : in.ConsumeIntegral<int>();
    Change change;
    change.current = text(in, 40);
    // Start and length run from below zero to past the longest text of 40 characters, so ranges
    // outside the text are tried too.
    change.start = in.ConsumeIntegralInRange<int>(-5, 45);
    change.length = in.ConsumeIntegralInRange<int>(-5, 45);
    change.replacement = text(in, 40);
    KeyContext context;
    context.locked = in.ConsumeBool();
    if (in.ConsumeBool())
        context.selectedText = current;
    context.keyboardObservable = in.ConsumeBool() ? 0 : 1;
    context.line = line;
    context.situation = situation;
    const FieldAnswer answer = shouldChange(tag, change, context);
    const QString detail = QStringLiteral("tag %1 current '%2' at %3+%4 replacement '%5'")
                               .arg(tag)
                               .arg(change.current)
                               .arg(change.start)
                               .arg(change.length)
                               .arg(change.replacement);
    // A text in the answer comes only with a refused edit of the instructions; it must fit the
    // limit and keep what stood before the edit.
    if (answer.text) {
        FUZZ_CHECK(tag == OrderViewTag::InstructionsField && !answer.accept, detail);
        FUZZ_CHECK(answer.text->size() <= kInstructionsLength, detail + QStringLiteral(" -> ") + *answer.text);
        const qsizetype start = std::clamp<qsizetype>(change.start, 0, change.current.size());
        FUZZ_CHECK(answer.text->startsWith(change.current.left(start)), detail);
    }
    if (answer.quantity) {
        FUZZ_CHECK(fieldOfTag(tag) == Field::Quantity && !context.locked, detail);
        FUZZ_CHECK(answer.quantity->text == QString::number(answer.quantity->stored), detail);
        FUZZ_CHECK(answer.quantity->stored >= 0 && answer.quantity->stored <= kMaximumQuantity, detail);
    }
    // A text already over the limit is left out, since an accepted deletion could still leave it
    // too long.
    if (tag == OrderViewTag::InstructionsField && answer.accept && change.current.size() <= kInstructionsLength) {
        const qsizetype start = std::clamp<qsizetype>(change.start, 0, change.current.size());
        // With 20 characters, start 18 and length 5, only 2 characters can go, so a replacement of
        // 7 makes 25 and just fits.
        const qsizetype length = std::clamp<qsizetype>(change.length, 0, change.current.size() - start);
        FUZZ_CHECK(change.current.size() - length + change.replacement.size() <= kInstructionsLength, detail);
    }
    return 0;
}
