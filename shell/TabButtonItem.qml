import QtQuick
import QtQuick.Controls
import Pillbay.Ui

// One item of the tab bar: its title in white, a badge, dimmed while disabled.
AbstractButton {
    id: root

    property string badgeText: ""
    property bool selected: false

    opacity: enabled ? 1.0 : 0.4
    implicitHeight: 56

    contentItem: Text {
        textFormat: Text.PlainText
        text: root.text
        color: "white"
        font.pixelSize: 17
        font.bold: root.selected
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: root.selected ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
    }

    Rectangle {
        visible: root.badgeText.length > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 6
        anchors.rightMargin: parent.width / 2 - 48
        height: 22
        width: Math.max(22, badgeLabel.implicitWidth + 10)
        radius: 11
        color: Theme.destructive
        Text {
            id: badgeLabel
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.badgeText
            color: "white"
            font.pixelSize: 13
            font.bold: true
        }
    }
}
