#include "sync/download/DataImporters.h"

#include "app/AppState.h"
#include "app/clientinfo/ClientInfoMapper.h"
#include "app/store/OrderCodes.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/download/DataDownloadLog.h"
#include "sync/download/ImportStore.h"

#include <QJsonArray>
#include <QSet>

namespace DataImporters {

using namespace ImportValues;

namespace {

// Replaces every row of an entity by one row per element: delete, save, insert, save once.
void replaceAll(const ImportServices &s, const QString &entity, const QJsonArray &elements,
                ImportRow (*map)(const QJsonObject &), const char *step)
{
    ManagedObjectContext &context = *s.context;
    ImportStore::deleteAll(context, entity);
    ImportStore::save(context, step);
    for (const QJsonValue &element : elements)
        ImportStore::insert(context, entity, map(element.toObject()));
    ImportStore::save(context, step);
}

void insertOrder(const ImportServices &s, const QJsonObject &element, bool disbursement, const QDateTime &now)
{
    ManagedObjectContext &context = *s.context;
    const ManagedObjectPtr order =
        ImportStore::insert(context, QStringLiteral("Order"),
                            disbursement ? ImportMapping::disbursementRow(element) : ImportMapping::orderRow(element));
    if (!order)
        return;
    for (const QJsonObject &line : ImportMapping::lineItems(element)) {
        const ManagedObjectPtr item = ImportStore::insert(context, QStringLiteral("OrderLineItem"),
                                                          ImportMapping::orderLineRow(line, disbursement, now));
        if (item)
            item->setObject(QStringLiteral("toOrderHeader"), order);
    }
}

int insertOrders(const ImportServices &s, const QJsonArray &elements, int next, int count, bool disbursement)
{
    // The store keeps dates in UTC: converted once here, not for every line (a local time asks the
    // C library for the zone at each conversion).
    const QDateTime now = s.now().toUTC();
    const int end = int(qMin<qsizetype>(elements.size(), qsizetype(next) + count));
    for (int i = next; i < end; ++i)
        insertOrder(s, elements.at(i).toObject(), disbursement, now);
    return end;
}

const QString kStatus = QStringLiteral("status");

// Drafts and the orders waiting for upload ("DRAFT", "OFFLINE", "ERROR" anywhere in the code, any case).
Predicate keptThroughImport()
{
    const auto options = Predicate::CaseInsensitive | Predicate::DiacriticInsensitive;
    const QString key = QStringLiteral("projectcode");
    return Predicate::contains(key, OrderCodes::kDraft, options)
           || Predicate::contains(key, OrderCodes::kOffline, options)
           || Predicate::contains(key, OrderCodes::kHeld, options);
}

// Rows the device made carry a reference of their own; downloaded rows carry none.
Predicate madeOnDevice()
{
    return Predicate::notEquals(QStringLiteral("unique_reference"), QVariant());
}

// The number a reference is known by: "0042" and " 42 " name order 42.
QString referenceKey(const QString &prefix, const QString &number)
{
    const QString digits = number.trimmed();
    bool numeric = false;
    const qulonglong value = digits.toULongLong(&numeric);
    return prefix.trimmed().toCaseFolded() + QLatin1Char(':') + (numeric ? QString::number(value) : digits);
}

// An order the service accepted from this device ("TEMP", with the reply's prefix and number) is
// replaced by the service's copy only when the answer lists that copy. A reply that named a number
// the service does not hold would otherwise take the device's only copy with it: such an order is
// held for the next upload, as a submit the service did not take (the service knows an order it
// holds by the reference the upload sends, and does not take it twice).
void settleAcceptedOnDevice(const ImportServices &s, const QJsonArray &listed, bool disbursements)
{
    ManagedObjectContext &context = *s.context;
    FetchRequest request(QStringLiteral("Order"));
    const Predicate kind = Predicate::equals(kStatus, OrderCodes::kStatusDisbursement);
    request.setPredicate(madeOnDevice() && !keptThroughImport() && (disbursements ? kind : !kind));
    const QList<ManagedObjectPtr> accepted = context.fetch(request);
    if (accepted.isEmpty())
        return;
    QSet<QString> known;
    for (const QJsonValue &element : listed) {
        const QJsonObject order = element.toObject();
        known.insert(referenceKey(text(order, "refprefix"), text(order, "reference")));
    }
    int held = 0;
    for (const ManagedObjectPtr &order : accepted) {
        if (known.contains(referenceKey(order->value(QStringLiteral("refprefix")).toString(),
                                        order->value(QStringLiteral("reference")).toString())))
            continue;
        order->setValue(QStringLiteral("projectcode"), OrderCodes::kHeld);
        order->setValue(QStringLiteral("refprefix"), OrderCodes::kHeldPrefix);
        order->setValue(QStringLiteral("reference"), OrderCodes::kHeldReference);
        ++held;
    }
    if (held > 0) {
        qCWarning(lcSyncDownload) << held << "accepted order(s) not listed by the service, held for the next upload";
        ImportStore::save(context, "accepted orders held");
    }
}

} // namespace

ManagedObjectPtr currentRepCredentials(ManagedObjectContext &context)
{
    FetchRequest request(QStringLiteral("Tokenized_Credentials"));
    request.setPredicate(Predicate::equals(QStringLiteral("id"), QStringLiteral("current_rep")));
    const QList<ManagedObjectPtr> rows = context.fetch(request);
    return rows.isEmpty() ? ManagedObjectPtr() : rows.last();
}

void popAllocHdrData(const ImportServices &s, const QJsonObject &answer)
{
    ManagedObjectContext &context = *s.context;
    ImportStore::deleteAll(context, QStringLiteral("AllocationHeader"));
    ImportStore::save(context, "allocation header delete");
    ImportStore::insert(context, QStringLiteral("AllocationHeader"),
                        ImportMapping::allocationHeaderRow(answer, s.encipher));
    ImportStore::save(context, "allocation header");

    const QString id = text(answer, "Id");
    if (const ManagedObjectPtr credentials = currentRepCredentials(context)) {
        credentials->setValue(QStringLiteral("allocationid"), given(id));
        ImportStore::save(context, "allocation id");
    }
    if (UserDefaults *defaults = s.defaults)
        s.onUiThread([defaults, id] { defaults->setString(QStringLiteral("KTR_allocationid"), id); });
}

void popProductData(const ImportServices &s, const QJsonArray &products, ImportCounters &counters)
{
    counters.tot_prod = int(products.size());
    replaceAll(s, QStringLiteral("Product"), products, ImportMapping::productRow, "products");
}

void popClientData(const ImportServices &s, const QJsonObject &configuration)
{
    ManagedObjectContext &context = *s.context;
    ImportStore::deleteAll(context, QStringLiteral("Rep"));
    ImportStore::save(context, "client rep delete");

    // One new ClientInfo row per import: earlier rows stay.
    const ManagedObjectPtr info = context.insertObject(QStringLiteral("ClientInfo"));
    if (info) {
        const QVariantMap attributes = ClientInfoMapper::attributeValues(configuration);
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            if (it.value().isValid())
                info->setValue(it.key(), it.value());
        info->setValue(QStringLiteral("global_LowLevelAlloc_Percent"), ClientInfoMapper::lowLevelAllocPercent);
    }
    if (AppState *state = s.state) {
        s.onUiThread([state, configuration] {
            ClientInfoMapper::applyToState(configuration, *state);
            // The download keeps the service's English login message as it came, without the default.
            state->setGlobalLoginMsgEn(ClientInfoMapper::textOf(configuration.value(QLatin1String("login_msg_en"))));
        });
    }

    const QString backOrder =
        ClientInfoMapper::textOf(configuration.value(QLatin1String("Options_OrderType_AllowsBackOrder")));
    const QString backOrderAllocation =
        ClientInfoMapper::textOf(configuration.value(QLatin1String("Options_OrderType_AllowsAllocationBackOrder")));
    if (const ManagedObjectPtr credentials = currentRepCredentials(context)) {
        credentials->setValue(QStringLiteral("allow_backorder"), backOrder);
        credentials->setValue(QStringLiteral("allow_backorder_allocation"), backOrderAllocation);
    }
    ImportStore::save(context, "client");
    if (AppState *state = s.state) {
        s.onUiThread([state, backOrder, backOrderAllocation] {
            state->setGlobalClientOptionBO(backOrder);
            state->setGlobalClientOptionBO_Alloc(backOrderAllocation);
        });
    }
    ImportStore::save(context, "client options");
}

void popAllocDetailData(const ImportServices &s, const QJsonObject &answer, ImportCounters &counters)
{
    const QList<QJsonObject> rows = Allocations::begin(s, answer, counters);
    Allocations::step(s, rows, 0, int(rows.size()));
}

namespace Allocations {

QList<QJsonObject> begin(const ImportServices &s, const QJsonObject &answer, ImportCounters &counters)
{
    AllocationMapper::Counters allocation{counters.tot_alloc, counters.noAllocationFound};
    const auto banner = [&s] {
        Presenter *presenter = s.presenter;
        s.onUiThread([presenter] { AllocationMapper::showNoTerritoriesBanner(presenter); });
    };
    QList<QJsonObject> rows = AllocationMapper::beginAllocationAnswer(*s.context, answer, &allocation, banner);
    counters.tot_alloc = allocation.tot_alloc;
    counters.noAllocationFound = allocation.noAllocationFound;
    return rows;
}

int step(const ImportServices &s, const QList<QJsonObject> &allocations, int next, int count)
{
    return AllocationMapper::insertAllocationRows(*s.context, allocations, next, count);
}

} // namespace Allocations

void popRepData(const ImportServices &s, const QJsonObject &user)
{
    ManagedObjectContext &context = *s.context;
    ImportStore::deleteAll(context, QStringLiteral("Rep"));
    ImportStore::save(context, "rep delete");
    ImportStore::insert(context, QStringLiteral("Rep"), ImportMapping::repRow(user, s.encipher));
    ImportStore::save(context, "rep");
}

void popTerrData(const ImportServices &s, const QJsonArray &territories, ImportCounters &counters)
{
    counters.tot_terr = int(territories.size());
    replaceAll(s, QStringLiteral("Territory"), territories, ImportMapping::territoryRow, "territories");
}

void popFsaData(const ImportServices &s, const QJsonArray &fsas)
{
    replaceAll(s, QStringLiteral("TerritoryFSA"), fsas, ImportMapping::fsaRow, "postal areas");
}

void popRepInv(const ImportServices &s, const QJsonArray &lots, ImportCounters &counters)
{
    counters.tot_repinv = int(lots.size());
    replaceAll(s, QStringLiteral("RepInventory"), lots, ImportMapping::repInventoryRow, "inventory");
}

namespace Hcp {

void begin(const ImportServices &s, const QJsonArray &hcps, ImportCounters &counters)
{
    ImportStore::deleteAll(*s.context, QStringLiteral("HealthCareProfessional"));
    ImportStore::save(*s.context, "HCP delete");
    counters.tot_hcp = int(hcps.size());
    counters.noHcpFound = 0;
}

int step(const ImportServices &s, const QJsonArray &hcps, int next, int count)
{
    const int end = int(qMin<qsizetype>(hcps.size(), qsizetype(next) + count));
    for (int i = next; i < end; ++i) {
        auto row = ImportMapping::hcpRow(hcps.at(i).toObject());
        if (!row)
            continue;
        ImportStore::insert(*s.context, QStringLiteral("HealthCareProfessional"), std::move(*row));
        // Saving every thousandth row keeps the pending set small; saved rows leave memory.
        if (i % 1000 == 0)
            ImportStore::save(*s.context, "HCP batch");
    }
    return end;
}

void finish(const ImportServices &s)
{
    ImportStore::save(*s.context, "HCP");
}

} // namespace Hcp

namespace Orders {

void begin(const ImportServices &s, const QJsonArray &orders, ImportCounters &counters)
{
    // Drafts and the orders waiting for upload stay; every downloaded order goes, and so does an
    // order the service took from this device once this answer lists it. The device's accepted
    // disbursements wait for the disbursements' answer.
    settleAcceptedOnDevice(s, orders, false);
    const Predicate acceptedDisbursement =
        madeOnDevice() && Predicate::equals(kStatus, OrderCodes::kStatusDisbursement);
    ImportStore::deleteAll(*s.context, QStringLiteral("Order"), !keptThroughImport() && !acceptedDisbursement);
    ImportStore::save(*s.context, "order delete");
    counters.tot_orders = int(orders.size());
}

int step(const ImportServices &s, const QJsonArray &orders, int next, int count)
{
    return insertOrders(s, orders, next, count, false);
}

void finish(const ImportServices &s)
{
    ImportStore::save(*s.context, "orders");
}

} // namespace Orders

namespace Disbursements {

void begin(const ImportServices &s, const QJsonArray &disbursements, ImportCounters &counters)
{
    // The order import removed the previous run's disbursements; the device's accepted ones go
    // here once this answer lists them.
    settleAcceptedOnDevice(s, disbursements, true);
    ImportStore::deleteAll(*s.context, QStringLiteral("Order"),
                           madeOnDevice() && !keptThroughImport()
                               && Predicate::equals(kStatus, OrderCodes::kStatusDisbursement));
    ImportStore::save(*s.context, "disbursement delete");
    counters.tot_disb = int(disbursements.size());
}

int step(const ImportServices &s, const QJsonArray &disbursements, int next, int count)
{
    return insertOrders(s, disbursements, next, count, true);
}

void finish(const ImportServices &s)
{
    ImportStore::save(*s.context, "disbursements");
}

} // namespace Disbursements

void popHcpData(const ImportServices &s, const QJsonArray &hcps, ImportCounters &counters)
{
    Hcp::begin(s, hcps, counters);
    Hcp::step(s, hcps, 0, int(hcps.size()));
    Hcp::finish(s);
}

void popOrderData(const ImportServices &s, const QJsonArray &orders, ImportCounters &counters)
{
    Orders::begin(s, orders, counters);
    Orders::step(s, orders, 0, int(orders.size()));
    Orders::finish(s);
}

void popDisbData(const ImportServices &s, const QJsonArray &disbursements, ImportCounters &counters)
{
    Disbursements::begin(s, disbursements, counters);
    Disbursements::step(s, disbursements, 0, int(disbursements.size()));
    Disbursements::finish(s);
}

} // namespace DataImporters
