import QtQuick
import Pillbay.Ui

// A row of the pending-orders table: the text (view 601) on the left, the detail (602) on the right
// and, on a summary row, the service's reply to a refused upload (603) below them.
TableCell {
    id: root

    property color textColor: Theme.textUniversal
    property color detailColor: Theme.grayUniversal
    property bool bold: false

    readonly property string reply: root.value(603)

    Text {
        id: mainText
        anchors { left: parent.left; leftMargin: Theme.spacing }
        y: root.reply.length > 0 ? Theme.spacing / 2 : (parent.height - height) / 2
        width: parent.width / 2 - Theme.spacing
        text: root.value(601)
        font.pixelSize: Theme.fontSize
        font.bold: root.bold
        color: root.textColor
        elide: Text.ElideRight
    }
    Text {
        anchors { right: parent.right; rightMargin: Theme.spacing }
        y: mainText.y + (mainText.height - height) / 2
        width: parent.width / 2 - Theme.spacing
        horizontalAlignment: Text.AlignRight
        text: root.value(602)
        font.pixelSize: Theme.smallFontSize
        color: root.detailColor
        elide: Text.ElideRight
    }
    Text {
        objectName: "serviceReply"
        visible: root.reply.length > 0
        anchors { left: parent.left; right: parent.right; margins: Theme.spacing; top: mainText.bottom; topMargin: 4 }
        text: root.reply
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.darkGrayUniversal
        elide: Text.ElideRight
    }
}
