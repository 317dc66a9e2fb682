import QtQuick
import Pillbay.Ui

// A row that may be deleted: a swipe to the left reveals "Delete", a touch on it deletes the row
// (the screen decides whether the row may go). It holds the row's content: a tap goes to the
// field or button it lands on (or on to the row beneath), only a sideways drag is its own.
MouseArea {
    id: root

    required property var controller
    required property TableCell cell
    property bool revealed: false
    property real pressX: 0

    // Asked when a swipe ends and while "Delete" shows, not as each row is made: the screen reads
    // its lines to answer, and a screen with hundreds of lines makes dozens of rows at once.
    function deletable(): bool {
        return controller && cell.section >= 0 && controller.tableView_canEditRowAtIndexPath(cell.section, cell.row);
    }

    anchors.fill: parent
    // A tap on the row goes on to the row's own area beneath.
    propagateComposedEvents: true
    // Sees the presses of its content too (a field keeps its own), so a swipe that starts on a
    // field counts. No drag target: a drag target would keep the table from scrolling.
    drag.filterChildren: true
    onPressed: mouse => pressX = mouse.x
    onReleased: mouse => {
        if (Math.abs(mouse.x - pressX) > 40 && root.deletable())
            root.revealed = mouse.x < pressX;
    }
    onClicked: mouse => mouse.accepted = false

    // "Delete" is made when a swipe reveals it, and goes when the row closes again.
    onRevealedChanged: {
        if (revealed)
            deleteButton.setSource("DeleteButton.qml", {
                    "swipe": root
                });
        else
            deleteButton.source = "";
    }
    function deleteRow() {
        revealed = false;
        controller.tableView_commitEditingStyle_forRowAtIndexPath(cell.section, cell.row);
    }
    Loader {
        id: deleteButton
        z: 10
        anchors {
            right: parent.right
            top: parent.top
            bottom: parent.bottom
        }
        width: 90
    }
}
