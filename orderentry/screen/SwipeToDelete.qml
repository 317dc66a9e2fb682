import QtQuick
import Pillbay.Ui

// A row that may be deleted: a swipe to the left reveals "Delete", a touch on it deletes the row
// (the screen decides whether the row may go). Placed over the cell's content.
Item {
    id: root

    required property var controller
    required property TableCell cell
    readonly property bool deletable: controller && cell.section >= 0
                                      && controller.tableView_canEditRowAtIndexPath(cell.section, cell.row)
    property bool revealed: false

    anchors.fill: parent
    z: 5

    // A horizontal swipe reveals or hides the button; a tap goes on to the row beneath.
    MouseArea {
        property real pressX: 0
        anchors.fill: parent
        enabled: root.deletable
        propagateComposedEvents: true
        onPressed: (mouse) => pressX = mouse.x
        onReleased: (mouse) => {
            if (Math.abs(mouse.x - pressX) > 40)
                root.revealed = mouse.x < pressX
        }
        onClicked: (mouse) => mouse.accepted = false
    }
    Rectangle {
        objectName: "deleteButton"
        visible: root.revealed && root.deletable
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: 90
        color: Theme.destructive
        Text {
            anchors.centerIn: parent
            text: qsTr("Delete")
            color: Theme.whiteUniversal
            font.pixelSize: Theme.fontSize
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                root.revealed = false
                root.controller.tableView_commitEditingStyle_forRowAtIndexPath(root.cell.section, root.cell.row)
            }
        }
    }
}
