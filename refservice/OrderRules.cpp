/*
 * Turns the command line's comma-separated rule names into OrderRules flags.
 */
#include "refservice/OrderRules.h"

#include <QStringList>

namespace refservice {

OrderRules OrderRules::all()
{
    // The values follow the order of the struct's fields; a rule added there needs its own true
    // here.
    return OrderRules{true, true, true, true};
}

std::optional<OrderRules> OrderRules::parse(const QString &names)
{
    OrderRules rules;
    const QStringList parts = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // A text of nothing but commas is refused rather than read as "no rules".
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString &part : parts) {
        // Names add up: "stock, signature" sets two flags. A part of blanks trims to an empty name
        // and is refused.
        const QString name = part.trimmed();
        if (name == QLatin1String("all"))
            rules = all();
        else if (name == QLatin1String("allocation"))
            rules.allocation = true;
        else if (name == QLatin1String("maximum"))
            rules.orderMax = true;
        else if (name == QLatin1String("stock"))
            rules.lotStock = true;
        else if (name == QLatin1String("signature"))
            rules.signature = true;
        else
            return std::nullopt;
    }
    return rules;
}

} // namespace refservice
