import QtQuick
import QtQuick.Layouts

// The top bar of a screen: its title in the middle of the bar and, where the screen has one, the
// way back at the left. The screen's own items (the bar's children) anchor themselves in it.
Rectangle {
    id: bar

    property string title
    property string titleObjectName
    // The way back shows while it has a title.
    property string backTitle
    property string backObjectName

    signal backClicked

    // The width of the screen's column it heads.
    Layout.fillWidth: true
    implicitHeight: Theme.touchSize + 8
    color: Theme.barColor

    TouchButton {
        objectName: bar.backObjectName
        anchors {
            left: parent.left
            leftMargin: Theme.spacing
            verticalCenter: parent.verticalCenter
        }
        visible: bar.backTitle.length > 0
        text: bar.backTitle
        textColor: Theme.whiteUniversal
        onClicked: bar.backClicked()
    }
    Text {
        textFormat: Text.PlainText
        objectName: bar.titleObjectName
        anchors.centerIn: parent
        text: bar.title
        color: Theme.whiteUniversal
        font.pixelSize: Theme.titleFontSize
        font.bold: true
    }
}
