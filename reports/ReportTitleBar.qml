import QtQuick
import Pillbay.Ui

// A report's title bar: the way back to the menu and the report's title in white.
Rectangle {
    id: root

    property string title
    property string menuTitle
    signal menuRequested()

    implicitHeight: Theme.touchSize + 8
    color: Theme.barColor

    TouchButton {
        objectName: "reportsMenuButton"
        anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
        text: "‹ " + root.menuTitle
        textColor: Theme.whiteUniversal
        onClicked: root.menuRequested()
    }
    Text {
        objectName: "reportTitle"
        anchors.centerIn: parent
        text: root.title
        color: Theme.whiteUniversal
        font.pixelSize: Theme.titleFontSize
        font.bold: true
    }
}
