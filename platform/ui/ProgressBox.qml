import QtQuick
import QtQuick.Controls

// The dark rounded box of the progress read-outs: a spinner while the work runs, or the mark of its
// ending, over the status text. Its implicit width is the text's with the margins; the read-out
// bounds it.
Rectangle {
    id: box

    property string text
    // "success" or "error" once the work has ended; empty while it runs.
    property string ending: ""

    implicitWidth: label.implicitWidth + 2 * Theme.spacing
    implicitHeight: column.implicitHeight + 2 * Theme.spacing
    radius: Theme.radius
    color: Qt.rgba(0, 0, 0, 0.75)

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacing
        spacing: Theme.spacing

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: box.ending.length === 0
            running: visible
        }
        StatusMark {
            objectName: "progressMark"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: box.ending.length > 0
            success: box.ending === "success"
        }
        Text {
            id: label
            textFormat: Text.PlainText
            width: parent.width
            text: box.text
            visible: text.length > 0
            color: "white"
            font.pixelSize: Theme.fontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
