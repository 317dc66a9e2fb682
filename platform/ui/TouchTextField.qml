import QtQuick
import QtQuick.Controls

// A text field one touch target tall, in the theme's look. A screen reader names it by its
// placeholder unless the screen gives it its label in Accessible.name.
TextField {
    id: root

    implicitHeight: Theme.touchSize
    font.pixelSize: Theme.fontSize
    color: Theme.textUniversal
    placeholderTextColor: Theme.grayUniversal
    Accessible.name: placeholderText
    background: Rectangle {
        color: Theme.whiteUniversal
        border.color: root.activeFocus ? Theme.tavolaTrueteal : Theme.lightGrayUniversal
        border.width: root.activeFocus ? 2 : 1
        radius: 6
    }
}
