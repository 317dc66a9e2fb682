import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// A line of an order: the product and the quantity at the right edge.
TableCell {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Text {
        anchors { top: parent.top; topMargin: 8; left: parent.left; leftMargin: 15; right: quantity.left; rightMargin: 10 }
        text: root.value(BrowseViewTag.ProductText)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.textUniversal
        elide: Text.ElideRight
    }
    Text {
        id: quantity
        anchors { top: parent.top; topMargin: 8; right: parent.right; rightMargin: 15 }
        width: 20
        horizontalAlignment: Text.AlignRight
        text: root.value(BrowseViewTag.Quantity)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.textUniversal
    }
}
