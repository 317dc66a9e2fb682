#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>

class ManagedObjectContext;
class OrderInProgress;

// The postal-area lookup of the order start, the HCP picker and the template load: the TerritoryFSA
// rows whose "fsa" holds the whole postal code or its first three characters (case-insensitive),
// in ascending "fsa" order; the first one gives the territory and the two ship-day settings.
namespace FsaLookup {

struct Result
{
    QList<ManagedObjectPtr> fsaFoundList; // every match, smallest "fsa" first
    bool found() const { return !fsaFoundList.isEmpty(); }
};

// A postal code shorter than three characters (or nil) matches nothing. Without a match nothing
// is written.
Result lookUpFsaTerritory(ManagedObjectContext &context, OrderInProgress &order, const QString &postal);

} // namespace FsaLookup
