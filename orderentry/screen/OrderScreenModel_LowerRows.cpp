/*
 * Builds the table rows for the carrier and its estimate, the shipping notification with its
 * targets, and the repeat options. Each builder reads the context and returns a new row of values,
 * enabled flags and hidden flags keyed by view tag, so no state is kept between calls. General
 * settings come first and those for a viewed order or a prevented edit follow, because a later
 * insert for the same tag replaces the earlier one.
 */
#include "orderentry/screen/OrderScreenModelRows.h"

#include "orderentry/ShipEstimate.h"

namespace OrderScreenModel::Rows {

// The carrier label shown: the stored order's carrier when there is an order object.
QString carrierLabel(const Ctx &c)
{
    if (c.in.order)
        return ShipEstimate::label(ShipEstimate::carrierOfStoredText(storedTextOf(c.in.order, "shipping_type")));
    // With no order, the type selected on the screen is shown as it stands; null becomes an empty
    // text, so the label is still given a value.
    return c.shipTypeSelected.isNull() ? QStringLiteral("") : c.shipTypeSelected;
}

TableRow carrierRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::Carrier);
    r.set(kBackground, kWhite);
    if (c.multipleCarriers) {
        r.set(kGroundButton, text(kRvxGround));
        r.set(kAirButton, text(kRvxAir));
        r.enabled.insert(kGroundButton, !c.locked());
        r.enabled.insert(kAirButton, !c.locked());
    } else {
        r.hidden.insert(kGroundButton, true);
        r.hidden.insert(kAirButton, true);
    }
    r.set(kCarrierLabel, carrierLabel(c));
    r.set(kEstimateLabel, c.shipDays.isNull() ? QStringLiteral("") : c.shipDays);
    r.set(kEstimateCaptionLabel, text(kEstimateCaption));
    // This must come after the multiple-carrier branch: it hides the two buttons even where that
    // branch has just filled and enabled them. The carrier label stays visible but takes no input.
    if (c.view()) {
        for (int tag : {int(kGroundButton), int(kAirButton), int(kEstimateLabel), int(kEstimateCaptionLabel)})
            r.hidden.insert(tag, true);
        r.enabled.insert(kCarrierLabel, false);
    }
    if (c.preventEdit)
        noHighlight(r);
    return r;
}

TableRow notificationRow(const Ctx &c, int row)
{
    TableRow r;
    r.set(kBackground, kWhite);
    noHighlight(r);
    // Row numbers depend on this count. With two targets, row 1 is the switch, rows 2 and 3 are
    // list entries 0 and 1, and row 4 is the add row if it is shown. A row that fits no branch
    // keeps an empty identifier.
    const int targets = c.shownTargets();
    if (row == 1) {
        r.cellIdentifier = OrderCellId::name(OrderCellId::ShippingNotification);
        r.set(kNotificationLabel, text(kShippingNotification));
        r.set(kNotificationToggle, c.screen().isShippingNotificationEnabled ? kToggleOn : kToggleOff);
        r.enabled.insert(kNotificationToggle, !c.locked());
    } else if (row == targets + 2 && c.addTargetShown()) {
        r.cellIdentifier = OrderCellId::name(OrderCellId::NewTarget);
        r.set(kAddNewTargetLabel, text(kAddTarget));
        r.set(kTakesTouches, !c.preventEdit);
    } else if (row >= 2 && row - 2 < targets) {
        r.cellIdentifier = OrderCellId::name(OrderCellId::Target);
        // Row 2 gives tag 702, the first target field. The tag is also stored under kFieldTag, so
        // the view can find out which tag holds this row's text.
        const int tag = kTargetTagBase + row;
        r.set(kFieldTag, tag);
        r.set(tag, c.screen().targetNotificationList.at(row - 2));
        r.set(kLeftIcon, QStringLiteral("email-icon"));
        r.set(kTakesTouches, !c.preventEdit);
    }
    return r;
}

TableRow repeatRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::RepeatOrder);
    r.set(kBackground, kWhite);
    noHighlight(r);
    r.set(kIntervalButton, QString::number(c.screen().selectedMonths));
    r.set(kHorizonButton, QString::number(c.screen().timesToRepeat));
    if (c.view()) {
        for (int tag = 600; tag <= 605; ++tag)
            r.hidden.insert(tag, true);
        // A text under two characters counts as no related orders. With no order object textOf
        // gives an empty text, which ends in the same "none" branch.
        const QString related = textOf(c.in.order, "related_orders");
        if (related.size() >= 2) {
            r.set(kReadOnlyText, related);
            r.set(kReadOnlyTextColour, kDarkGray);
        } else {
            r.set(kReadOnlyText, text(kNone));
            r.set(kReadOnlyTextColour, kGray);
        }
        r.height = 44;
    } else {
        for (int tag = 600; tag <= 605; ++tag)
            r.hidden.insert(tag, false);
        r.set(OrderViewTag::RepeatLabel, text(kRepeatEvery));
        r.set(OrderViewTag::HorizonLabel, text(kMonthsForTheNext));
        r.set(OrderViewTag::MonthsLabel, text(kMonths));
        r.height = 80;
    }
    // In a viewed order these buttons are hidden already, so this matters for the editable layout,
    // where they stay visible but disabled.
    if (c.preventEdit) {
        r.enabled.insert(kIntervalButton, false);
        r.enabled.insert(kHorizonButton, false);
    }
    return r;
}

} // namespace OrderScreenModel::Rows
