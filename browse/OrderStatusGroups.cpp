/*
 * Turns a group index into a filter on the order status, using one table whose positions must
 * match the OrderStatusGroups constants.
 */
#include "browse/OrderStatusGroups.h"

#include "app/store/OrderCodes.h"

QList<QStringList> orderStatusGroups()
{
    // The draft list stands twice: statusGroupPredicate negates entry 0 and matches entry 5 as it
    // is.
    return {
        {OrderCodes::kDraft},
        {QStringLiteral("Active"), OrderCodes::kStatusNew, QStringLiteral("ReadyForShipping"),
         QStringLiteral("SentToWarehouse")},
        {QStringLiteral("OnHold")},
        {QStringLiteral("Shipped")},
        {QStringLiteral("Cancelled")},
        {OrderCodes::kDraft},
        {OrderCodes::kStatusDisbursement},
        {OrderCodes::kStatusCallReport},
    };
}

Predicate statusGroupPredicate(int group)
{
    const QList<QStringList> groups = orderStatusGroups();
    const QString status = QStringLiteral("status");
    if (group < 1) {
        QVariantList drafts;
        for (const QString &s : groups.first())
            drafts.append(s);
        // NONE IN keeps an order without a status, which SQL's NOT IN would drop.
        return Predicate::noneIn(status, drafts);
    }
    QVariantList members;
    // An index past the table takes its last entry: 9 gives qMin(9, 7) = 7, the call reports.
    for (const QString &s : groups.value(qMin(group, int(groups.size()) - 1)))
        members.append(s);
    return Predicate::in(status, members);
}
