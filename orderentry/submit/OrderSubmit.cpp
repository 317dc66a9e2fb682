/*
 * Turns the staged product lines and the screen's inputs into a stored order, sends it and settles
 * the stored copy by the answer. begin() checks the inputs and hold() stores the order before any
 * network call; proceed() then sends it or turns it into an offline order, and finish() frees the
 * object and calls Done. m_busy guards that path, while m_held carries the order, inputs and
 * callback across the wait. createOrder() uses the same storing and settling steps without the
 * waiting state. Stock rows are lowered from the staged lines after the order's save.
 */
#include "orderentry/submit/OrderSubmit.h"

#include "app/store/OrderCodes.h"
#include "app/store/PendingOrders.h"
#include "app/ui/Messages.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/ShipEstimate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "sync/screen/SyncScreenRules.h"
#include "sync/upload/OrderReply.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

namespace {

// Has to equal the context literal in each QT_TRANSLATE_NOOP below, because translate() looks a
// text up by context and source together; on a mismatch the rep would read the untranslated
// source.
const char *const kContext = "OrderDetail";

// Texts the rep sees, extracted for the translation table.
const char *const kSavingOrder = QT_TRANSLATE_NOOP("OrderDetail", "Saving order...");
const char *const kMustSelectProduct = QT_TRANSLATE_NOOP("OrderDetail", "Must select a product");
const char *const kMustEnterQuantity = QT_TRANSLATE_NOOP("OrderDetail", "Must enter a quantity to create request");
const char *const kSignatureRequired = QT_TRANSLATE_NOOP("OrderDetail", "Signature required");
const char *const kNoSignature =
    QT_TRANSLATE_NOOP("OrderDetail", "The order needs a signature or a signature request before it is sent");
const char *const kWarning = QT_TRANSLATE_NOOP("OrderDetail", "Warning");
const char *const kSavedOffline =
    QT_TRANSLATE_NOOP("OrderDetail", "Order has been saved to Offline Mode and can be submitted at a later time");
const char *const kError = QT_TRANSLATE_NOOP("OrderDetail", "Error");
const char *const kNotContacted = QT_TRANSLATE_NOOP(
    "OrderDetail",
    "Server could not be contacted.  Order has been saved to Offline Mode and can be submitted at a later time");
const char *const kSuccess = QT_TRANSLATE_NOOP("OrderDetail", "Success");
const char *const kOrderSubmitted =
    QT_TRANSLATE_NOOP("OrderDetail", "Order %1 has been successfully submitted for processing");
const char *const kDisbursementSubmitted =
    QT_TRANSLATE_NOOP("OrderDetail", "Disbursement %1 has been successfully submitted for processing");
const char *const kDuplicated = QT_TRANSLATE_NOOP("OrderDetail", "Order has been duplicated, it can't be registered");
// The service answered and did not take the order: its words, then what became of the order.
const char *const kServiceRefused =
    QT_TRANSLATE_NOOP("OrderDetail", "The service did not accept the order: %1  Order has been saved to Offline Mode "
                                     "and can be submitted at a later time");
const char *const kAnsweredStatus = QT_TRANSLATE_NOOP("OrderDetail", "it answered with status %1.");

// The text as the rep reads it (OrderSubmit::tr would use the class's own context).
QString shown(const char *source)
{
    return QCoreApplication::translate(kContext, source);
}

constexpr int kBannerMs = 3000;

QString shipTo(const SubmitInputs &in, const char *key)
{
    const QVariant value = in.shipTo.value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The quantity typed on a staged line. A null line, an empty value or text that is no number reads
// as 0, which begin() and the stock updates treat as not ordered.
qint64 userInput(const ManagedObjectPtr &line)
{
    return line ? line->value(QStringLiteral("user_input")).toLongLong() : 0;
}

qint64 integer(const ManagedObjectPtr &row, const QString &key)
{
    return row->value(key).toLongLong();
}

// The last row of the entity whose two attributes equal the texts.
ManagedObjectPtr lastMatching(ManagedObjectContext &context, const QString &entity,
                              const QPair<QString, QString> &first, const QPair<QString, QString> &second)
{
    FetchRequest request(entity);
    request.setPredicate(Predicate::equals(first.first, first.second)
                         && Predicate::equals(second.first, second.second));
    // The request carries no sort, so among duplicates the store's own order decides which row is
    // last. No match gives a null pointer, which callers must test.
    const QList<ManagedObjectPtr> rows = context.fetch(request);
    return rows.isEmpty() ? ManagedObjectPtr() : rows.last();
}

// A failure is logged and not reported to the caller, which carries on; settle() saves again for
// that reason.
void save(ManagedObjectContext &context)
{
    QString error;
    if (!context.save(&error))
        qCWarning(lcOrderEntry) << "the order's store save failed:" << error;
}

} // namespace

// Fills the optional parts of Env with defaults; a presenter or counter already set for the badge
// is kept. The context and send get no default, so later steps either test them or depend on an
// earlier test.
OrderSubmit::OrderSubmit(Env env, QObject *parent) : QObject(parent), m_env(std::move(env))
{
    if (!m_env.uuid)
        m_env.uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
    if (!m_env.badge.presenter)
        m_env.badge.presenter = m_env.presenter;
    if (!m_env.badge.pendingOrderCount) {
        ManagedObjectContext *context = m_env.context;
        m_env.badge.pendingOrderCount = [context] { return context ? SharedUi::pendingOrderCount(*context) : -1; };
    }
}

QString OrderSubmit::signatureRequestType(const OrderScreenState &screen)
{
    if (!screen.isSignatureRequestEnabled)
        return {};
    return OrderDocument::signatureRequestType(screen.isSignatureRequestEnabledbyEmail,
                                               screen.isSignatureRequestEnabledbySms);
}

OrderDocument::Contacts OrderSubmit::contacts(const SubmitInputs &in)
{
    const OrderScreenState &s = in.screen;
    const bool request = s.isSignatureRequestEnabled;
    OrderDocument::ContactInputs c;
    c.requestByEmail = request && s.isSignatureRequestEnabledbyEmail;
    c.requestBySms = request && s.isSignatureRequestEnabledbySms;
    c.requestByFax = request && s.isSignatureRequestEnabledbyFax;
    c.signatureRequestEmail = s.signatureRequestEmail;
    c.signatureRequestSms = s.signatureRequestSms;
    // The typed fax number is dropped without a request, while the e-mail and SMS entries are
    // passed on as typed, with their request flags off.
    c.signatureRequestFax = request ? s.signatureRequestFax : QString();
    c.notificationsOn = s.isShippingNotificationEnabled;
    c.notificationEmail = s.shippingNotificationEmail;
    c.hcpEmail = shipTo(in, "email");
    c.hcpPhone = shipTo(in, "phone");
    c.hcpFax = shipTo(in, "fax");
    return OrderDocument::orderEntryContacts(c);
}

// Builds the field map behind both copies of an order: insertOrder() writes it into the stored row
// and send() hands it to the document writer. A field changed here therefore changes on the device
// and in the request together.
QVariantMap OrderSubmit::orderValue_Dict(const SubmitInputs &in, const QString &reference, const QString &uuid)
{
    const bool disbursement = in.isDisbursement();
    const QString now = OrderDocument::documentDate(in.now);
    const bool located = !in.latitude.isEmpty();
    const OrderDocument::Contacts contact = contacts(in);
    const OrderScreenState &s = in.screen;
    // Both counts must be at least 1: 3 and 2 mark the order as repeating, while 3 and 0 leave
    // RelatedOrders empty.
    const bool repeats = s.selectedMonths >= 1 && s.timesToRepeat >= 1;
    const QString carrier =
        in.carrier.isEmpty() ? QString() : ShipEstimate::storedCode(ShipEstimate::carrierOfStoredText(in.carrier));
    // Chooses which signature the document carries. With mode 1 or a signature request it is the
    // signature text, which may be empty under a request; otherwise it is the photo.
    const bool padSignature = in.signatureMode == 1 || s.isSignatureRequestEnabled;

    QVariantMap d;
    for (const char *key : {"UserId", "Token", "OwnerId", "CreatorId"})
        d.insert(QLatin1String(key), uuid);
    d.insert("AppVersion", in.appVersion);
    d.insert("iPadOrderId", in.iPadOrderId);
    d.insert("TerritoryId", in.territoryId);
    d.insert("AllocationId", in.allocationId);
    d.insert("Longitude", located ? in.longitude : QString());
    d.insert("Latitude", located ? in.latitude : QString());
    d.insert("ShipToId", shipTo(in, "identitymanagerid"));
    d.insert("ClientId", in.clientId);
    d.insert("DateEntered", now);
    d.insert("DateCreated", now);
    d.insert("DateModified", now);
    d.insert("ApplicationSource", QStringLiteral("MobilePillbay"));
    d.insert("Creference", reference);
    d.insert("ShippingAddressId", shipTo(in, "shiptoaddressid"));
    d.insert("Shipping_FacilityName", shipTo(in, "facility"));
    d.insert("ShippingFirstName", shipTo(in, "firstname"));
    d.insert("ShippingLastName", shipTo(in, "lastname"));
    d.insert("Shipping_Suite", shipTo(in, "suite"));
    d.insert("Shipping_AddressLine1", shipTo(in, "address1"));
    d.insert("Shipping_AddressLine2", shipTo(in, "address2"));
    d.insert("Shipping_AddressLine3", shipTo(in, "address3"));
    d.insert("Shipping_City", shipTo(in, "city"));
    d.insert("Shipping_PostalCode", shipTo(in, "postal"));
    d.insert("Shipping_Province", shipTo(in, "province"));
    d.insert("Shipping_Status", shipTo(in, "status"));
    d.insert("Shipping_PhoneExtension", QStringLiteral(" "));
    d.insert("ScheduledOrderTimes", QString::number(s.selectedMonths));
    d.insert("ScheduledOrderMonths", QString::number(s.timesToRepeat));
    // Stored and sent, so never translated.
    d.insert("RelatedOrders", repeats ? QStringLiteral("Wait until next sync") : QString());
    d.insert("Shipping_Partner", QStringLiteral("RVX"));
    d.insert("ShippingInstructions", disbursement ? QStringLiteral(" ") : in.instructions);
    d.insert("Shipping_Type", disbursement ? QStringLiteral(" ") : carrier);
    d.insert("ShipAcknowledgementType", s.isShippingNotificationEnabled ? QStringLiteral("email") : QString());
    d.insert("SignatureRequestType", signatureRequestType(s));
    d.insert("Shipping_Email", contact.email);
    d.insert("Shipping_Phone", contact.phone);
    d.insert("Shipping_Fax", contact.fax);
    d.insert("Signature", padSignature ? in.signatureText : in.photoBase64);
    return d;
}

// No value means the order may go; a value is the text to show. Mode 1 needs both enough entries
// and a non-empty text, and a photo does not make up for them; in the other modes only the photo
// counts.
std::optional<QString> OrderSubmit::signatureRefusal(const SubmitInputs &in)
{
    const OrderScreenState &s = in.screen;
    // An accepted request stands for the signature, with or without a channel: the service then
    // reaches the HCP at the order's own contacts.
    if (s.isSignatureRequestEnabled)
        return std::nullopt;
    if (in.signatureMode == 1) {
        if (in.signatureEntries >= kMinimumSignatureEntries && !in.signatureText.isEmpty())
            return std::nullopt;
    } else if (!in.photoBase64.isEmpty()) {
        return std::nullopt;
    }
    return shown(kNoSignature);
}

// begin(), insertOrder(), send() and lowerStock() each fetch these rows anew, so the staged lines
// must stay unchanged until Done has run: an edit in between would make the stored items, the sent
// document and the lowered stock differ.
QList<ManagedObjectPtr> OrderSubmit::stagingLines() const
{
    if (!m_env.context)
        return {};
    FetchRequest request(QStringLiteral("ActiveOrder"));
    request.setSortDescriptors({SortDescriptor{QStringLiteral("productname"), true}});
    return m_env.context->fetch(request);
}

QList<OrderDocument::OrderEntryLine> OrderSubmit::documentLines(const QList<ManagedObjectPtr> &lines)
{
    QList<OrderDocument::OrderEntryLine> out;
    for (const ManagedObjectPtr &line : lines) {
        if (!line)
            continue;
        out.append({line->value(QStringLiteral("productid")).toString(), userInput(line),
                    line->value(QStringLiteral("productlotnumber")).toString()});
    }
    return out;
}

// Returns false only while another submit is running, and Done is then not called. True does not
// mean sent: begin() may already have reported NoQuantity or Refused, which leaves m_busy false
// and skips proceed().
bool OrderSubmit::submit(const SubmitInputs &in, bool online, Done done)
{
    if (!begin(in, std::move(done)))
        return false;
    if (m_busy)
        proceed(online);
    return true;
}

// Can be called apart from proceed(), so the order is on the device before the connection state is
// known. Nothing is stored until both checks pass; a failed check shows its message, calls Done
// and still returns true, since the call has been dealt with.
bool OrderSubmit::begin(const SubmitInputs &in, Done done)
{
    if (m_busy)
        return false;
    const QList<ManagedObjectPtr> lines = stagingLines();
    const bool anyQuantity = std::any_of(lines.begin(), lines.end(), [](const auto &l) { return userInput(l) > 0; });
    if (!anyQuantity) {
        if (m_env.presenter)
            SharedUi::basicMessage(*m_env.presenter, shown(kMustSelectProduct), shown(kMustEnterQuantity),
                                   QStringLiteral("OK"));
        if (done)
            done({Result::NoQuantity, {}, {}});
        return true;
    }
    if (const std::optional<QString> why = signatureRefusal(in)) {
        if (m_env.presenter)
            SharedUi::basicMessage(*m_env.presenter, shown(kSignatureRequired), *why, QStringLiteral("OK"));
        if (done)
            done({Result::Refused, {}, {}});
        return true;
    }
    // A new id becomes the reference. It must be longer than 10 characters, as the default
    // 36-character one is, or insertOrder() would store an offline order instead of a held one.
    hold(in, m_env.uuid(), std::move(done));
    return true;
}

void OrderSubmit::hold(const SubmitInputs &in, const QString &reference, Done done)
{
    m_busy = true;
    if (m_env.presenter)
        m_env.presenter->showProgress(shown(kSavingOrder));
    // On the device before anything else happens, held as a submit the service did not take: a
    // kill, a crash or a flat battery from here on leaves it for the upload. Should the save fail
    // the order still goes: the answer's save tries again.
    m_held = Held{in, reference, insertOrder(reference, in), std::move(done)};
    m_inFlight = reference;
    PendingOrders::setInFlight(reference, true);
}

// Second half of a submit; does nothing unless hold() ran before. An order that could not be
// inserted ends with an empty outcome. Online with a sender it goes out, and finish() waits for
// the answer; otherwise it is settled here at once.
void OrderSubmit::proceed(bool online)
{
    if (!m_busy || !m_held)
        return;
    if (!m_held->order) {
        // Moved out first because finish() resets m_held, which would destroy the callback it
        // still has to call.
        const Done done = std::move(m_held->done);
        release();
        finish({}, done);
        return;
    }
    // The connectivity probe may have put its own overlay up in the meantime.
    if (m_env.presenter)
        m_env.presenter->showProgress(shown(kSavingOrder));
    if (online && m_env.send) {
        send();
        return;
    }
    // Online at this point means there is no sender: an empty answer is settled, while offline
    // rewrites the order as the offline kind. The moved-out copy keeps inputs and callback alive
    // through finish().
    Held held = std::move(*m_held);
    release();
    finish(online ? settle(held.order, held.in, {}) : keepOffline(held.order, held.in), held.done);
}

// Uses the caller's reference and skips the quantity and signature checks of begin(), which are
// left to the caller. While busy it returns false without calling Done.
bool OrderSubmit::sendOrderToPB(const SubmitInputs &in, const QString &reference, Done done)
{
    if (m_busy)
        return false;
    hold(in, reference, std::move(done));
    proceed(true);
    return true;
}

// Ends the in-flight mark set by hold(). Each path runs it before finish(), so the mark is gone by
// the time Done is called; the destructor covers a submit still waiting.
void OrderSubmit::release()
{
    PendingOrders::setInFlight(m_inFlight, false);
    m_inFlight.clear();
}

OrderSubmit::~OrderSubmit()
{
    // A submit cut short by the screen going leaves its order held: the next upload sends it.
    release();
}

// unique_reference and the line items stay as insertOrder() wrote them, so the order keeps its
// identity while the held codes are replaced. The order must not be null; having one also means
// that there is a context.
OrderSubmit::Outcome OrderSubmit::keepOffline(const ManagedObjectPtr &order, const SubmitInputs &in)
{
    // No connection: the held order becomes the offline kind in one save.
    order->setValue(QStringLiteral("projectcode"), OrderCodes::kOffline);
    order->setValue(QStringLiteral("reference"), OrderCodes::kOfflineReference);
    order->setValue(QStringLiteral("refprefix"), QVariant());
    order->setValue(QStringLiteral("orderid"), OrderCodes::kUnassigned);
    save(*m_env.context);
    return savedOffline(order, in);
}

// Expects an order already saved as offline, from keepOffline() or createOrder(). Stock goes down
// now, although nothing has been sent, so the next order starts from what is left.
OrderSubmit::Outcome OrderSubmit::savedOffline(const ManagedObjectPtr &order, const SubmitInputs &in)
{
    Outcome outcome;
    outcome.order = order;
    outcome.result = Result::Offline;
    if (m_env.presenter)
        m_env.presenter->showBanner(shown(kWarning), shown(kSavedOffline), Presenter::BannerType::Error, kBannerMs);
    lowerStock(in);
    updateSyncBadge();
    return outcome;
}

void OrderSubmit::send()
{
    const SubmitInputs &in = m_held->in;
    const QVariantMap dict = orderValue_Dict(in, m_held->reference, m_env.uuid());
    const bool disbursement = in.isDisbursement();
    const QByteArray document = OrderDocument::orderEntryDocument(dict, documentLines(stagingLines()), disbursement);
    const QString path =
        disbursement ? QStringLiteral("Services/CreateDisbursement") : QStringLiteral("Services/CreateOrder");
    m_env.send(ServiceCall::orderSubmit(path, document), this, [this](const ServiceResponse &response) {
        // A second call for the same submit finds m_held empty and does nothing. Otherwise m_held
        // is emptied before settling, while m_busy stays true until finish(), so no new submit can
        // start in between.
        if (!m_held)
            return;
        Held held = std::move(*m_held);
        m_held.reset();
        release();
        OrderReply::Received received;
        // The status is kept even on a transport error, which drops only the body; heldText()
        // needs it to tell no contact (status 0) from an answer.
        received.status = response.statusCode;
        if (response.transportError)
            qCWarning(lcOrderEntry) << "order submit:" << response.errorString;
        else
            received.body = response.body;
        finish(settle(held.order, held.in, received), held.done);
    });
}

// The order of steps matters: the overlay goes first, then m_busy is cleared, then Done runs, so
// Done may start the next submit at once. The callback passed in must not live in m_held, which is
// reset before the call.
void OrderSubmit::finish(const Outcome &outcome, const Done &done)
{
    if (m_env.presenter)
        m_env.presenter->dismissProgress();
    m_held.reset();
    m_busy = false;
    if (done)
        done(outcome);
}

// The text of kind chooses what is stored: kDraft gives a draft, another text of up to 10
// characters an offline order under a new id, and a longer one a held order with that text as its
// reference. Returns null when there is no context or the order row cannot be inserted.
ManagedObjectPtr OrderSubmit::insertOrder(const QString &kind, const SubmitInputs &in)
{
    if (!m_env.context)
        return {};
    ManagedObjectContext &context = *m_env.context;
    const bool draft = kind == kDraft;
    // An argument of 10 characters or fewer is never a reference.
    const bool isReference = kind.size() > 10;
    const bool disbursement = in.isDisbursement();
    const QString reference = isReference ? kind : m_env.uuid();
    const QVariantMap dict = orderValue_Dict(in, reference, m_env.uuid());
    const auto text = [&dict](const char *key) { return dict.value(QLatin1String(key)).toString(); };

    ManagedObjectPtr order = context.insertObject(QStringLiteral("Order"));
    if (!order)
        return {};
    // Attribute on the left, key of the field map on the right. A key missing from the map would
    // store an empty text without any error, so the spelling must match orderValue_Dict().
    const QList<QPair<const char *, const char *>> fromDict = {
        {"shiptoid", "ShipToId"},
        {"shipping_firstname", "ShippingFirstName"},
        {"shipping_lastname", "ShippingLastName"},
        {"ship_acknowledgement_type", "ShipAcknowledgementType"},
        {"signature_request_type", "SignatureRequestType"},
        {"shipping_email", "Shipping_Email"},
        {"shipping_phone", "Shipping_Phone"},
        {"shipping_fax", "Shipping_Fax"},
        {"scheduled_order_months", "ScheduledOrderMonths"},
        {"scheduled_order_times", "ScheduledOrderTimes"},
        {"shipping_facilityname", "Shipping_FacilityName"},
        {"shipping_partner", "Shipping_Partner"},
        {"shipping_addressid", "ShippingAddressId"},
        {"shipping_addressline1", "Shipping_AddressLine1"},
        {"shipping_addressline2", "Shipping_AddressLine2"},
        {"shipping_addressline3", "Shipping_AddressLine3"},
        {"shipping_city", "Shipping_City"},
        {"shipping_postalcode", "Shipping_PostalCode"},
        {"shipping_province", "Shipping_Province"},
        {"signature", "Signature"},
        {"territoryid", "TerritoryId"},
        {"allocationid", "AllocationId"},
        // A held order keeps everything the online submit sends, so its upload sends the same.
        {"shipping_suite", "Shipping_Suite"},
        {"shipping_status", "Shipping_Status"},
        {"related_orders", "RelatedOrders"},
        {"shipping_instructions", "ShippingInstructions"},
        {"shipping_type", "Shipping_Type"},
    };
    for (const auto &[attribute, key] : fromDict)
        order->setValue(QLatin1String(attribute), text(key));
    order->setValue(QStringLiteral("clientid"), in.clientId);
    order->setValue(QStringLiteral("iPadOrderId"), in.iPadOrderId);
    order->setValue(QStringLiteral("datecreated"), in.now);
    order->setValue(QStringLiteral("datesigned"), in.now);

    const QString status = disbursement ? OrderCodes::kStatusDisbursement : OrderCodes::kStatusNew;
    if (draft) {
        order->setValue(QStringLiteral("projectcode"), OrderCodes::kDraft);
        order->setValue(QStringLiteral("status"), OrderCodes::kDraft);
        order->setValue(QStringLiteral("orderid"), OrderCodes::kUnassigned);
        order->setValue(QStringLiteral("unique_reference"), reference);
    } else if (!isReference) {
        order->setValue(QStringLiteral("projectcode"), OrderCodes::kOffline);
        order->setValue(QStringLiteral("status"), status);
        order->setValue(QStringLiteral("reference"), OrderCodes::kOfflineReference);
        order->setValue(QStringLiteral("orderid"), OrderCodes::kUnassigned);
        order->setValue(QStringLiteral("unique_reference"), reference);
    } else {
        // Held as a submit the service did not take, until its answer says otherwise.
        order->setValue(QStringLiteral("status"), status);
        order->setValue(QStringLiteral("orderid"), reference);
        order->setValue(QStringLiteral("unique_reference"), reference);
        order->setValue(QStringLiteral("projectcode"), OrderCodes::kHeld);
        order->setValue(QStringLiteral("refprefix"), OrderCodes::kHeldPrefix);
        order->setValue(QStringLiteral("reference"), OrderCodes::kHeldReference);
    }

    for (const ManagedObjectPtr &line : stagingLines()) {
        // Quantities 0, 2 and 5 give three items on a draft, which keeps its unfilled lines, and
        // two on an offline or held order.
        const qint64 quantity = userInput(line);
        if (!draft && quantity <= 0)
            continue;
        ManagedObjectPtr item = context.insertObject(QStringLiteral("OrderLineItem"));
        if (!item)
            continue;
        // Even under a held order the item's own order id stays unassigned; toOrderHeader is what
        // ties it to the order.
        item->setValue(QStringLiteral("orderid"), OrderCodes::kUnassigned);
        item->setValue(QStringLiteral("clientid"), in.clientId);
        item->setValue(QStringLiteral("productid"), line->value(QStringLiteral("productid")));
        item->setValue(QStringLiteral("stored_product_name"), line->value(QStringLiteral("productname")));
        item->setValue(QStringLiteral("stored_product_description"), line->value(QStringLiteral("productdescription")));
        if (disbursement)
            item->setValue(QStringLiteral("productlotnumber"), line->value(QStringLiteral("productlotnumber")));
        item->setValue(QStringLiteral("stored_product_code"), QStringLiteral("--"));
        item->setValue(QStringLiteral("quantityordered"), qint64(qint32(quantity)));
        item->setValue(QStringLiteral("datecreated"), in.now);
        item->setObject(QStringLiteral("toOrderHeader"), order);
    }
    if (in.replacesDraft && in.replacesDraft != order)
        context.deleteObject(in.replacesDraft);
    // The order and its lines (and the draft it replaces) go in one save before any stock row changes.
    save(context);
    return order;
}

// Serves the online answer, a submit without a sender and createOrder() with a reference. A
// duplicate deletes the stored order, an accepted one gets its number, and anything else stays
// held. The order must not be null and must belong to this context.
OrderSubmit::Outcome OrderSubmit::settle(const ManagedObjectPtr &order, const SubmitInputs &in,
                                         const OrderReply::Received &received)
{
    Outcome outcome;
    outcome.order = order;
    outcome.reply = OrderReply::replyText(received.body).value_or(QString());
    ManagedObjectContext &context = *m_env.context;
    const bool disbursement = in.isDisbursement();
    const OrderReply judged = OrderReply::parseOrderReply(received);

    // Only an answer the rule accepts and that names a duplicate means the service holds the order
    // already (it comes back with the next download): the device keeps no second copy. A refusal
    // that mentions a duplicate line keeps the order for the upload.
    if (judged.accepted && OrderReply::isDuplicate(outcome.reply)) {
        context.deleteObject(order);
        save(context);
        outcome.result = Result::Duplicate;
        outcome.order.reset();
        if (m_env.presenter)
            m_env.presenter->showBanner(shown(kError), shown(kDuplicated), Presenter::BannerType::Error, kBannerMs);
        updateSyncBadge();
        // Leaving here keeps the stock rows as they are; the accepted and held branches both go on
        // to lowerStock().
        return outcome;
    }
    if (judged.accepted) {
        order->setValue(QStringLiteral("projectcode"), OrderCodes::kAccepted);
        order->setValue(QStringLiteral("refprefix"), judged.prefix);
        order->setValue(QStringLiteral("reference"), judged.number);
        save(context);
        outcome.result = Result::Accepted;
        if (m_env.presenter)
            m_env.presenter->showBanner(
                shown(kSuccess), shown(disbursement ? kDisbursementSubmitted : kOrderSubmitted).arg(judged.reference),
                Presenter::BannerType::Success, kBannerMs);
    } else {
        // Held: it stays as it was stored, and the context is saved once more in case that save failed.
        save(context);
        outcome.result = Result::Held;
        qCInfo(lcOrderEntry) << "order reply not accepted, status" << received.status << ":" << outcome.reply;
        // A page of markup answered with 200, or any page asking for a password, is the sign-in
        // page; another page with an error status is the service's error page, quoted as its words.
        const bool sessionEnded =
            SyncScreenRules::isSignInPage(outcome.reply)
            && (received.status == 200
                || outcome.reply.contains(QLatin1String("type=\"password\""), Qt::CaseInsensitive));
        // For example, a sign-in page under status 200 counts as an ended session, but one under
        // 500 only with a password field; without that field heldText() words the banner.
        if (m_env.presenter && sessionEnded) {
            // The sign-in page is no word of the service on the order: the session has ended, and
            // the rep is led to sign in again; the order waits for the upload.
            m_env.presenter->showBanner(shown(kWarning), shown(kSavedOffline), Presenter::BannerType::Error, kBannerMs);
            SharedUi::showEndedSessionAlert(*m_env.presenter);
        } else if (m_env.presenter) {
            m_env.presenter->showBanner(shown(kError), heldText(received), Presenter::BannerType::Error, kBannerMs);
        }
    }
    lowerStock(in);
    updateSyncBadge();
    return outcome;
}

QString OrderSubmit::heldText(const OrderReply::Received &received)
{
    // "could not be contacted" only when no answer came.
    if (received.status == 0)
        return shown(kNotContacted);
    // With status 500 and no usable line in the reply, the words become "it answered with status
    // 500." and fill the %1 of kServiceRefused, so the rep still learns that the service was
    // reached.
    QString words = SyncScreenRules::serviceReplyLine(OrderReply::replyText(received.body).value_or(QString()));
    if (words.isEmpty())
        words = shown(kAnsweredStatus).arg(received.status);
    return shown(kServiceRefused).arg(words);
}

// Runs for accepted, held and offline orders alike. The allocation goes down for both kinds of
// order, the rep's own lots only for a disbursement. It uses the context untested, so an order
// must have been stored before.
void OrderSubmit::lowerStock(const SubmitInputs &in)
{
    const QList<ManagedObjectPtr> lines = stagingLines();
    updateAllocation(*m_env.context, in.territoryId, lines);
    if (in.isDisbursement())
        updateRepInventory(*m_env.context, lines);
}

// Stores an order in one call, without the checks of begin() and without m_busy or the in-flight
// mark. A reference is settled by the given reply, which counts as answered with status 200; a
// short kind ends as offline; a draft only refreshes the badge, with no banner and no stock
// change.
OrderSubmit::Outcome OrderSubmit::createOrder(const QString &kind, const SubmitInputs &in,
                                              const std::optional<QString> &reply)
{
    const bool isReference = kind.size() > 10;
    const ManagedObjectPtr order = insertOrder(kind, in);
    if (!order) {
        Outcome none;
        none.reply = reply.value_or(QString());
        return none;
    }
    if (isReference) {
        OrderReply::Received received;
        if (reply) {
            received.body = reply->toUtf8();
            received.status = 200;
        }
        return settle(order, in, received);
    }
    if (kind != kDraft)
        return savedOffline(order, in);
    Outcome outcome;
    outcome.order = order;
    updateSyncBadge();
    return outcome;
}

// Books each ordered line against the allocation row of its product and territory; a line without
// such a row is skipped. Two lines of one product, such as two lots, lower the same row one after
// the other.
void OrderSubmit::updateAllocation(ManagedObjectContext &context, const QString &territoryId,
                                   const QList<ManagedObjectPtr> &lines)
{
    for (const ManagedObjectPtr &line : lines) {
        const qint64 q = userInput(line);
        if (q <= 0)
            continue;
        const ManagedObjectPtr row =
            lastMatching(context, QStringLiteral("Allocation"), {QStringLiteral("territoryid"), territoryId},
                         {QStringLiteral("productid"), line->value(QStringLiteral("productid")).toString()});
        if (!row)
            continue;
        for (const QString &key : {QStringLiteral("avail_allocation"), QStringLiteral("avail_inventory")}) {
            // What would reach 0 or less is stored as null: 10 available and 4 ordered leave 6,
            // while 4 and 4 leave no value. integer() reads that null as 0 the next time.
            const qint64 available = integer(row, key);
            row->setValue(key, available > q ? QVariant(available - q) : QVariant());
        }
        // Read before either write: with 20 used, a total of 80 and 4 more ordered, the share is
        // 24 / 80 = 30 percent and quantity_used becomes 24. The share is not capped, so it can
        // pass 100.
        const qint64 used = integer(row, QStringLiteral("quantity_used"));
        const qint64 totalMax = integer(row, QStringLiteral("totalmax"));
        // Without a total there is no share to speak of: the stored one stays.
        if (totalMax > 0)
            row->setValue(QStringLiteral("percentage_used"), double(q + used) / double(totalMax) * 100.0);
        row->setValue(QStringLiteral("quantity_used"), used + q);
        save(context);
    }
}

// Works like updateAllocation(), but per lot: the row has to match both lot code and product. With
// 3 available and 5 ordered, the larger of 0 and -2 is stored, so a used-up lot holds 0 and not
// null.
void OrderSubmit::updateRepInventory(ManagedObjectContext &context, const QList<ManagedObjectPtr> &lines)
{
    for (const ManagedObjectPtr &line : lines) {
        const qint64 q = userInput(line);
        if (q <= 0)
            continue;
        const ManagedObjectPtr row =
            lastMatching(context, QStringLiteral("RepInventory"),
                         {QStringLiteral("lotcode"), line->value(QStringLiteral("productlotnumber")).toString()},
                         {QStringLiteral("productid"), line->value(QStringLiteral("productid")).toString()});
        if (!row)
            continue;
        // A lot never goes below 0.
        row->setValue(QStringLiteral("qtyavailable"),
                      qMax<qint64>(0, integer(row, QStringLiteral("qtyavailable")) - q));
        save(context);
    }
}

// Called after the order has been saved or deleted, so that a count taken from the store reflects
// the change. Without a badge presenter nothing is updated and the result is -1.
int OrderSubmit::updateSyncBadge()
{
    if (!m_env.badge.presenter)
        return -1;
    return SharedUi::updateSyncBadge(m_env.badge);
}
