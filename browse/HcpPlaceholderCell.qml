import QtQuick
import Pillbay.Ui

// The row of a history not loaded yet: "Show Previous Orders" in the view with this tag.
TableCell {
    id: root

    property int tag: 111

    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
    Text {
        anchors { left: parent.left; leftMargin: 15; verticalCenter: parent.verticalCenter }
        text: root.value(root.tag)
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSize
        color: Theme.accent
    }
}
