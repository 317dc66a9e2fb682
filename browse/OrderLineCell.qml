import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// A line of an order: the product and the quantity at the right edge.
BrowseCell {
    id: root

    CellText {
        anchors {
            top: parent.top
            topMargin: 8
            left: parent.left
            leftMargin: 15
            right: quantity.left
            rightMargin: 10
        }
        text: root.value(BrowseViewTag.ProductText)
        font.pixelSize: Theme.smallFontSize
        elide: Text.ElideRight
    }
    CellText {
        id: quantity
        anchors {
            top: parent.top
            topMargin: 8
            right: parent.right
            rightMargin: 15
        }
        width: 20
        horizontalAlignment: Text.AlignRight
        text: root.value(BrowseViewTag.Quantity)
        font.pixelSize: Theme.smallFontSize
    }
}
