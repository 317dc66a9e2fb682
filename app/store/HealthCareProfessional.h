#pragma once

#include <QString>

class ManagedObject;

// The HealthCareProfessional entity's derived property, read by key as "sectionTitle".
namespace HealthCareProfessional {

// The first character (code point, after canonical composition) of `lastname`: the section of the
// HCP list. An empty or missing last name gives "#", so such HCPs share one section instead of an
// empty title.
QString sectionTitle(const ManagedObject &hcp);

} // namespace HealthCareProfessional
