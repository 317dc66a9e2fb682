#include "orderentry/screen/OrderScreenModel.h"

#include "app/AppState.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/ShipEstimate.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/QuantityEntry.h"
#include "orderentry/screen/SignatureImage.h"
#include "platform/settings/PreferredLanguages.h"
#include "platform/store/ManagedObject.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QLocale>

#include <algorithm>

namespace OrderScreenModel {

namespace {

// ---- texts the rep sees (context "OrderDetail")

const char *const kNewText = QT_TRANSLATE_NOOP("OrderDetail", "New");
const char *const kDateCreated = QT_TRANSLATE_NOOP("OrderDetail", "Date Created");
const char *const kDateReleased = QT_TRANSLATE_NOOP("OrderDetail", "Date Released");
const char *const kDateShipped = QT_TRANSLATE_NOOP("OrderDetail", "Date Shipped");
const char *const kDateSigned = QT_TRANSLATE_NOOP("OrderDetail", "Date Signed");
const char *const kReference = QT_TRANSLATE_NOOP("OrderDetail", "Ref.#");
const char *const kStatus = QT_TRANSLATE_NOOP("OrderDetail", "Status");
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

// Takes only the QT_TRANSLATE_NOOP("OrderDetail", ...) constants of this file, so lupdate has
// every text it is given (tst_frenchtable checks the French table has them all).
QString text(const char *english)
{
    return QCoreApplication::translate("OrderDetail", english);
}

// A text that comes from the service (disclaimers, hold reasons): looked up, never extracted.
QString serviceText(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("");
    const QByteArray key = value.toUtf8();
    return QCoreApplication::translate("OrderDetail", key.constData());
}

// ---- values

const QString kStatusShipped = QStringLiteral("Shipped");
const QString kStatusOnHold = QStringLiteral("OnHold");
const QString kStatusDisbursement = QStringLiteral("Disbursement");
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
    kShipToControl = 22,
    kShipToView = 2,
    kAddProductControl = 2,
    kInstructionsField = 1002,
    kCarrierLabel = 33,
    kEstimateLabel = 333,
    kEstimateCaptionLabel = 334,
    kGroundButton = 231,
    kAirButton = 232,
    kNotificationLabel = 400,
    kNotificationToggle = 401,
    kRequestLabel = 500,
    kRequestToggle = 501,
    kEmailCheck = 502,
    kEmailField = 503,
    kSmsCheck = 504,
    kSmsField = 505,
    kFaxCheck = 506,
    kFaxField = 507,
    kClearButton = 552,
    kAcceptButton = 553,
    kSignedLabel = 554,
    kPromptLabel = 555,
    kRequestCancel = 562,
    kRequestAccept = 563,
    kIntervalButton = 601,
    kHorizonButton = 604,
    kPadArea = 322,
    kTargetTagBase = 700,
};

QString textOf(const ManagedObjectPtr &object, const char *key)
{
    if (!object)
        return QStringLiteral("");
    const QVariant value = object->value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("");
}

// Nil stays nil: the stored carrier reads a missing type as ground.
QString storedTextOf(const ManagedObjectPtr &object, const char *key)
{
    if (!object)
        return QString();
    const QVariant value = object->value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

qint64 integerOf(const ManagedObjectPtr &object, const char *key)
{
    if (!object)
        return 0;
    const QVariant value = object->value(QLatin1String(key));
    return value.isValid() ? value.toLongLong() : 0;
}

QString dateText(const ManagedObjectPtr &object, const char *key, const QTimeZone &zone, const QString &format)
{
    if (!object)
        return QStringLiteral("");
    const QDateTime when = object->value(QLatin1String(key)).toDateTime();
    if (!when.isValid())
        return QStringLiteral("");
    return QLocale::c().toString(when.toTimeZone(zone), format);
}

// A stored signature that is a picture (a photo signature) rather than pad points.
QImage signatureImage(const QString &signature)
{
    return signature.isEmpty() ? QImage() : SignatureImage::decodeBase64ToImage(signature);
}

// Everything a row reads, taken once per call; a missing state record or session reads as empty.
struct Ctx
{
    const OrderScreenInputs &in;
    QString mode;
    QString hcpChosen;
    QString productChosen;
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
    QString hcpText(const char *key) const { return hcp.value(QLatin1String(key)).toString(); }

    int fullCount() const { return disbursement() ? 6 : (canSchedule ? 7 : 6); }
    int sectionCount() const
    {
        if (mode == OrderInProgress::kDraft || view() || mode == OrderInProgress::kTemplate)
            return fullCount();
        if ((isNew() || disbursement()) && chosen())
            return fullCount();
        return 2;
    }
    bool hasRepeat() const { return fullCount() == 7; }
    int signatureSection() const { return hasRepeat() ? 6 : 5; }
    // Row 0 of the signature section is the request switch.
    bool requestOffered() const { return smsOption && !disbursement() && !view(); }

    QString orderStatus() const { return textOf(in.order, "status"); }
    bool storedDisbursement() const { return orderStatus() == kStatusDisbursement; }

    int shownTargets() const
    {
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
        items.removeIf([](const ManagedObjectPtr &item) { return !item; });
        std::stable_sort(items.begin(), items.end(), [](const ManagedObjectPtr &a, const ManagedObjectPtr &b) {
            return textOf(a, "stored_product_name") < textOf(b, "stored_product_name");
        });
        return items;
    }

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
        if (disbursement() || in.disbursementView)
            return 0;
        if (view())
            return 1;
        int rows = acknowledgement ? 2 : 1;
        if (screen().isShippingNotificationEnabled)
            rows = shownTargets() + (addTargetShown() ? 3 : 2);
        return rows;
    }

    int rowCount(int section) const
    {
        if (section < 0 || section >= sectionCount())
            return 0;
        if (section == signatureSection())
            return requestOffered() ? 2 : 1;
        switch (section) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return view() ? int(orderItems().size()) : int(in.lines.size()) + 1;
        case 3:
            return maskShipIns || disbursement() || in.disbursementView ? 0 : 1;
        case 4:
            return carrierRows();
        case 5:
            return 1; // the repeat section
        default:
            return 0;
        }
    }

    bool exists(int section, int row) const { return row >= 0 && row < rowCount(section); }
};

void appendLine(QString &lines, const QString &value, int minimum)
{
    if (value.size() >= minimum)
        lines += value + QStringLiteral(" \n");
}

// Lines, then the city, province and postal code; missing values are left out, never shown as
// empty places between commas.
QString addressBlock(const QString &lines, const QString &city, const QString &province, const QString &postal)
{
    QStringList place;
    for (const QString &value : {city, province, postal})
        if (!value.isEmpty())
            place << value;
    if (place.isEmpty())
        return lines.endsWith(QStringLiteral(" \n")) ? lines.chopped(2) : lines;
    return lines + QLatin1Char(' ') + place.join(QLatin1Char(','));
}

void appendContact(QString &block, const char *heading, const QString &value)
{
    if (value.size() < 3)
        return;
    if (!block.isEmpty())
        block += QLatin1Char('\n');
    block += text(heading) + QLatin1Char(' ') + value;
}

QString nameText(const QString &lastName, const QString &firstName)
{
    QStringList parts;
    for (const QString &value : {lastName, firstName})
        if (!value.isEmpty())
            parts << value;
    return parts.isEmpty() ? QStringLiteral(" ") : parts.join(QStringLiteral(", "));
}

QString shipToAddressFromDictionary(const Ctx &c)
{
    QString lines;
    appendLine(lines, c.hcpText("facility"), 3);
    appendLine(lines, c.hcpText("suite"), 2);
    appendLine(lines, c.hcpText("address1"), 3);
    appendLine(lines, c.hcpText("address2"), 3);
    appendLine(lines, c.hcpText("address3"), 3);
    QString block = addressBlock(lines, c.hcpText("city"), c.hcpText("province"), c.hcpText("postal"));
    appendContact(block, kPhone, c.hcpText("phone"));
    appendContact(block, kFax, c.hcpText("fax"));
    appendContact(block, kEmail, c.hcpText("email"));
    return block;
}

QString shipToAddressFromOrder(const ManagedObjectPtr &order)
{
    QString lines;
    appendLine(lines, textOf(order, "shipping_facilityname"), 3);
    appendLine(lines, textOf(order, "shipping_suite"), 2);
    appendLine(lines, textOf(order, "shipping_addressline1"), 3);
    appendLine(lines, textOf(order, "shipping_addressline2"), 3);
    appendLine(lines, textOf(order, "shipping_addressline3"), 3);

    const QString email = textOf(order, "shipping_email");
    const QString phone = textOf(order, "shipping_phone");
    const QString fax = textOf(order, "shipping_fax");
    const QString newline = QStringLiteral(" \n");
    QString contacts = QStringLiteral(" \n\n");
    const QString acknowledgement = textOf(order, "ship_acknowledgement_type");
    if (acknowledgement.size() >= 3) {
        if (acknowledgement == QLatin1String("email") || acknowledgement == QLatin1String("both"))
            contacts += text(kEmailConfirmation) + email + newline;
        if (acknowledgement == QLatin1String("sms") || acknowledgement == QLatin1String("both"))
            contacts += text(kSmsConfirmation) + phone + newline;
    }
    const QString request = textOf(order, "signature_request_type");
    if (request.size() >= 3) {
        if (request == QLatin1String("email") || request == QLatin1String("both"))
            contacts += text(kRequestEmail) + QLatin1Char(' ') + email + newline;
        if (request == QLatin1String("sms") || request == QLatin1String("both"))
            contacts += text(kRequestPhone) + QLatin1Char(' ') + phone + newline;
        if (request == QLatin1String("fax"))
            contacts += text(kRequestFax) + QLatin1Char(' ') + fax + newline;
    }

    const QString address = addressBlock(lines, textOf(order, "shipping_city"), textOf(order, "shipping_province"),
                                         textOf(order, "shipping_postalcode"));
    if (email.size() < 3)
        return QStringLiteral("%1 %2").arg(address, contacts);
    return QStringLiteral("%1 \n%2 %3").arg(address, email, contacts);
}

// ---- rows

void noHighlight(TableRow &r)
{
    r.values.insert(kSelectionHighlight, false);
}

TableRow headerRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_header");
    r.set(kBackground, kWhite);
    r.set(1, QStringLiteral(""));
    r.set(5, text(kNewText));
    r.set(2, c.in.today.isValid() ? QLocale::c().toString(c.in.today, kDateFormat) : QStringLiteral(""));
    for (int tag : {3, 4, 6, 7, 8, 9})
        r.set(tag, QStringLiteral(""));
    r.set(111, text(kDateCreated));
    r.set(112, text(kDateReleased));
    r.set(113, text(kDateShipped));
    r.set(101, text(kReference));
    r.set(102, text(kStatus));
    r.set(11, QStringLiteral(""));
    r.hidden.insert(8, true);
    r.hidden.insert(11, true);

    if (c.view()) {
        const ManagedObjectPtr &order = c.in.order;
        const QString status = c.orderStatus();
        r.set(1, textOf(order, "reference"));
        r.set(5, status.isEmpty() ? QStringLiteral("")
                                  : QCoreApplication::translate("OrderStatus", status.toUtf8().constData()));
        r.hidden.insert(9, true);
        r.set(2, dateText(order, status == kStatusDisbursement ? "datesigned" : "datecreated", c.in.zone, kDateFormat));
        r.set(4, dateText(order, "dateshipped", c.in.zone, kDateFormat));
        if (status == kStatusShipped) {
            QString tracking = textOf(order, "trackingnumbers");
            tracking.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QStringLiteral("-1"));
            r.set(8, text(kTracking));
            r.hidden.insert(8, false);
            r.set(11, tracking);
            r.set(kTrackingKey, tracking);
            r.hidden.insert(11, false);
        } else if (status == kStatusOnHold) {
            r.set(8, text(kReason));
            r.hidden.insert(8, false);
            r.set(9, serviceText(textOf(order, "statusreason")));
            r.hidden.insert(9, false);
        } else if (status == kStatusDisbursement) {
            r.set(111, text(kDateSigned));
            r.hidden.insert(112, true);
            r.hidden.insert(113, true);
        }
    } else if (c.disbursement()) {
        r.hidden.insert(112, true);
        r.hidden.insert(113, true);
    }
    r.height = 100;
    return r;
}

TableRow shipToRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = c.view() ? QStringLiteral("_shipToView") : QStringLiteral("_shipTo");
    r.set(kBackground, kWhite);
    r.set(1, QStringLiteral(" "));
    if (c.view()) {
        r.set(1, nameText(textOf(c.in.order, "shipping_lastname"), textOf(c.in.order, "shipping_firstname")));
        r.hidden.insert(kShipToView, true);
    } else if (((c.isNew() || c.disbursement()) && c.chosen()) || c.draftOrTemplate()) {
        r.set(1, nameText(c.hcpText("lastname"), c.hcpText("firstname")));
    }
    if (c.preventEdit) {
        r.enabled.insert(kShipToControl, false);
        r.hidden.insert(kShipToControl, true);
        noHighlight(r);
    }
    return r;
}

TableRow addressRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_address");
    r.set(kBackground, kWhite);
    r.set(1, QStringLiteral(" "));
    QString block = QStringLiteral("");
    if (c.view())
        block = shipToAddressFromOrder(c.in.order);
    else if (((c.isNew() || c.disbursement()) && c.chosen()) || c.draftOrTemplate())
        block = shipToAddressFromDictionary(c);
    r.set(kTextLabel, block);
    r.height = 160;
    return r;
}

QString cutProductText(const QString &value)
{
    constexpr int kLongest = 194;
    return value.size() >= kLongest ? value.left(kLongest) : value;
}

TableRow storedLineRow(const Ctx &c, int row)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_lineItem");
    r.set(kTextColour, kBlack);
    const QList<ManagedObjectPtr> items = c.orderItems();
    if (row < 0 || row >= items.size())
        return r;
    const ManagedObjectPtr &item = items.at(row);
    const QString name = textOf(item, "stored_product_name");
    const QString description = textOf(item, "stored_product_description");
    if (c.storedDisbursement())
        r.set(kTextLabel, QStringLiteral("%1 %2 %3").arg(name, description, textOf(item, "productlotnumber")));
    else
        r.set(kTextLabel, cutProductText(QStringLiteral("%1 %2").arg(name, description)));
    r.set(kDetailLabel, QString::number(integerOf(item, "quantityordered")));
    return r;
}

QuantityEntry::Line lineOf(const ManagedObjectPtr &row)
{
    return row ? QuantityEntry::Line::fromActiveOrder(*row) : QuantityEntry::Line{};
}

TableRow lineRow(const Ctx &c, int row)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_lineItem");
    const ManagedObjectPtr &object = c.in.lines.at(row);
    const QString name = textOf(object, "productname");
    const QString description = textOf(object, "productdescription");
    const QString lot = textOf(object, "productlotnumber");
    if (c.disbursement())
        r.set(kTextLabel, QStringLiteral("%1 %2").arg(name, lot));
    else if (c.isNew() && c.storedDisbursement())
        r.set(kTextLabel, QStringLiteral("%1 %2 %3").arg(name, description, lot));
    else
        r.set(kTextLabel, cutProductText(QStringLiteral("%1 %2").arg(name, description)));

    const QuantityEntry::Line line = lineOf(object);
    const QuantityEntry::Situation situation = c.situation();
    const QuantityEntry::Shown shown = QuantityEntry::shownQuantity(line, situation, !c.productChosen.isEmpty());
    r.set(kDetailLabel, shown.text);

    const QuantityEntry::LineLook look = QuantityEntry::lineLook(line, situation);
    r.set(kTextColour, look.text.isValid() ? look.text : kBlack);
    if (look.background.isValid())
        r.set(kBackground, look.background);
    if (look.highlightedText.isValid())
        r.set(kHighlightedText, look.highlightedText);
    return r;
}

TableRow addProductRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_newLineItem");
    r.set(1, text(kNewProduct));
    r.set(kTextColour, kGray);
    if (c.draftOrTemplate())
        r.set(kTextLabel, QStringLiteral(""));
    r.enabled.insert(kAddProductControl, !c.preventEdit && !c.screen().signatureAccepted());
    if (c.preventEdit)
        noHighlight(r);
    return r;
}

TableRow instructionsRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_instructions");
    r.set(kPlaceholder, text(kInstructionsPlaceholder));
    QString value = c.shipInfo.isNull() ? QStringLiteral("") : c.shipInfo;
    if (c.in.order)
        value = textOf(c.in.order, "shipping_instructions");
    if (c.chosen())
        value = c.shipInfo.isNull() ? QStringLiteral("") : c.shipInfo;
    r.set(kInstructionsField, value);
    if (c.view())
        r.enabled.insert(kInstructionsField, false);
    if (c.preventEdit) {
        r.enabled.insert(kInstructionsField, false);
        noHighlight(r);
    }
    return r;
}

// The carrier label shown: the stored order's carrier when there is an order object.
QString carrierLabel(const Ctx &c)
{
    if (c.in.order)
        return ShipEstimate::label(ShipEstimate::carrierOfStoredText(storedTextOf(c.in.order, "shipping_type")));
    return c.shipTypeSelected.isNull() ? QStringLiteral("") : c.shipTypeSelected;
}

TableRow carrierRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_carrier");
    r.set(kBackground, kWhite);
    if (c.multipleCarriers) {
        r.set(kGroundButton, text(kRvxGround));
        r.set(kAirButton, text(kRvxAir));
        r.enabled.insert(kGroundButton, !c.locked());
        r.enabled.insert(kAirButton, !c.locked());
    } else {
        r.hidden.insert(kGroundButton, true);
        r.hidden.insert(kAirButton, true);
    }
    r.set(kCarrierLabel, carrierLabel(c));
    r.set(kEstimateLabel, c.shipDays.isNull() ? QStringLiteral("") : c.shipDays);
    r.set(kEstimateCaptionLabel, text(kEstimateCaption));
    if (c.view()) {
        for (int tag : {int(kGroundButton), int(kAirButton), int(kEstimateLabel), int(kEstimateCaptionLabel)})
            r.hidden.insert(tag, true);
        r.enabled.insert(kCarrierLabel, false);
    }
    if (c.preventEdit)
        noHighlight(r);
    return r;
}

TableRow notificationRow(const Ctx &c, int row)
{
    TableRow r;
    r.set(kBackground, kWhite);
    noHighlight(r);
    const int targets = c.shownTargets();
    if (row == 1) {
        r.cellIdentifier = QStringLiteral("_shipping_notification");
        r.set(kNotificationLabel, text(kShippingNotification));
        r.set(kNotificationToggle, c.screen().isShippingNotificationEnabled ? kToggleOn : kToggleOff);
        r.enabled.insert(kNotificationToggle, !c.locked());
    } else if (row == targets + 2 && c.addTargetShown()) {
        r.cellIdentifier = QStringLiteral("NewTargetTableViewCell");
        r.set(kAddNewTargetLabel, text(kAddTarget));
        r.set(kTakesTouches, !c.preventEdit);
    } else if (row >= 2 && row - 2 < targets) {
        r.cellIdentifier = QStringLiteral("TargetTableViewCell");
        const int tag = kTargetTagBase + row;
        r.set(kFieldTag, tag);
        r.set(tag, c.screen().targetNotificationList.at(row - 2));
        r.set(kLeftIcon, QStringLiteral("email-icon"));
        r.set(kTakesTouches, !c.preventEdit);
    }
    return r;
}

TableRow repeatRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_repeat_order");
    r.set(kBackground, kWhite);
    noHighlight(r);
    r.set(kIntervalButton, QString::number(c.screen().selectedMonths));
    r.set(kHorizonButton, QString::number(c.screen().timesToRepeat));
    if (c.view()) {
        for (int tag = 600; tag <= 605; ++tag)
            r.hidden.insert(tag, true);
        const QString related = textOf(c.in.order, "related_orders");
        if (related.size() >= 2) {
            r.set(kReadOnlyText, related);
            r.set(kReadOnlyTextColour, kDarkGray);
        } else {
            r.set(kReadOnlyText, text(kNone));
            r.set(kReadOnlyTextColour, kGray);
        }
        r.height = 44;
    } else {
        for (int tag = 600; tag <= 605; ++tag)
            r.hidden.insert(tag, false);
        r.set(600, text(kRepeatEvery));
        r.set(602, text(kMonthsForTheNext));
        r.set(605, text(kMonths));
        r.height = 80;
    }
    if (c.preventEdit) {
        r.enabled.insert(kIntervalButton, false);
        r.enabled.insert(kHorizonButton, false);
    }
    return r;
}

TableRow requestSwitchRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_signature_request_header");
    r.set(kBackground, kWhite);
    noHighlight(r);
    r.set(kRequestLabel, text(kSignatureRequest));
    r.set(kRequestToggle, c.screen().isSignatureRequestEnabled ? kToggleOn : kToggleOff);
    r.hidden.insert(kRequestToggle, c.screen().signatureAccepted() || c.preventEdit);
    return r;
}

TableRow requestFormRow(const Ctx &c)
{
    const OrderScreenState &s = c.screen();
    const bool accepted = s.signatureAccepted();
    TableRow r;
    r.cellIdentifier = QStringLiteral("_signature_request");
    r.set(kBackground, kWhite);
    noHighlight(r);
    r.hidden.insert(kRequestCancel, accepted);
    r.hidden.insert(kRequestAccept, accepted);
    r.set(kEmailField, s.isSignatureRequestEnabledbyEmail ? s.signatureRequestEmail : QStringLiteral(""));
    r.set(kSmsField, s.isSignatureRequestEnabledbySms ? s.signatureRequestSms : QStringLiteral(""));
    r.set(kFaxField, s.isSignatureRequestEnabledbyFax ? s.signatureRequestFax : QStringLiteral(""));
    r.enabled.insert(kEmailField, s.isSignatureRequestEnabledbyEmail && !accepted && !s.isSignatureRequestEnabledbyFax);
    r.enabled.insert(kSmsField, s.isSignatureRequestEnabledbySms && !accepted && !s.isSignatureRequestEnabledbyFax);
    r.enabled.insert(kFaxField, s.isSignatureRequestEnabledbyFax && !accepted);
    const QList<QPair<int, bool>> checks{{kEmailCheck, s.isSignatureRequestEnabledbyEmail},
                                         {kSmsCheck, s.isSignatureRequestEnabledbySms},
                                         {kFaxCheck, s.isSignatureRequestEnabledbyFax}};
    for (const auto &[tag, chosen] : checks) {
        r.set(tag, chosen && !accepted ? kCheckOn : kCheckOff);
        r.hidden.insert(tag, accepted);
    }
    return r;
}

TableRow padRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = QStringLiteral("_signature");
    r.set(kBackground, kWhite);
    r.set(kPromptLabel, text(kTapToSign));
    r.hidden.insert(kPromptLabel, false);
    r.set(kPadArea, kWhite);
    if (c.preventEdit) {
        r.hidden.insert(kPromptLabel, true);
        r.hidden.insert(kClearButton, c.screen().signatureAccepted());
        r.hidden.insert(kAcceptButton, c.screen().signatureAccepted());
    } else {
        r.hidden.insert(kClearButton, true);
        r.hidden.insert(kAcceptButton, true);
        r.set(kSignedLabel, QStringLiteral(""));
        r.hidden.insert(kSignedLabel, true);
    }
    if (c.view()) {
        const ManagedObjectPtr &order = c.in.order;
        r.hidden.insert(kPromptLabel, true);
        r.set(kPadArea, kLightGray);
        const QDateTime signedAt = order ? order->value(QStringLiteral("datesigned")).toDateTime() : QDateTime();
        const QString date = signedAt.isValid() ? QLocale::c().toString(signedAt.toTimeZone(c.in.zone), kSignedFormat)
                                                : QStringLiteral("");
        r.set(kSignedLabel, date);
        r.hidden.insert(kSignedLabel, date.isEmpty());
        r.hidden.insert(kClearButton, true);
        r.hidden.insert(kAcceptButton, true);
        const QImage image = signatureImage(textOf(order, "signature"));
        if (!image.isNull()) {
            r.hidden.insert(kPadArea, true);
            r.set(kSignatureImage, image);
        } else if (!date.isEmpty()) {
            const QString zone = c.in.zone.abbreviation(signedAt);
            if (!textOf(order, "formnumber").isEmpty())
                r.set(kSignedLabel, text(kSignatureOnFile).arg(date, zone));
            else
                r.set(kSignedLabel, QStringLiteral("%1 %2").arg(date, zone));
        }
    }
    return r;
}

qreal rowHeight(const Ctx &c, int section, int row)
{
    if (section == 0)
        return 100;
    if (section == 1 && row == 1)
        return 160;
    if (section == c.signatureSection()) {
        if (!c.requestOffered())
            return 250;
        if (row == 0)
            return 44;
        if (c.preventEdit && c.screen().signatureAccepted())
            return 200;
        return c.screen().isSignatureRequestEnabled ? 500 : 250;
    }
    if (section == 5 && c.hasRepeat())
        return c.view() ? 44 : 80;
    return 44;
}

QString identifier(const Ctx &c, int section, int row)
{
    if (!c.exists(section, row))
        return {};
    if (section == c.signatureSection()) {
        if (!c.requestOffered())
            return QStringLiteral("_signature");
        if (row == 0)
            return QStringLiteral("_signature_request_header");
        return c.screen().isSignatureRequestEnabled ? QStringLiteral("_signature_request")
                                                    : QStringLiteral("_signature");
    }
    switch (section) {
    case 0:
        return QStringLiteral("_header");
    case 1:
        return row == 0 ? (c.view() ? QStringLiteral("_shipToView") : QStringLiteral("_shipTo"))
                        : QStringLiteral("_address");
    case 2:
        return !c.view() && row == c.in.lines.size() ? QStringLiteral("_newLineItem") : QStringLiteral("_lineItem");
    case 3:
        return QStringLiteral("_instructions");
    case 4:
        if (row == 0)
            return QStringLiteral("_carrier");
        if (row == 1)
            return QStringLiteral("_shipping_notification");
        return row == c.shownTargets() + 2 && c.addTargetShown() ? QStringLiteral("NewTargetTableViewCell")
                                                                 : QStringLiteral("TargetTableViewCell");
    case 5:
        return QStringLiteral("_repeat_order");
    default:
        return {};
    }
}

TableRow buildRow(const Ctx &c, int section, int row)
{
    if (!c.exists(section, row))
        return {};
    TableRow r;
    if (section == c.signatureSection()) {
        if (c.requestOffered() && row == 0)
            r = requestSwitchRow(c);
        else if (c.requestOffered() && c.screen().isSignatureRequestEnabled)
            r = requestFormRow(c);
        else
            r = padRow(c);
    } else {
        switch (section) {
        case 0:
            r = headerRow(c);
            break;
        case 1:
            r = row == 0 ? shipToRow(c) : addressRow(c);
            break;
        case 2:
            if (c.view())
                r = storedLineRow(c, row);
            else if (row == c.in.lines.size())
                r = addProductRow(c);
            else
                r = lineRow(c, row);
            break;
        case 3:
            r = instructionsRow(c);
            break;
        case 4:
            r = row == 0 ? carrierRow(c) : notificationRow(c, row);
            break;
        case 5:
            r = repeatRow(c);
            break;
        default:
            break;
        }
    }
    r.height = rowHeight(c, section, row);
    return r;
}

} // namespace

int fullSectionCount(const AppState &state)
{
    if (state.globalMode() == OrderInProgress::kDisbursement)
        return 6;
    return state.clientOptionCanScheduleOrdersOn() ? 7 : 6;
}

int numberOfSections(const OrderScreenInputs &inputs)
{
    return Ctx(inputs).sectionCount();
}

bool hasRepeatSection(const OrderScreenInputs &inputs)
{
    return Ctx(inputs).hasRepeat();
}

int signatureSection(const OrderScreenInputs &inputs)
{
    return Ctx(inputs).signatureSection();
}

int numberOfRows(const OrderScreenInputs &inputs, int section)
{
    return Ctx(inputs).rowCount(section);
}

QString titleForHeader(const OrderScreenInputs &inputs, int section)
{
    const Ctx c(inputs);
    if (section < 0 || section >= c.sectionCount())
        return QStringLiteral("");
    if (section == c.signatureSection())
        return c.disclaimer ? QString() : text(kSignatureOptions);
    switch (section) {
    case 1:
        return text(kRequestedPhysician);
    case 2:
        return text(inputs.disbursementView ? kDisbursedDirectly : kToBeDelivered);
    case 3:
        return c.maskShipIns || c.disbursement() || inputs.disbursementView ? QStringLiteral("")
                                                                            : text(kDeliveryInstructions);
    case 4:
        return c.disbursement() || inputs.disbursementView ? QStringLiteral("") : text(kShippingCarrier);
    case 5:
        return text(c.view() ? kRelatedOrders : kRepeatOptions);
    default:
        return QStringLiteral("");
    }
}

QString titleForFooter(const OrderScreenInputs &inputs, int section)
{
    const Ctx c(inputs);
    if (!c.disclaimer || section < 0 || section >= c.sectionCount())
        return QStringLiteral("");
    // French only where the application speaks French: the translator's own decision.
    const bool english = PreferredLanguages::appLanguage({inputs.preferredLanguage}) != QLatin1String("fr");
    if (section == 4)
        return serviceText(english ? c.disclaimerEng : c.disclaimerFre);
    if (section == 5)
        return serviceText(english ? c.disclaimerEng2 : c.disclaimerFre2);
    return QStringLiteral("");
}

qreal heightForHeader(const OrderScreenInputs &inputs, int section)
{
    const Ctx c(inputs);
    return section == 5 && c.disclaimer ? 0.1 : -1;
}

qreal heightForRow(const OrderScreenInputs &inputs, int section, int row)
{
    return rowHeight(Ctx(inputs), section, row);
}

QString cellIdentifier(const OrderScreenInputs &inputs, int section, int row)
{
    return identifier(Ctx(inputs), section, row);
}

TableRow row(const OrderScreenInputs &inputs, int section, int row)
{
    return buildRow(Ctx(inputs), section, row);
}

QList<TableSection> sections(const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    QList<TableSection> result;
    const int count = c.sectionCount();
    for (int s = 0; s < count; ++s) {
        TableSection section;
        section.title = titleForHeader(inputs, s);
        section.footer = titleForFooter(inputs, s);
        section.headerHeight = heightForHeader(inputs, s);
        const int rows = c.rowCount(s);
        for (int r = 0; r < rows; ++r)
            section.rows.append(buildRow(c, s, r));
        result.append(section);
    }
    return result;
}

bool canEditRow(const OrderScreenInputs &inputs, int section, int row)
{
    const Ctx c(inputs);
    if (c.view() || c.preventEdit || !c.exists(section, row))
        return false;
    if (section == 2)
        return !c.signing && row < inputs.lines.size();
    if (section == 4)
        return inputs.screen.isShippingNotificationEnabled && row > 2 && row <= c.shownTargets() + 1;
    return false;
}

void countLines(AppState &state)
{
    if (state.globalMode() == OrderInProgress::kView)
        return;
    if (state.globalProductChosen() == OrderInProgress::kNew)
        state.setGlobalProductChosen(OrderInProgress::kExisting);
    if (state.globalHcpChosen() == OrderInProgress::kNew)
        state.setGlobalHcpChosen(OrderInProgress::kExisting);
}

void shipToBuilt(AppState &state)
{
    const QString mode = state.globalMode();
    if (mode == OrderInProgress::kTemplate || mode == OrderInProgress::kDraft)
        state.setGlobalHcpChosen(OrderInProgress::kExisting);
}

void carrierBuilt(AppState &state, const ManagedObjectPtr &order)
{
    if (!order)
        return;
    const ShipEstimate::Carrier carrier = ShipEstimate::carrierOfStoredText(storedTextOf(order, "shipping_type"));
    state.setGlobalShipType(ShipEstimate::recordCode(carrier));
    state.setGlobalShipTypeSelected(ShipEstimate::label(carrier));
}

void padBuilt(OrderScreenSession &session, const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    if (!c.view() || !inputs.order)
        return;
    const QString signature = textOf(inputs.order, "signature");
    if (!signatureImage(signature).isNull())
        return;
    if (!textOf(inputs.order, "formnumber").isEmpty())
        session.setGlobsig(QString());
    else
        session.setGlobsig(signature);
}

void requestFormBuilt(OrderScreenState &screen, const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    if (!c.requestOffered() || !screen.isSignatureRequestEnabled || c.sectionCount() <= c.signatureSection())
        return;
    if (!screen.isSignatureRequestEnabledbyEmail)
        screen.signatureRequestEmail = QStringLiteral("");
    if (!screen.isSignatureRequestEnabledbySms)
        screen.signatureRequestSms = QStringLiteral("");
    if (!screen.isSignatureRequestEnabledbyFax)
        screen.signatureRequestFax = QStringLiteral("");
}

QList<QPair<int, qint64>> lineWriteBacks(const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    QList<QPair<int, qint64>> result;
    if (c.view() || c.sectionCount() <= 2)
        return result;
    const QuantityEntry::Situation situation = c.situation();
    const bool productChosen = !c.productChosen.isEmpty();
    for (int i = 0; i < inputs.lines.size(); ++i) {
        if (!inputs.lines.at(i))
            continue;
        const QuantityEntry::Line line = lineOf(inputs.lines.at(i));
        const QuantityEntry::Shown shown = QuantityEntry::shownQuantity(line, situation, productChosen);
        if (shown.writeBack && *shown.writeBack != line.userInput)
            result.append({i, *shown.writeBack});
    }
    return result;
}

QList<ViewChange> editLockChanges(bool lock, const OrderScreenInputs &inputs)
{
    using P = ViewChange::Property;
    const Ctx c(inputs);
    const bool editable = !lock;
    QList<ViewChange> changes;
    auto add = [&](int section, int row, int tag, P property, bool value) {
        if (c.exists(section, row))
            changes.append(ViewChange{section, row, tag, property, value});
    };

    add(1, 0, kShipToControl, P::Enabled, editable);
    add(1, 0, kShipToControl, P::Hidden, lock);
    add(1, 0, 0, P::SelectionHighlight, false);

    const int lastLine = c.rowCount(2) - 1;
    if (!c.view() && lastLine == inputs.lines.size()) {
        add(2, lastLine, kAddProductControl, P::Enabled, editable);
        add(2, lastLine, 0, P::SelectionHighlight, false);
    }

    add(3, 0, kInstructionsField, P::Enabled, editable);
    add(3, 0, 0, P::SelectionHighlight, false);

    add(4, 0, kGroundButton, P::Enabled, editable);
    add(4, 0, kAirButton, P::Enabled, editable);
    add(4, 0, 0, P::SelectionHighlight, false);
    if (inputs.screen.isShippingNotificationEnabled && c.rowCount(4) > 1)
        changes.append(ViewChange{4, 0, 0, P::ReloadSection, true});

    if (c.hasRepeat()) {
        add(5, 0, kIntervalButton, P::Enabled, editable);
        add(5, 0, kHorizonButton, P::Enabled, editable);
        add(5, 0, 0, P::SelectionHighlight, false);
    }

    const int signature = c.signatureSection();
    if (c.requestOffered()) {
        add(signature, 0, kRequestToggle, P::Hidden, lock);
        if (inputs.screen.isSignatureRequestEnabled) {
            const bool hide = lock && inputs.screen.signatureAccepted();
            add(signature, 1, kRequestCancel, P::Hidden, hide);
            add(signature, 1, kRequestAccept, P::Hidden, hide);
        }
    }
    return changes;
}

} // namespace OrderScreenModel
