#pragma once

#include "platform/store/Predicate.h"

#include <QString>
#include <QStringList>

class ManagedObject;
class ManagedObjectContext;

// The HealthCareProfessional entity's derived property, read by key as "sectionTitle", and what every
// screen that lists HCPs shares: the search scopes, the row texts and heights, and the one-draft rule.
namespace HealthCareProfessional {

// The first character (code point, after canonical composition) of `lastname`: the section of the
// HCP list. An empty or missing last name gives "#", so such HCPs share one section instead of an
// empty title.
QString sectionTitle(const ManagedObject &hcp);
// The same from the last name alone.
QString sectionTitleOf(QString lastname);

// The search bar's scopes, in the order of their buttons.
enum class SearchScope { All = 0, Name = 1, PostalCode = 2, Address = 3, Phone = 4 };

// The scope buttons' titles, translated, index 0 to 4.
QStringList searchScopeTitles();

// The scope's condition with the whole text as one substring (case- and diacritic-insensitive) over
// the scope's fields; any index outside 1 to 4 is "All". Empty for an empty text: every HCP.
Predicate searchPredicate(int scope, const QString &text);

// The row title: "LASTNAME, FIRSTNAME" in upper case.
QString rowTitle(const ManagedObject &hcp);
// The row detail: each of facility, suite and the three address lines longer than 2 characters on
// its own line, then "city,province,postal" after a blank.
QString rowDetail(const ManagedObject &hcp);
// 120 with a third address line, 100 with a second, 80 with a facility, else 70 (each longer than
// 2 characters).
int rowHeight(const ManagedObject &hcp);

// True when a stored draft ships to this address id (whole id, letter case ignored). A store that
// cannot be read counts as a draft: the HCP is refused rather than given a second draft.
bool hasDraftInProgress(ManagedObjectContext &context, const QString &shipToAddressId);

} // namespace HealthCareProfessional
