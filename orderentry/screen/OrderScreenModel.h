#pragma once

#include "orderentry/screen/OrderSection.h"
#include "orderentry/screen/OrderViewTag.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

class AppState;
class OrderScreenSession;

// The instance properties of the order screen that its rows read (the screen owns and changes them).
struct OrderScreenState
{
    QString isSignatureAcepted = QStringLiteral("NO");
    bool isShippingNotificationEnabled = false;
    bool isSignatureRequestEnabled = false;
    bool isSignatureRequestEnabledbyEmail = false;
    bool isSignatureRequestEnabledbySms = false;
    bool isSignatureRequestEnabledbyFax = false;
    QString shippingNotificationEmail;
    QString shippingNotificationSms;
    QString signatureRequestEmail;
    QString signatureRequestSms;
    QString signatureRequestFax;
    qint64 selectedMonths = 0;
    qint64 timesToRepeat = 0;
    QStringList targetNotificationList;

    bool signatureAccepted() const { return isSignatureAcepted == QLatin1String("YES"); }
};

// Everything a row of the order screen is computed from, read afresh for every build.
struct OrderScreenInputs
{
    const AppState *state = nullptr;             // mode, chosen flags, ship-to dictionary, options, carrier
    const OrderScreenSession *session = nullptr; // preventEdit, activeSignature
    OrderScreenState screen;
    ManagedObjectPtr order;                       // the screen's order object (the stored order in "VIEW"), or none
    bool disbursementView = false;                // a stored disbursement opened read-only
    QList<ManagedObjectPtr> lines;                // the lines controller's ActiveOrder rows, by productname
    bool online = false;                          // the connectivity decision without the probe
    QString preferredLanguage;                    // the device's first preferred language ("en", "fr-CA")
    QDate today;                                  // the header's first date for a new order
    QTimeZone zone = QTimeZone::systemTimeZone(); // the device's zone (dates shown)
};

// The order screen's table as data: which sections and rows it has, their prototypes (cell
// identifiers), what each tagged view shows, which views are hidden or disabled, the headers,
// footers and heights, the rows that may be deleted, and the edit lock's changes. Pure: every
// function reads the inputs and changes nothing, except the explicit steps below, which are the
// record changes that building rows makes. Texts are translated in the context "OrderDetail".
namespace OrderScreenModel {

// Views without a numeric tag in the prototypes, addressed by these keys in TableRow::values
// (what each holds: OrderViewTag.h).
enum PseudoTag : int {
    kTextLabel = OrderViewTag::TextLabel,
    kDetailLabel = OrderViewTag::DetailLabel,
    kTextColour = OrderViewTag::TextColour,
    kBackground = OrderViewTag::Background,
    kHighlightedText = OrderViewTag::HighlightedText,
    kSelectionHighlight = OrderViewTag::SelectionHighlight,
    kTakesTouches = OrderViewTag::TakesTouches,
    kPlaceholder = OrderViewTag::Placeholder,
    kReadOnlyText = OrderViewTag::ReadOnlyText,
    kReadOnlyTextColour = OrderViewTag::ReadOnlyTextColour,
    kLeftIcon = OrderViewTag::LeftIcon,
    kTrackingKey = OrderViewTag::TrackingKey,
    kFieldTag = OrderViewTag::FieldTag,
    kAddNewTargetLabel = OrderViewTag::AddNewTargetLabel,
    kSignatureImage = OrderViewTag::SignatureImage,
};
// Buttons drawn with images (401, 501, 502, 504, 506) carry the image name as the value of their
// tag: "toggle-on"/"toggle-off", "check-on"/"check-off". The pad area 322 carries its background
// QColor. The request form's three fields keep the prototype's left icons and colours.

// At most three notification targets are shown (tags 702 to 704, never beyond 710).
constexpr int kMaxNotificationTargets = 3;
constexpr int kFirstTargetTag = OrderViewTag::FirstTargetField;

// The full section count N: 6 for a disbursement, else 7 when the client may schedule orders.
int fullSectionCount(const AppState &state);
int numberOfSections(const OrderScreenInputs &inputs);
bool hasRepeatSection(const OrderScreenInputs &inputs);
// OrderSection::Signature with the repeat section, else OrderSection::SignatureWithoutRepeat.
int signatureSection(const OrderScreenInputs &inputs);
int numberOfRows(const OrderScreenInputs &inputs, int section);

QString titleForHeader(const OrderScreenInputs &inputs, int section);
QString titleForFooter(const OrderScreenInputs &inputs, int section);
// Points; a negative height means the automatic one.
qreal heightForHeader(const OrderScreenInputs &inputs, int section);
qreal heightForRow(const OrderScreenInputs &inputs, int section, int row);
QString cellIdentifier(const OrderScreenInputs &inputs, int section, int row);

// One row: identifier, tagged values, hidden and disabled views, height. A row built while the
// screen is locked carries the lock's changes, so a rebuild never undoes the lock.
TableRow row(const OrderScreenInputs &inputs, int section, int row);
// Every section with its rows, header, footer and header height.
QList<TableSection> sections(const OrderScreenInputs &inputs);

// Swipe to delete: a line row of OrderSection::Lines, or a notification target after the first.
bool canEditRow(const OrderScreenInputs &inputs, int section, int row);

// ---- the record changes of counting and building rows, run by the screen before it builds

// Counting the lines outside "VIEW": `globalProductChosen` "NEW" -> "EXISTING", then the same for
// `globalHcpChosen`.
void countLines(AppState &state);
// The ship-to name row in "TEMPLATE" or "DRAFT": `globalHcpChosen` := "EXISTING".
void shipToBuilt(AppState &state);
// The carrier row with an order object: `globalShipType` and `globalShipTypeSelected` from its
// stored carrier.
void carrierBuilt(AppState &state, const ManagedObjectPtr &order);
// The pad row in "VIEW": `globsig` from the stored order (none when it has a form number).
void padBuilt(OrderScreenSession &session, const OrderScreenInputs &inputs);
// The request form while a request is on: the texts of the channels not chosen become empty.
void requestFormBuilt(OrderScreenState &screen, const OrderScreenInputs &inputs);
// The quantities the line rows write back (index among the lines, new user_input); a line whose
// stored quantity stays as it is is left out.
QList<QPair<int, qint64>> lineWriteBacks(const OrderScreenInputs &inputs);

// ---- the edit lock

struct ViewChange
{
    enum class Property { Enabled, Hidden, SelectionHighlight, ReloadSection };
    int section = 0;
    int row = 0;
    int tag = 0;
    Property property = Property::Enabled;
    bool value = false;
};
// What `preventUserEdit(lock)` changes on the rows that exist (the session and the screen state
// already hold the new lock). A ReloadSection change names the section only (row and tag 0).
QList<ViewChange> editLockChanges(bool lock, const OrderScreenInputs &inputs);

} // namespace OrderScreenModel
