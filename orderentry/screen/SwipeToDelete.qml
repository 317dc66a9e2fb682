import QtQuick
import Pillbay.Ui

// A row that may be deleted: a swipe to the left reveals "Delete", a touch on it deletes the row
// (the screen decides whether the row may go). It holds the row's content: a tap goes to the
// field or button it lands on (or on to the row beneath), only a sideways drag is its own.
MouseArea {
    id: root

    required property var controller
    required property TableCell cell
    readonly property bool deletable: controller && cell.section >= 0 && controller.tableView_canEditRowAtIndexPath(cell.section, cell.row)
    property bool revealed: false
    property real pressX: 0

    anchors.fill: parent
    // A tap on the row goes on to the row's own area beneath.
    propagateComposedEvents: true
    // Sees the presses of its content too (a field keeps its own), so a swipe that starts on a
    // field counts. No drag target: a drag target would keep the table from scrolling.
    drag.filterChildren: true
    onPressed: mouse => pressX = mouse.x
    onReleased: mouse => {
        if (root.deletable && Math.abs(mouse.x - pressX) > 40)
            root.revealed = mouse.x < pressX;
    }
    onClicked: mouse => mouse.accepted = false

    Rectangle {
        objectName: "deleteButton"
        z: 10
        visible: root.revealed && root.deletable
        anchors {
            right: parent.right
            top: parent.top
            bottom: parent.bottom
        }
        width: 90
        color: Theme.destructive
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: qsTr("Delete")
            color: Theme.whiteUniversal
            font.pixelSize: Theme.fontSize
        }
        MouseArea {
            anchors.fill: parent
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Delete")
            onClicked: {
                root.revealed = false;
                root.controller.tableView_commitEditingStyle_forRowAtIndexPath(root.cell.section, root.cell.row);
            }
        }
    }
}
