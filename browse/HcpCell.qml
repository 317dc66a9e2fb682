import QtQuick
import Pillbay.Ui

// An HCP of the list: the name (view 601) and the address lines with city, province and postal
// code (602).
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
            text: root.value(601)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            color: Theme.textUniversal
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: root.value(602)
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallFontSize
            color: Theme.grayUniversal
            elide: Text.ElideRight
        }
    }
}
