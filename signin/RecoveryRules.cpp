/*
 * Holds the recovery form's decisions as functions without state: where support mail goes, whether
 * the entries may be sent, and what the service's reply means.
 */
#include "signin/RecoveryRules.h"

#include "app/config/BuildSettings.h"
#include "app/ui/EmailValidation.h"

#include <QStringDecoder>

namespace RecoveryRules {

QString supportMailbox(const QString &clientName)
{
    if (clientName == QLatin1String("ridadazorizevora"))
        return QStringLiteral("hornvale");
    if (clientName == QLatin1String("bexton"))
        return QStringLiteral("sorvane");
    return clientName;
}

QString supportAddress(const QString &clientName)
{
    return supportMailbox(clientName) + BuildSettings::instance().supportSuffix;
}

bool entriesAreValid(const QString &firstName, const QString &lastName, const QString &email)
{
    // The entries are not trimmed, so a name of one space counts as filled in.
    return !firstName.isEmpty() && !lastName.isEmpty() && !email.isEmpty()
           && SharedUi::validateEmailWithString(email, SharedUi::EmailRule::Recovery);
}

Answer classifyAnswer(bool transportError, int httpStatus, const QByteArray &body)
{
    if (transportError || httpStatus != 200)
        return Answer::Error;
    // The decoder converts when its result becomes a QString, so hasError() has to be asked after
    // that line. An empty body decodes without error, matches neither phrase and ends as Unknown.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = QString(decoder.decode(body)).toLower();
    if (decoder.hasError())
        return Answer::Unknown;
    if (text.contains(QLatin1String("could not be found")))
        return Answer::UserNotFound;
    if (text.contains(QLatin1String("an email has been sent")))
        return Answer::EmailSent;
    return Answer::Unknown;
}

} // namespace RecoveryRules
