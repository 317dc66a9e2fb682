#pragma once

#include <QString>

class OrderInProgress;
class Presenter;

// The carrier row's two buttons ("RVX Ground" 231, "RVX Air" 232). Each sets the carrier of the
// order in progress with a fresh estimate and hands back what the row's labels show.
namespace CarrierChoice {

// The texts of the carrier row: label 33 (carrier) and label 333 (estimate).
struct RowTexts
{
    QString carrier;
    QString estimate;
};

RowTexts Carrier_Ground(OrderInProgress &order);
// Also warns on every tap, when air was already chosen too.
RowTexts Carrier_Air(OrderInProgress &order, Presenter &presenter);

} // namespace CarrierChoice
