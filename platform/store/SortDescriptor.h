#pragma once

#include <QString>

// One sort key of a fetch. The comparison applies to text attributes; numbers, booleans and dates
// always sort by value. Null values sort first in ascending order.
struct SortDescriptor
{
    enum class Comparison {
        Default,           // code-point order for text
        CaseInsensitive,   // case folded
        LocalizedStandard, // natural order: "SR9" < "SR10", numbers by value, case-insensitive
    };

    QString key;
    bool ascending = true;
    Comparison comparison = Comparison::Default;
};
