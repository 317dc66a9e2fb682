#pragma once

#include <QString>
#include <QStringList>

class ManagedObjectContext;
class UserDefaults;

// What a new rep's first online sign-in removes of the previous rep: the "KTR_" settings but four,
// every entity of reference and working data, the downloaded data files and the remembered
// credentials, so one rep never opens another rep's data offline. Nothing of the removed rows stays
// in the store's files: deleted content is zeroed and the journal emptied after the wipe.
namespace NewUserWipe {

QStringList keptKeys();
// The entities emptied, in the order they are emptied.
QStringList entities();

// Runs the wipe; the result says whether the store took it.
bool run(UserDefaults &defaults, ManagedObjectContext *context, const QString &documentsDirectory);

} // namespace NewUserWipe
