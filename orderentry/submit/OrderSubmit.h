#pragma once

#include "app/net/ServiceRequest.h"
#include "app/ui/SyncBadge.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "platform/store/ManagedObject.h"
#include "sync/upload/OrderDocument.h"
#include "sync/upload/OrderReply.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class ManagedObjectContext;
class Presenter;

// Everything an order is built from at Done: the screen's state, the signature, the ship-to, the
// order-in-progress record's instructions and carrier, and the settings. Plain values, so the order
// dictionary is a function of them alone.
struct SubmitInputs
{
    OrderScreenState screen;
    QString mode;             // globalMode: "DISBURSEMENT", "DRAFT", "TEMPLATE", ... or empty
    int signatureMode = 0;    // 1: drawn on the pad; otherwise the photo signature
    QString signatureText;    // the pad's signature text (SignaturePointList::signatureText)
    int signatureEntries = 0; // entries of the pad's point list, stroke ends included
    QString photoBase64;      // the photo signature as JPEG Base64, empty when none
    QVariantMap shipTo;       // the ship-to dictionary (firstname, lastname, facility, suite, ...)
    QString latitude;         // empty unless the client enables location and one was taken
    QString longitude;
    QString instructions; // the record's globalShipInfo
    QString carrier;      // the record's globalShipType ("ground"/"air"), empty when none
    QString iPadOrderId;  // made by Done for this order
    QString territoryId;  // KTR_territoryid
    QString allocationId; // KTR_allocationid
    QString clientId;     // KTR_clientid deciphered, empty when it could not be
    QString appVersion;   // "v<short version>b<build>"
    QDateTime now;
    // The reopened draft this order takes the place of: deleted in the same save that stores the
    // order, so an interrupted Done leaves either the draft or the order, never both.
    ManagedObjectPtr replacesDraft;

    bool isDisbursement() const { return mode == QLatin1String("DISBURSEMENT"); }
};

// The order screen's Done: the stored `Order` with its `OrderLineItem` rows in the four kinds, the
// online submit behind the progress overlay (completion-driven, nothing waits on the UI thread),
// the stock rows an order lowers and the Sync badge. One UUID per submit: the reference sent as
// `Creference` is the stored order's `orderid` and `unique_reference`. UI thread only.
class OrderSubmit : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        NoQuantity, // no line has a quantity: the alert, nothing stored
        Refused,    // neither a signature nor a request: the alert, nothing sent or stored
        Accepted,   // "TEMP": the service took the order
        Held,       // "ERROR": the service did not take it; held for the upload
        Offline,    // "OFFLINE": saved without a connection; held for the upload
        Duplicate,  // the service holds the order already: nothing stored
    };
    Q_ENUM(Result)

    struct Outcome
    {
        Result result = Result::NoQuantity;
        ManagedObjectPtr order; // the stored order, when one was stored
        QString reply;          // the service's reply text (`rtnOrderID`)
    };

    using Send = std::function<void(const ServiceCall &call, QObject *context, ServiceCompletion completion)>;
    using Done = std::function<void(const Outcome &)>;

    struct Env
    {
        ManagedObjectContext *context = nullptr;
        Presenter *presenter = nullptr;
        Send send;                        // serviceRequest on the service base URL
        std::function<QString()> uuid;    // a new UUID text; QUuid when empty
        SharedUi::SyncBadgeSources badge; // pendingOrderCount defaults to the context's count
    };

    explicit OrderSubmit(Env env, QObject *parent = nullptr);

    // The kinds of `createOrder` other than a reference.
    inline static const QString kDraft = QStringLiteral("draft");
    inline static const QString kOffline = QStringLiteral("offline");

    // The 42 texts of the order (`orderValue_Dict`); uuid goes to UserId, Token, OwnerId and CreatorId.
    static QVariantMap orderValue_Dict(const SubmitInputs &in, const QString &reference, const QString &uuid);
    // The dictionary's three contact texts and request type from the screen and the ship-to.
    static OrderDocument::Contacts contacts(const SubmitInputs &in);
    static QString signatureRequestType(const OrderScreenState &screen);
    // Why the order may not go: neither a drawn signature of the minimum length, nor a photo, nor a
    // signature request with a channel. Nothing when it may.
    static std::optional<QString> signatureRefusal(const SubmitInputs &in);
    static constexpr int kMinimumSignatureEntries = 10;

    // The staging rows in the lines' order (by product name).
    QList<ManagedObjectPtr> stagingLines() const;
    static QList<OrderDocument::OrderEntryLine> documentLines(const QList<ManagedObjectPtr> &lines);

    // Done from the quantity check to the stored order: `done` runs once, at once or when the
    // service answered. False, and nothing happens, while a submit runs. Online, the order is stored
    // as held before it is sent (see sendOrderToPB).
    bool submit(const SubmitInputs &in, bool online, Done done);
    bool isBusy() const { return m_busy; }

    // Done in two steps around the connectivity decision. begin: the checks (their alert and `done`
    // at once when one fails, nothing busy), then the order and its lines saved as held before the
    // decision is even taken. proceed: online, the order is sent and its answer settles it; offline,
    // it becomes the offline kind. begin is false, and nothing happens, while a submit runs.
    bool begin(const SubmitInputs &in, Done done);
    void proceed(bool online);

    // The online submit with the reference that the stored order keeps (no checks: submit makes
    // them). The order and its lines are saved first, held ("ERROR") as a failed submit leaves them,
    // so a kill, a crash or a flat battery while the document travels leaves it for the upload; the
    // answer then settles it in one save: accepted ("TEMP", the service's reference), a duplicate of
    // an order the service holds (removed), or anything else (left held). The progress overlay stays
    // up until then. False, and nothing happens, while a submit runs.
    bool sendOrderToPB(const SubmitInputs &in, const QString &reference, Done done);

    // Stores the order: kind "draft", "offline", or a reference judged by the reply text (taken as
    // an answer of status 200). Saves the store, lowers the stock rows (not for a draft) and
    // refreshes the badge.
    Outcome createOrder(const QString &kind, const SubmitInputs &in, const std::optional<QString> &reply = {});

    // Lower the stock rows by the staging rows' quantities; never below 0. Save per line.
    static void updateAllocation(ManagedObjectContext &context, const QString &territoryId,
                                 const QList<ManagedObjectPtr> &lines);
    static void updateRepInventory(ManagedObjectContext &context, const QList<ManagedObjectPtr> &lines);
    int updateSyncBadge();

    ~OrderSubmit() override;

private:
    struct Held
    {
        SubmitInputs in;
        QString reference;
        ManagedObjectPtr order;
        Done done;
    };

    void hold(const SubmitInputs &in, const QString &reference, Done done);
    void send();
    void release();
    Outcome keepOffline(const ManagedObjectPtr &order, const SubmitInputs &in);
    // The end of an order saved offline: its banner, the stock rows lowered, the badge.
    Outcome savedOffline(const ManagedObjectPtr &order, const SubmitInputs &in);
    void finish(const Outcome &outcome, const Done &done);
    // The order and its lines as `kind` makes them ("draft", "offline", or held under a reference),
    // with the draft it replaces deleted, in one save. Nothing about stock or banners.
    ManagedObjectPtr insertOrder(const QString &kind, const SubmitInputs &in);
    // The held order settled by the answer to its submit; lowers the stock rows unless it is gone.
    Outcome settle(const ManagedObjectPtr &order, const SubmitInputs &in, const OrderReply::Received &received);
    void lowerStock(const SubmitInputs &in);
    // The held-order banner: "could not be contacted" without an answer, else the service's words.
    static QString heldText(const OrderReply::Received &received);

    Env m_env;
    bool m_busy = false;
    std::optional<Held> m_held; // between begin and the submit's end
    QString m_inFlight;         // its unique reference, while the order is on its way
};
