import QtQuick
import Pillbay.Ui

// A row of the pending-orders table: the text (view 601) on the left, the detail (602) on the right.
TableCell {
    id: root

    property color textColor: Theme.textUniversal
    property color detailColor: Theme.grayUniversal
    property bool bold: false

    Text {
        anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
        width: parent.width / 2 - Theme.spacing
        text: root.value(601)
        font.pixelSize: Theme.fontSize
        font.bold: root.bold
        color: root.textColor
        elide: Text.ElideRight
    }
    Text {
        anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
        width: parent.width / 2 - Theme.spacing
        horizontalAlignment: Text.AlignRight
        text: root.value(602)
        font.pixelSize: Theme.smallFontSize
        color: root.detailColor
        elide: Text.ElideRight
    }
}
