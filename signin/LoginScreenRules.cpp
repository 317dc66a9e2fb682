/*
 * Works out what the sign-in screen shows: placeholders, the remember switch, two layout constants
 * and picture names. The functions keep no state and touch no view; each result depends on the
 * arguments and, for the prompts, on the installed translation. Without a remembered user the
 * fields show the plain prompts, with one they show the mask, and the client options then replace
 * single fields.
 */
#include "signin/LoginScreenRules.h"

#include "app/AppState.h"

#include <QCoreApplication>

namespace LoginScreenRules {

namespace {
QString userNameText()
{
    // The context is spelled out because a free function has no tr() of its own; it has to match
    // the one the translations are filed under.
    return QCoreApplication::translate("LoginViewController", "user name");
}
QString passwordText()
{
    return QCoreApplication::translate("LoginViewController", "password");
}
bool isPortrait(Qt::ScreenOrientation o)
{
    return o == Qt::PortraitOrientation || o == Qt::InvertedPortraitOrientation;
}
bool isLandscape(Qt::ScreenOrientation o)
{
    return o == Qt::LandscapeOrientation || o == Qt::InvertedLandscapeOrientation;
}
QString pictureFile(const QString &name, const QString &environment)
{
    // The case of the environment does not matter: "QA" turns "Default-Portrait" into
    // "Default-Portrait_qa.png", while other environments add nothing.
    const QString suffix = environment.toLower() == QLatin1String("qa") ? QStringLiteral("_qa") : QString();
    return name + suffix + QStringLiteral(".png");
}
} // namespace

LoginFields fieldsAtLoad(bool hasRememberedUser, const QString &rememberedUserName, const QString &rememberUsername,
                         const QString &dontRememberPwd)
{
    if (!hasRememberedUser)
        return {userNameText(), passwordText(), false};
    // Both fields start masked and each option lifts one mask: with both on, the rep sees the
    // remembered name and the password prompt.
    LoginFields fields{maskedPlaceholder, maskedPlaceholder, true};
    if (StateFlag::isOn(StateFlag::Rule::Yes, rememberUsername))
        fields.userPlaceholder = rememberedUserName;
    if (StateFlag::isOn(StateFlag::Rule::Yes, dontRememberPwd))
        fields.passwordPlaceholder = passwordText();
    return fields;
}

LoginFields fieldsOnRemember(bool switchOn, bool hasRememberedUser, const QString &rememberedUserName,
                             const QString &rememberUsername)
{
    if (switchOn && hasRememberedUser) {
        // Unlike at load, showing the name here also brings back the password prompt, whatever the
        // password option says.
        if (StateFlag::isOn(StateFlag::Rule::Yes, rememberUsername))
            return {rememberedUserName, passwordText(), true};
        return {maskedPlaceholder, maskedPlaceholder, true};
    }
    return {userNameText(), passwordText(), switchOn};
}

QString placeholderAfterEditing(int tag, bool hasRememberedUser)
{
    if (tag != userNameTag && tag != passwordTag)
        return QString();
    if (hasRememberedUser)
        return maskedPlaceholder;
    return tag == userNameTag ? userNameText() : passwordText();
}

KeyboardLayout keyboardLayout(double heightChange)
{
    // The limit itself counts as the small keyboard: 350 gives {0, 80}, 351 gives {-100, 0}.
    if (heightChange > 350)
        return {-100, 0};
    return {0, 80};
}

QString backgroundAtLoad(Qt::ScreenOrientation orientation, const QString &environment)
{
    // Any orientation that is not one of the two portrait ones, the primary orientation included,
    // takes the "Portrait" picture.
    return pictureFile(isPortrait(orientation) ? QStringLiteral("Default-Landscape")
                                               : QStringLiteral("Default-Portrait"),
                       environment);
}

QString backgroundAfterRotation(Qt::ScreenOrientation orientation, const QString &environment)
{
    if (isLandscape(orientation))
        return pictureFile(QStringLiteral("Default-Landscape"), environment);
    if (isPortrait(orientation))
        return pictureFile(QStringLiteral("Default-Portrait"), environment);
    return QString();
}

QString logoName(const QString &buildClient)
{
    return QStringLiteral("logo_%1.png").arg(buildClient.toLower());
}

} // namespace LoginScreenRules
