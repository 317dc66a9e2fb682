import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// The first row of an order to attach: date and number, ship-to, status and the check mark of an
// attached order.
BrowseCell {
    id: root

    OrderHeaderText {
        cell: root
        detail: root.value(BrowseViewTag.ShipToName) + "   " + root.value(BrowseViewTag.OrderStatus)
        anchors {
            left: parent.left
            right: mark.left
            verticalCenter: parent.verticalCenter
            leftMargin: 15
            rightMargin: 10
        }
    }
    Text {
        id: mark
        textFormat: Text.PlainText
        objectName: "orderSelectCheckmark"
        anchors {
            right: parent.right
            rightMargin: 15
            verticalCenter: parent.verticalCenter
        }
        visible: root.value(BrowseViewTag.CheckMark) === true
        text: "✓"
        font.pixelSize: Theme.fontSize
        color: Theme.accent
    }
}
