import QtQuick
import Pillbay.Ui

// A row of a label and its switch (an image button whose image is the switch's value): the
// shipping notification's and the signature request's.
TableCell {
    id: cell

    required property int labelTag
    required property int switchTag

    Rectangle {
        anchors.fill: parent
        color: Theme.whiteUniversal
    }
    TagLabel {
        cell: cell
        tag: cell.labelTag
        anchors {
            left: parent.left
            leftMargin: 15
            verticalCenter: parent.verticalCenter
        }
    }
    TagButton {
        cell: cell
        tag: cell.switchTag
        image: String(cell.value(cell.switchTag))
        Accessible.name: String(cell.value(cell.labelTag))
        anchors {
            right: parent.right
            rightMargin: 10
            verticalCenter: parent.verticalCenter
        }
    }
}
