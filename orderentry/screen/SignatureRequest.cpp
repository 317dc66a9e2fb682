/*
 * Runs the choice to send the HCP a signature request instead of taking a signature on the device.
 * The switch, check boxes and fields write their state straight into the shared screen state, and
 * the section is reloaded after a switch or check box changes. Nothing typed is checked until
 * acceptSignatureRequest, which reads that state, refuses or asks a question, and otherwise ends
 * in lockAccepted. Two steps wait for an alert's answer, so their callbacks first test that this
 * object still exists.
 */
#include "orderentry/screen/SignatureRequest.h"

#include "app/AppState.h"
#include "app/ui/EmailValidation.h"
#include "app/ui/Messages.h"
#include "orderentry/screen/OrderDetailTexts.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/ShippingNotifications.h"
#include "orderentry/screen/SignatureCapture.h"
#include "platform/ui/Presenter.h"

#include <QCoreApplication>
#include <QRegularExpression>

using OrderDetailTexts::localized;

SignatureRequest::SignatureRequest(const AppState &state, OrderScreenState &screen, OrderScreenSession &session,
                                   Presenter &presenter, SignatureCapture &capture, OrderScreenActions actions,
                                   std::function<bool()> hasQuantity)
    : m_state(state), m_screen(screen), m_session(session), m_presenter(presenter), m_capture(capture),
      m_actions(std::move(actions)), m_hasQuantity(std::move(hasQuantity))
{
}

SignatureRequest::~SignatureRequest() = default;

// A key that is missing or null in the HCP dictionary gives an empty text, so a channel can be
// turned on with an empty field.
QString SignatureRequest::hcpText(const char *key) const
{
    const QVariant value = m_state.globalHcpDictionary().value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The pattern is anchored at both ends, so "6135552101" passes while "613-555-2101" or a trailing
// line break fails. Numbers prefilled from the HCP therefore go through phoneDigits first.
bool SignatureRequest::validatePhoneNumber(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{10}")));
    return text.size() <= 10 && pattern.match(text).hasMatch();
}

QString SignatureRequest::phoneDigits(const QString &number)
{
    // "613-555-2101" as the store keeps it is the ten digits the check wants; anything else is
    // left as it is for the rep to see and mend.
    QString digits;
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // "1-613-555-2101" has eleven digits, so it stays as written and validatePhoneNumber refuses
    // it until it is edited.
    return digits.size() == 10 ? digits : number;
}

void SignatureRequest::enableSignatureRequest()
{
    // A signature that meets the minimum, or a photo, is never dropped without asking.
    const bool drawn = m_capture.signatureMode() == SignatureCapture::kPad && m_capture.meetsMinimum();
    const bool photo = m_capture.signatureMode() != SignatureCapture::kPad && !m_capture.photo().isNull();
    const bool channel = m_screen.isSignatureRequestEnabledbyEmail || m_screen.isSignatureRequestEnabledbySms
                         || m_screen.isSignatureRequestEnabledbyFax;
    if (!drawn && !photo && !channel) {
        enablingSignatureRequest();
        return;
    }
    // The answer may come after this object is gone. The weak pointer expires together with
    // m_alive, so the callback has to test it before it touches any member.
    std::weak_ptr<char> alive = m_alive;
    m_presenter.presentAlert(
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Please confirm")),
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Are you sure you want to discard the last signature?")),
        {{localized(QT_TRANSLATE_NOOP("OrderDetail", "NO")), Presenter::ActionStyle::Cancel, {}},
         {localized(QT_TRANSLATE_NOOP("OrderDetail", "YES")), Presenter::ActionStyle::Default, [this, alive] {
              if (!alive.expired())
                  enablingSignatureRequest();
          }}});
}

// Works as a toggle, so the switch and the cancel button share it: from off it starts a request,
// from on it ends one. It does not ask; enableSignatureRequest decides whether a confirmation
// comes first.
void SignatureRequest::enablingSignatureRequest()
{
    m_screen.isSignatureRequestEnabled = !m_screen.isSignatureRequestEnabled;
    if (m_screen.isSignatureRequestEnabled) {
        // The drawn signature and the photo are both dropped, whichever mode the capture is in, so
        // neither stays behind beside the request.
        m_session.clearSignature();
        m_capture.discardPhoto();
        m_capture.scrollToBottom();
    } else {
        m_capture.delete_sig();
    }
    // Channels are cleared in both directions, so a request starts with none chosen. The contact
    // texts stay, but turning a channel on overwrites its own.
    m_screen.isSignatureRequestEnabledbyEmail = false;
    m_screen.isSignatureRequestEnabledbySms = false;
    m_screen.isSignatureRequestEnabledbyFax = false;
    OrderScreenActions::call(m_actions.reloadSignatureSection);
    OrderScreenActions::call(m_actions.scrollingToBottom);
}

// Turning the channel on replaces the field with the HCP's address, so an edit is lost when the
// box is turned off and on again. SMS is left as it is, because the two may go together.
void SignatureRequest::enableSignatureRequestByEmail()
{
    m_screen.isSignatureRequestEnabledbyEmail = !m_screen.isSignatureRequestEnabledbyEmail;
    if (m_screen.isSignatureRequestEnabledbyEmail) {
        m_screen.signatureRequestEmail = hcpText("email");
        m_screen.isSignatureRequestEnabledbyFax = false;
    }
    OrderScreenActions::call(m_actions.reloadSignatureSection);
}

void SignatureRequest::enableSignatureRequestBySms()
{
    m_screen.isSignatureRequestEnabledbySms = !m_screen.isSignatureRequestEnabledbySms;
    if (m_screen.isSignatureRequestEnabledbySms) {
        m_screen.signatureRequestSms = phoneDigits(hcpText("phone"));
        // Fax is exclusive from both sides: either of the other channels turns it off here, and
        // choosing fax turns both of them off.
        m_screen.isSignatureRequestEnabledbyFax = false;
    }
    OrderScreenActions::call(m_actions.reloadSignatureSection);
}

void SignatureRequest::enableSignatureRequestByFax()
{
    m_screen.isSignatureRequestEnabledbyFax = !m_screen.isSignatureRequestEnabledbyFax;
    if (m_screen.isSignatureRequestEnabledbyFax) {
        m_screen.signatureRequestFax = phoneDigits(hcpText("fax"));
        m_screen.isSignatureRequestEnabledbyEmail = false;
        m_screen.isSignatureRequestEnabledbySms = false;
    }
    OrderScreenActions::call(m_actions.reloadSignatureSection);
}

// Stores the text as typed, even when incomplete, and asks for no reload. The contact is checked
// on acceptance, and only for a channel that is turned on.
bool SignatureRequest::fieldEdited(int tag, const QString &text)
{
    switch (tag) {
    case kEmailFieldTag:
        m_screen.signatureRequestEmail = text;
        return true;
    case kSmsFieldTag:
        m_screen.signatureRequestSms = text;
        return true;
    case kFaxFieldTag:
        m_screen.signatureRequestFax = text;
        return true;
    default:
        return false;
    }
}

// The checks run from quantity through notification targets to contacts, and each refusal returns
// before the order is locked. AskedAboutTargets is not final: the method returns while the alert
// is open, and the lock may follow later from its callback.
SignatureRequest::AcceptOutcome SignatureRequest::acceptSignatureRequest()
{
    const QString error = localized(QT_TRANSLATE_NOOP("OrderDetail", "Error"));
    // An empty function counts as no quantity; calling it would throw.
    if (!m_hasQuantity || !m_hasQuantity()) {
        SharedUi::basicMessage(m_presenter, localized(QT_TRANSLATE_NOOP("OrderDetail", "Not valid quantity")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "Signature Not Accepted")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return AcceptOutcome::NoQuantity;
    }
    if (!ShippingNotifications::acceptNotificationTargets(m_screen, m_presenter, QStringLiteral(";")))
        return AcceptOutcome::NotificationRefused;

    // With no channel chosen the request passes: the order goes with an empty request type.
    const bool byEmail = m_screen.isSignatureRequestEnabledbyEmail;
    const bool bySms = m_screen.isSignatureRequestEnabledbySms;
    const bool byFax = m_screen.isSignatureRequestEnabledbyFax;
    // Only the first failing channel is reported: with a bad address and a bad mobile number, the
    // banner names the e-mail. The literal is marked for translation here and translated when
    // shown.
    const char *refusal = nullptr;
    if (byEmail && !SharedUi::validateEmailWithString(m_screen.signatureRequestEmail, SharedUi::EmailRule::OrderScreen))
        refusal = QT_TRANSLATE_NOOP("OrderDetail", "Not valid Email for Signature Request");
    else if (bySms && !validatePhoneNumber(m_screen.signatureRequestSms))
        refusal = QT_TRANSLATE_NOOP("OrderDetail", "Not valid Mobile Number for Signature Request");
    else if (byFax && !validatePhoneNumber(m_screen.signatureRequestFax))
        refusal = QT_TRANSLATE_NOOP("OrderDetail", "Not valid Fax Number for Signature Request");
    if (refusal) {
        m_presenter.showBanner(error, localized(refusal), Presenter::BannerType::Error, 3000);
        return AcceptOutcome::InvalidContact;
    }

    // A request by e-mail carries one address, the request's: the order's confirmations go there
    // and nowhere else. The rep hears of the other targets before the order is locked.
    const QStringList others = otherNotificationTargets();
    if (!others.isEmpty()) {
        std::weak_ptr<char> alive = m_alive;
        m_presenter.presentAlert(
            localized(QT_TRANSLATE_NOOP("OrderDetail", "Shipping Notification")),
            localized(QT_TRANSLATE_NOOP("OrderDetail",
                                        "With a signature request by e-mail, the shipping confirmations go to %1 "
                                        "only. They will not go to: %2"))
                .arg(m_screen.signatureRequestEmail.trimmed(), others.join(QStringLiteral(", "))),
            {{localized(QT_TRANSLATE_NOOP("OrderDetail", "Go Back")), Presenter::ActionStyle::Cancel, {}},
             {localized(QT_TRANSLATE_NOOP("OrderDetail", "Accept")), Presenter::ActionStyle::Default, [this, alive] {
                  // The order may have been accepted by another route while the question was open,
                  // so the flag is read again to avoid locking it twice.
                  if (!alive.expired() && m_screen.isSignatureAcepted != OrderScreenSession::kYes)
                      lockAccepted();
              }}});
        return AcceptOutcome::AskedAboutTargets;
    }
    lockAccepted();
    return AcceptOutcome::Accepted;
}

// Empty unless both the e-mail channel and shipping notifications are on, which lets
// acceptSignatureRequest lock without a question. SMS chosen beside e-mail makes no difference.
QStringList SignatureRequest::otherNotificationTargets() const
{
    QStringList others;
    if (!m_screen.isSignatureRequestEnabledbyEmail || !m_screen.isShippingNotificationEnabled)
        return others;
    const QString request = m_screen.signatureRequestEmail.trimmed();
    for (const QString &target : m_screen.targetNotificationList) {
        const QString address = target.trimmed();
        // Addresses are compared without surrounding blanks or regard to case, so a target that
        // differs from the request's only in these is not listed, and a repeated target is named
        // once.
        if (address.compare(request, Qt::CaseInsensitive) != 0 && !others.contains(address, Qt::CaseInsensitive))
            others.append(address);
    }
    return others;
}

// Reached directly from acceptSignatureRequest or from the alert's "Accept", after the checks have
// passed; it repeats none of them.
void SignatureRequest::lockAccepted()
{
    OrderScreenActions::call(m_actions.setBarLook, OrderScreenActions::BarLook::Accepted);
    OrderScreenActions::call(m_actions.setTitle, m_capture.storeBefore());
    m_capture.SigMode_Prevent();
    OrderScreenActions::call(m_actions.setScrollEnabled, true);
    // Set before the reload so that the rebuilt rows can see the accepted state. The alert
    // callback in acceptSignatureRequest tests the same value.
    m_screen.isSignatureAcepted = OrderScreenSession::kYes;
    // Accepted, the request row hides its buttons (562, 563) and the switch (501).
    OrderScreenActions::call(m_actions.reloadSignatureSection);
}
