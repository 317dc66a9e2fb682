/*
 * Builds the signature rows: the request switch, the request form with its email, SMS and fax
 * channels, and the pad. Once the signature is accepted, the switch and the form's buttons and
 * check boxes are hidden. The pad row is built in layers, from defaults through the edit lock to
 * the signature stored with a viewed order. Each layer overrides flags of the one before, so the
 * blocks must keep their order.
 */
#include "orderentry/screen/OrderScreenModelRows.h"

#include <QDateTime>
#include <QLocale>

namespace OrderScreenModel::Rows {

TableRow requestSwitchRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::SignatureRequestHeader);
    r.set(kBackground, kWhite);
    noHighlight(r);
    r.set(kRequestLabel, text(kSignatureRequest));
    r.set(kRequestToggle, c.screen().isSignatureRequestEnabled ? kToggleOn : kToggleOff);
    r.hidden.insert(kRequestToggle, c.screen().signatureAccepted() || c.preventEdit);
    return r;
}

TableRow requestFormRow(const Ctx &c)
{
    const OrderScreenState &s = c.screen();
    const bool accepted = s.signatureAccepted();
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::SignatureRequest);
    r.set(kBackground, kWhite);
    noHighlight(r);
    r.hidden.insert(kRequestCancel, accepted);
    r.hidden.insert(kRequestAccept, accepted);
    // A channel that is not chosen shows an empty field, while the text held in the screen state
    // is left untouched.
    r.set(kEmailField, s.isSignatureRequestEnabledbyEmail ? s.signatureRequestEmail : QStringLiteral(""));
    r.set(kSmsField, s.isSignatureRequestEnabledbySms ? s.signatureRequestSms : QStringLiteral(""));
    r.set(kFaxField, s.isSignatureRequestEnabledbyFax ? s.signatureRequestFax : QStringLiteral(""));
    // Fax excludes the other two channels. If email and fax are both flagged, the email field
    // still shows its address but is disabled, and only the fax field takes input. Acceptance
    // disables all three.
    r.enabled.insert(kEmailField, s.isSignatureRequestEnabledbyEmail && !accepted && !s.isSignatureRequestEnabledbyFax);
    r.enabled.insert(kSmsField, s.isSignatureRequestEnabledbySms && !accepted && !s.isSignatureRequestEnabledbyFax);
    r.enabled.insert(kFaxField, s.isSignatureRequestEnabledbyFax && !accepted);
    const QList<QPair<int, bool>> checks{{kEmailCheck, s.isSignatureRequestEnabledbyEmail},
                                         {kSmsCheck, s.isSignatureRequestEnabledbySms},
                                         {kFaxCheck, s.isSignatureRequestEnabledbyFax}};
    for (const auto &[tag, chosen] : checks) {
        r.set(tag, chosen && !accepted ? kCheckOn : kCheckOff);
        r.hidden.insert(tag, accepted);
    }
    return r;
}

TableRow padRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::Signature);
    r.set(kBackground, kWhite);
    r.set(kPromptLabel, text(kTapToSign));
    r.hidden.insert(kPromptLabel, false);
    r.set(kPadArea, kWhite);
    // Clear and Accept belong to the locked state: they show while editing is prevented and the
    // signature is not yet accepted. Without the lock they are hidden and the signed label is
    // emptied.
    if (c.preventEdit) {
        r.hidden.insert(kPromptLabel, true);
        r.hidden.insert(kClearButton, c.screen().signatureAccepted());
        r.hidden.insert(kAcceptButton, c.screen().signatureAccepted());
    } else {
        r.hidden.insert(kClearButton, true);
        r.hidden.insert(kAcceptButton, true);
        r.set(kSignedLabel, QStringLiteral(""));
        r.hidden.insert(kSignedLabel, true);
    }
    if (c.view()) {
        const ManagedObjectPtr &order = c.in.order;
        r.hidden.insert(kPromptLabel, true);
        r.set(kPadArea, kLightGray);
        // A missing order or an unreadable date gives an invalid QDateTime, which becomes an empty
        // date text and so a hidden label.
        const QDateTime signedAt = order ? order->value(QStringLiteral("datesigned")).toDateTime() : QDateTime();
        const QString date = signedAt.isValid() ? QLocale::c().toString(signedAt.toTimeZone(c.in.zone), kSignedFormat)
                                                : QStringLiteral("");
        r.set(kSignedLabel, date);
        r.hidden.insert(kSignedLabel, date.isEmpty());
        r.hidden.insert(kClearButton, true);
        r.hidden.insert(kAcceptButton, true);
        const QImage image = signatureImage(textOf(order, "signature"));
        // A null image means the stored text is no picture, so the pad area stays visible. With a
        // picture, the label keeps the plain date, without a zone.
        if (!image.isNull()) {
            r.hidden.insert(kPadArea, true);
            r.set(kSignatureImage, image);
        } else if (!date.isEmpty()) {
            // The abbreviation is asked for the moment of signing, so daylight saving follows that
            // date and not today's. The date text is not empty here, so signedAt is valid.
            const QString zone = c.in.zone.abbreviation(signedAt);
            if (!textOf(order, "formnumber").isEmpty())
                r.set(kSignedLabel, text(kSignatureOnFile).arg(date, zone));
            else
                r.set(kSignedLabel, QStringLiteral("%1 %2").arg(date, zone));
        }
    }
    return r;
}

} // namespace OrderScreenModel::Rows
