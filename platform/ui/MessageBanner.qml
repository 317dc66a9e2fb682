import QtQuick

// A transient notice at the top: title, description and a colour by type (error, success, info).
// How long it stays is the presenter's part; a tap hides it early.
Rectangle {
    id: root

    property string title
    property string description
    property string type: "info"

    signal tapped

    implicitHeight: column.implicitHeight + 2 * Theme.spacing
    color: Theme.bannerColor(type)

    Column {
        id: column
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            margins: Theme.spacing
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: root.title
            color: "white"
            font.pixelSize: Theme.fontSize
            font.bold: true
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: root.description
            visible: text.length > 0
            color: "white"
            font.pixelSize: Theme.smallFontSize
            wrapMode: Text.Wrap
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
