import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// A label and its value at the right.
BrowseCell {
    id: root

    Text {
        id: label
        anchors {
            left: parent.left
            leftMargin: 15
            verticalCenter: parent.verticalCenter
        }
        width: Math.min(implicitWidth, parent.width - 30)
        text: root.value(BrowseViewTag.Label)
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSize
        color: Theme.textUniversal
        elide: Text.ElideRight
    }
    Text {
        anchors {
            left: label.right
            leftMargin: 12
            right: parent.right
            rightMargin: 15
            verticalCenter: parent.verticalCenter
        }
        horizontalAlignment: Text.AlignRight
        text: root.value(BrowseViewTag.Value)
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSize
        color: Theme.grayUniversal
        elide: Text.ElideRight
    }
}
