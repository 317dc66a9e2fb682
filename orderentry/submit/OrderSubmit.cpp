#include "orderentry/submit/OrderSubmit.h"

#include "app/ui/Messages.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/ShipEstimate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "sync/upload/OrderReply.h"
#include "sync/upload/OrderUpload.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

namespace {

const char *const kContext = "OrderDetail";

// Texts the rep sees, extracted for the translation table.
const char *const kSavingOrder = QT_TRANSLATE_NOOP("OrderDetail", "Saving order...");
const char *const kMustSelectProduct = QT_TRANSLATE_NOOP("OrderDetail", "Must select a product");
const char *const kMustEnterQuantity = QT_TRANSLATE_NOOP("OrderDetail", "Must enter a quantity to create request");
const char *const kSignatureRequired = QT_TRANSLATE_NOOP("OrderDetail", "Signature required");
const char *const kNoSignatureNoChannel =
    QT_TRANSLATE_NOOP("OrderDetail", "Choose how the signature request is sent: by e-mail, by SMS or by fax");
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
    const QList<ManagedObjectPtr> rows = context.fetch(request);
    return rows.isEmpty() ? ManagedObjectPtr() : rows.last();
}

void save(ManagedObjectContext &context)
{
    QString error;
    if (!context.save(&error))
        qCWarning(lcOrderEntry) << "the order's store save failed:" << error;
}

} // namespace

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
                                               screen.isSignatureRequestEnabledbySms,
                                               screen.isSignatureRequestEnabledbyFax);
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
    c.signatureRequestFax = request ? s.signatureRequestFax : QString();
    c.notificationsOn = s.isShippingNotificationEnabled;
    c.notificationEmail = s.shippingNotificationEmail;
    c.hcpEmail = shipTo(in, "email");
    c.hcpPhone = shipTo(in, "phone");
    c.hcpFax = shipTo(in, "fax");
    return OrderDocument::orderEntryContacts(c);
}

QVariantMap OrderSubmit::orderValue_Dict(const SubmitInputs &in, const QString &reference, const QString &uuid)
{
    const bool disbursement = in.isDisbursement();
    const QString now = OrderDocument::documentDate(in.now);
    const bool located = !in.latitude.isEmpty();
    const OrderDocument::Contacts contact = contacts(in);
    const OrderScreenState &s = in.screen;
    const bool repeats = s.selectedMonths >= 1 && s.timesToRepeat >= 1;
    const QString carrier =
        in.carrier.isEmpty() ? QString() : ShipEstimate::storedCode(ShipEstimate::carrierOfStoredText(in.carrier));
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

std::optional<QString> OrderSubmit::signatureRefusal(const SubmitInputs &in)
{
    const OrderScreenState &s = in.screen;
    if (s.isSignatureRequestEnabled) {
        if (s.isSignatureRequestEnabledbyEmail || s.isSignatureRequestEnabledbySms || s.isSignatureRequestEnabledbyFax)
            return std::nullopt;
        return shown(kNoSignatureNoChannel);
    }
    if (in.signatureMode == 1) {
        if (in.signatureEntries >= kMinimumSignatureEntries && !in.signatureText.isEmpty())
            return std::nullopt;
    } else if (!in.photoBase64.isEmpty()) {
        return std::nullopt;
    }
    return shown(kNoSignature);
}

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

bool OrderSubmit::submit(const SubmitInputs &in, bool online, Done done)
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
    m_busy = true;
    if (m_env.presenter)
        m_env.presenter->showProgress(shown(kSavingOrder));
    if (online) {
        send(in, m_env.uuid(), std::move(done));
        return true;
    }
    finish(createOrder(kOffline, in), done);
    return true;
}

bool OrderSubmit::sendOrderToPB(const SubmitInputs &in, const QString &reference, Done done)
{
    if (m_busy)
        return false;
    m_busy = true;
    if (m_env.presenter)
        m_env.presenter->showProgress(shown(kSavingOrder));
    send(in, reference, std::move(done));
    return true;
}

void OrderSubmit::send(const SubmitInputs &in, const QString &reference, Done done)
{
    const QVariantMap dict = orderValue_Dict(in, reference, m_env.uuid());
    const bool disbursement = in.isDisbursement();
    const QByteArray document = OrderDocument::orderEntryDocument(dict, documentLines(stagingLines()), disbursement);
    const QString path =
        disbursement ? QStringLiteral("Services/CreateDisbursement") : QStringLiteral("Services/CreateOrder");
    if (!m_env.send) {
        finish(createOrder(reference, in, std::nullopt), done);
        return;
    }
    m_env.send(ServiceCall::orderSubmit(path, document), this,
               [this, in, reference, done = std::move(done)](const ServiceResponse &response) {
                   std::optional<QByteArray> body;
                   if (!response.transportError)
                       body = response.body;
                   if (response.transportError)
                       qCWarning(lcOrderEntry) << "order submit:" << response.errorString;
                   const std::optional<QString> reply = OrderReply::replyText(body);
                   // Only a reply the rule accepts and that names a duplicate stores nothing: a
                   // refusal mentioning a duplicate line keeps the order for the upload.
                   if (OrderUpload::judgeReply(body) == OrderUpload::Outcome::Duplicate) {
                       if (m_env.presenter)
                           m_env.presenter->showBanner(shown(kError), shown(kDuplicated), Presenter::BannerType::Error,
                                                       kBannerMs);
                       finish({Result::Duplicate, {}, reply.value_or(QString())}, done);
                       return;
                   }
                   finish(createOrder(reference, in, reply), done);
               });
}

void OrderSubmit::finish(const Outcome &outcome, const Done &done)
{
    if (m_env.presenter)
        m_env.presenter->dismissProgress();
    m_busy = false;
    if (done)
        done(outcome);
}

OrderSubmit::Outcome OrderSubmit::createOrder(const QString &kind, const SubmitInputs &in,
                                              const std::optional<QString> &reply)
{
    Outcome outcome;
    outcome.reply = reply.value_or(QString());
    if (!m_env.context)
        return outcome;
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
        return outcome;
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

    const QString status = disbursement ? QStringLiteral("Disbursement") : QStringLiteral("New");
    if (draft) {
        order->setValue(QStringLiteral("projectcode"), QStringLiteral("DRAFT"));
        order->setValue(QStringLiteral("status"), QStringLiteral("DRAFT"));
        order->setValue(QStringLiteral("orderid"), QStringLiteral("unassigned"));
        order->setValue(QStringLiteral("unique_reference"), reference);
    } else if (!isReference) {
        order->setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
        order->setValue(QStringLiteral("status"), status);
        order->setValue(QStringLiteral("reference"), QStringLiteral("999999999"));
        order->setValue(QStringLiteral("orderid"), QStringLiteral("unassigned"));
        order->setValue(QStringLiteral("unique_reference"), reference);
        outcome.result = Result::Offline;
        if (m_env.presenter)
            m_env.presenter->showBanner(shown(kWarning), shown(kSavedOffline), Presenter::BannerType::Error, kBannerMs);
    } else {
        order->setValue(QStringLiteral("status"), status);
        order->setValue(QStringLiteral("orderid"), reference);
        order->setValue(QStringLiteral("unique_reference"), reference);
        // A reply without ":" counts as an error reply.
        const OrderReply judged = OrderReply::parseOrderReply(reply);
        if (judged.accepted) {
            order->setValue(QStringLiteral("projectcode"), QStringLiteral("TEMP"));
            order->setValue(QStringLiteral("refprefix"), judged.prefix);
            order->setValue(QStringLiteral("reference"), judged.number);
            outcome.result = Result::Accepted;
            if (m_env.presenter)
                m_env.presenter->showBanner(
                    shown(kSuccess),
                    shown(disbursement ? kDisbursementSubmitted : kOrderSubmitted).arg(judged.reference),
                    Presenter::BannerType::Success, kBannerMs);
        } else {
            order->setValue(QStringLiteral("projectcode"), QStringLiteral("ERROR"));
            order->setValue(QStringLiteral("refprefix"), QStringLiteral("ERR"));
            order->setValue(QStringLiteral("reference"), QStringLiteral("ERROR"));
            outcome.result = Result::Held;
            qCInfo(lcOrderEntry) << "order reply not accepted:" << reply.value_or(QString());
            if (m_env.presenter)
                m_env.presenter->showBanner(shown(kError), shown(kNotContacted), Presenter::BannerType::Error,
                                            kBannerMs);
        }
    }

    const QList<ManagedObjectPtr> lines = stagingLines();
    for (const ManagedObjectPtr &line : lines) {
        const qint64 quantity = userInput(line);
        if (!draft && quantity <= 0)
            continue;
        ManagedObjectPtr item = context.insertObject(QStringLiteral("OrderLineItem"));
        if (!item)
            continue;
        item->setValue(QStringLiteral("orderid"), QStringLiteral("unassigned"));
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
    outcome.order = order;

    if (!draft) {
        updateAllocation(context, in.territoryId, lines);
        if (disbursement)
            updateRepInventory(context, lines);
    }
    updateSyncBadge();
    return outcome;
}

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
            const qint64 available = integer(row, key);
            row->setValue(key, available > q ? QVariant(available - q) : QVariant());
        }
        const qint64 used = integer(row, QStringLiteral("quantity_used"));
        const qint64 totalMax = integer(row, QStringLiteral("totalmax"));
        // Without a total there is no share to speak of: the stored one stays.
        if (totalMax > 0)
            row->setValue(QStringLiteral("percentage_used"), double(q + used) / double(totalMax) * 100.0);
        row->setValue(QStringLiteral("quantity_used"), used + q);
        save(context);
    }
}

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

int OrderSubmit::updateSyncBadge()
{
    if (!m_env.badge.presenter)
        return -1;
    return SharedUi::updateSyncBadge(m_env.badge);
}
