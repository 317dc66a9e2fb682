import QtQuick
import QtQuick.Controls
import Pillbay.Ui
import Pillbay.SignIn

// The sign-in screen: logo, the two fields, the remember switch, Sign In, Forgot password, the
// privacy links and the version. Everything it shows comes from the controller.
SignInFrame {
    id: root

    required property LoginViewController controller

    background: root.controller ? Theme.image(root.controller.backgroundImage) : ""

    // The keyboard starts in the user name; its editing begins (the placeholder goes) with the
    // first key or tap, as when the rep taps it.
    Component.onCompleted: {
        userName.quiet = true;
        userName.forceActiveFocus();
    }

    // Positioners rather than layouts: the first screen needs no layout module.
    Column {
        id: form
        width: Math.min(480, root.width - 2 * Theme.spacing)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: root.controller ? root.controller.loginViewVerticalConstant : 0
        spacing: Theme.spacing

        Item {
            width: parent.width
            height: logo.height + (root.controller ? root.controller.logotypeVerticalTrailingConstant / 4 : 20)
            Image {
                id: logo
                anchors.horizontalCenter: parent.horizontalCenter
                asynchronous: true
                source: root.controller ? Theme.image(root.controller.logoImage) : ""
                sourceSize.height: 96
            }
        }

        Label {
            textFormat: Text.PlainText
            text: qsTr("User Name")
            color: Theme.whiteUniversal
            font.pixelSize: Theme.fontSize
        }
        TouchTextField {
            id: userName
            objectName: "txtUserName"
            Accessible.name: qsTr("User Name")
            placeholderTextColor: Theme.placeholderText
            width: parent.width
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            placeholderText: root.controller ? root.controller.userPlaceholder : ""
            text: root.controller ? root.controller.userName : ""
            // Focused as the screen opens, its editing not begun yet.
            property bool quiet: false
            function begin() {
                if (!quiet)
                    return;
                quiet = false;
                root.controller.textFieldDidBeginEditing(LoginViewTag.UserNameField);
            }
            onPressed: begin()
            onTextEdited: {
                begin();
                root.controller.userName = text;
            }
            // The keyboard given back by a closing alert keeps it quiet; Tab or a tap begins.
            onActiveFocusChanged: {
                if (activeFocus && focusReason !== Qt.OtherFocusReason && focusReason !== Qt.ActiveWindowFocusReason)
                    quiet = false;
                if (quiet)
                    return;
                if (activeFocus)
                    root.controller.textFieldDidBeginEditing(LoginViewTag.UserNameField);
                else
                    root.controller.textFieldDidEndEditing(LoginViewTag.UserNameField);
            }
            onAccepted: root.controller.textFieldShouldReturn(LoginViewTag.UserNameField)
        }

        Label {
            textFormat: Text.PlainText
            text: qsTr("Password")
            color: Theme.whiteUniversal
            font.pixelSize: Theme.fontSize
        }
        TouchTextField {
            id: password
            objectName: "txtPassword"
            Accessible.name: qsTr("Password")
            placeholderTextColor: Theme.placeholderText
            width: parent.width
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            placeholderText: root.controller ? root.controller.passwordPlaceholder : ""
            text: root.controller ? root.controller.password : ""
            onTextEdited: root.controller.password = text
            onActiveFocusChanged: activeFocus ? root.controller.textFieldDidBeginEditing(LoginViewTag.PasswordField) : root.controller.textFieldDidEndEditing(LoginViewTag.PasswordField)
            onAccepted: root.controller.textFieldShouldReturn(LoginViewTag.PasswordField)
        }

        Item {
            width: parent.width
            height: Math.max(rememberLabel.implicitHeight, rememberSwitch.implicitHeight)
            Label {
                id: rememberLabel
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.right: rememberSwitch.left
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Remember Me")
                color: Theme.whiteUniversal
                font.pixelSize: Theme.fontSize
            }
            TouchSwitch {
                id: rememberSwitch
                objectName: "Remember_Button"
                Accessible.name: rememberLabel.text
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: root.controller ? root.controller.rememberOn : false
                onToggled: root.controller.onRememberPassword(checked)
            }
        }

        Button {
            id: signInButton
            objectName: "UserLoginBtn"
            width: parent.width
            implicitHeight: Theme.touchSize
            enabled: root.controller && !root.controller.activityRunning
            text: qsTr("Sign In")
            Accessible.name: text
            onClicked: root.controller.LoginButton()
            contentItem: Text {
                textFormat: Text.PlainText
                text: signInButton.text
                color: Theme.whiteUniversal
                font.pixelSize: Theme.fontSize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 10
                color: Theme.tavolaTrueteal
                opacity: signInButton.enabled ? 1 : 0.6
                border.width: signInButton.visualFocus ? 2 : 0
                border.color: Theme.whiteUniversal
            }
            Keys.onReturnPressed: signInButton.clicked()
            Keys.onEnterPressed: signInButton.clicked()
        }

        BusyIndicator {
            objectName: "myActIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            running: root.controller ? root.controller.activityRunning : false
            visible: running
        }

        TouchButton {
            objectName: "btnForgotPassword"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Forgot password")
            textColor: Theme.whiteUniversal
            onClicked: root.controller.forgotPassword()
        }
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacing
        height: Math.max(links.height, appVersion.implicitHeight)

        // One link to the English page and one to the French page, each named in its own language.
        Row {
            id: links
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            TouchButton {
                objectName: "goPrivacyUrl"
                //: The link to the English page: it stays in English beside its French twin.
                text: qsTr("Privacy policy")
                textColor: Theme.whiteUniversal
                onClicked: root.controller.goPrivacyUrl()
            }
            TouchButton {
                objectName: "goPolitiqueUrl"
                //: The link to the French page: it stays in French in every language.
                text: qsTr("Politique de confidentialité")
                textColor: Theme.whiteUniversal
                onClicked: root.controller.goPolitiqueUrl()
            }
        }
        Label {
            id: appVersion
            textFormat: Text.PlainText
            objectName: "lblAppVersion"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller ? root.controller.appVersion : ""
            color: Theme.whiteUniversal
        }
    }
}
