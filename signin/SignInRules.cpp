/*
 * Makes the sign-in's decisions and keeps no sign-in state between calls. chooseCredentials
 * settles which name and password to use; buildSessionCookie turns the answer's cookies into one
 * text, and classifyAnswer judges such a text together with the status and body. The two alerts
 * compare against the short lower-case code that languageOf produces.
 */
#include "signin/SignInRules.h"

#include "app/AppState.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

namespace SignInRules {

QString buildSessionCookie(const QList<QByteArray> &setCookieValues)
{
    QStringList values;
    for (const QByteArray &value : setCookieValues)
        values << QString::fromUtf8(value);
    // Joining first means a component can straddle two cookies. "ASP.NET_SessionId=a; HttpOnly"
    // and ".ASPXAUTH=b; path=/" split into "ASP.NET_SessionId=a", " HttpOnly, .ASPXAUTH=b" and "
    // path=/", which is why " HttpOnly," is cut out of the auth component below.
    const QStringList components = values.join(QStringLiteral(", ")).split(QLatin1Char(';'));

    QString session;
    for (const QString &component : components) {
        if (component.contains(QLatin1String("ASP.NET_SessionId"), Qt::CaseInsensitive)) {
            session = component;
            break;
        }
    }
    if (session.isEmpty())
        return QString();

    QString auth;
    for (const QString &component : components) {
        if (component.contains(QLatin1String("ASPXAUTH="), Qt::CaseInsensitive)) {
            auth = component;
            auth.remove(QLatin1String(" HttpOnly,"));
            break;
        }
    }
    return session + QStringLiteral("; Culture=en-CA; ") + auth;
}

bool answerSaysOk(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding runs when the result is converted to QString, so hasError() has to be asked
    // after this line. The word boundaries then let "OK" or "status: ok" match, but not "token".
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return false;
    static const QRegularExpression word(QStringLiteral("\\bok\\b"), QRegularExpression::CaseInsensitiveOption);
    return word.match(text).hasMatch();
}

AnswerVerdict classifyAnswer(bool transportError, int httpStatus, const QByteArray &body, bool hasClientKey,
                             const QString &sessionCookie)
{
    if (transportError || httpStatus != 200)
        return AnswerVerdict::ConnectionError;
    // Reached only with status 200, so a missing key or cookie reads as an unknown user, not as a
    // connection error.
    if (!hasClientKey || sessionCookie.isEmpty() || !answerSaysOk(body))
        return AnswerVerdict::UserNotFound;
    return AnswerVerdict::Success;
}

User chooseCredentials(const CredentialInputs &in)
{
    if (!in.typedUserName.isEmpty() && !in.typedPassword.isEmpty())
        return {in.typedUserName, in.typedPassword};
    // A half-filled form lands here too: a name typed without a password gives way to the
    // remembered name. With dontRememberPwd on, the typed password, possibly empty, goes with the
    // remembered name.
    if (in.rememberOn && in.rememberedUserName) {
        const bool typedOnly = StateFlag::isOn(StateFlag::Rule::Yes, in.dontRememberPwd);
        return {*in.rememberedUserName, typedOnly ? in.typedPassword : in.rememberedPassword};
    }
    return {};
}

bool sameUser(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString languageOf(const QStringList &preferredLanguages)
{
    // "fr-CA" gives "fr". An empty list gives an empty code, for which newUserAlert answers in
    // French and welcomeAlert returns nothing.
    return preferredLanguages.value(0).left(2).toLower();
}

AlertText newUserAlert(const QString &language)
{
    if (language == QLatin1String("en")) {
        return {QStringLiteral("New User Detected!"),
                QStringLiteral("You are attempting to login as a new user, previous data will be removed from "
                               "device please reload new data")};
    }
    return {QStringLiteral("Nouveau détecté par l'utilisateur!"),
            QStringLiteral("Vous essayez de vous connecter en tant que nouvel utilisateur, les données précédentes "
                           "seront supprimées de l'appareil, veuillez recharger de nouvelles données")};
}

std::optional<AlertText> welcomeAlert(const QString &language, const QString &loginMsgDisplay,
                                      const QString &clientName, const QString &loginMsgEn, const QString &loginMsgFr)
{
    // Either condition is enough; the client name is compared in lower case, so "Bexton" matches
    // too.
    if (!StateFlag::isOn(StateFlag::Rule::One, loginMsgDisplay) && clientName.toLower() != QLatin1String("bexton"))
        return std::nullopt;
    // The service's message is looked up like any other text; an unset message shows empty.
    const auto translated = [](const QString &text) {
        return text.isEmpty() ? QString()
                              : QCoreApplication::translate("LoginViewController", text.toUtf8().constData());
    };
    if (language == QLatin1String("en"))
        return AlertText{QCoreApplication::translate("LoginViewController", "Welcome!"), translated(loginMsgEn)};
    if (language == QLatin1String("fr"))
        return AlertText{QCoreApplication::translate("LoginViewController", "Bienvenue!"), translated(loginMsgFr)};
    return std::nullopt;
}

} // namespace SignInRules
