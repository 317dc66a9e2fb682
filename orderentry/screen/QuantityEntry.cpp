/*
 * Works out how much of a product a line may take, which colours it gets and which edits the text
 * fields accept. Row building goes through lineLook and shownQuantity; typing goes through
 * shouldChange, which sorts the field by its tag and passes digits to quantityKeystroke. Both
 * paths share the same cap helpers, with the mode, the connection and the two back-order options
 * choosing the formula. No state is kept between calls: the caller stores the returned quantity
 * and keyboardObservable and passes them in again with the next key.
 */
#include "orderentry/screen/QuantityEntry.h"

#include "platform/store/ManagedObject.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace QuantityEntry {

// The macro only marks these texts for translation; the constants stay English, so whoever shows a
// banner has to translate it.
const char *const kBannerTitle = QT_TRANSLATE_NOOP("OrderDetail", "Warning");
const char *const kReplacedWithMaximum =
    QT_TRANSLATE_NOOP("OrderDetail", "The requested quantity has been replaced with the maximum allowed value");
const char *const kNoInventory = QT_TRANSLATE_NOOP("OrderDetail", "There is no inventory available");
const char *const kNoAllocation = QT_TRANSLATE_NOOP("OrderDetail", "There is no allocation available");
const char *const kLowLevel = QT_TRANSLATE_NOOP("OrderDetail", "This product has reached a low level of inventory");

namespace {

const QString kDisbursement = QStringLiteral("DISBURSEMENT");
const QString kDraft = QStringLiteral("DRAFT");
const QString kTemplate = QStringLiteral("TEMPLATE");

// The platform's system colours and the named asset the highlighted product text takes.
const QColor kSystemOrange(0xFF, 0x95, 0x00);
const QColor kSystemGray(0x8E, 0x8E, 0x93);
const QColor kTextUniversal(0x1C, 0x1C, 0x1E); // "custom-text-universal"
const QColor kWhite(Qt::white);

qint64 integerOf(const ManagedObject &row, const char *key)
{
    // A value that is present but not numeric also ends up as 0, because toLongLong returns 0 when
    // the conversion fails.
    const QVariant value = row.value(QLatin1String(key));
    return value.isValid() ? value.toLongLong() : 0;
}

bool isNewRequest(const Situation &situation)
{
    // An empty mode counts as a new request just as a null one does.
    return situation.mode.isEmpty();
}

bool isDraftOrTemplate(const Situation &situation)
{
    return situation.mode == kDraft || situation.mode == kTemplate;
}

bool backOrders(const Situation &situation)
{
    return situation.clientOptionBO == QLatin1String("1");
}

bool backOrdersBeyondAllocation(const Situation &situation)
{
    return situation.clientOptionBOAlloc == QLatin1String("1");
}

// The offline cap of a line by the client's back-order options.
qint64 offlineCap(const Line &line, const Situation &situation)
{
    // With an order maximum of 50, an allocation of 20 and an inventory of 5, both options give
    // 50, back orders alone give 20, and no back orders give 5. The allocation option has no
    // effect unless back orders are on.
    if (backOrders(situation) && backOrdersBeyondAllocation(situation))
        return line.orderMax;
    if (backOrders(situation))
        return std::min(line.orderMax, line.availAllocation);
    return std::min({line.availInventory, line.orderMax, line.availAllocation});
}

// The cap a line row is reduced to when it is built (online only the computed maximum).
qint64 rowCap(const Line &line, const Situation &situation)
{
    return situation.online ? line.maxComputed : offlineCap(line, situation);
}

// A disbursement takes at most its lot's quantity and, when there is one, its order maximum.
qint64 disbursementCap(const Line &line)
{
    // A negative inventory counts as an empty lot, so the cap is never below 0. An order maximum
    // of 0 or less means none is set: a lot of 8 gives 5 with a maximum of 5, and 8 with a maximum
    // of 0.
    const qint64 lot = std::max<qint64>(line.availInventory, 0);
    return line.orderMax > 0 ? std::min(lot, line.orderMax) : lot;
}

// Labels orange while the inventory is at or under its low level, black above it.
LineLook blackOrOrange(const Line &line)
{
    return line.lowLevelQuantity < line.availInventory ? black() : orange();
}

bool isQuantityKey(const QString &text)
{
    // Without this test all_of would return true for the empty text, and a deletion would pass as
    // digits.
    if (text.isEmpty())
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The value of a quantity text: an optional minus and digits; anything else reads 0. Saturates
// instead of overflowing, so a long paste still compares above every cap.
qint64 valueOf(const QString &text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        i = 1;
    // An empty text and a lone minus have no digits and read 0.
    if (i >= text.size())
        return 0;
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        const int digit = c.unicode() - '0';
        // Tested before the multiplication, since signed overflow is undefined. At
        // 922337203685477580 a further 7 still fits exactly, while an 8 returns the limit.
        if (value > (limit - digit) / 10)
            return negative ? -limit : limit;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

qint64 bounded(qint64 value)
{
    return std::clamp<qint64>(value, 0, kMaximumQuantity);
}

FieldAnswer accepted(bool accept)
{
    FieldAnswer answer;
    answer.accept = accept;
    return answer;
}

} // namespace

Line Line::fromActiveOrder(const ManagedObject &row)
{
    Line line;
    line.userInput = integerOf(row, "user_input");
    line.maxComputed = integerOf(row, "max_computed");
    line.availAllocation = integerOf(row, "avail_allocation");
    line.availInventory = integerOf(row, "avail_inventory");
    line.lowLevelQuantity = integerOf(row, "lowlevelquantity");
    line.orderMax = integerOf(row, "ordermax");
    return line;
}

LineLook black()
{
    // The two invalid colours mean "leave as it is" to whoever draws the line, unlike an explicit
    // white.
    return {QColor(Qt::black), QColor(), QColor()};
}

LineLook gray()
{
    return {kSystemGray, kWhite, kWhite};
}

LineLook orange()
{
    return {kSystemOrange, kWhite, kTextUniversal};
}

LineLook replaced()
{
    return {QColor(), QColor::fromRgbF(1, 0.6f, 0, 0.75f), QColor()};
}

LineLook lowLevel()
{
    return {QColor::fromRgbF(1, 0.6f, 0, 1), kWhite, QColor()};
}

LineLook overOrderMax()
{
    return {QColor(), QColor::fromRgbF(1, 0.6f, 0, 1), QColor()};
}

LineLook lineLook(const Line &line, const Situation &situation)
{
    // A disbursement is coloured by its inventory alone; connection, allocation and back-order
    // options play no part.
    if (situation.mode == kDisbursement)
        return line.availInventory < 1 ? gray() : blackOrOrange(line);

    if (isNewRequest(situation)) {
        // Online, only a maximum or allocation of exactly 0 turns a new request gray; a negative
        // one still passes, while the inventory must be above 0.
        if (situation.online)
            return line.maxComputed != 0 && line.availAllocation != 0 && line.availInventory > 0 ? blackOrOrange(line)
                                                                                                 : gray();
        // With back orders a line can be ordered without stock, so the inventory is not consulted
        // and the line is never orange.
        if (backOrders(situation))
            return line.availAllocation != 0 || backOrdersBeyondAllocation(situation) ? black() : gray();
        return line.availAllocation != 0 && line.availInventory >= 1 ? blackOrOrange(line) : gray();
    }

    if (isDraftOrTemplate(situation)) {
        // Stricter than for a new request: here a negative maximum or allocation also gives gray.
        if (situation.online)
            return line.maxComputed > 0 && line.availAllocation >= 1 && line.availInventory > 0 ? blackOrOrange(line)
                                                                                                : gray();
        if (backOrders(situation) && !backOrdersBeyondAllocation(situation))
            return line.availAllocation > 0 ? black() : gray();
        // Reached offline either without back orders or with both options set; in both cases
        // allocation and stock are required.
        return line.availAllocation >= 1 && line.availInventory > 0 ? blackOrOrange(line) : gray();
    }

    // "VIEW" (the stored lines) keeps the black every row starts with.
    return black();
}

Shown shownQuantity(const Line &line, const Situation &situation, bool productChosen)
{
    const qint64 q = line.userInput;
    Shown shown;
    shown.text = QString::number(q);

    if (isDraftOrTemplate(situation)) {
        // What the row shows is what the draft, the template and the submit read.
        const qint64 cap = rowCap(line, situation);
        // A stored 12 under a cap of 5 shows "5" and writes 5 back. A negative cap leaves both the
        // text and the row untouched, as does a quantity within the cap.
        if (cap >= 0 && cap < q) {
            shown.text = QString::number(cap);
            shown.writeBack = cap;
        }
        return shown;
    }

    // Without a chosen product the stored quantity is shown uncapped and nothing is written;
    // drafts and templates have already returned and do not depend on this.
    if (!productChosen)
        return shown;

    qint64 value = q;
    if (isNewRequest(situation)) {
        // A cap below 0 (an overdrawn maximum) allows nothing rather than a negative quantity.
        const qint64 cap = std::max<qint64>(rowCap(line, situation), 0);
        if (q > cap)
            value = cap;
    } else if (situation.mode == kDisbursement) {
        const qint64 cap = disbursementCap(line);
        if (q > cap)
            value = cap;
    } else {
        // "VIEW" and unrecognised modes show the stored quantity and leave writeBack unset, so
        // displaying a line does not alter it.
        return shown;
    }
    shown.text = QString::number(value);
    // Set even when no cap applied, so a new request or disbursement with a chosen product
    // rewrites its quantity each time the row is built.
    shown.writeBack = value;
    return shown;
}

Keystroke quantityKeystroke(const QString &shownText, const QString &replacement, qint64 keyboardObservable,
                            const Line &line, const Situation &situation)
{
    // Only whole digits are a quantity key; anything else (a deletion included) leaves the text.
    const bool digits = isQuantityKey(replacement);
    // The first digits after a line is selected replace its quantity, later ones append: with "12"
    // shown, 3 gives "3", and a following 5 gives "35". A key that is not digits keeps the shown
    // text, yet that text still runs through the caps below.
    QString candidate;
    if (keyboardObservable == 0)
        candidate = digits ? replacement : shownText;
    else
        candidate = digits ? shownText + replacement : shownText;

    const qint64 q = valueOf(candidate);
    const bool disbursement = situation.mode == kDisbursement;

    // Empty means no cap was hit, which differs from a cap of 0: any value set here, 0 included,
    // selects the capped banners and colours.
    std::optional<qint64> cap;
    if (disbursement) {
        const qint64 limit = disbursementCap(line);
        if (q > limit)
            cap = limit;
    } else if (situation.online) {
        // Only a figure of exactly 0 allows nothing; an overdrawn (negative) one leaves the
        // service's own cap in force.
        if (line.availAllocation == 0 || line.availInventory == 0)
            cap = 0;
        else if (q > line.maxComputed)
            cap = line.maxComputed;
    } else {
        const qint64 limit = offlineCap(line, situation);
        if (q > limit)
            cap = limit;
    }

    Keystroke result;
    qint64 value = q;
    if (cap) {
        value = *cap;
        // The order decides the message. A disbursement with stock comes first, then a line having
        // both allocation and stock, then missing stock; what remains is a line with stock but no
        // allocation.
        if (disbursement && line.availInventory > 0) {
            result.banner = QLatin1String(kReplacedWithMaximum);
            result.look = overOrderMax();
        } else if (!disbursement && line.availAllocation > 0 && line.availInventory > 0) {
            result.banner = QLatin1String(kReplacedWithMaximum);
            result.look = replaced();
        } else if (line.availInventory <= 0) {
            result.banner = QLatin1String(kNoInventory);
            result.look = gray();
        } else {
            result.banner = QLatin1String(kNoAllocation);
            result.look = gray();
        }
    } else if (line.availInventory < line.lowLevelQuantity) {
        // With a low level of 5, an inventory of 4 gives the banner, 5 gives orange and 6 gives
        // black. This test comes before the one for empty stock, so an inventory of 0 under a low
        // level of 5 reports the low level; with both at 0 the line turns gray without a banner.
        result.banner = QLatin1String(kLowLevel);
        result.look = lowLevel();
    } else if (line.availInventory <= 0) {
        result.look = gray();
    } else if (line.availInventory > line.lowLevelQuantity) {
        result.look = black();
    } else {
        result.look = orange();
    }

    // The text is always the stored number itself ("05" shows 5), within 0 .. 9999999.
    result.stored = bounded(value);
    result.text = QString::number(result.stored);
    // Passed back with the next key, this makes further digits append instead of starting over.
    result.keyboardObservable = 1;
    return result;
}

Field fieldOfTag(int tag)
{
    if (tag >= 700 && tag <= 710)
        return Field::NotificationTarget;
    // A tag not listed here falls to Quantity, so a new text field needs its own case or its keys
    // will change the selected line.
    switch (tag) {
    case 403:
        return Field::Prototype;
    case 503:
        return Field::RequestEmail;
    case 505:
        return Field::RequestSms;
    case 507:
        return Field::RequestFax;
    case 1002:
        return Field::Instructions;
    default:
        return Field::Quantity;
    }
}

FieldAnswer shouldChange(int tag, const Change &change, const KeyContext &context)
{
    const Field field = fieldOfTag(tag);
    switch (field) {
    case Field::NotificationTarget:
    case Field::Prototype:
    case Field::RequestEmail:
        return accepted(true);
    case Field::RequestSms:
    case Field::RequestFax:
        return phoneChange(change);
    case Field::Instructions:
    case Field::Quantity:
        break;
    }

    // The lock covers only the instructions and the quantity; the other fields were answered
    // above.
    if (context.locked)
        return accepted(false);
    // This also guarantees that selectedText holds a value when it is dereferenced for the
    // keystroke below.
    if (field != Field::Instructions && (!context.selectedText || context.selectedText->isEmpty()))
        return accepted(false);
    if (change.replacement == QLatin1String("\n"))
        return accepted(false);
    if (field == Field::Instructions)
        return instructionsChange(change);

    // The field may apply the key to its own text, but the line takes its state from
    // answer.quantity, which is computed from selectedText and not from change.current.
    FieldAnswer answer = accepted(true);
    answer.quantity = quantityKeystroke(*context.selectedText, change.replacement, context.keyboardObservable,
                                        context.line, context.situation);
    return answer;
}

FieldAnswer instructionsChange(const Change &change)
{
    const qsizetype t = change.current.size();
    // A range reaching past the text counts only what it covers.
    const qsizetype start = std::clamp<qsizetype>(change.start, 0, t);
    const qsizetype length = std::clamp<qsizetype>(change.length, 0, t - start);
    // Net growth of the text: replacing 3 characters with 5 gives 2, and a plain deletion gives a
    // negative number.
    const qsizetype n = change.replacement.size() - length;
    const qsizetype room = kInstructionsLength - t;

    // Only insertions of two or more characters are cut; a single one is accepted or refused
    // whole. With 20 characters present and nothing selected, a paste of 10 has room for 5 and
    // leaves 25.
    if (change.replacement.size() >= 2 && n >= 1 && n > room) {
        // A paste that would pass the limit keeps what fits; none fits in a full text.
        if (room <= 0)
            return accepted(false);
        qsizetype keep = room;
        // Cutting between the two halves of a surrogate pair would leave a broken character, so
        // the cut moves back by one.
        if (change.replacement.at(keep - 1).isHighSurrogate())
            --keep;
        FieldAnswer answer;
        // accept stays false because the text given here already contains the change; applying it
        // again would insert the paste twice.
        answer.text = QString(change.current).replace(start, length, change.replacement.left(keep));
        return answer;
    }
    if (t + n <= kInstructionsLength)
        return accepted(true);
    // A longer text brought from a stored order can only lose characters, one at a time.
    return accepted(change.replacement.isEmpty() && length == 1);
}

FieldAnswer phoneChange(const Change &change)
{
    // Deletions pass at any length, so a full number can still be corrected.
    if (change.replacement.isEmpty())
        return accepted(true);
    return accepted(change.current.size() < kPhoneLength);
}

} // namespace QuantityEntry
