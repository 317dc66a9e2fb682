import QtQuick
import QtQuick.Layouts
import Pillbay.Ui

// A call that failed on its way, told in the screen's own area above what it still shows, with
// the way to ask again. It stays until the rep tries again or the screen is asked anew.
Rectangle {
    id: root

    property string text
    property string retryTitle
    signal retryClicked

    objectName: "reportFailure"
    visible: text.length > 0
    implicitHeight: visible ? row.implicitHeight + Theme.spacing : 0
    color: Qt.rgba(1, 0.92, 0.92, 1)
    border.color: Theme.destructive

    RowLayout {
        id: row
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            leftMargin: Theme.spacing
            rightMargin: Theme.spacing
        }
        spacing: Theme.spacing

        Text {
            objectName: "reportFailureText"
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSize
            color: Theme.destructive
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        TouchButton {
            objectName: "retryButton"
            text: root.retryTitle
            Accessible.name: text
            onClicked: root.retryClicked()
        }
    }
}
