import QtQuick
import QtQuick.Controls
import Pillbay.Ui
import Pillbay.Browse

// The row of a history not loaded yet: "Show Previous Orders" in the view with this tag; while
// it loads, what it waits for beside a spinner (the waiting tag set).
BrowseCell {
    id: root

    property int tag: BrowseViewTag.OrderHistoryText
    property int waitingTag: BrowseViewTag.OrderHistoryWaiting

    BusyIndicator {
        id: spinner
        objectName: "historyLoading"
        anchors {
            left: parent.left
            leftMargin: 10
            verticalCenter: parent.verticalCenter
        }
        height: parent.height - 8
        width: height
        visible: root.value(root.waitingTag) === true
        running: visible
    }
    Text {
        anchors {
            left: spinner.visible ? spinner.right : parent.left
            leftMargin: spinner.visible ? 8 : 15
            verticalCenter: parent.verticalCenter
        }
        text: root.value(root.tag)
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSize
        color: Theme.accent
    }
}
