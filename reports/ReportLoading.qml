import QtQuick
import QtQuick.Controls
import Pillbay.Ui

// What a report shows in its content area while it waits for the service: a spinner and what it
// waits for. It takes no touch, so the title bar's way back stays in reach the whole time.
Rectangle {
    id: root

    property string text

    objectName: "reportLoading"
    anchors.centerIn: parent
    width: Math.max(200, Math.min(parent.width - 2 * Theme.spacing, label.implicitWidth + 2 * Theme.spacing))
    height: column.implicitHeight + 2 * Theme.spacing
    radius: Theme.radius
    color: Qt.rgba(0, 0, 0, 0.75)
    z: 2000

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacing
        spacing: Theme.spacing

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: root.visible
        }
        Text {
            id: label
            width: parent.width
            text: root.text
            color: "white"
            font.pixelSize: Theme.fontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
