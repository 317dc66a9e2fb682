import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// A line item of a history order: the product and the quantity, in the views after the history's
// line base (BrowseViewTag.OrderHistoryLineBase or OnlineHistoryLineBase).
BrowseCell {
    id: root

    property int base: BrowseViewTag.OrderHistoryLineBase

    CellText {
        anchors {
            left: parent.left
            leftMargin: 30
            right: quantity.left
            rightMargin: 10
            verticalCenter: parent.verticalCenter
        }
        text: root.value(root.base + BrowseViewTag.HistoryProduct)
        font.pixelSize: Theme.smallFontSize
        elide: Text.ElideRight
    }
    CellText {
        id: quantity
        anchors {
            right: parent.right
            rightMargin: 15
            verticalCenter: parent.verticalCenter
        }
        text: root.value(root.base + BrowseViewTag.HistoryQuantity)
        font.pixelSize: Theme.smallFontSize
    }
}
