/*
 * Selects stored orders awaiting upload by project code, and separately remembers in memory which
 * references are being submitted. predicate() and count() both build on projectCodes(), so a
 * change there reaches both. count() does not subtract orders in flight.
 */
#include "app/store/PendingOrders.h"

#include "app/store/OrderCodes.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

namespace PendingOrders {

QStringList projectCodes()
{
    return {OrderCodes::kOffline, OrderCodes::kHeld};
}

Predicate predicate()
{
    QVariantList codes;
    for (const QString &code : projectCodes())
        codes.append(code);
    return Predicate::in(QStringLiteral("projectcode"), codes);
}

int count(ManagedObjectContext &context)
{
    FetchRequest request(QStringLiteral("Order"));
    request.setPredicate(predicate());
    return context.count(request);
}

namespace {
QSet<QString> &inFlightReferences()
{
    // Lives as long as the process: after a restart no order is in flight.
    static QSet<QString> references;
    return references;
}
} // namespace

void setInFlight(const QString &uniqueReference, bool inFlight)
{
    // An empty reference is never recorded; others are stored in upper case, so letter case does
    // not matter.
    if (uniqueReference.isEmpty())
        return;
    if (inFlight)
        inFlightReferences().insert(uniqueReference.toUpper());
    else
        inFlightReferences().remove(uniqueReference.toUpper());
}

bool isInFlight(const QString &uniqueReference)
{
    return !uniqueReference.isEmpty() && inFlightReferences().contains(uniqueReference.toUpper());
}

} // namespace PendingOrders
