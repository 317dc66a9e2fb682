#pragma once

#include "signin/LoginViewTag.h"

#include <QString>
#include <Qt>

// What the sign-in screen shows in its two fields and its remember switch.
struct LoginFields
{
    QString userPlaceholder;
    QString passwordPlaceholder;
    bool rememberOn = false;
};

// The sign-in screen's layout rules: placeholders, remember switch, keyboard, pictures.
namespace LoginScreenRules {

inline constexpr int userNameTag = LoginViewTag::UserNameField;
inline constexpr int passwordTag = LoginViewTag::PasswordField;
inline const QString maskedPlaceholder = QStringLiteral("*************");

// At load, from the remembered user name (deciphered; null when there is none) and the two options.
LoginFields fieldsAtLoad(bool hasRememberedUser, const QString &rememberedUserName, const QString &rememberUsername,
                         const QString &dontRememberPwd);
// When the remember switch changes; `switchOn` is the switch's new position.
LoginFields fieldsOnRemember(bool switchOn, bool hasRememberedUser, const QString &rememberedUserName,
                             const QString &rememberUsername);
// The placeholder an emptied field gets when its editing ends; null for other tags.
QString placeholderAfterEditing(int tag, bool hasRememberedUser);

// The two layout constants while a keyboard of this reported height change is shown.
struct KeyboardLayout
{
    int loginViewVertical;
    int logotypeVerticalTrailing;
};
KeyboardLayout keyboardLayout(double heightChange);

// The background picture at load: portrait loads the "Landscape" picture and the reverse.
QString backgroundAtLoad(Qt::ScreenOrientation orientation, const QString &environment);
// After a rotation; null when the orientation is unknown (the picture stays).
QString backgroundAfterRotation(Qt::ScreenOrientation orientation, const QString &environment);
// "logo_" + lower-cased client code + ".png".
QString logoName(const QString &buildClient);

} // namespace LoginScreenRules
