import QtQuick
import QtQuick.Controls

// The modal progress overlay of every screen but sync: a spinner and a status text while work
// runs; an ending ("success" or "error") shows its mark and text instead.
Item {
    id: root

    property string status
    property string ending: ""

    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "progressBox"
        anchors.centerIn: parent
        width: Math.max(160, Math.min(300, label.implicitWidth + 2 * Theme.spacing))
        height: column.implicitHeight + 2 * Theme.spacing
        radius: Theme.radius
        color: Qt.rgba(0, 0, 0, 0.75)

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.spacing
            spacing: Theme.spacing

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.ending.length === 0
                running: visible
            }
            StatusMark {
                objectName: "progressMark"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.ending.length > 0
                success: root.ending === "success"
            }
            Text {
                id: label
                width: parent.width
                text: root.status
                visible: text.length > 0
                color: "white"
                font.pixelSize: Theme.fontSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
