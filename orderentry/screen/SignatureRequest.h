#pragma once

#include "orderentry/screen/OrderScreenActions.h"
#include "orderentry/screen/OrderScreenModel.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class AppState;
class OrderScreenSession;
class Presenter;
class SignatureCapture;

// The signature request of the order screen: instead of signing on the device, the HCP is sent a
// request by e-mail, SMS (both may be chosen) or fax (alone). Accepting it checks the contacts and
// locks the order like an accepted signature. UI thread only.
class SignatureRequest
{
public:
    // The views of the request rows.
    static constexpr int kSwitchTag = 501;
    static constexpr int kEmailCheckTag = 502;
    static constexpr int kEmailFieldTag = 503;
    static constexpr int kSmsCheckTag = 504;
    static constexpr int kSmsFieldTag = 505;
    static constexpr int kFaxCheckTag = 506;
    static constexpr int kFaxFieldTag = 507;
    static constexpr int kCancelTag = 562;
    static constexpr int kAcceptTag = 563;

    // `hasQuantity`: whether the order has a staging row with `user_input` above 0.
    SignatureRequest(const AppState &state, OrderScreenState &screen, OrderScreenSession &session, Presenter &presenter,
                     SignatureCapture &capture, OrderScreenActions actions, std::function<bool()> hasQuantity);
    ~SignatureRequest();
    SignatureRequest(const SignatureRequest &) = delete;
    SignatureRequest &operator=(const SignatureRequest &) = delete;

    // The switch (501): asks first when a signature would be discarded or a channel is chosen.
    void enableSignatureRequest();
    // Flips the switch: on clears the pad and enters signature entry mode; off clears the signature.
    void enablingSignatureRequest();
    // The cancel button (562): as the switch.
    void cancelSignatureRequest() { enableSignatureRequest(); }

    // The check boxes (502, 504, 506): e-mail and SMS together, fax alone. Turning one on takes
    // the HCP's contact ("email", "phone", "fax").
    void enableSignatureRequestByEmail();
    void enableSignatureRequestBySms();
    void enableSignatureRequestByFax();

    // A field's text (503, 505, 507) on every change and at the end of editing; false for another tag.
    bool fieldEdited(int tag, const QString &text);

    // AskedAboutTargets: a request by e-mail with other notification targets set; the rep is asked
    // first, and the order is locked only on "Accept".
    enum class AcceptOutcome { NoQuantity, NotificationRefused, InvalidContact, AskedAboutTargets, Accepted };
    // The accept button (563): quantities, notification targets, then the chosen channels.
    AcceptOutcome acceptSignatureRequest();

    // Exactly ten digits 0 to 9, nothing else.
    static bool validatePhoneNumber(const QString &text);
    // The number's digits when they are exactly ten (the form the check takes), else the number.
    static QString phoneDigits(const QString &number);

private:
    QString hcpText(const char *key) const;
    // The notification targets the request's address leaves out (a request by e-mail only).
    QStringList otherNotificationTargets() const;
    // The order locked as a signature accepted on the device.
    void lockAccepted();

    const AppState &m_state;
    OrderScreenState &m_screen;
    OrderScreenSession &m_session;
    Presenter &m_presenter;
    SignatureCapture &m_capture;
    OrderScreenActions m_actions;
    std::function<bool()> m_hasQuantity;
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
