#pragma once

#include "app/store/OrderCodes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <optional>

// A pending order as plain values, copied from its `Order` row and lines on the UI thread so the
// upload worker never touches the store. Attribute names are the entity's; a missing key or an
// invalid value is an absent attribute.
struct PendingOrder
{
    struct Line
    {
        QVariant productid;
        QVariant quantityordered;
        QVariant productlotnumber;
    };

    QVariantMap values;
    QList<Line> lines;

    QString status() const { return values.value(QStringLiteral("status")).toString(); }
    QString uniqueReference() const { return values.value(QStringLiteral("unique_reference")).toString(); }
    bool isDisbursement() const { return status() == OrderCodes::kStatusDisbursement; }
};

// The XML document an order or disbursement travels in to "Services/CreateOrder" or
// "Services/CreateDisbursement". One writer serves the sync upload and the order screen's submit;
// each source gives its own value pairs and lines.
class OrderDocument
{
public:
    using ValuePairs = QList<QPair<QString, QString>>;

    struct LineItem
    {
        QString productId;
        QString quantityOrdered;
        QString lotCode; // written only in a disbursement document
    };

    // The sync upload's extra elements after the nil elements.
    struct ScheduleTail
    {
        qint64 months = 0;
        qint64 times = 0;
    };

    // What a sync document takes from outside the stored row.
    struct SyncContext
    {
        QString uuid;                    // UserId, Token, OwnerId and CreatorId
        QDateTime now;                   // DateModified
        std::optional<QString> clientId; // KTR_clientid deciphered; nothing when it could not be
    };

    // One line of the order screen: only lines with a quantity above 0 are written.
    struct OrderEntryLine
    {
        QString productId;
        qint64 userInput = 0;
        QString lotCode;
    };

    // The document's UTF-8 bytes. Pairs with an empty value are left out; every value is escaped.
    static QByteArray writeOrderDocument(const ValuePairs &values, const std::optional<ScheduleTail> &tail,
                                         const QList<LineItem> &lines, bool disbursement);

    // Escapes "&", "<" and ">", writes CR as "&#13;" (a parser would read a literal one as LF) and
    // drops the characters XML 1.0 does not allow (control characters, lone surrogates, U+FFFE and
    // U+FFFF), which the service would refuse the whole document for. Everything else, U+FEFF
    // included, is kept as it is.
    static QString escapeXml(const QString &text);
    // Local date and time, "yyyy-MM-ddTHH:mm:ssZ" with a literal Z (no conversion to UTC).
    static QString documentDate(const QDateTime &dateTime);

    // The sync variant from a pending order: its value pairs, schedule tail and lines.
    static ValuePairs syncValuePairs(const PendingOrder &order, const SyncContext &context);
    static ScheduleTail syncScheduleTail(const PendingOrder &order);
    static QList<LineItem> syncLineItems(const PendingOrder &order);
    static QByteArray syncDocument(const PendingOrder &order, const SyncContext &context);

    // The order-entry variant from the order dictionary (`orderValue_Dict`, texts by element name),
    // written in the dictionary's element order; keys it does not know follow in sorted order.
    static ValuePairs orderEntryValuePairs(const QVariantMap &orderValueDict);
    static QByteArray orderEntryDocument(const QVariantMap &orderValueDict, const QList<OrderEntryLine> &lines,
                                         bool disbursement);
    // The element names of the order dictionary in the order they are written.
    static QStringList orderEntryElementOrder();

    // How the order screen fills the three contact elements and `SignatureRequestType`.
    struct ContactInputs
    {
        bool requestByEmail = false;
        bool requestBySms = false;
        bool requestByFax = false;
        QString signatureRequestEmail;
        QString signatureRequestSms;
        QString signatureRequestFax;
        bool notificationsOn = false;
        QString notificationEmail;
        QString hcpEmail;
        QString hcpPhone;
        QString hcpFax;
    };
    struct Contacts
    {
        QString email;
        QString phone;
        QString fax;
    };
    static Contacts orderEntryContacts(const ContactInputs &inputs);
    // "both", "email", "sms" or empty (also for a request by fax).
    static QString signatureRequestType(bool byEmail, bool bySms);

    // The text form of a stored value: integral numbers without decimals, dates as document dates.
    static QString textForm(const QVariant &value);
};
