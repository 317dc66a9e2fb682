import QtQuick
import Pillbay.Ui

// The last row of an order: status and reason (view 604) and the "View Details" button (606).
TableCell {
    id: root

    Text {
        anchors { left: parent.left; leftMargin: 15; right: details.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: root.value(604)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.darkGrayUniversal
        elide: Text.ElideRight
    }
    TouchButton {
        id: details
        objectName: "viewDetailsButton"
        anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
        visible: !root.isHidden(606)
        // A touch here leaves the search field as it is.
        focusPolicy: Qt.NoFocus
        text: root.value(606)
        onClicked: root.activate(606)
    }
}
