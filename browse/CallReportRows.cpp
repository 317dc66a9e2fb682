/*
 * Keeps the orders and HCPs attached to the call report as store rows holding values copied at the
 * moment of attaching. Order rows are found by the text keys attachmentKeys builds, HCP rows by
 * person id and address id together, and each attach or detach saves the context before it
 * returns. The HCP picker is tied in by a callback that attaches the marked HCP and then closes
 * the picker or shows a message.
 */
#include "browse/CallReportRows.h"

#include "app/AppState.h"
#include "app/store/OrderCodes.h"
#include "app/ui/Messages.h"
#include "browse/OrderDuplicates.h"
#include "orderentry/pickers/HcpChoice.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QUuid>

namespace CallReportRows {

namespace {

const QString kOrderEntity = QStringLiteral("CRS_Order");
const QString kHcpEntity = QStringLiteral("CRS_Hcp");

// Must equal the context written in the QT_TRANSLATE_NOOP lines below: those only mark the texts
// for extraction, and the lookup happens later, when the message is shown.
const char *const kContext = "CallReportRows";
const char *const kHcpFound = QT_TRANSLATE_NOOP("CallReportRows", "HCP Found");
const char *const kHcpAlreadyAdded = QT_TRANSLATE_NOOP("CallReportRows", "HCP Already Added");
const char *const kOk = QT_TRANSLATE_NOOP("CallReportRows", "OK");

// A missing or null attribute becomes "". Attaching and looking up both read ids through here, so
// an HCP without an address id is stored and searched with the same text.
QString textOf(const ManagedObject &object, const char *key)
{
    const QVariant value = object.value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("");
}

// Matches a row under any of the order's keys, so counting and detaching still find an order that
// was attached before it got its number.
FetchRequest withKeysOf(const ManagedObject &order)
{
    QVariantList keys;
    for (const QString &key : attachmentKeys(order))
        keys.append(key);
    FetchRequest request(kOrderEntity);
    request.setPredicate(Predicate::in(QStringLiteral("reference"), keys));
    return request;
}

// The `CRS_Hcp` rows of one HCP at one address.
FetchRequest sameHcp(const QString &personId, const QString &addressId)
{
    FetchRequest request(kHcpEntity);
    request.setPredicate(Predicate::equals(QStringLiteral("person_id"), personId)
                         && Predicate::equals(QStringLiteral("address_id"), addressId));
    return request;
}

// Called anew for each inserted row, so cr_guid differs between the rows of one report and cannot
// be used to group them.
QString newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// With refprefix "W" and reference "1234" the key is "W1234"; with the placeholder "999999999" and
// own reference "ab-1" it is "ab-1". An unnumbered order without an own reference falls through to
// prefix plus reference.
QString attachmentKey(const ManagedObject &order)
{
    const QString reference = textOf(order, "reference");
    const QString own = textOf(order, "unique_reference");
    if (!OrderDuplicates::isOrderNumber(reference) && !own.isEmpty())
        return own;
    return textOf(order, "refprefix") + reference;
}

// The current key comes first. An order attached as "ab-1" and later numbered W1234 gives "W1234"
// and "ab-1"; before numbering both are "ab-1", and the contains test keeps the list to one entry.
QStringList attachmentKeys(const ManagedObject &order)
{
    QStringList keys{attachmentKey(order)};
    const QString own = textOf(order, "unique_reference");
    if (!own.isEmpty() && !keys.contains(own))
        keys.append(own);
    return keys;
}

int attachedCount(ManagedObjectContext &context, const ManagedObject &order)
{
    return context.count(withKeysOf(order));
}

int attachedOrderCount(ManagedObjectContext &context)
{
    return context.count(FetchRequest(kOrderEntity));
}

// Inserts without looking for an existing row: a second call for the same order adds a second row,
// and detachOrder removes both.
bool attachOrder(ManagedObjectContext &context, const ManagedObject &order)
{
    ManagedObjectPtr row = context.insertObject(kOrderEntity);
    if (!row)
        return false;
    const QString status = textOf(order, "status");
    // Holds the joined key, not the order's bare reference, because withKeysOf searches this
    // column.
    row->setValue(QStringLiteral("reference"), attachmentKey(order));
    // Passing both names to one arg call fills the places in a single pass, so a "%2" inside a
    // first name stays as text.
    row->setValue(QStringLiteral("hcp_name"),
                  QStringLiteral("%1 %2").arg(textOf(order, "shipping_firstname"), textOf(order, "shipping_lastname")));
    // Copied as the raw value, not as text, since attachedOrders sorts on it.
    row->setValue(QStringLiteral("rel_date"), order.value(QStringLiteral("datecreated")));
    row->setValue(QStringLiteral("status"), status);
    row->setValue(QStringLiteral("cr_guid"), newGuid());
    // Only the disbursement status gives "Disbursement"; any other status, an empty one included,
    // gives "ORDER".
    row->setValue(QStringLiteral("type"),
                  status == OrderCodes::kStatusDisbursement ? QStringLiteral("Disbursement") : QStringLiteral("ORDER"));
    return context.save();
}

QList<ManagedObjectPtr> attachedOrders(ManagedObjectContext &context)
{
    FetchRequest request(kOrderEntity);
    request.setSortDescriptors({{QStringLiteral("rel_date"), false}, {QStringLiteral("reference"), true}});
    return context.fetch(request);
}

QList<ManagedObjectPtr> attachedHcps(ManagedObjectContext &context)
{
    FetchRequest request(kHcpEntity);
    request.setSortDescriptors({{QStringLiteral("name"), true, SortDescriptor::Comparison::CaseInsensitive}});
    return context.fetch(request);
}

int detachOrder(ManagedObjectContext &context, const ManagedObject &order)
{
    int deleted = 0;
    for (const ManagedObjectPtr &row : context.fetch(withKeysOf(order))) {
        if (context.deleteObject(row))
            ++deleted;
    }
    // One save covers all the deletions. It also runs when nothing matched, and the count returned
    // is that of rows deleted in the context, whether or not the save succeeds.
    context.save();
    return deleted;
}

bool attachHcp(ManagedObjectContext &context, const ManagedObject &hcp)
{
    ManagedObjectPtr row = context.insertObject(kHcpEntity);
    if (!row)
        return false;
    // These two ids come from the same attributes isHcpAttached reads; changing one side alone
    // would stop attached HCPs from being recognised.
    row->setValue(QStringLiteral("person_id"), textOf(hcp, "identitymanagerid"));
    row->setValue(QStringLiteral("address_id"), textOf(hcp, "shiptoaddressid"));
    row->setValue(QStringLiteral("facility"), textOf(hcp, "facility"));
    row->setValue(QStringLiteral("address_line1"), textOf(hcp, "address1"));
    row->setValue(QStringLiteral("address_line2"), textOf(hcp, "address2"));
    row->setValue(QStringLiteral("address_line3"), textOf(hcp, "address3"));
    row->setValue(QStringLiteral("city"), textOf(hcp, "city"));
    row->setValue(QStringLiteral("cr_guid"), newGuid());
    row->setValue(QStringLiteral("name"),
                  QStringLiteral("%1 %2").arg(textOf(hcp, "firstname"), textOf(hcp, "lastname")));
    row->setValue(QStringLiteral("postal"), textOf(hcp, "postal"));
    row->setValue(QStringLiteral("province"), textOf(hcp, "province"));
    row->setValue(QStringLiteral("preference"), QVariant());
    return context.save();
}

bool isHcpAttached(ManagedObjectContext &context, const ManagedObject &hcp)
{
    // A negative count, from a store that cannot count, reads as not attached.
    return context.count(sameHcp(textOf(hcp, "identitymanagerid"), textOf(hcp, "shiptoaddressid"))) > 0;
}

// Takes the ids as stored in the row, so a caller needs only the attached row and not the HCP
// record it was made from.
int detachHcp(ManagedObjectContext &context, const QString &personId, const QString &addressId)
{
    int deleted = 0;
    for (const ManagedObjectPtr &row : context.fetch(sameHcp(personId, addressId))) {
        if (context.deleteObject(row))
            ++deleted;
    }
    context.save();
    return deleted;
}

bool addMarkedHcpToCall(ManagedObjectContext &context, AppState &state, const ManagedObjectPtr &hcp)
{
    // The null test comes first because isHcpAttached needs an object. Both cases return before
    // the state or the store is touched.
    if (!hcp || isHcpAttached(context, *hcp))
        return false;
    state.setGlobalHcpChosen(QStringLiteral("NEW"));
    // The save's result does not affect the return value: true means the HCP was new, and the
    // picker closes on it.
    attachHcp(context, *hcp);
    return true;
}

void useForCallReport(HcpChoice &picker, ManagedObjectContext &context, AppState &state)
{
    // The picker owns the attach, so it is there whenever the attach runs.
    HcpChoice *owner = &picker;
    picker.setAttachHcp([owner, &context, &state](const ManagedObjectPtr &hcp) {
        if (addMarkedHcpToCall(context, state, hcp)) {
            owner->dismissViewController();
            return;
        }
        // False also comes back for a null HCP, so the message is kept to a marked one, where the
        // only cause left is that it is already attached. The presenter is tested because it is
        // dereferenced for the message.
        if (hcp && owner->presenter())
            SharedUi::basicMessage(*owner->presenter(), QCoreApplication::translate(kContext, kHcpFound),
                                   QCoreApplication::translate(kContext, kHcpAlreadyAdded),
                                   QCoreApplication::translate(kContext, kOk));
    });
}

} // namespace CallReportRows
