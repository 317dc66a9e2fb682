import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.SignIn

// The Help tab: the page as rich text (links open in the system browser), the two site buttons and
// the offline toolbar.
SignInFrame {
    id: root

    required property HelpViewController controller

    background: root.controller ? Theme.image(root.controller.backgroundImage) : ""

    Rectangle {
        id: colourBar
        anchors.top: parent.top
        width: parent.width
        height: 20
        visible: root.controller ? root.controller.colourBarShown : false
        color: root.controller ? root.controller.barColor : "transparent"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: colourBar.height + Theme.spacing
        spacing: Theme.spacing

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 50
            Layout.rightMargin: 2 * Theme.spacing
            TouchButton {
                objectName: "backButton"
                visible: root.controller ? root.controller.backButtonVisible : false
                text: "\u2039"
                Accessible.name: qsTr("Back")
                textColor: Theme.whiteUniversal
                onClicked: root.controller.goBack_touchUpInside()
            }
            Item {
                Layout.fillWidth: true
            }
            // The client's logo is its black version: it sits on a light plate, whole.
            Rectangle {
                implicitWidth: logo.implicitWidth + 2 * Theme.spacing
                implicitHeight: logo.implicitHeight + Theme.spacing
                radius: Theme.radius
                color: Theme.whiteUniversal
                visible: logo.status === Image.Ready
                Image {
                    id: logo
                    objectName: "logo_hdr"
                    anchors.centerIn: parent
                    source: root.controller ? Theme.image(root.controller.logoImage) : ""
                    sourceSize.height: 48
                }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.spacing
            clip: true
            Text {
                objectName: "webView"
                width: root.width - 4 * Theme.spacing
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
                text: root.controller ? root.controller.html : ""
                onTextChanged: if (root.controller)
                    root.controller.webView_didFinishNavigation()
                onLinkActivated: link => root.controller.linkActivated(link)
                font.pixelSize: 16
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing
            Label {
                textFormat: Text.PlainText
                objectName: "usefullLinks"
                text: qsTr("Useful websites")
                color: Theme.whiteUniversal
                font.pixelSize: Theme.fontSize
            }
            TouchButton {
                objectName: "goRvx"
                text: qsTr("Courier")
                textColor: Theme.whiteUniversal
                font.underline: true
                onClicked: root.controller.goRvx()
            }
            TouchButton {
                objectName: "goPillbay"
                text: qsTr("Pillbay")
                textColor: Theme.whiteUniversal
                font.underline: true
                onClicked: root.controller.goPillbay()
            }
            Item {
                Layout.fillWidth: true
            }
        }

        OfflineToolbar {
            Layout.fillWidth: true
            screen: root.controller
        }
    }
}
