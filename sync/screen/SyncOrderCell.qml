import QtQuick
import Pillbay.Ui
import Pillbay.Sync

// A row of the pending-orders table: the text on the left, the detail on the right and, on a
// summary row, the service's reply to a refused upload below them.
TableCell {
    id: root

    property color textColor: Theme.textUniversal
    property color detailColor: Theme.grayUniversal
    property bool bold: false

    readonly property string reply: root.value(SyncViewTag.Reply)

    Text {
        id: mainText
        textFormat: Text.PlainText
        anchors {
            left: parent.left
            leftMargin: Theme.spacing
        }
        y: root.reply.length > 0 ? Theme.spacing / 2 : (parent.height - height) / 2
        width: parent.width / 2 - Theme.spacing
        text: root.value(SyncViewTag.Text)
        font.pixelSize: Theme.fontSize
        font.bold: root.bold
        color: root.textColor
        elide: Text.ElideRight
    }
    Text {
        textFormat: Text.PlainText
        anchors {
            right: parent.right
            rightMargin: Theme.spacing
        }
        y: mainText.y + (mainText.height - height) / 2
        width: parent.width / 2 - Theme.spacing
        horizontalAlignment: Text.AlignRight
        text: root.value(SyncViewTag.Detail)
        font.pixelSize: Theme.smallFontSize
        color: root.detailColor
        elide: Text.ElideRight
    }
    Text {
        objectName: "serviceReply"
        visible: root.reply.length > 0
        anchors {
            left: parent.left
            right: parent.right
            margins: Theme.spacing
            top: mainText.bottom
            topMargin: 4
        }
        text: root.reply
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.darkGrayUniversal
        elide: Text.ElideRight
    }
}
