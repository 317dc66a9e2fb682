import QtQuick
import Pillbay.Ui

// One item of the tab bar: its title in white, a badge, dimmed while disabled. A page tab to a
// screen reader, with its badge told after its title; Tab reaches it, a ring marks it while it
// has the keyboard, and Space or Enter selects it. (An item of its own, not a button: Qt 6.4 keeps
// a button's role whatever the item asks for.)
Item {
    id: root

    property string text
    property string badgeText: ""
    property bool selected: false

    signal clicked

    opacity: enabled ? 1.0 : 0.4
    implicitHeight: 56
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.description: badgeText
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: root.clicked()
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    Rectangle {
        anchors.fill: parent
        color: root.selected ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: "white"
    }
    Text {
        textFormat: Text.PlainText
        anchors.fill: parent
        text: root.text
        color: "white"
        font.pixelSize: 17
        font.bold: root.selected
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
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
