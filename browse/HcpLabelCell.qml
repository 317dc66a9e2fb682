import QtQuick
import Pillbay.Ui

// A label (view 601) and its value (602) at the right.
TableCell {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Text {
        id: label
        anchors { left: parent.left; leftMargin: 15; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, parent.width - 30)
        text: root.value(601)
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSize
        color: Theme.textUniversal
        elide: Text.ElideRight
    }
    Text {
        anchors { left: label.right; leftMargin: 12; right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
        horizontalAlignment: Text.AlignRight
        text: root.value(602)
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSize
        color: Theme.grayUniversal
        elide: Text.ElideRight
    }
}
