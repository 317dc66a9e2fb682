#include "app/store/HealthCareProfessional.h"

#include "platform/store/ManagedObject.h"

namespace HealthCareProfessional {

QString sectionTitle(const ManagedObject &hcp)
{
    QString last = hcp.value(QStringLiteral("lastname")).toString();
    if (last.isEmpty())
        return QStringLiteral("#");
    // "É" typed as E plus a combining accent belongs with the precomposed "É".
    if (last[0].unicode() >= 0x80 || (last.size() > 1 && last[1].unicode() >= 0x300))
        last = last.normalized(QString::NormalizationForm_C);
    // A letter outside the BMP is two UTF-16 units: keep the pair together.
    const int units = (last.size() > 1 && last[0].isHighSurrogate() && last[1].isLowSurrogate()) ? 2 : 1;
    return last.left(units);
}

} // namespace HealthCareProfessional
