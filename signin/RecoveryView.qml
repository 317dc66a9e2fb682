import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.SignIn

// The password-recovery form over the sign-in screen.
SignInFrame {
    id: root

    required property RecoveryViewController controller

    background: root.controller ? Theme.image(root.controller.backgroundImage) : ""

    ColumnLayout {
        width: Math.min(480, root.width - 2 * Theme.spacing)
        anchors.centerIn: parent
        spacing: Theme.spacing

        // The title keeps its colour asset; a dark one gets a light plate so it reads on the
        // test environment's teal.
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: title.implicitWidth + 2 * Theme.spacing
            implicitHeight: title.implicitHeight + Theme.spacing
            radius: Theme.radius
            color: title.color.hslLightness < 0.5 ? Theme.whiteUniversal : "transparent"
            Label {
                id: title
                textFormat: Text.PlainText
                objectName: "labelTitle"
                anchors.centerIn: parent
                text: qsTr("Recover your password")
                font.pixelSize: 28
                color: root.controller ? Theme.colorAsset(root.controller.titleColorAsset) : Theme.whiteUniversal
            }
        }
        TouchTextField {
            placeholderTextColor: Theme.placeholderText
            Layout.fillWidth: true
            placeholderText: qsTr("Firstname (required)")
            inputMethodHints: Qt.ImhNoPredictiveText
            text: root.controller ? root.controller.firstName : ""
            onTextEdited: root.controller.firstName = text
        }
        TouchTextField {
            placeholderTextColor: Theme.placeholderText
            Layout.fillWidth: true
            placeholderText: qsTr("Lastname (required)")
            inputMethodHints: Qt.ImhNoPredictiveText
            text: root.controller ? root.controller.lastName : ""
            onTextEdited: root.controller.lastName = text
        }
        TouchTextField {
            placeholderTextColor: Theme.placeholderText
            Layout.fillWidth: true
            placeholderText: qsTr("Email Address (required)")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
            text: root.controller ? root.controller.emailAddress : ""
            onTextEdited: root.controller.emailAddress = text
        }
        RowLayout {
            Layout.fillWidth: true
            TouchButton {
                Layout.fillWidth: true
                text: qsTr("Cancel")
                textColor: Theme.whiteUniversal
                onClicked: root.controller.cancelButton_touchUpInside()
            }
            TouchButton {
                Layout.fillWidth: true
                text: qsTr("Request change")
                textColor: Theme.whiteUniversal
                enabled: root.controller && !root.controller.requesting
                onClicked: root.controller.requestButton_touchUpInside()
            }
        }
        Label {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Need support? Contact us")
            color: Theme.whiteUniversal
        }
        TouchButton {
            Layout.alignment: Qt.AlignHCenter
            text: root.controller ? root.controller.supportAddress : ""
            textColor: Theme.whiteUniversal
            onClicked: root.controller.btnSupport_TouchUpInside()
        }
    }
}
