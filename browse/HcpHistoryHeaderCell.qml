import QtQuick
import Pillbay.Ui

// An order of a history: date, prefix and number, status, days and "Days Ago", in the views
// base + 1 to base + 5 (101 to 105 for the order history, 131 to 135 for the online orders).
TableCell {
    id: root

    property int base: 100

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Row {
        anchors { left: parent.left; leftMargin: 15; verticalCenter: parent.verticalCenter }
        spacing: 16
        Text {
            text: root.value(root.base + 1)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            font.bold: true
            color: Theme.textUniversal
        }
        Text {
            text: root.value(root.base + 2)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            color: Theme.textUniversal
        }
        Text {
            text: root.value(root.base + 3)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            color: Theme.darkGrayUniversal
        }
    }
    Row {
        anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
        spacing: 4
        Text {
            id: days
            text: root.value(root.base + 4)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            font.bold: true
            color: Theme.textUniversal
        }
        Text {
            anchors.baseline: days.baseline
            text: root.value(root.base + 5)
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallFontSize
            color: Theme.grayUniversal
        }
    }
}
