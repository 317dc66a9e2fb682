import QtQuick
import QtQuick.Controls

// An on/off switch one touch target tall. Tab reaches it, a ring marks it while it has the
// keyboard, and Space (or Enter) turns it. Its name is its text, or the label beside it given in
// Accessible.name.
Switch {
    id: root

    implicitHeight: Theme.touchSize
    font.pixelSize: Theme.fontSize
    focusPolicy: Qt.StrongFocus

    Keys.onReturnPressed: root.turnByKey()
    Keys.onEnterPressed: root.turnByKey()
    // As a tap does: the state turns, then the switch tells it.
    function turnByKey() {
        root.toggle();
        root.toggled();
    }

    Rectangle {
        anchors.fill: parent
        visible: root.visualFocus
        color: "transparent"
        border.width: 2
        border.color: Theme.focusColor
        radius: 6
    }
}
