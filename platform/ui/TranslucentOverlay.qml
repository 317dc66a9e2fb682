import QtQuick

// A translucent cover over the screen with a centred text; it takes the touches below it.
Rectangle {
    id: root

    property string text

    color: Qt.rgba(1, 1, 1, 0.85)

    MouseArea {
        anchors.fill: parent
    }
    Text {
        anchors.centerIn: parent
        width: Math.min(parent.width - 4 * Theme.spacing, 600)
        text: root.text
        font.pixelSize: Theme.fontSize
        color: Theme.textUniversal
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
