import QtQuick
import QtQuick.Controls

// A text field one touch target tall, in the theme's look.
TextField {
    implicitHeight: Theme.touchSize
    font.pixelSize: Theme.fontSize
    color: Theme.textUniversal
    placeholderTextColor: Theme.grayUniversal
    background: Rectangle {
        color: Theme.whiteUniversal
        border.color: parent.activeFocus ? Theme.tavolaTrueteal : Theme.lightGrayUniversal
        radius: 6
    }
}
