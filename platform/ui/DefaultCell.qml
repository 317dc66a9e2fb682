import QtQuick

// The cell for an identifier without its own delegate: its title and, below it, its detail
// (TableModel.DefaultTitleTag and DefaultDetailTag).
TableCell {
    id: root

    Column {
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            margins: Theme.spacing
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: root.value(TableModel.DefaultTitleTag)
            visible: !root.isHidden(TableModel.DefaultTitleTag)
            font.pixelSize: Theme.fontSize
            color: Theme.textUniversal
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: root.value(TableModel.DefaultDetailTag)
            visible: !root.isHidden(TableModel.DefaultDetailTag) && text.length > 0
            font.pixelSize: Theme.smallFontSize
            color: Theme.grayUniversal
            elide: Text.ElideRight
        }
    }
}
