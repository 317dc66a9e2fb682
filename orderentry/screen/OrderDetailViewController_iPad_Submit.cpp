/*
 * Takes an order from its on-screen state to storage: it restores and keeps the order's options,
 * asks before unsaved work is dropped, and saves the order as a submission, a draft or a template.
 * The three saves share submitInputs, which gathers screen, record, session, capture and app state
 * into one value. Done runs in steps, begin first and proceed once connectivity is known, while
 * drafts and templates are saved within the call. A stored draft, or a submit that is not turned
 * back, clears the values and unwinds to the orders list; saving a template leaves the screen
 * open.
 */
#include "orderentry/screen/OrderDetailViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/config/BuildInfo.h"
#include "app/net/CheckingInternet.h"
#include "app/security/KTRCrypter.h"
#include "app/ui/Messages.h"
#include "app/ui/ScreenScaffold.h"
#include "orderentry/screen/OrderDetailTexts.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/OrderTemplates.h"
#include "orderentry/screen/ShippingNotifications.h"
#include "orderentry/screen/SignatureCapture.h"
#include "orderentry/screen/SignaturePointList.h"
#include "orderentry/screen/SignatureRequest.h"
#include "orderentry/submit/OrderSubmit.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"

#include <QUuid>

using OrderDetailTexts::localized;

// ---- what the order keeps besides its lines

void OrderDetailViewController_iPad::restoreOrderOptions()
{
    // Needs m_record, which is read without a check. The months are settled first because the list
    // of horizons depends on them: a stored 9 becomes 6, and a stored horizon that the list for 6
    // lacks is replaced by that list's first entry. The list must therefore never be empty.
    const OrderInProgress::OrderOptions kept = m_record->orderOptions();
    // Only the horizons the interval offers (a stored draft may hold any pair of numbers).
    m_screen.selectedMonths = std::clamp<qint64>(kept.selectedMonths, 0, 6);
    const QList<qint64> horizons = ShippingNotifications::timesButtonArray(m_screen.selectedMonths);
    m_screen.timesToRepeat = horizons.contains(kept.timesToRepeat) ? kept.timesToRepeat : horizons.constFirst();
    // A disbursement takes back only the interval and the horizon; its notification settings stay
    // as the screen has them.
    if (mode() == OrderInProgress::kDisbursement)
        return;
    // An unset value means that nothing was kept, so the screen's own setting stays. A list that
    // was kept but is empty does replace the screen's targets.
    if (kept.notificationsOn)
        m_screen.isShippingNotificationEnabled = *kept.notificationsOn;
    if (kept.targets)
        m_screen.targetNotificationList = kept.targets->mid(0, OrderScreenModel::kMaxNotificationTargets);
}

void OrderDetailViewController_iPad::keepOrderOptions()
{
    // A read-only order is not written back, so showing it cannot mark it as edited.
    if (!m_record || readOnly())
        return;
    OrderInProgress::OrderOptions options;
    options.selectedMonths = m_screen.selectedMonths;
    options.timesToRepeat = m_screen.timesToRepeat;
    options.notificationsOn = m_screen.isShippingNotificationEnabled;
    options.targets = m_screen.targetNotificationList;
    m_record->setOrderOptions(options);
    // orderTouched reads this mark, so after a change of options Cancel asks before it leaves.
    m_record->setEdited();
}

bool OrderDetailViewController_iPad::orderTouched() const
{
    // With no record, or with an order that can only be read, there is nothing to lose and Cancel
    // needs no question.
    if (!m_record || readOnly())
        return false;
    if (m_record->isEdited())
        return true;
    // A signature, or a request for one, is on this screen only.
    if (m_screen.signatureAccepted() || m_screen.isSignatureRequestEnabled)
        return true;
    if (m_session && !m_session->globsigCoordinates().isEmpty())
        return true;
    return m_capture && !m_capture->photo().isNull();
}

void OrderDetailViewController_iPad::cancel()
{
    // The order is on the device while its submit runs: Cancel neither drops it nor leaves before
    // the answer; the submit's end takes the screen back to the list.
    if (m_submit && m_submit->isBusy())
        return;
    // The edit is ended before orderTouched is asked, so that a change it brings to the record
    // still counts.
    textFieldShouldEndEditing();
    // Without a presenter the question cannot be put, so the screen is left at once.
    if (!orderTouched() || !presenter()) {
        leaveOrder();
        return;
    }
    // The alert's action may run after this object is gone; the QPointer is then null and the tap
    // does nothing.
    QPointer<OrderDetailViewController_iPad> self(this);
    const bool draft = mode() == OrderInProgress::kDraft;
    presenter()->presentAlert(
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Discard this order?")),
        draft ? localized(QT_TRANSLATE_NOOP("OrderDetail", "The changes made since the draft was saved will be lost."))
              : localized(QT_TRANSLATE_NOOP("OrderDetail",
                                            "The quantities, signature and choices of this order will be lost.")),
        {{localized(QT_TRANSLATE_NOOP("OrderDetail", "Keep Editing")), Presenter::ActionStyle::Cancel, {}},
         {localized(QT_TRANSLATE_NOOP("OrderDetail", "Discard")), Presenter::ActionStyle::Destructive, [self] {
              if (self)
                  self->leaveOrder();
          }}});
}

void OrderDetailViewController_iPad::leaveOrder()
{
    removeValues();
    performSegueWithIdentifier(kUnwindToOrdersSegue);
}

// ---- Done

SubmitInputs OrderDetailViewController_iPad::submitInputs(const QString &iPadOrderId) const
{
    // Callers must have m_app and m_record set, as both are used without a check; m_capture and
    // m_session may be null. The result holds copies, so a caller can adjust it, as SaveDraft does
    // with the notification address, without changing m_screen.
    SubmitInputs in;
    in.screen = m_screen;
    in.mode = mode();
    in.signatureMode = m_capture ? int(m_capture->signatureMode()) : int(SignatureCapture::kPad);
    // Without a session both signature fields keep the defaults of SubmitInputs.
    if (m_session) {
        in.signatureEntries = int(m_session->globsigCoordinates().size());
        in.signatureText = SignaturePointList::signatureText(m_session->globsigCoordinates());
    }
    // The photo text is filled in only outside pad mode; with the pad, photoBase64 keeps its
    // default.
    if (m_capture && m_capture->signatureMode() != SignatureCapture::kPad)
        in.photoBase64 = m_capture->signatureText();
    in.shipTo = m_app->globalHcpDictionary();
    // The order is read from the record, never from the rows drawn.
    in.instructions = m_app->globalShipInfo();
    in.carrier = m_app->globalShipType();
    in.iPadOrderId = iPadOrderId;
    in.territoryId = m_record->territoryId();
    in.allocationId = m_app->defaults().stringForKey(QStringLiteral("KTR_allocationid"));
    // The client id is kept enciphered in the settings. If it cannot be deciphered, the inputs
    // carry an empty id and the save goes on.
    in.clientId =
        KTRCrypter::deciphraData(m_app->defaults().stringForKey(QStringLiteral("KTR_clientid"))).value_or(QString());
    // Both parts go in with one arg call, so a percent sign in the first is not taken for a place
    // marker. For instance, 3.1 and 7 give v3.1b7.
    in.appVersion = QStringLiteral("v%1b%2").arg(QString::fromUtf8(BuildInfo::shortVersion),
                                                 QString::fromUtf8(BuildInfo::buildNumber));
    // The time comes from the record; the system clock is not read here.
    in.now = m_record->now();
    return in;
}

void OrderDetailViewController_iPad::done()
{
    // m_doneEnabled is turned off further down, so a second tap stops here whether or not the
    // submit already reports itself busy.
    if (!m_app || !m_submit || m_submit->isBusy() || readOnly() || !m_doneEnabled)
        return;
    textFieldShouldEndEditing();
    // Each accepted tap gets a fresh id, so a new try after a refusal does not reuse the earlier
    // one.
    SubmitInputs in = submitInputs(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // The reopened draft is the order now: the submit deletes it in the order's own save.
    if (mode() == OrderInProgress::kDraft)
        in.replacesDraft = m_app->globalOrderMO();

    // Both the submit's end and the connectivity answer can arrive after the screen is gone, so
    // their callbacks hold a QPointer and test it first.
    QPointer<OrderDetailViewController_iPad> self(this);
    // Done stays off from the tap until the submit has ended; the screen goes only then.
    m_doneEnabled = false;
    emit barChanged();
    auto finished = [self](const OrderSubmit::Outcome &outcome) {
        if (!self)
            return;
        using Result = OrderSubmit::Result;
        // These two results keep the user on the order with Done usable again. Every other result
        // clears the values and returns to the list, so a new result that needs more input from
        // the user has to be added here.
        if (outcome.result == Result::NoQuantity || outcome.result == Result::Refused) {
            self->m_doneEnabled = true;
            emit self->barChanged();
            return;
        }
        self->m_barLook = OrderScreenActions::BarLook::Normal;
        self->setNavigationBarBackgroundCustomColor();
        self->removeValues();
        self->performSegueWithIdentifier(kUnwindToOrdersSegue);
    };
    // The checks, then the order saved as held, before the connectivity decision: from the tap on,
    // the order is on the device whatever happens to the app.
    if (!m_submit->begin(in, finished) || !m_submit->isBusy())
        return;
    // Reached only while the submit is still busy; one that has already ended needs no
    // connectivity decision.
    CheckingInternet *checking = m_scaffold->checking();
    // With no checker the submit still has to go on, because Done and Cancel both do nothing while
    // it is busy. It gets false, the same answer that a status of 0 gives below.
    if (!checking) {
        m_submit->proceed(false);
        return;
    }
    // The connectivity decision with its probe; the submit goes on when it answers.
    checking->doDeepCheckingInternetService(true, this, [self](int status) {
        // The status becomes a plain yes or no: 0 is false and every other value is true.
        if (self && self->m_submit)
            self->m_submit->proceed(status != 0);
    });
}

// ---- drafts and templates

void OrderDetailViewController_iPad::SaveDraft()
{
    if (!m_app || !m_submit || !m_managedObjectContext || !presenter() || readOnly())
        return;
    textFieldShouldEndEditing();
    // An HCP is required for a draft. Returning here leaves the order on the screen as it was, so
    // the user can choose one and save again.
    if (m_app->globalHcpChosen().isEmpty()) {
        SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "No HCP Selected")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "Must Select HCP To Save Draft!")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return;
    }
    // The id is kept in the member as well as in the inputs; done puts it in the inputs only.
    m_iPadOrderId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    SubmitInputs in = submitInputs(m_iPadOrderId);
    // The draft keeps every notification target (its reopening reads them back), not only the one
    // typed last.
    if (m_screen.isShippingNotificationEnabled)
        in.screen.shippingNotificationEmail =
            ShippingNotifications::joinedTargets(m_screen.targetNotificationList, QStringLiteral(","));
    // The reopened draft goes in the save that stores its replacement: a failed save keeps it.
    if (mode() == OrderInProgress::kDraft)
        in.replacesDraft = m_app->globalOrderMO();
    // The outcome is returned directly, so unlike done this path has no callback and no
    // connectivity step.
    const OrderSubmit::Outcome outcome = m_submit->createOrder(OrderSubmit::kDraft, in);
    // An order object alone does not prove the save: changes still pending in the context count as
    // a failure too. The rollback drops everything pending there, and the early return keeps the
    // order on the screen for another try.
    if (!outcome.order || m_managedObjectContext->hasChanges()) {
        m_managedObjectContext->rollback();
        presenter()->showBanner(localized(QT_TRANSLATE_NOOP("OrderDetail", "Error")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "Action not completed")),
                                Presenter::BannerType::Error, 3000);
        return;
    }
    removeValues();
    performSegueWithIdentifier(kUnwindToOrdersSegue);
}

bool OrderDetailViewController_iPad::removeDraft()
{
    // The order removed is the one the app state holds. The mode is not checked here, so the
    // caller has to know that this order is a draft. False also stands for a missing app or
    // context.
    if (!m_app || !m_managedObjectContext)
        return false;
    return OrderTemplates::removeDraft(*m_managedObjectContext, m_app->globalOrderMO());
}

void OrderDetailViewController_iPad::TemplateMenu_Clicked()
{
    showTemplateMenu();
}

void OrderDetailViewController_iPad::showTemplateMenu()
{
    if (!m_app || !presenter())
        return;
    QPointer<OrderDetailViewController_iPad> self(this);
    // Whether an HCP is chosen is read when the menu opens.
    const bool hcpChosen = !m_app->globalHcpChosen().isEmpty();
    // The actions hold their own copy of hcpChosen, so a choice made while the menu is open does
    // not change what they do.
    QList<Presenter::Action> actions;
    actions.append({localized(QT_TRANSLATE_NOOP("OrderDetail", "Save Template")), Presenter::ActionStyle::Default,
                    [self, hcpChosen] {
                        if (!self)
                            return;
                        self->m_templateMenuOpen = false;
                        if (hcpChosen)
                            self->enterTemplateName();
                        else if (self->presenter())
                            SharedUi::basicMessage(
                                *self->presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "No HCP Selected")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "Must Select HCP To Save Template!")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
                    }});
    // Save Template is in the menu each time, but loading is left out when the app state
    // suppresses it or when a draft is open.
    if (m_app->globalSuppressTemplateMenu() != OrderInProgress::kTrue && mode() != OrderInProgress::kDraft)
        actions.append(
            {localized(QT_TRANSLATE_NOOP("OrderDetail", "Load Template")), Presenter::ActionStyle::Default,
             [self, hcpChosen] {
                 if (!self)
                     return;
                 self->m_templateMenuOpen = false;
                 // The reverse of the rule for saving: a template can be loaded only while no HCP
                 // is chosen, so with one chosen the user gets a message and the template screen
                 // stays closed.
                 if (!hcpChosen)
                     self->performSegueWithIdentifier(kTemplateSegue);
                 else if (self->presenter())
                     SharedUi::basicMessage(
                         *self->presenter(),
                         localized(QT_TRANSLATE_NOOP("OrderDetail", "Template Loading Unavailable")),
                         localized(QT_TRANSLATE_NOOP("OrderDetail", "You Must Load Template Before Selecting HCP")),
                         localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
             }});
    // Set before the sheet is presented, so that an action clearing the mark is not overwritten
    // afterwards.
    m_templateMenuOpen = true;
    presenter()->presentActionSheet(localized(QT_TRANSLATE_NOOP("OrderDetail", "Template:")),
                                    localized(QT_TRANSLATE_NOOP("OrderDetail", "Please select the following:")),
                                    actions, QStringLiteral("templateMenuButton"));
}

void OrderDetailViewController_iPad::enterTemplateName()
{
    if (!presenter())
        return;
    QPointer<OrderDetailViewController_iPad> self(this);
    // Only Create leads on to the name check; Cancel has an empty action, so nothing is stored.
    presenter()->presentTextFieldAlert(
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Template Name")),
        localized(QT_TRANSLATE_NOOP("OrderDetail", "chose your template name")),
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Template Name")),
        {{localized(QT_TRANSLATE_NOOP("OrderDetail", "Create")), Presenter::ActionStyle::Default,
          [self](const QString &name) {
              if (self)
                  self->createTemplateNameAction(name);
          }},
         {localized(QT_TRANSLATE_NOOP("OrderDetail", "Cancel")), Presenter::ActionStyle::Cancel, {}}},
        OrderTemplates::kNameLength);
}

void OrderDetailViewController_iPad::createTemplateNameAction(const QString &typed)
{
    if (!m_managedObjectContext || !presenter())
        return;
    // Never longer than the name field holds, however the name came.
    const QString name = OrderTemplates::cappedName(typed);
    // The shortened name is the one to check, since long names may differ only past the limit.
    // With a limit of 5, Clinic A and Clinic B would both come down to Clini. Only an accepted
    // name gets past this switch.
    switch (OrderTemplates::checkName(*m_managedObjectContext, name)) {
    case OrderTemplates::NameCheck::Invalid:
        SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "Invalid Template")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "Your Template must have a valid name...")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return;
    case OrderTemplates::NameCheck::InUse:
        SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "Name In Use")),
                               localized(QT_TRANSLATE_NOOP(
                                   "OrderDetail", "Your Template Not Created Because That Current Name is in Usage")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return;
    case OrderTemplates::NameCheck::Accepted:
        break;
    }
    m_templateName = name;
    createTemplate(m_templateName);
}

bool OrderDetailViewController_iPad::createTemplate(const QString &name)
{
    if (!m_app || !presenter())
        return false;
    // The member is taken anew from the app state and may become null here, hence the second check
    // after the one in createTemplateNameAction.
    m_managedObjectContext = m_app->managedObjectContext();
    if (!m_managedObjectContext)
        return false;
    m_iPadOrderId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Two separate ids go in: m_iPadOrderId inside the inputs and a second one as an argument of
    // its own. The lines are passed beside the inputs, which do not hold them.
    const ManagedObjectPtr saved =
        OrderTemplates::createTemplate(*m_managedObjectContext, submitInputs(m_iPadOrderId), name, lines(),
                                       QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // A null result means that no template was stored. The user gets a banner and the order stays
    // open, as it also does after a success.
    if (!saved) {
        presenter()->showBanner(localized(QT_TRANSLATE_NOOP("OrderDetail", "Error")),
                                localized(QT_TRANSLATE_NOOP("OrderDetail", "Action not completed")),
                                Presenter::BannerType::Error, 3000);
        return false;
    }
    SharedUi::basicMessage(*presenter(), localized(QT_TRANSLATE_NOOP("OrderDetail", "Success")),
                           localized(QT_TRANSLATE_NOOP("OrderDetail", "The template was saved successfully")),
                           localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
    return true;
}
