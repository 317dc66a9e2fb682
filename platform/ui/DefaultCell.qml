import QtQuick

// The cell for an identifier without its own delegate: the text of view 601 and, below it, 602.
TableCell {
    id: root

    Column {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.spacing }
        Text {
            width: parent.width
            text: root.value(601)
            visible: !root.isHidden(601)
            font.pixelSize: Theme.fontSize
            color: Theme.textUniversal
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: root.value(602)
            visible: !root.isHidden(602) && text.length > 0
            font.pixelSize: Theme.smallFontSize
            color: Theme.grayUniversal
            elide: Text.ElideRight
        }
    }
}
