/*
 * Handles the two carrier buttons: the choice goes into the order first, and the label texts are
 * then read back from the state record, so the row shows what the order holds.
 */
#include "orderentry/CarrierChoice.h"

#include "app/AppState.h"
#include "app/ui/Messages.h"
#include "orderentry/OrderInProgress.h"

#include <QCoreApplication>

namespace CarrierChoice {

namespace {

RowTexts choose(OrderInProgress &order, ShipEstimate::Carrier carrier)
{
    order.chooseCarrier(carrier);
    // Read after chooseCarrier, which has just rewritten both fields.
    return {order.state().globalShipTypeSelected(), order.state().globalShipDays()};
}

} // namespace

RowTexts Carrier_Ground(OrderInProgress &order)
{
    return choose(order, ShipEstimate::Carrier::Ground);
}

RowTexts Carrier_Air(OrderInProgress &order, Presenter &presenter)
{
    const RowTexts texts = choose(order, ShipEstimate::Carrier::Air);
    SharedUi::basicMessage(presenter, QCoreApplication::translate("OrderEntry", "Warning"),
                           QCoreApplication::translate("OrderEntry", "This shipment will be sent by RVX Air"),
                           QStringLiteral("OK"));
    return texts;
}

} // namespace CarrierChoice
