import QtQuick
import Pillbay.Ui

// A label of a cell prototype: the text of its view tag, hidden and disabled as the row says.
Text {
    required property TableCell cell
    required property int tag

    objectName: "label_" + tag
    text: String(cell.value(tag))
    textFormat: Text.PlainText
    visible: !cell.isHidden(tag)
    opacity: cell.isEnabled(tag) ? 1 : 0.5
    color: Theme.textUniversal
    font.pixelSize: Theme.fontSize
}
