/*
 * Works in two passes over the stored orders: the first fetch gathers the prefix-and-number keys
 * of orders made on the device, the second loads rows without a unique_reference whose number is
 * among them. A row goes only when its full key matches, and one save at the end commits all
 * deletions together. An error in either fetch returns -1 before anything is deleted.
 */
#include "browse/OrderDuplicates.h"

#include "app/store/OrderCodes.h"
#include "browse/BrowseLog.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

namespace OrderDuplicates {

namespace {

const QString kReference = QStringLiteral("reference");
const QString kPrefix = QStringLiteral("refprefix");
const QString kUniqueReference = QStringLiteral("unique_reference");

// A missing prefix and an empty one are the same prefix.
QString key(const ManagedObject &order)
{
    // The line feed keeps the two parts apart: prefix "A" with number "B1" gives a different key
    // from prefix "AB" with number "1".
    return order.value(kPrefix).toString() + QLatin1Char('\n') + order.value(kReference).toString();
}

} // namespace

bool isOrderNumber(const QString &reference)
{
    return !reference.trimmed().isEmpty() && reference != OrderCodes::kOfflineReference
           && reference != OrderCodes::kHeldReference;
}

int removeDuplicates(ManagedObjectContext &context)
{
    FetchRequest own(QStringLiteral("Order"));
    own.setPredicate(Predicate::notEquals(QStringLiteral("status"), OrderCodes::kDraft)
                     && Predicate::notEquals(kUniqueReference, QVariant()));
    QString error;
    const QList<ManagedObjectPtr> deviceOrders = context.fetch(own, &error);
    if (!error.isEmpty())
        return -1;

    QSet<QString> keys;
    QVariantList references;
    for (const ManagedObjectPtr &order : deviceOrders) {
        const QString reference = order->value(kReference).toString();
        if (!isOrderNumber(reference))
            continue;
        keys.insert(key(*order));
        references.append(reference);
    }
    if (keys.isEmpty())
        return 0;

    FetchRequest copies(QStringLiteral("Order"));
    // The fetch narrows by number alone, so with "SR" + "10" made on the device it also returns
    // "XX" + "10"; the key test in the loop below leaves that one in place.
    copies.setPredicate(Predicate::equals(kUniqueReference, QVariant()) && Predicate::in(kReference, references));
    const QList<ManagedObjectPtr> candidates = context.fetch(copies, &error);
    if (!error.isEmpty())
        return -1;
    int removed = 0;
    for (const ManagedObjectPtr &copy : candidates) {
        if (keys.contains(key(*copy)) && context.deleteObject(copy))
            ++removed;
    }
    if (removed == 0)
        return 0;
    if (!context.save(&error)) {
        // The deletions stay pending for the next save; the list shows what the store holds.
        qCWarning(lcBrowse) << "the downloaded copies of device orders could not be removed:" << error;
        return -1;
    }
    return removed;
}

} // namespace OrderDuplicates
