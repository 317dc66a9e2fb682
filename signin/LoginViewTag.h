#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The view tags of the sign-in screen's two fields: the controller tells the fields' editing
// apart by them and the view (LoginView.qml, as LoginViewTag.Name) reports its fields by them.
// The numbers are those of the screen's interface description.
namespace LoginViewTag {
Q_NAMESPACE
QML_ELEMENT

enum Tag : int {
    UserNameField = 11,
    PasswordField = 12,
};
Q_ENUM_NS(Tag)

} // namespace LoginViewTag
