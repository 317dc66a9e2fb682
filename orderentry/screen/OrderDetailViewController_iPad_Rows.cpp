/*
 * Sends a touch on a control inside a table row to the code that handles it, and builds the
 * callbacks through which that code changes the screen. viewActivated chooses by tag, and for some
 * controls by section too, trying the pickers and notifications first, then the signature request,
 * the signature pad and the carrier. Handlers work on the shared screen state or the record and
 * report back through OrderScreenActions, whose callbacks set a member and emit the signal its
 * properties listen to, or reload the table. Nothing is handled until the record exists.
 */
#include "orderentry/screen/OrderDetailViewController_iPad.h"

#include "app/AppDelegate.h"
#include "orderentry/CarrierChoice.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/ShippingNotifications.h"
#include "orderentry/screen/SignatureCapture.h"
#include "orderentry/screen/SignatureRequest.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"

// ---- views touched in rows

void OrderDetailViewController_iPad::viewActivated(int section, int, int tag)
{
    if (!m_record)
        return;
    if (section == OrderSection::ShipTo && tag == kShipToControlTag) {
        // No lock check is made here, because refusing the HCP picker is the job of
        // shouldPerformSegueWithIdentifier.
        performSegueFromControl(kChooseHcpSegue, this);
        return;
    }
    if (section == OrderSection::Lines && tag == kAddProductControlTag) {
        performSegueFromControl(kProductChoiceSegue, this);
        return;
    }
    const OrderScreenActions screenActions = actions();
    switch (tag) {
    case kTrackingButtonTag:
        if (section == OrderSection::Header && presenter())
            ShippingNotifications::openTrackingUrl(
                m_table->row(OrderSection::Header, 0).values.value(OrderScreenModel::kTrackingKey).toString(),
                *presenter());
        return;
    case kNotificationSwitchTag:
        ShippingNotifications::enableShippingNotification(m_screen, m_app->globalHcpDictionary(), screenActions);
        // Written after every touch of the switch, unlike the add button below, which writes only
        // when a target was added.
        keepOrderOptions();
        return;
    case kAddTargetButtonTag:
        if (!(m_session && m_session->isLocked())
            && ShippingNotifications::addNewNotificationTarget(m_screen, screenActions))
            keepOrderOptions();
        return;
    case kMonthButtonTag:
        if (presenter())
            ShippingNotifications::monthStepper_touchUpInside(m_screen, *presenter(), repeatActions());
        return;
    case kTimesButtonTag:
        if (presenter())
            ShippingNotifications::timeStepper_touchUpInside(m_screen, *presenter(), repeatActions());
        return;
    default:
        break;
    }
    // The tags of the request and of the pad are tried only while their objects exist; otherwise
    // the touch falls through and ends without effect.
    if (m_request) {
        switch (tag) {
        case kRequestSwitchTag:
            m_request->enableSignatureRequest();
            return;
        case kRequestByEmailTag:
            m_request->enableSignatureRequestByEmail();
            return;
        case kRequestBySmsTag:
            m_request->enableSignatureRequestBySms();
            return;
        case kRequestByFaxTag:
            m_request->enableSignatureRequestByFax();
            return;
        case kRequestCancelTag:
            m_request->cancelSignatureRequest();
            return;
        case kRequestAcceptTag:
            m_request->acceptSignatureRequest();
            return;
        default:
            break;
        }
    }
    if (m_capture) {
        switch (tag) {
        case kSignatureAcceptTag:
            m_capture->accept_sig();
            return;
        case kSignatureClearTag:
            m_capture->delete_sig();
            return;
        default:
            break;
        }
    }
    if (section == OrderSection::Carrier && (tag == kGroundButtonTag || tag == kAirButtonTag)) {
        // The carrier is fixed once the order is read-only, locked or signed with an accepted
        // signature.
        if (readOnly() || (m_session && m_session->isLocked()) || m_screen.signatureAccepted())
            return;
        if (tag == kGroundButtonTag)
            CarrierChoice::Carrier_Ground(*m_record);
        else if (presenter())
            CarrierChoice::Carrier_Air(*m_record, *presenter());
        // The inputs are gathered after the choice so that the new row shows it. Only the first
        // carrier row is replaced; the notification rows stay untouched.
        const OrderScreenInputs in = inputs();
        m_table->setRow(OrderSection::Carrier, 0, OrderScreenModel::row(in, OrderSection::Carrier, 0));
    }
}

// Rows of the same cell are redrawn in place, so a cell that is being touched (the pad while the
// rep signs, a field being typed in) keeps its touch, and rows that come or go leave the table
// where the rep had it.
void OrderDetailViewController_iPad::applySections(const QList<TableSection> &sections)
{
    m_table->updateSections(sections);
}

// ---- what the row units do to the screen

OrderScreenActions OrderDetailViewController_iPad::actions()
{
    // Each callback holds a guarded pointer that turns null when the screen is destroyed, so a
    // handler or an open sheet may call it late and nothing happens.
    QPointer<OrderDetailViewController_iPad> self(this);
    OrderScreenActions a;
    // The section and row arguments are ignored, here and in the next two callbacks: any request
    // to redraw a part reloads the whole table.
    a.reloadSection = [self](int) {
        if (self)
            self->reloadData();
    };
    a.reloadRows = [self](int, const QList<int> &) {
        if (self)
            self->reloadData();
    };
    a.reloadSignatureSection = [self] {
        if (self)
            self->reloadData();
    };
    a.preventUserEdit = [self](bool lock) {
        if (self)
            self->preventUserEdit(lock);
    };
    a.scrollingToBottom = [self] {
        if (self)
            emit self->scrollToBottomRequested();
    };
    a.setTitle = [self](const QString &title) {
        if (!self)
            return;
        // The member is set before the signal, since a binding reads the property again as soon as
        // it is notified. The setters below keep this order.
        self->m_title = title;
        emit self->barChanged();
    };
    a.setScrollEnabled = [self](bool enabled) {
        if (!self)
            return;
        self->m_scrollEnabled = enabled;
        // The scrollEnabled property is declared with signatureChanged as its notifier, so
        // barChanged would leave the view with the old value.
        emit self->signatureChanged();
    };
    a.setDoneEnabled = [self](bool enabled) {
        if (!self)
            return;
        self->m_doneEnabled = enabled;
        emit self->barChanged();
    };
    a.enableBarButtons = [self](bool saveDraft, bool templateMenu) {
        if (!self)
            return;
        // Both flags are set before the single signal, so the bar never shows one new and one old.
        self->m_saveDraftEnabled = saveDraft;
        self->m_templateMenuEnabled = templateMenu;
        emit self->barChanged();
    };
    a.hideBarButtons = [self] {
        if (!self)
            return;
        self->hideDraftAndTemplateButtons();
        emit self->barChanged();
    };
    a.setBarLook = [self](OrderScreenActions::BarLook look) {
        if (!self)
            return;
        self->m_barLook = look;
        emit self->barChanged();
    };
    a.setPadTakesTouches = [self](bool takes) {
        if (!self)
            return;
        self->m_padTakesTouches = takes;
        emit self->signatureChanged();
    };
    return a;
}

OrderScreenActions OrderDetailViewController_iPad::repeatActions()
{
    // A choice of the sheets is kept in the record as it is made.
    OrderScreenActions a = actions();
    QPointer<OrderDetailViewController_iPad> self(this);
    // Only reloadRows differs from actions(). The choice goes into the record first, so the reload
    // that follows already finds it there.
    a.reloadRows = [self](int, const QList<int> &) {
        if (!self)
            return;
        self->keepOrderOptions();
        self->reloadData();
    };
    return a;
}
