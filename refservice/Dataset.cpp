/*
 * Answers lookups on the dataset's lists by walking them in list order, works out order numbers
 * and orderable quantities from what the lists hold, and turns the whole dataset into JSON and
 * back. The rep and territory lookups return pointers into those lists, while the JSON lookups
 * return copies of the objects found. Order numbers are not stored anywhere: they come from the
 * orders held at the moment of the call. The writing and the reading half share their key names by
 * hand, so a new field has to be added to both.
 */
#include "refservice/Dataset.h"

#include <QJsonDocument>

namespace refservice {

namespace {

// The counterpart of kindFromName(). A new kind needs a name in both, or a dataset saved with it
// is refused when it is read back.
QString kindName(HeldOrder::Kind kind)
{
    switch (kind) {
    case HeldOrder::Kind::Disbursement:
        return QStringLiteral("disbursement");
    case HeldOrder::Kind::Online:
        return QStringLiteral("online");
    // Leaves the switch for the final return, which gives the function a result on every path.
    case HeldOrder::Kind::Order:
        break;
    }
    return QStringLiteral("order");
}

// Matches the exact lower-case names. An unknown name gives no kind instead of falling back to
// Order, so fromJson() can refuse the dataset.
std::optional<HeldOrder::Kind> kindFromName(const QString &name)
{
    if (name == QLatin1String("order"))
        return HeldOrder::Kind::Order;
    if (name == QLatin1String("disbursement"))
        return HeldOrder::Kind::Disbursement;
    if (name == QLatin1String("online"))
        return HeldOrder::Kind::Online;
    return std::nullopt;
}

QJsonArray intArray(const QList<int> &values)
{
    QJsonArray out;
    for (int v : values)
        out.append(v);
    return out;
}

// Returns a copy of the first object whose key matches, so changing the result does not change the
// list.
std::optional<QJsonObject> findById(const QJsonArray &items, const QString &key, const QString &id,
                                    Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    // idText() gives an empty text for a missing key, so without this check an empty id would
    // match the first object lacking the key.
    if (id.isEmpty())
        return std::nullopt;
    for (const QJsonValue &item : items) {
        const QJsonObject o = item.toObject();
        // Comparing texts lets the id "40001" find an object whose id is the JSON number 40001.
        if (idText(o.value(key)).compare(id, cs) == 0)
            return o;
    }
    return std::nullopt;
}

} // namespace

QString idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    // A whole number such as 1001 becomes "1001" without exponent or decimals; a number with a
    // fraction has no integer form and gives "0".
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

// Ignores case, so "JSmith" finds "jsmith". The pointer is into reps and must not be kept across a
// change to that list.
const Rep *Dataset::rep(const QString &userName) const
{
    for (const Rep &r : reps)
        if (r.userName.compare(userName, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

Rep *Dataset::rep(const QString &userName)
{
    // as_const selects the const overload; without it this method would call itself without end.
    return const_cast<Rep *>(std::as_const(*this).rep(userName));
}

const Territory *Dataset::territory(int id) const
{
    for (const Territory &t : territories)
        if (t.id == id)
            return &t;
    return nullptr;
}

Territory *Dataset::territory(int id)
{
    return const_cast<Territory *>(std::as_const(*this).territory(id));
}

// Case is ignored here but not for the other ids, so a client id written in lower case still finds
// its client.
std::optional<QJsonObject> Dataset::client(const QString &clientId) const
{
    return findById(clients, QStringLiteral("Id"), clientId.trimmed(), Qt::CaseInsensitive);
}

// The number is turned into text to pass through the same comparison as the other ids.
std::optional<QJsonObject> Dataset::product(int productId) const
{
    return findById(products, QStringLiteral("Id"), QString::number(productId));
}

std::optional<QJsonObject> Dataset::hcp(const QString &hcpId) const
{
    return findById(hcps, QStringLiteral("Id"), hcpId.trimmed());
}

// AddressId is a different number from Id (the generated data has 80001 beside 40001), so the two
// HCP lookups cannot stand in for each other.
std::optional<QJsonObject> Dataset::hcpByAddress(const QString &addressId) const
{
    return findById(hcps, QStringLiteral("AddressId"), addressId.trimmed());
}

int Dataset::territoryOfPostalCode(const QString &postalCode) const
{
    // Only the first three characters decide: " k1a 0b1" is trimmed, cut and upper-cased to "K1A".
    const QString fsa = postalCode.trimmed().left(3).toUpper();
    for (const Territory &t : territories)
        for (const QJsonValue &f : t.fsas)
            if (f.toObject().value(QLatin1String("FSA")).toString().compare(fsa, Qt::CaseInsensitive) == 0)
                return t.id;
    return 0;
}

// The index is a snapshot: a change to the territories or their postal areas needs a new one.
Dataset::PostalIndex Dataset::postalIndex() const
{
    PostalIndex index;
    for (const Territory &t : territories) {
        for (const QJsonValue &f : t.fsas) {
            const QString fsa = f.toObject().value(QLatin1String("FSA")).toString().toUpper();
            // insert() would replace an existing entry and let the last territory win, unlike the
            // direct lookup, which stops at the first.
            if (!index.contains(fsa))
                index.insert(fsa, t.id);
        }
    }
    return index;
}

int Dataset::territoryOfPostalCode(const PostalIndex &index, const QString &postalCode)
{
    // value() gives 0 for an area not in the index, the same "no territory" answer as the direct
    // lookup.
    return index.value(postalCode.trimmed().left(3).toUpper());
}

// Keeps the order of hcps. The index is made once per call, so the territories are not walked
// again for each HCP.
QJsonArray Dataset::hcpsOf(const Rep &r) const
{
    const PostalIndex index = postalIndex();
    QJsonArray out;
    for (const QJsonValue &h : hcps) {
        const int t = territoryOfPostalCode(index, h.toObject().value(QLatin1String("PostalCode")).toString());
        // 0 means that no territory holds the postal code. Without the first test, a 0 among the
        // rep's territory ids would bring in the HCPs that belong nowhere.
        if (t != 0 && r.territoryIds.contains(t))
            out.append(h);
    }
    return out;
}

bool Dataset::backOrders(const Rep &r) const
{
    const std::optional<QJsonObject> c = client(idText(r.allocationHeader.value(QLatin1String("ClientId"))));
    // Needs the text "1": a number 1, a missing option or an unknown client all mean no back
    // orders.
    return c && c->value(QLatin1String("Options_OrderType_AllowsBackOrder")).toString() == QLatin1String("1");
}

// For 60 available, an order maximum of 20 and a stock of 500 the result is 20; with an order
// maximum of 60 and 30 available it is 30.
int orderableNow(const QJsonObject &allocation, bool backOrders)
{
    int most = allocation.value(QLatin1String("AvailableAllocation")).toInt();
    const int orderMax = allocation.value(QLatin1String("OrderMax")).toInt();
    // An order maximum of 0, -1 or none at all sets no limit.
    if (orderMax > 0)
        most = qMin(most, orderMax);
    // A missing stock figure reads as 0, so without back orders nothing can be ordered.
    if (!backOrders)
        most = qMin(most, allocation.value(QLatin1String("AvailableInventory")).toInt());
    // An allocation used beyond its total, such as 30 with 35 used, gives -5 and ends here as 0.
    return qMax(0, most);
}

QJsonArray withOrderableMax(const QJsonArray &allocations, bool backOrders)
{
    QJsonArray out;
    for (const QJsonValue &v : allocations) {
        QJsonObject a = v.toObject();
        // Replaces a "Max" already present. The change is made on a copy, and the caller's array
        // stays as it was.
        a.insert(QStringLiteral("Max"), orderableNow(a, backOrders));
        out.append(a);
    }
    return out;
}

// Covers orders of every kind. The number is not reserved: an order must be added to the list
// before the next call, or both get the same number.
int Dataset::nextOrderId() const
{
    int next = 5001;
    for (const HeldOrder &o : orders)
        next = qMax(next, o.wire.value(QLatin1String("orderId")).toInt() + 1);
    return next;
}

qint64 Dataset::nextReference(HeldOrder::Kind kind) const
{
    qint64 next = kind == HeldOrder::Kind::Disbursement ? 200001 : 100001;
    // Comparing "is a disbursement" on both sides gives two series: disbursements have their own,
    // while orders and online orders share one.
    for (const HeldOrder &o : orders)
        if ((o.kind == HeldOrder::Kind::Disbursement) == (kind == HeldOrder::Kind::Disbursement))
            next = qMax(next, o.wire.value(QLatin1String("reference")).toInteger() + 1);
    return next;
}

QJsonObject Dataset::toJson() const
{
    QJsonArray territoryList;
    for (const Territory &t : territories) {
        territoryList.append(QJsonObject{{"Id", t.id},
                                         {"Name", t.name},
                                         {"FSAs", t.fsas},
                                         {"AvailableOrderItems", t.offered},
                                         {"Allocations", t.allocations},
                                         {"Team", t.team}});
    }
    QJsonArray repList;
    for (const Rep &r : reps) {
        repList.append(QJsonObject{{"UserName", r.userName},
                                   {"Password", r.password},
                                   {"Id", r.id},
                                   {"FirstName", r.firstName},
                                   {"LastName", r.lastName},
                                   {"Email", r.email},
                                   {"Phone", r.phone},
                                   {"Territories", intArray(r.territoryIds)},
                                   {"Inventory", r.inventory},
                                   {"AllocationHeader", r.allocationHeader}});
    }
    QJsonArray orderList;
    for (const HeldOrder &o : orders) {
        orderList.append(QJsonObject{{"kind", kindName(o.kind)},
                                     {"rep", o.repUserName},
                                     {"hcpId", o.hcpId},
                                     {"iPadOrderId", o.iPadOrderId},
                                     {"unique_reference", o.uniqueReference},
                                     {"territoryId", o.territoryId},
                                     {"order", o.wire},
                                     {"elements", o.elements}});
    }
    QJsonObject hcpAllocationList;
    // The HCP's "AddressId" becomes the JSON key, which fromJson() takes back as the hash key.
    for (auto it = hcpAllocations.cbegin(); it != hcpAllocations.cend(); ++it)
        hcpAllocationList.insert(it.key(), it.value());
    return QJsonObject{
        {"clients", clients}, {"products", products}, {"territories", territoryList},       {"reps", repList},
        {"hcps", hcps},       {"orders", orderList},  {"hcpAllocations", hcpAllocationList}};
}

// Missing lists and fields load as empty values; what is refused is a text that is no JSON object,
// a territory without an id, a rep without user name or password, and an order of unknown kind.
// The dataset is filled locally, so a refusal returns no half-read data.
std::optional<Dataset> Dataset::fromJson(const QByteArray &json, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<Dataset> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A valid JSON array parses without an error but is no object, hence the second message.
    if (!doc.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    Dataset d;
    d.clients = root.value(QLatin1String("clients")).toArray();
    d.products = root.value(QLatin1String("products")).toArray();
    d.hcps = root.value(QLatin1String("hcps")).toArray();
    for (const QJsonValue &v : root.value(QLatin1String("territories")).toArray()) {
        const QJsonObject o = v.toObject();
        Territory t;
        t.id = o.value(QLatin1String("Id")).toInt();
        t.name = o.value(QLatin1String("Name")).toString();
        t.fsas = o.value(QLatin1String("FSAs")).toArray();
        t.offered = o.value(QLatin1String("AvailableOrderItems")).toArray();
        t.allocations = o.value(QLatin1String("Allocations")).toArray();
        t.team = o.value(QLatin1String("Team")).toArray();
        // toInt() gives 0 for a missing or non-numeric id, and 0 is already the answer for "no
        // territory".
        if (t.id == 0)
            return fail(QStringLiteral("a territory without an Id"));
        d.territories.append(t);
    }
    for (const QJsonValue &v : root.value(QLatin1String("reps")).toArray()) {
        const QJsonObject o = v.toObject();
        Rep r;
        r.userName = o.value(QLatin1String("UserName")).toString();
        r.password = o.value(QLatin1String("Password")).toString();
        r.id = o.value(QLatin1String("Id")).toString();
        r.firstName = o.value(QLatin1String("FirstName")).toString();
        r.lastName = o.value(QLatin1String("LastName")).toString();
        r.email = o.value(QLatin1String("Email")).toString();
        r.phone = o.value(QLatin1String("Phone")).toString();
        for (const QJsonValue &t : o.value(QLatin1String("Territories")).toArray())
            r.territoryIds.append(t.toInt());
        r.inventory = o.value(QLatin1String("Inventory")).toArray();
        r.allocationHeader = o.value(QLatin1String("AllocationHeader")).toObject();
        if (r.userName.isEmpty() || r.password.isEmpty())
            return fail(QStringLiteral("a rep without a user name or password"));
        d.reps.append(r);
    }
    for (const QJsonValue &v : root.value(QLatin1String("orders")).toArray()) {
        const QJsonObject o = v.toObject();
        const auto kind = kindFromName(o.value(QLatin1String("kind")).toString());
        // A missing kind reads as an empty name and is refused as well.
        if (!kind)
            return fail(QStringLiteral("an order of an unknown kind"));
        HeldOrder h;
        h.kind = *kind;
        h.repUserName = o.value(QLatin1String("rep")).toString();
        h.hcpId = o.value(QLatin1String("hcpId")).toString();
        h.iPadOrderId = o.value(QLatin1String("iPadOrderId")).toString();
        h.uniqueReference = o.value(QLatin1String("unique_reference")).toString();
        h.territoryId = o.value(QLatin1String("territoryId")).toInt();
        h.wire = o.value(QLatin1String("order")).toObject();
        h.elements = o.value(QLatin1String("elements")).toObject();
        d.orders.append(h);
    }
    const QJsonObject hcpAllocationList = root.value(QLatin1String("hcpAllocations")).toObject();
    for (auto it = hcpAllocationList.constBegin(); it != hcpAllocationList.constEnd(); ++it)
        d.hcpAllocations.insert(it.key(), it.value().toArray());
    return d;
}

} // namespace refservice
