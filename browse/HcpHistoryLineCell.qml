import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// A line item of a history order: the product and the quantity, in the views after the history's
// line base (BrowseViewTag.OrderHistoryLineBase or OnlineHistoryLineBase).
TableCell {
    id: root

    property int base: BrowseViewTag.OrderHistoryLineBase

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Text {
        anchors { left: parent.left; leftMargin: 30; right: quantity.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: root.value(root.base + BrowseViewTag.HistoryProduct)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.textUniversal
        elide: Text.ElideRight
    }
    Text {
        id: quantity
        anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
        text: root.value(root.base + BrowseViewTag.HistoryQuantity)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.textUniversal
    }
}
