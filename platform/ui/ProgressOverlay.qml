import QtQuick

// The modal progress overlay of every screen but sync: a spinner and a status text while work
// runs; an ending ("success" or "error") shows its mark and text instead.
Item {
    id: root

    property string status
    property string ending: ""

    MouseArea {
        anchors.fill: parent
    }

    ProgressBox {
        objectName: "progressBox"
        anchors.centerIn: parent
        width: Math.max(160, Math.min(300, implicitWidth))
        text: root.status
        ending: root.ending
    }
}
