#include "app/store/PendingOrders.h"

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace PendingOrders {

QStringList projectCodes()
{
    return {QStringLiteral("OFFLINE"), QStringLiteral("ERROR")};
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

} // namespace PendingOrders
