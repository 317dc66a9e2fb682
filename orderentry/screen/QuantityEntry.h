#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <optional>

class ManagedObject;

// The numbers of the order screen's lines section: how a line is capped by its allocation,
// inventory and order maximum, how it is coloured, what quantity it shows, and the key filters of
// the screen's text fields. Pure functions: no store, no screen, no network. UI thread or any.
namespace QuantityEntry {

// The numbers of one staging row (ActiveOrder); a missing attribute reads 0.
struct Line
{
    qint64 userInput = 0;        // user_input
    qint64 maxComputed = 0;      // max_computed
    qint64 availAllocation = 0;  // avail_allocation
    qint64 availInventory = 0;   // avail_inventory
    qint64 lowLevelQuantity = 0; // lowlevelquantity
    qint64 orderMax = 0;         // ordermax

    static Line fromActiveOrder(const ManagedObject &row);
};

// What the caps depend on besides the line.
struct Situation
{
    bool online = false;
    QString mode;                    // globalMode: null (new request), "DISBURSEMENT", "DRAFT", "TEMPLATE", "VIEW"
    QString clientOptionBO;          // globalClientOptionBO: back orders when exactly "1"
    QString clientOptionBOAlloc;     // globalClientOptionBO_Alloc: beyond the allocation when exactly "1"
    bool storedDisbursement = false; // the screen's order object has the status "Disbursement"
};

// How a line is drawn. An invalid colour keeps the prototype's (black labels, white background).
struct LineLook
{
    QColor text;            // name and quantity labels
    QColor background;      // the cell's background
    QColor highlightedText; // the name's text while the row is highlighted

    bool operator==(const LineLook &other) const = default;
};

// The colours the tables name.
LineLook black();        // labels black, nothing else changed
LineLook gray();         // labels gray, background white, highlighted text white
LineLook orange();       // labels the system orange, background white, highlighted "custom-text-universal"
LineLook replaced();     // cap replaced: background red 1, green 0.6, blue 0, alpha 0.75
LineLook lowLevel();     // labels red 1, green 0.6, blue 0, alpha 1; background white
LineLook overOrderMax(); // a disbursement over its order maximum: background red 1, green 0.6, blue 0

// The line colour of a row as the cell builder draws it (mode, connectivity, back-order options).
LineLook lineLook(const Line &line, const Situation &situation);

// The quantity a line row shows when it is built, and what is written back to its user_input:
// with a product chosen, a new request writes back its capped value and a disbursement its value
// within the lot's quantity and order maximum; a draft or template writes back a capped value, so
// what is shown is what is saved and sent. Always a whole number.
struct Shown
{
    QString text;                    // the detail label
    std::optional<qint64> writeBack; // stored as the row's user_input when set
};
// `productChosen`: `globalProductChosen` is set.
Shown shownQuantity(const Line &line, const Situation &situation, bool productChosen);

// The warning banners of the quantity entry (English texts, keys of the translation table; the
// title is kBannerTitle). Context "OrderDetail".
extern const char *const kBannerTitle; // "Warning"
extern const char
    *const kReplacedWithMaximum;        // "The requested quantity has been replaced with the maximum allowed value"
extern const char *const kNoInventory;  // "There is no inventory available"
extern const char *const kNoAllocation; // "There is no allocation available"
extern const char *const kLowLevel;     // "This product has reached a low level of inventory"

// The largest quantity a line takes.
constexpr qint64 kMaximumQuantity = 9999999;

// One quantity keystroke on the selected line.
struct Keystroke
{
    QString text;                  // the quantity shown from now on: always the stored number's text
    qint64 stored = 0;             // written to the row's user_input; within 0 .. kMaximumQuantity
    QString banner;                // one of the banner texts above (untranslated); empty for none
    LineLook look;                 // the line's colours from now on
    qint64 keyboardObservable = 1; // always 1 after a keystroke
};
// `shownText` is the quantity the selected line shows; `replacement` what the key (or paste) would
// insert; `keyboardObservable` 0 right after the line was selected.
Keystroke quantityKeystroke(const QString &shownText, const QString &replacement, qint64 keyboardObservable,
                            const Line &line, const Situation &situation);

// The screen's text fields by their view tags.
enum class Field {
    Quantity,           // any other tag: the hidden field taking the selected line's digits
    Instructions,       // 1002
    RequestEmail,       // 503
    RequestSms,         // 505
    RequestFax,         // 507
    NotificationTarget, // 700 to 710
    Prototype,          // 403
};
Field fieldOfTag(int tag);

// A change a text field is about to apply: the replaced range of its current text and the replacement.
struct Change
{
    QString current;
    int start = 0;
    int length = 0;
    QString replacement;
};

// What the screen knows at the keystroke.
struct KeyContext
{
    bool locked = false;                 // `preventEdit` is "YES"
    std::optional<QString> selectedText; // the selected line's quantity text; none without a selected line
    qint64 keyboardObservable = 0;
    Line line;
    Situation situation;
};

// The key filter of every text field (`textField_shouldChangeCharactersInRange_replacementString`).
struct FieldAnswer
{
    bool accept = false;               // let the field apply the change as it stands
    std::optional<QString> text;       // the filter put this text in place itself (a cut paste)
    std::optional<Keystroke> quantity; // a quantity keystroke: the line's new state
};
FieldAnswer shouldChange(int tag, const Change &change, const KeyContext &context);

// The shipping instructions (at most 25 characters) and the request numbers (at most 10).
constexpr int kInstructionsLength = 25;
constexpr int kPhoneLength = 10;
FieldAnswer instructionsChange(const Change &change);
FieldAnswer phoneChange(const Change &change);

} // namespace QuantityEntry
