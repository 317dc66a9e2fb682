import QtQuick
import Pillbay.Ui

// The first row of an order to attach: date and number (view 600), ship-to (601), status (701)
// and the check mark of an attached order (700).
TableCell {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Column {
        anchors { left: parent.left; right: mark.left; verticalCenter: parent.verticalCenter; leftMargin: 15; rightMargin: 10 }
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
            text: root.value(601) + "   " + root.value(701)
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallFontSize
            color: Theme.darkGrayUniversal
            elide: Text.ElideRight
        }
    }
    Text {
        id: mark
        objectName: "orderSelectCheckmark"
        anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
        visible: root.value(700) === true
        text: "✓"
        font.pixelSize: Theme.fontSize
        color: Theme.accent
    }
}
