import QtQuick
import Pillbay.Ui

// The first row of an order: its date and number (view 600) and the ship-to name (601).
TableCell {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Column {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 15; rightMargin: 15 }
        spacing: 2
        Text {
            width: parent.width
            text: root.value(600)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            font.bold: true
            color: Theme.textUniversal
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: root.value(601)
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallFontSize
            color: Theme.darkGrayUniversal
            elide: Text.ElideRight
        }
    }
}
