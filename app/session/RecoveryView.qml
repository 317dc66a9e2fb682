import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Session

// The password-recovery form over the sign-in screen.
Item {
    id: root

    property RecoveryViewController controller
    // Emitted when the screen is to go away (Cancel or a closing alert).
    signal closed()

    implicitWidth: Theme.defaultWidth
    implicitHeight: Theme.defaultHeight

    Component.onCompleted: {
        if (!root.controller)
            return
        root.controller.setInterfaceOrientation(width >= height ? Qt.LandscapeOrientation : Qt.PortraitOrientation)
        root.controller.viewDidLoad()
    }
    onWidthChanged: relayout()
    onHeightChanged: relayout()
    function relayout() {
        if (root.controller && width > 0 && height > 0)
            root.controller.willAnimateRotationToInterfaceOrientation_duration(
                width >= height ? Qt.LandscapeOrientation : Qt.PortraitOrientation, 0.3)
    }

    Connections {
        target: root.controller
        function onDismissRequested() { root.closed() }
    }

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: root.controller ? Theme.image(root.controller.backgroundImage) : ""
    }

    ColumnLayout {
        width: Math.min(480, root.width - 2 * Theme.spacing)
        anchors.centerIn: parent
        spacing: Theme.spacing

        Label {
            objectName: "labelTitle"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Recover your password")
            font.pixelSize: 28
            color: root.controller ? Theme.colorAsset(root.controller.titleColorAsset) : Theme.whiteUniversal
        }
        TouchTextField {
            Layout.fillWidth: true
            placeholderText: qsTr("Firstname (required)")
            inputMethodHints: Qt.ImhNoPredictiveText
            text: root.controller ? root.controller.firstName : ""
            onTextEdited: root.controller.firstName = text
        }
        TouchTextField {
            Layout.fillWidth: true
            placeholderText: qsTr("Lastname (required)")
            inputMethodHints: Qt.ImhNoPredictiveText
            text: root.controller ? root.controller.lastName : ""
            onTextEdited: root.controller.lastName = text
        }
        TouchTextField {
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
                onClicked: root.controller.cancelButton_touchUpInside()
            }
            TouchButton {
                Layout.fillWidth: true
                text: qsTr("Request change")
                enabled: root.controller && !root.controller.requesting
                onClicked: root.controller.requestButton_touchUpInside()
            }
        }
        Label {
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
