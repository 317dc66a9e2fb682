#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace refservice {

// One sales territory with its postal areas, the products offered in it, its allocations and team.
struct Territory
{
    int id = 0;
    QString name;
    QJsonArray fsas;        // {"FSA","FSAGrnShipDays","FSAAirShipDays","TerritoryId"}
    QJsonArray offered;     // product ids offered for ordering (the "AvailableOrderItems")
    QJsonArray allocations; // allocation objects as the allocation answer carries them
    QJsonArray team;        // {"Name","Phone","Email","Fax"}
};

// A rep who can sign in, with the rep's own data.
struct Rep
{
    QString userName;
    QString password;
    QString id; // the rep's id on the service (a GUID text)
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    QList<int> territoryIds;
    QJsonArray inventory;         // lots: {"LotCode","ProductId","QtyAvailable","ProductName","Max"}
    QJsonObject allocationHeader; // the allocation answer without its "Territories"
    QString displayName() const { return firstName + QLatin1Char(' ') + lastName; }
};

// An order or disbursement the service holds, in the form its downloads answer, with the keys the
// service keeps beside it.
struct HeldOrder
{
    enum class Kind { Order, Disbursement, Online };
    Kind kind = Kind::Order;
    QString repUserName; // empty for an HCP's own online order
    QString hcpId;       // the ship-to HCP's "Id"
    QString iPadOrderId;
    QString uniqueReference;
    int territoryId = 0;
    QJsonObject wire;
    QJsonObject elements; // every value element of the document it was made from, by name (texts)
};

// Everything the service knows; the server guards it with its own lock.
struct Dataset
{
    QJsonArray clients;  // client configuration objects, found by "Id"
    QJsonArray products; // {"Code","Name","Description","LowLevelQuantity","Type","Status","UnitMultiplier","Id"}
    QList<Territory> territories;
    QList<Rep> reps;
    QJsonArray hcps; // HCP objects as the HCP download answers them
    QList<HeldOrder> orders;
    // Allocations of one HCP, by the HCP's "AddressId": the per-HCP allocation answer gives them in
    // place of the territory's allocations of the same products.
    QHash<QString, QJsonArray> hcpAllocations;

    const Rep *rep(const QString &userName) const;
    Rep *rep(const QString &userName);
    const Territory *territory(int id) const;
    Territory *territory(int id);
    std::optional<QJsonObject> client(const QString &clientId) const;
    std::optional<QJsonObject> product(int productId) const;
    std::optional<QJsonObject> hcp(const QString &hcpId) const;
    std::optional<QJsonObject> hcpByAddress(const QString &addressId) const;
    // The territory whose postal areas hold the HCP's postal code; 0 when none does.
    int territoryOfPostalCode(const QString &postalCode) const;
    // The same rule for many postal codes: an index made once (postal area -> territory, the first
    // territory holding an area keeping it) and the lookup in it.
    using PostalIndex = QHash<QString, int>;
    PostalIndex postalIndex() const;
    static int territoryOfPostalCode(const PostalIndex &index, const QString &postalCode);
    QJsonArray hcpsOf(const Rep &rep) const;
    // Whether the rep's client (the allocation header's "ClientId") takes back orders.
    bool backOrders(const Rep &rep) const;
    int nextOrderId() const;
    qint64 nextReference(HeldOrder::Kind kind) const;

    QJsonObject toJson() const;
    // Reads a dataset written by toJson; an unreadable text yields nothing.
    static std::optional<Dataset> fromJson(const QByteArray &json, QString *error = nullptr);
};

// The most of an allocation's product that can be ordered now, as the allocation answer's "Max":
// the least of its available allocation, its order maximum (when above 0) and its available
// inventory (unless the client takes back orders), never below 0.
int orderableNow(const QJsonObject &allocation, bool backOrders);
// The allocations with their "Max" made orderableNow().
QJsonArray withOrderableMax(const QJsonArray &allocations, bool backOrders);

// The text form of an id as JSON may give it (a number or a string).
QString idText(const QJsonValue &value);

} // namespace refservice
