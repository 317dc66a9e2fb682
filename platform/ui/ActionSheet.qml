pragma ComponentBehavior: Bound
import QtQuick

// A choice of actions, drawn as a popover: beside the anchor item when there is one, else centred.
// As on a tablet, the cancel-style action is not a button: a tap outside the popover stands for it.
Item {
    id: root

    property string title
    property string message
    property var actions: []
    property Item anchorItem: null

    signal triggered(int index)
    signal cancelled()

    readonly property point anchorPoint: anchorItem
        ? anchorItem.mapToItem(root, anchorItem.width / 2, anchorItem.height) : Qt.point(width / 2, height / 2)

    MouseArea {
        anchors.fill: parent
        onClicked: root.cancelled()
    }

    Rectangle {
        id: box
        objectName: "sheetBox"
        width: Theme.alertWidth
        height: content.implicitHeight
        radius: Theme.radius
        color: Theme.surface
        border.color: Theme.separator
        x: Math.max(Theme.spacing, Math.min(root.width - width - Theme.spacing, root.anchorPoint.x - width / 2))
        y: root.anchorItem ? Math.max(Theme.spacing, Math.min(root.height - height - Theme.spacing, root.anchorPoint.y + 8))
                           : (root.height - height) / 2

        // Keeps taps on the popover from counting as a tap outside.
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            width: parent.width
            Text {
                textFormat: Text.PlainText
                width: parent.width - 2 * Theme.spacing
                x: Theme.spacing
                topPadding: Theme.spacing
                bottomPadding: Theme.spacing
                text: root.title + (root.message.length > 0 ? "\n" + root.message : "")
                visible: root.title.length > 0 || root.message.length > 0
                font.pixelSize: Theme.smallFontSize
                color: Theme.grayUniversal
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Repeater {
                model: root.actions
                delegate: Column {
                    id: choice
                    required property var modelData
                    required property int index
                    width: content.width
                    visible: modelData.style !== "cancel"
                    Rectangle { width: parent.width; height: 1; color: Theme.separator }
                    TouchButton {
                        objectName: "sheetButton_" + choice.modelData.title
                        width: choice.width
                        text: choice.modelData.title
                        textColor: choice.modelData.style === "destructive" ? Theme.destructive : Theme.accent
                        onClicked: root.triggered(choice.index)
                        // The current choice carries a check mark at the row's end.
                        Text {
                            textFormat: Text.PlainText
                            objectName: "sheetCheck_" + choice.modelData.title
                            visible: choice.modelData.checked === true
                            anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                            text: "\u2713"
                            font.pixelSize: Theme.fontSize
                            font.bold: true
                            color: Theme.accent
                        }
                    }
                }
            }
        }
    }
}
