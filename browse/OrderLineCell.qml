import QtQuick
import Pillbay.Ui

// A line of an order: the product (view 602) and the quantity (603) at the right edge.
TableCell {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Text {
        anchors { top: parent.top; topMargin: 8; left: parent.left; leftMargin: 15; right: quantity.left; rightMargin: 10 }
        text: root.value(602)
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
        text: root.value(603)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.textUniversal
    }
}
