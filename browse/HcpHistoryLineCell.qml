import QtQuick
import Pillbay.Ui

// A line item of a history order: the product (view base + 1) and the quantity (base + 2).
TableCell {
    id: root

    property int base: 200

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Text {
        anchors { left: parent.left; leftMargin: 30; right: quantity.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: root.value(root.base + 1)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.textUniversal
        elide: Text.ElideRight
    }
    Text {
        id: quantity
        anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
        text: root.value(root.base + 2)
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.textUniversal
    }
}
