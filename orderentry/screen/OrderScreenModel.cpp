/*
 * Turns the order's inputs into the table the order screen shows: sections, rows, titles, heights
 * and cell names. Most queries wrap the inputs in a Ctx, which knows which sections and rows
 * exist, and pass it to rowHeight, identifier or buildRow, so those three must agree on what each
 * row index means. A few functions instead write to the app, session or screen state passed to
 * them, and are kept apart from the queries for that reason. lineWriteBacks and editLockChanges
 * change nothing themselves and return lists of changes for the caller to apply.
 */
#include "orderentry/screen/OrderScreenModel.h"

#include "orderentry/ShipEstimate.h"
#include "orderentry/screen/OrderScreenModelRows.h"
#include "platform/settings/PreferredLanguages.h"

namespace OrderScreenModel {

using namespace Rows;

namespace {

// Existence is not checked here, so a row that is not there still gets a height. Without signature
// requests the signature section uses 250. With them, row 0 is the switch at 44, and the row below
// is 500 for the form or 250 for the pad, but 200 once editing is locked with an accepted
// signature; that test comes first so that it wins over the form.
qreal rowHeight(const Ctx &c, int section, int row)
{
    if (section == OrderSection::Header)
        return 100;
    if (section == OrderSection::ShipTo && row == 1)
        return 160;
    if (section == c.signatureSection()) {
        if (!c.requestOffered())
            return 250;
        if (row == 0)
            return 44;
        if (c.preventEdit && c.screen().signatureAccepted())
            return 200;
        return c.screen().isSignatureRequestEnabled ? 500 : 250;
    }
    if (section == OrderSection::Repeat && c.hasRepeat())
        return c.view() ? 44 : 80;
    return 44;
}

// Has to choose the same kind of row as buildRow, since one names the cell and the other supplies
// its content. A row that does not exist gives a null string.
QString identifier(const Ctx &c, int section, int row)
{
    if (!c.exists(section, row))
        return {};
    // This index is worked out from the inputs and is no constant, so it cannot be a case of the
    // switch and is tested first.
    if (section == c.signatureSection()) {
        if (!c.requestOffered())
            return OrderCellId::name(OrderCellId::Signature);
        if (row == 0)
            return OrderCellId::name(OrderCellId::SignatureRequestHeader);
        return c.screen().isSignatureRequestEnabled ? OrderCellId::name(OrderCellId::SignatureRequest)
                                                    : OrderCellId::name(OrderCellId::Signature);
    }
    switch (section) {
    case OrderSection::Header:
        return OrderCellId::name(OrderCellId::Header);
    case OrderSection::ShipTo:
        return row == 0
                   ? (c.view() ? OrderCellId::name(OrderCellId::ShipToView) : OrderCellId::name(OrderCellId::ShipTo))
                   : OrderCellId::name(OrderCellId::Address);
    case OrderSection::Lines:
        // Outside view mode the index after the last line is the add row: with 3 lines, rows 0 to
        // 2 are lines and row 3 adds a product.
        return !c.view() && row == c.in.lines.size() ? OrderCellId::name(OrderCellId::NewLineItem)
                                                     : OrderCellId::name(OrderCellId::LineItem);
    case OrderSection::Instructions:
        return OrderCellId::name(OrderCellId::Instructions);
    case OrderSection::Carrier:
        if (row == 0)
            return OrderCellId::name(OrderCellId::Carrier);
        if (row == 1)
            return OrderCellId::name(OrderCellId::ShippingNotification);
        // Targets start at row 2, after the carrier and notification rows. With 3 shown targets
        // they take rows 2 to 4, and row 5 is the add row if one is offered.
        return row == c.shownTargets() + 2 && c.addTargetShown() ? OrderCellId::name(OrderCellId::NewTarget)
                                                                 : OrderCellId::name(OrderCellId::Target);
    case OrderSection::Repeat:
        return OrderCellId::name(OrderCellId::RepeatOrder);
    default:
        return {};
    }
}

// Gives an empty row, without a height, when the index does not exist. A new kind of row needs a
// matching branch here, in identifier and, unless 44 suits it, in rowHeight.
TableRow buildRow(const Ctx &c, int section, int row)
{
    if (!c.exists(section, row))
        return {};
    TableRow r;
    if (section == c.signatureSection()) {
        if (c.requestOffered() && row == 0)
            r = requestSwitchRow(c);
        else if (c.requestOffered() && c.screen().isSignatureRequestEnabled)
            r = requestFormRow(c);
        else
            r = padRow(c);
    } else {
        switch (section) {
        case OrderSection::Header:
            r = headerRow(c);
            break;
        case OrderSection::ShipTo:
            r = row == 0 ? shipToRow(c) : addressRow(c);
            break;
        case OrderSection::Lines:
            if (c.view())
                r = storedLineRow(c, row);
            else if (row == c.in.lines.size())
                r = addProductRow(c);
            else
                r = lineRow(c, row);
            break;
        case OrderSection::Instructions:
            r = instructionsRow(c);
            break;
        case OrderSection::Carrier:
            r = row == 0 ? carrierRow(c) : notificationRow(c, row);
            break;
        case OrderSection::Repeat:
            r = repeatRow(c);
            break;
        default:
            break;
        }
    }
    // The height is set last because the result of a row builder replaces the whole of r.
    r.height = rowHeight(c, section, row);
    return r;
}

} // namespace

// Works from the app state alone, so it can be asked without an order's inputs. The repeat section
// counts only outside a disbursement and with the client option on. The signature section comes
// last, so its index plus one is the count: an index of 5 would mean 6 sections.
int fullSectionCount(const AppState &state)
{
    const bool repeat = state.globalMode() != OrderInProgress::kDisbursement && state.clientOptionCanScheduleOrdersOn();
    return OrderSection::signatureSection(repeat) + 1;
}

int numberOfSections(const OrderScreenInputs &inputs)
{
    return Ctx(inputs).sectionCount();
}

bool hasRepeatSection(const OrderScreenInputs &inputs)
{
    return Ctx(inputs).hasRepeat();
}

int signatureSection(const OrderScreenInputs &inputs)
{
    return Ctx(inputs).signatureSection();
}

int numberOfRows(const OrderScreenInputs &inputs, int section)
{
    return Ctx(inputs).rowCount(section);
}

// An index outside the sections now shown gets an empty title, which also covers sections that are
// not offered yet.
QString titleForHeader(const OrderScreenInputs &inputs, int section)
{
    const Ctx c(inputs);
    if (section < 0 || section >= c.sectionCount())
        return QStringLiteral("");
    // Tested ahead of the fixed sections because this index depends on whether there is a repeat
    // section. With a disclaimer the signature section has no title.
    if (section == c.signatureSection())
        return c.disclaimer ? QString() : text(kSignatureOptions);
    switch (section) {
    case OrderSection::ShipTo:
        return text(kRequestedPhysician);
    case OrderSection::Lines:
        return text(inputs.disbursementView ? kDisbursedDirectly : kToBeDelivered);
    case OrderSection::Instructions:
        // maskShipIns empties this title only; the carrier title below does not look at it.
        return c.maskShipIns || c.disbursement() || inputs.disbursementView ? QStringLiteral("")
                                                                            : text(kDeliveryInstructions);
    case OrderSection::Carrier:
        return c.disbursement() || inputs.disbursementView ? QStringLiteral("") : text(kShippingCarrier);
    case OrderSection::Repeat:
        return text(c.view() ? kRelatedOrders : kRepeatOptions);
    default:
        return QStringLiteral("");
    }
}

// Footers appear only with a disclaimer, and only under the carrier and repeat indexes, each with
// its own text. Any application language other than French gets the English one.
QString titleForFooter(const OrderScreenInputs &inputs, int section)
{
    const Ctx c(inputs);
    if (!c.disclaimer || section < 0 || section >= c.sectionCount())
        return QStringLiteral("");
    // French only where the application speaks French: the translator's own decision.
    const bool english = PreferredLanguages::appLanguage({inputs.preferredLanguage}) != QLatin1String("fr");
    if (section == OrderSection::Carrier)
        return serviceText(english ? c.disclaimerEng : c.disclaimerFre);
    if (section == OrderSection::Repeat)
        return serviceText(english ? c.disclaimerEng2 : c.disclaimerFre2);
    return QStringLiteral("");
}

qreal heightForHeader(const OrderScreenInputs &inputs, int section)
{
    const Ctx c(inputs);
    return section == OrderSection::Repeat && c.disclaimer ? 0.1 : -1;
}

qreal heightForRow(const OrderScreenInputs &inputs, int section, int row)
{
    return rowHeight(Ctx(inputs), section, row);
}

QString cellIdentifier(const OrderScreenInputs &inputs, int section, int row)
{
    return identifier(Ctx(inputs), section, row);
}

TableRow row(const OrderScreenInputs &inputs, int section, int row)
{
    return buildRow(Ctx(inputs), section, row);
}

// One Ctx serves every row here, where row() makes a new one for each call. The titles make their
// own from the same inputs, so they describe the same sections.
QList<TableSection> sections(const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    QList<TableSection> result;
    const int count = c.sectionCount();
    for (int s = 0; s < count; ++s) {
        TableSection section;
        section.title = titleForHeader(inputs, s);
        section.footer = titleForFooter(inputs, s);
        section.headerHeight = heightForHeader(inputs, s);
        const int rows = c.rowCount(s);
        for (int r = 0; r < rows; ++r)
            section.rows.append(buildRow(c, s, r));
        result.append(section);
    }
    return result;
}

// Nothing can be edited in view mode, under the edit lock or at an index that does not exist.
// Product lines are closed while signing as well, and the size test leaves out the add row after
// them.
bool canEditRow(const OrderScreenInputs &inputs, int section, int row)
{
    const Ctx c(inputs);
    if (c.view() || c.preventEdit || !c.exists(section, row))
        return false;
    if (section == OrderSection::Lines)
        return !c.signing && row < inputs.lines.size();
    // The first target, at row 2, is left out: with 3 shown targets only rows 3 and 4 pass, and
    // the add row at 5 does not.
    if (section == OrderSection::Carrier)
        return inputs.screen.isShippingNotificationEnabled && row > 2 && row <= c.shownTargets() + 1;
    return false;
}

// Turns a new choice into an existing one, for the product and the HCP separately. Any other value
// stays as it is, and so does everything in view mode.
void countLines(AppState &state)
{
    if (state.globalMode() == OrderInProgress::kView)
        return;
    if (state.globalProductChosen() == OrderInProgress::kNew)
        state.setGlobalProductChosen(OrderInProgress::kExisting);
    if (state.globalHcpChosen() == OrderInProgress::kNew)
        state.setGlobalHcpChosen(OrderInProgress::kExisting);
}

// In template and draft mode the HCP becomes an existing choice whatever was there before; the
// other modes keep their value.
void shipToBuilt(AppState &state)
{
    const QString mode = state.globalMode();
    if (mode == OrderInProgress::kTemplate || mode == OrderInProgress::kDraft)
        state.setGlobalHcpChosen(OrderInProgress::kExisting);
}

// Copies the stored order's carrier to the app state, where submitInputs later reads the code.
// Code and label come from the same carrier value, so they stay in step. Without an order the
// current choice is kept.
void carrierBuilt(AppState &state, const ManagedObjectPtr &order)
{
    if (!order)
        return;
    const ShipEstimate::Carrier carrier = ShipEstimate::carrierOfStoredText(storedTextOf(order, "shipping_type"));
    state.setGlobalShipType(ShipEstimate::recordCode(carrier));
    state.setGlobalShipTypeSelected(ShipEstimate::label(carrier));
}

// Puts the signature text of a stored order into the session, in view mode only, so that a
// signature being made on an open order is not overwritten.
void padBuilt(OrderScreenSession &session, const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    if (!c.view() || !inputs.order)
        return;
    const QString signature = textOf(inputs.order, "signature");
    // A signature that decodes to an image is not passed on as text, and the session keeps what it
    // had.
    if (!signatureImage(signature).isNull())
        return;
    // An order with a form number gets an empty session signature, even when signature text is
    // stored with it.
    if (!textOf(inputs.order, "formnumber").isEmpty())
        session.setGlobsig(QString());
    else
        session.setGlobsig(signature);
}

// Empties the address of each request channel that is switched off, so an old entry does not stay
// behind. With only email on, the SMS and fax entries are cleared and the email address is kept.
// Nothing happens while the form is off or its section is not shown.
void requestFormBuilt(OrderScreenState &screen, const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    if (!c.requestOffered() || !screen.isSignatureRequestEnabled || c.sectionCount() <= c.signatureSection())
        return;
    if (!screen.isSignatureRequestEnabledbyEmail)
        screen.signatureRequestEmail = QStringLiteral("");
    if (!screen.isSignatureRequestEnabledbySms)
        screen.signatureRequestSms = QStringLiteral("");
    if (!screen.isSignatureRequestEnabledbyFax)
        screen.signatureRequestFax = QStringLiteral("");
}

// Lists line index and quantity pairs for lines whose stored quantity should follow the shown one.
// The lines themselves are not touched, so the caller has to apply the result. View mode, or a
// table with no more than kChoosingCount sections, gives an empty list.
QList<QPair<int, qint64>> lineWriteBacks(const OrderScreenInputs &inputs)
{
    const Ctx c(inputs);
    QList<QPair<int, qint64>> result;
    if (c.view() || c.sectionCount() <= OrderSection::kChoosingCount)
        return result;
    const QuantityEntry::Situation situation = c.situation();
    const bool productChosen = !c.productChosen.isEmpty();
    for (int i = 0; i < inputs.lines.size(); ++i) {
        if (!inputs.lines.at(i))
            continue;
        const QuantityEntry::Line line = lineOf(inputs.lines.at(i));
        const QuantityEntry::Shown shown = QuantityEntry::shownQuantity(line, situation, productChosen);
        // Equal values are left out, so a line is not written needlessly. With 5 stored, a
        // write-back of 5 gives no entry, while 3 gives the pair of the index and 3.
        if (shown.writeBack && *shown.writeBack != line.userInput)
            result.append({i, *shown.writeBack});
    }
    return result;
}

// Describes how the rows change when editing is locked or released, one entry for each property,
// in the order of the sections. The same function serves both directions, so a control that
// locking disables or hides must get the opposite value when lock is false.
QList<ViewChange> editLockChanges(bool lock, const OrderScreenInputs &inputs)
{
    using P = ViewChange::Property;
    const Ctx c(inputs);
    const bool editable = !lock;
    QList<ViewChange> changes;
    // Drops changes for rows that do not exist, so the calls below need not ask whether a section
    // is shown yet.
    auto add = [&](int section, int row, int tag, P property, bool value) {
        if (c.exists(section, row))
            changes.append(ViewChange{section, row, tag, property, value});
    };

    using namespace OrderSection;
    add(ShipTo, 0, kShipToControl, P::Enabled, editable);
    add(ShipTo, 0, kShipToControl, P::Hidden, lock);
    // Selection highlighting is turned off in both directions; releasing the lock does not bring
    // it back.
    add(ShipTo, 0, 0, P::SelectionHighlight, false);

    const int lastLine = c.rowCount(Lines) - 1;
    // Makes sure that the last row really is the add row: with 2 lines and 3 rows, lastLine is 2
    // and matches. If the add row is absent, lastLine is 1 and no product line is changed by
    // mistake.
    if (!c.view() && lastLine == inputs.lines.size()) {
        add(Lines, lastLine, kAddProductControl, P::Enabled, editable);
        add(Lines, lastLine, 0, P::SelectionHighlight, false);
    }

    add(Instructions, 0, kInstructionsField, P::Enabled, editable);
    add(Instructions, 0, 0, P::SelectionHighlight, false);

    add(Carrier, 0, kGroundButton, P::Enabled, editable);
    add(Carrier, 0, kAirButton, P::Enabled, editable);
    add(Carrier, 0, 0, P::SelectionHighlight, false);
    // This entry concerns the whole section, so it does not go through add. It is needed only when
    // there are rows below the carrier, whose right to be edited depends on the lock in
    // canEditRow.
    if (inputs.screen.isShippingNotificationEnabled && c.rowCount(Carrier) > 1)
        changes.append(ViewChange{Carrier, 0, 0, P::ReloadSection, true});

    if (c.hasRepeat()) {
        add(Repeat, 0, kIntervalButton, P::Enabled, editable);
        add(Repeat, 0, kHorizonButton, P::Enabled, editable);
        add(Repeat, 0, 0, P::SelectionHighlight, false);
    }

    const int signature = c.signatureSection();
    if (c.requestOffered()) {
        add(signature, 0, kRequestToggle, P::Hidden, lock);
        if (inputs.screen.isSignatureRequestEnabled) {
            // The form's two buttons go only when the lock follows an accepted signature. A lock
            // without one leaves them visible, and releasing the lock shows them again.
            const bool hide = lock && inputs.screen.signatureAccepted();
            add(signature, 1, kRequestCancel, P::Hidden, hide);
            add(signature, 1, kRequestAccept, P::Hidden, hide);
        }
    }
    return changes;
}

} // namespace OrderScreenModel
