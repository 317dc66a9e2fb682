/*
 * Finds the territory and ship days for a postal code and writes them into the order, which the
 * carrier estimate later reads.
 */
#include "orderentry/FsaLookup.h"

#include "orderentry/OrderInProgress.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace FsaLookup {

Result lookUpFsaTerritory(ManagedObjectContext &context, OrderInProgress &order, const QString &postal)
{
    Result result;
    // Nothing defines a shorter prefix, and an empty one would match every postal area.
    if (postal.size() < 3)
        return result;
    // For "a1b2c3" the prefix is "a1b", which finds a row "A1B".
    const QString prefix = postal.left(3);
    FetchRequest request(QStringLiteral("TerritoryFSA"));
    request.setSortDescriptors({SortDescriptor{QStringLiteral("fsa"), true}});
    request.setPredicate(Predicate::contains(QStringLiteral("fsa"), postal, Predicate::CaseInsensitive)
                         || Predicate::contains(QStringLiteral("fsa"), prefix, Predicate::CaseInsensitive));
    result.fsaFoundList = context.fetch(request);
    if (!result.found())
        return result;
    // The ascending sort makes this the smallest "fsa", so several matches give a repeatable
    // choice.
    const ManagedObjectPtr &first = result.fsaFoundList.first();
    // A null text removes its setting, so no earlier order's value stays behind.
    order.setTerritoryId(first->value(QStringLiteral("territory_id")).toString());
    order.setShipDays(first->value(QStringLiteral("fsaGrnShipDays")).toString(),
                      first->value(QStringLiteral("fsaAirShipDays")).toString());
    return result;
}

} // namespace FsaLookup
