import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// The last row of an order: status and reason and the "View Details" button.
TableCell {
    id: root

    keyTag: root.isHidden(BrowseViewTag.ViewDetailsButton) ? null : BrowseViewTag.ViewDetailsButton

    Text {
        anchors {
            left: parent.left
            leftMargin: 15
            right: details.left
            rightMargin: 10
            verticalCenter: parent.verticalCenter
        }
        text: root.value(BrowseViewTag.StatusText)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.darkGrayUniversal
        elide: Text.ElideRight
    }
    TouchButton {
        id: details
        objectName: "viewDetailsButton"
        anchors {
            right: parent.right
            rightMargin: 15
            verticalCenter: parent.verticalCenter
        }
        visible: !root.isHidden(BrowseViewTag.ViewDetailsButton)
        // A touch here leaves the search field as it is; by keyboard, Enter on the row presses it.
        focusPolicy: Qt.NoFocus
        text: root.value(BrowseViewTag.ViewDetailsButton)
        // Four orders, four buttons of the same title: the order's status tells them apart.
        Accessible.description: root.value(BrowseViewTag.StatusText)
        onClicked: root.activate(BrowseViewTag.ViewDetailsButton)
    }
}
