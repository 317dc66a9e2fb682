import QtQuick
import QtQuick.Controls

// A button at least one touch target tall, in the theme's look.
Button {
    id: root

    property color textColor: Theme.accent

    implicitHeight: Math.max(Theme.touchSize, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(Theme.touchSize, implicitContentWidth + leftPadding + rightPadding)
    font.pixelSize: Theme.fontSize
    flat: true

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
    }
}
