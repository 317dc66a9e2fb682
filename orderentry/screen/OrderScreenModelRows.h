/*
 * Turns one set of order screen inputs into what the table asks for: the number of sections and
 * rows, whether the order is locked, and the texts, colours and view tags that rows are made with.
 * A Ctx takes the state and session values once, when it is built, so rows made from the same Ctx
 * agree on mode, choice and lock. Its counts build on each other: hasRepeat() places the signature
 * section, that place gives the full section count, sectionCount() bounds rowCount(), and
 * rowCount() bounds exists(). The row builders take a const Ctx and return a TableRow by value.
 */
#pragma once

#include "app/AppState.h"
#include "app/store/OrderCodes.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/screen/OrderCellId.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/QuantityEntry.h"
#include "platform/store/ManagedObject.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <algorithm>

// What the order screen's row builders share: the texts, the values and the prototypes' tags, the
// readings of the inputs (Ctx) and the rows of each part of the table. Only the files of
// OrderScreenModel include it.
namespace OrderScreenModel::Rows {

// ---- texts the rep sees (context "OrderDetail")

const char *const kNewText = QT_TRANSLATE_NOOP("OrderDetail", "New");
// QT_TRANSLATE_NOOP marks the text for lupdate and leaves the constant in English, so a constant
// has to go through text() when a row is built. Put straight into a row, it would show English in
// every language.
const char *const kDateCreated = QT_TRANSLATE_NOOP("OrderDetail", "Date Created");
const char *const kDateReleased = QT_TRANSLATE_NOOP("OrderDetail", "Date Released");
const char *const kDateShipped = QT_TRANSLATE_NOOP("OrderDetail", "Date Shipped");
// Takes the place of the "Date Created" caption when a stored disbursement is viewed, since
// headerRow() then shows the signing date in that place.
const char *const kDateSigned = QT_TRANSLATE_NOOP("OrderDetail", "Date Signed");
const char *const kReference = QT_TRANSLATE_NOOP("OrderDetail", "Ref.#");
const char *const kStatus = QT_TRANSLATE_NOOP("OrderDetail", "Status");
// Shares one caption view with kReason: a shipped order shows this one, an order on hold shows the
// other, and for other statuses the view stays hidden.
const char *const kTracking = QT_TRANSLATE_NOOP("OrderDetail", "Tracking #:");
const char *const kReason = QT_TRANSLATE_NOOP("OrderDetail", "Reason:");
const char *const kPhone = QT_TRANSLATE_NOOP("OrderDetail", "Phone:");
const char *const kFax = QT_TRANSLATE_NOOP("OrderDetail", "Fax:");
const char *const kEmail = QT_TRANSLATE_NOOP("OrderDetail", "Email:");
const char *const kEmailConfirmation = QT_TRANSLATE_NOOP("OrderDetail", "EMAIL SHIPPING CONFIRMATION SENT TO:");
const char *const kSmsConfirmation = QT_TRANSLATE_NOOP("OrderDetail", "SMS SHIPPING CONFIRMATION SENT TO:");
const char *const kRequestEmail = QT_TRANSLATE_NOOP("OrderDetail", "SIGNATURE REQUESTED TO EMAIL:");
const char *const kRequestPhone = QT_TRANSLATE_NOOP("OrderDetail", "SIGNATURE REQUESTED TO PHONE:");
const char *const kRequestFax = QT_TRANSLATE_NOOP("OrderDetail", "SIGNATURE REQUESTED TO FAX:");
const char *const kNewProduct = QT_TRANSLATE_NOOP("OrderDetail", "New Product");
const char *const kInstructionsPlaceholder = QT_TRANSLATE_NOOP("OrderDetail", "Shipping Instructions");
const char *const kRvxGround = QT_TRANSLATE_NOOP("OrderDetail", "RVX Ground");
const char *const kRvxAir = QT_TRANSLATE_NOOP("OrderDetail", "RVX Air");
const char *const kEstimateCaption = QT_TRANSLATE_NOOP("OrderDetail", "Estimated days until delivery");
const char *const kShippingNotification = QT_TRANSLATE_NOOP("OrderDetail", "Shipping notification");
const char *const kAddTarget = QT_TRANSLATE_NOOP("OrderDetail", "Add new notification email (up to 3)");
const char *const kRepeatEvery = QT_TRANSLATE_NOOP("OrderDetail", "Repeat: additional orders every");
const char *const kMonthsForTheNext = QT_TRANSLATE_NOOP("OrderDetail", "months for the next");
const char *const kMonths = QT_TRANSLATE_NOOP("OrderDetail", "months");
const char *const kNone = QT_TRANSLATE_NOOP("OrderDetail", "None");
const char *const kSignatureRequest = QT_TRANSLATE_NOOP("OrderDetail", "Signature request");
const char *const kTapToSign = QT_TRANSLATE_NOOP("OrderDetail", "Tap To Enter Signature");
//: %1 the signing date and time, %2 the zone's abbreviation
const char *const kSignatureOnFile = QT_TRANSLATE_NOOP("OrderDetail", "Signature on File %1 %2");

const char *const kRequestedPhysician = QT_TRANSLATE_NOOP("OrderDetail", "Requested Physician");
const char *const kToBeDelivered = QT_TRANSLATE_NOOP("OrderDetail", "To be delivered to Physician");
const char *const kDisbursedDirectly = QT_TRANSLATE_NOOP("OrderDetail", "Disbursed directly to Physician");
const char *const kDeliveryInstructions = QT_TRANSLATE_NOOP("OrderDetail", "Delivery Instructions");
const char *const kShippingCarrier = QT_TRANSLATE_NOOP("OrderDetail", "Shipping Carrier");
const char *const kRelatedOrders = QT_TRANSLATE_NOOP("OrderDetail", "Related orders");
const char *const kRepeatOptions = QT_TRANSLATE_NOOP("OrderDetail", "Repeat order options");
const char *const kSignatureOptions = QT_TRANSLATE_NOOP("OrderDetail", "Signature Options");

// Takes only the QT_TRANSLATE_NOOP("OrderDetail", ...) constants above, so lupdate has
// every text it is given (tst_frenchtable checks the French table has them all).
QString text(const char *english);
// A text that comes from the service (disclaimers, hold reasons): looked up, never extracted.
QString serviceText(const QString &value);

// ---- values

const QString kStatusShipped = QStringLiteral("Shipped");
// Statuses are compared in this stored, untranslated form. The translated status is made for
// display alone, so a comparison against it would fail in another language.
const QString kStatusOnHold = QStringLiteral("OnHold");
using OrderCodes::kStatusDisbursement;
// Day first with a four-digit year: 2 May 2024 reads "02-05-2024". In Qt formats "MM" is the month
// and "mm" the minutes, so the case matters.
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");
// Calendar year ("yy"), never the week-based one.
const QString kSignedFormat = QStringLiteral("MM/dd/yy h:mmAP");

const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kGray(0x8E, 0x8E, 0x93);
const QColor kDarkGray(0x48, 0x48, 0x4A);
const QColor kLightGray(0xD1, 0xD1, 0xD6);

const QString kToggleOn = QStringLiteral("toggle-on");
const QString kToggleOff = QStringLiteral("toggle-off");
const QString kCheckOn = QStringLiteral("check-on");
const QString kCheckOff = QStringLiteral("check-off");

// Tags of the prototypes.
enum Tag : int {
    // These repeat OrderViewTag values under short names, so a key used here for values, hidden or
    // enabled views is the same number the screen knows. Change a number in OrderViewTag, not
    // here.
    kShipToControl = OrderViewTag::ShipToControl,
    kShipToView = OrderViewTag::ShipToView,
    kAddProductControl = OrderViewTag::AddProductControl,
    kInstructionsField = OrderViewTag::InstructionsField,
    kCarrierLabel = OrderViewTag::CarrierLabel,
    kEstimateLabel = OrderViewTag::EstimateLabel,
    kEstimateCaptionLabel = OrderViewTag::EstimateCaptionLabel,
    kGroundButton = OrderViewTag::GroundButton,
    kAirButton = OrderViewTag::AirButton,
    kNotificationLabel = OrderViewTag::NotificationLabel,
    kNotificationToggle = OrderViewTag::NotificationToggle,
    kRequestLabel = OrderViewTag::RequestLabel,
    kRequestToggle = OrderViewTag::RequestToggle,
    kEmailCheck = OrderViewTag::EmailCheck,
    kEmailField = OrderViewTag::EmailField,
    kSmsCheck = OrderViewTag::SmsCheck,
    kSmsField = OrderViewTag::SmsField,
    kFaxCheck = OrderViewTag::FaxCheck,
    kFaxField = OrderViewTag::FaxField,
    kClearButton = OrderViewTag::ClearButton,
    kAcceptButton = OrderViewTag::AcceptButton,
    kSignedLabel = OrderViewTag::SignedLabel,
    kPromptLabel = OrderViewTag::PromptLabel,
    kRequestCancel = OrderViewTag::RequestCancel,
    kRequestAccept = OrderViewTag::RequestAccept,
    kIntervalButton = OrderViewTag::IntervalButton,
    kHorizonButton = OrderViewTag::HorizonButton,
    kPadArea = OrderViewTag::PadArea,
    kTargetTagBase = OrderViewTag::TargetTagBase,
};

// A caller that must tell a nil value from an empty text uses storedTextOf() instead.
QString textOf(const ManagedObjectPtr &object, const char *key);
// Nil stays nil: the stored carrier reads a missing type as ground.
QString storedTextOf(const ManagedObjectPtr &object, const char *key);
qint64 integerOf(const ManagedObjectPtr &object, const char *key);
// The zone is passed in rather than taken from the system here, so the dates of one build all
// follow OrderScreenInputs::zone. The zone can decide the day shown: 02:00 UTC on 2 May is still 1
// May four hours west.
QString dateText(const ManagedObjectPtr &object, const char *key, const QTimeZone &zone, const QString &format);
// A stored signature that is a picture (a photo signature) rather than pad points.
QImage signatureImage(const QString &signature);

// Everything a row reads, taken once per call; a missing state record or session reads as empty.
struct Ctx
{
    // A reference, not a copy: the inputs must outlive the Ctx, so never build one from a
    // temporary that ends with the statement.
    const OrderScreenInputs &in;
    // Empty means a new order. A missing state record leaves it empty as well, and with nothing
    // chosen such a screen has just the choosing sections.
    QString mode;
    // This flag and productChosen hold words such as "NEW" and "EXISTING", but the methods here
    // test merely whether they are empty. Any non-empty word counts as chosen.
    QString hcpChosen;
    QString productChosen;
    // The ship-to name and address come from this dictionary outside "VIEW"; in "VIEW" they come
    // from the stored order.
    QVariantMap hcp;
    QString clientName;
    bool canSchedule = false;
    bool maskShipIns = false;
    bool acknowledgement = false;
    bool smsOption = false;
    bool multipleCarriers = false;
    bool disclaimer = false;
    QString disclaimerEng, disclaimerFre, disclaimerEng2, disclaimerFre2;
    QString shipInfo, shipTypeSelected, shipDays;
    QString bo, boAlloc;
    bool preventEdit = false; // the class-level lock is "YES"
    bool signing = false;     // a signature is being entered

    explicit Ctx(const OrderScreenInputs &inputs) : in(inputs)
    {
        // Without a state the fields keep their defaults: empty texts and switched-off options.
        // The session is tested separately below, so either one may be missing without the other.
        if (const AppState *s = inputs.state) {
            mode = s->globalMode();
            hcpChosen = s->globalHcpChosen();
            productChosen = s->globalProductChosen();
            hcp = s->globalHcpDictionary();
            clientName = s->globalClientName();
            canSchedule = s->clientOptionCanScheduleOrdersOn();
            maskShipIns = s->globalClientOptionMaskShipInsOn();
            acknowledgement = s->clientOptionShipAcknowlegementOn();
            smsOption = s->clientOptionShowPhoneToSendSMSOn();
            multipleCarriers = s->globalClientOptionDspMultCarrierOn();
            disclaimer = s->globalDisclaimerDisplayOn();
            disclaimerEng = s->globalLegalDisclaimerEng();
            disclaimerFre = s->globalLegalDisclaimerFre();
            disclaimerEng2 = s->globalLegalDisclaimerEng2();
            disclaimerFre2 = s->globalLegalDisclaimerFre2();
            shipInfo = s->globalShipInfo();
            shipTypeSelected = s->globalShipTypeSelected();
            shipDays = s->globalShipDays();
            bo = s->globalClientOptionBO();
            boAlloc = s->globalClientOptionBO_Alloc();
        }
        if (const OrderScreenSession *session = inputs.session) {
            preventEdit = session->isLocked();
            signing = session->isSigning();
        }
    }

    const OrderScreenState &screen() const { return in.screen; }
    bool isNew() const { return mode.isEmpty(); }
    bool view() const { return mode == OrderInProgress::kView; }
    bool disbursement() const { return mode == OrderInProgress::kDisbursement; }
    bool draftOrTemplate() const { return mode == OrderInProgress::kDraft || mode == OrderInProgress::kTemplate; }
    bool chosen() const { return !hcpChosen.isEmpty() || !productChosen.isEmpty(); }
    // The order's rows are locked: a signature or request accepted, or the edit lock on.
    bool locked() const { return screen().signatureAccepted() || preventEdit; }
    // A key the dictionary lacks gives an empty text, because QVariantMap returns an invalid
    // QVariant whose text is empty.
    QString hcpText(const char *key) const { return hcp.value(QLatin1String(key)).toString(); }

    // The client option alone is not enough: a disbursement has no repeat section even when orders
    // may be scheduled.
    bool hasRepeat() const { return !disbursement() && canSchedule; }
    // The signature section is the last one, so its index plus one is the count: index 6 gives 7
    // sections with the repeat section, index 5 gives 6 without it.
    int fullCount() const { return OrderSection::signatureSection(hasRepeat()) + 1; }
    int sectionCount() const
    {
        // A draft, a template and a viewed order show all sections at once, whatever the chosen
        // flags say.
        if (mode == OrderInProgress::kDraft || view() || mode == OrderInProgress::kTemplate)
            return fullCount();
        // A new order or a disbursement starts with the choosing sections and gets the rest as
        // soon as a ship-to or a product is chosen. One of the two is enough.
        if ((isNew() || disbursement()) && chosen())
            return fullCount();
        return OrderSection::kChoosingCount;
    }
    int signatureSection() const { return OrderSection::signatureSection(hasRepeat()); }
    // Row 0 of the signature section is the request switch.
    bool requestOffered() const { return smsOption && !disbursement() && !view(); }

    QString orderStatus() const { return textOf(in.order, "status"); }
    // Looks at the status of the order object, not at the mode, so it is a different question from
    // disbursement(), which asks whether a disbursement is being entered.
    bool storedDisbursement() const { return orderStatus() == kStatusDisbursement; }

    int shownTargets() const
    {
        // The list itself is not cut: five targets give 3 here and the last two are simply not
        // shown. The cast cannot overflow, as the result is at most kMaxNotificationTargets.
        return int(std::min<qsizetype>(screen().targetNotificationList.size(), kMaxNotificationTargets));
    }
    // The row that adds a target goes once the targets are as many as may be.
    bool addTargetShown() const { return shownTargets() < kMaxNotificationTargets; }

    // The stored order's line items by stored product name.
    QList<ManagedObjectPtr> orderItems() const
    {
        if (!in.order)
            return {};
        QList<ManagedObjectPtr> items = in.order->objects(QStringLiteral("toOrderDetails"));
        // Null items go first, because the comparison below and storedLineRow() read their texts.
        // rowCount() uses this same list, so the count and the row indexes stay in step.
        items.removeIf([](const ManagedObjectPtr &item) { return !item; });
        // A stable sort leaves items with equal names in the order the relation gave them. The
        // comparison is by character code, so "Zinc" comes before "aspirin".
        std::stable_sort(items.begin(), items.end(), [](const ManagedObjectPtr &a, const ManagedObjectPtr &b) {
            return textOf(a, "stored_product_name") < textOf(b, "stored_product_name");
        });
        return items;
    }

    // Gathers what the quantity rules depend on besides the line itself. The result is the same
    // for all lines of one Ctx.
    QuantityEntry::Situation situation() const
    {
        QuantityEntry::Situation s;
        s.online = in.online;
        s.mode = mode;
        s.clientOptionBO = bo;
        s.clientOptionBOAlloc = boAlloc;
        s.storedDisbursement = storedDisbursement();
        return s;
    }

    int carrierRows() const
    {
        // The section stays in the table with no rows. Leaving the section out instead would shift
        // the numbers of those after it.
        if (disbursement() || in.disbursementView)
            return 0;
        if (view())
            return 1;
        int rows = acknowledgement ? 2 : 1;
        // With notifications on, this replaces the count above, whatever the acknowledgement
        // option says. No targets give 0 + 3 = 3 rows and two give 2 + 3 = 5. Three also give 5,
        // as 3 + 2, because the row for adding a target is gone.
        if (screen().isShippingNotificationEnabled)
            rows = shownTargets() + (addTargetShown() ? 3 : 2);
        return rows;
    }

    int rowCount(int section) const
    {
        // Sections beyond the current count have no rows, so while the ship-to is still being
        // chosen a question about a later section gets 0 and exists() answers false.
        if (section < 0 || section >= sectionCount())
            return 0;
        // Tested ahead of the switch because the signature section's number depends on
        // hasRepeat(). The switch can handle just the sections whose number is fixed.
        if (section == signatureSection())
            return requestOffered() ? 2 : 1;
        switch (section) {
        case OrderSection::Header:
            return 1;
        case OrderSection::ShipTo:
            return 2;
        case OrderSection::Lines:
            // A viewed order has its stored items and nothing else. Otherwise one row follows the
            // lines for adding a product, so an order without lines still has one row here.
            return view() ? int(orderItems().size()) : int(in.lines.size()) + 1;
        case OrderSection::Instructions:
            // Three separate reasons empty this section: the client option, a disbursement being
            // entered, and a stored disbursement being viewed.
            return maskShipIns || disbursement() || in.disbursementView ? 0 : 1;
        case OrderSection::Carrier:
            return carrierRows();
        case OrderSection::Repeat:
            return 1;
        default:
            return 0;
        }
    }

    bool exists(int section, int row) const { return row >= 0 && row < rowCount(section); }
};

// ---- the address block
void appendLine(QString &lines, const QString &value, int minimum);
// Lines, then the city, province and postal code; missing values are left out, never shown as
// empty places between commas.
QString addressBlock(const QString &lines, const QString &city, const QString &province, const QString &postal);
void appendContact(QString &block, const char *heading, const QString &value);
QString nameText(const QString &lastName, const QString &firstName);
QString shipToAddressFromDictionary(const Ctx &c);
QString shipToAddressFromOrder(const ManagedObjectPtr &order);

// ---- rows
void noHighlight(TableRow &r);
TableRow headerRow(const Ctx &c);
TableRow shipToRow(const Ctx &c);
TableRow addressRow(const Ctx &c);
QString cutProductText(const QString &value);
// The row is an index into orderItems(), the sorted list, not into the order's relation.
TableRow storedLineRow(const Ctx &c, int row);
QuantityEntry::Line lineOf(const ManagedObjectPtr &row);
// Needs a row below the number of lines. exists() is not enough here, since it also accepts the
// row after the lines, which belongs to addProductRow().
TableRow lineRow(const Ctx &c, int row);
TableRow addProductRow(const Ctx &c);
TableRow instructionsRow(const Ctx &c);
// The carrier label shown: the stored order's carrier when there is an order object.
QString carrierLabel(const Ctx &c);
TableRow carrierRow(const Ctx &c);
TableRow notificationRow(const Ctx &c, int row);
TableRow repeatRow(const Ctx &c);
TableRow requestSwitchRow(const Ctx &c);
TableRow requestFormRow(const Ctx &c);
TableRow padRow(const Ctx &c);

} // namespace OrderScreenModel::Rows
