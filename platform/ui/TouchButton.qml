import QtQuick
import QtQuick.Controls

// A button at least one touch target tall, in the theme's look. Tab reaches it, a ring marks it
// while it has the keyboard, and Space or Enter presses it. A button that shows a glyph names
// what it does in Accessible.name.
Button {
    id: root

    property color textColor: Theme.accent

    implicitHeight: Math.max(Theme.touchSize, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(Theme.touchSize, implicitContentWidth + leftPadding + rightPadding)
    font.pixelSize: Theme.fontSize
    flat: true
    focusPolicy: Qt.StrongFocus
    // Said in full: Qt names a button by its text only when accessibility comes on after it is made.
    Accessible.name: text

    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Text {
        textFormat: Text.PlainText
        text: root.text
        font: root.font
        color: root.enabled ? root.textColor : Theme.grayUniversal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        color: root.down ? Theme.lightGrayUniversal : "transparent"
        radius: 6
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.focusColor
    }
}
