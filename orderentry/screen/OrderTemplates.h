#pragma once

#include "orderentry/screen/QuantityEntry.h"
#include "orderentry/submit/OrderSubmit.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QList>
#include <QString>

class ManagedObjectContext;

// Templates: the checks of a new template's name, the template record with its lines, and the
// deletion of a reopened draft.
namespace OrderTemplates {

enum class NameCheck { Accepted, Invalid, InUse };

// A template name holds as many characters as the shipping instructions: the name field refuses a
// key beyond them and cuts a paste to what fits.
constexpr int kNameLength = QuantityEntry::kInstructionsLength;
// The name as the field would have taken it: at most kNameLength characters.
QString cappedName(const QString &name);

// Fewer than 2 characters once blanks and tabs are taken off both ends: Invalid. A name that a
// stored template's name matches as a LIKE pattern ("*" any run, "?" any one character; letter case
// and accents count) or a store that cannot be read: InUse. The name is always a bound value.
NameCheck checkName(ManagedObjectContext &context, const QString &name);

// The template of the order: the ship-to (its suite included), the record's instructions and
// carrier (stored as its code), the territory, and one line per staging line whatever its quantity.
// Saves; null when the save failed (nothing is left pending).
ManagedObjectPtr createTemplate(ManagedObjectContext &context, const SubmitInputs &in, const QString &name,
                                const QList<ManagedObjectPtr> &lines, const QString &uuid);

// The reopened draft and its lines deleted and saved; false when it could not be.
bool removeDraft(ManagedObjectContext &context, const ManagedObjectPtr &draft);

} // namespace OrderTemplates
