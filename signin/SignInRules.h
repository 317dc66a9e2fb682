#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The user name and password passed between the sign-in steps.
struct User
{
    QString userName;
    QString password;
};

// A title and message chosen by the sign-in's language rules.
struct AlertText
{
    QString title;
    QString message;
};

// The sign-in's decisions, free of the screen, the store and the network so each can be checked alone.
namespace SignInRules {

// The session cookie text kept in the credential item, built from the answer's "Set-Cookie" values
// (several are joined with ", " first): the "ASP.NET_SessionId" component, "; Culture=en-CA; " and the
// "ASPXAUTH=" component. Null when no component holds a session id.
QString buildSessionCookie(const QList<QByteArray> &setCookieValues);

enum class AnswerVerdict { ConnectionError, UserNotFound, Success };

// The answer rule: a transport error or a status other than 200 is a connection error; success needs
// the client key, a UTF-8 body holding the word "ok" on its own (any case) and a session cookie.
AnswerVerdict classifyAnswer(bool transportError, int httpStatus, const QByteArray &body, bool hasClientKey,
                             const QString &sessionCookie);
// True when the body is valid UTF-8 and holds "ok" as a whole word, in any case.
bool answerSaysOk(const QByteArray &body);

// Which credentials a sign-in uses.
struct CredentialInputs
{
    QString typedUserName;
    QString typedPassword;
    bool rememberOn = false;
    std::optional<QString> rememberedUserName; // deciphered `KTR_usernameKey`, when the setting exists
    QString rememberedPassword;                // deciphered value data of the credential item
    QString dontRememberPwd;                   // `globalClientOptionDontRememberPwd`
};
User chooseCredentials(const CredentialInputs &in);

// Whether two user names are the same rep: trimmed and compared without regard to case.
bool sameUser(const QString &a, const QString &b);

// The first two letters of the first preferred language ("en", "fr", ...).
QString languageOf(const QStringList &preferredLanguages);
// The new user's alert: English for "en", French for any other language.
AlertText newUserAlert(const QString &language);
// The welcome alert, when it applies: display "1" or the client "bexton", in English or French only.
std::optional<AlertText> welcomeAlert(const QString &language, const QString &loginMsgDisplay,
                                      const QString &clientName, const QString &loginMsgEn, const QString &loginMsgFr);

} // namespace SignInRules
