import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// The first row of an order: its date and number and the ship-to name.
BrowseCell {
    id: root

    OrderHeaderText {
        cell: root
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            leftMargin: 15
            rightMargin: 15
        }
    }
}
