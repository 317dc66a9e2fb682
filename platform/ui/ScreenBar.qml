import QtQuick
import QtQuick.Layouts

// The top bar of a modal screen: Cancel at the left, the title in the middle, then the screen's
// own buttons (the bar's children) at the right.
Rectangle {
    id: bar

    property string title
    property string cancelTitle
    property string cancelObjectName: "cancelButton"
    property string titleObjectName: "title"
    default property alias buttons: row.data

    signal cancelClicked

    implicitHeight: Theme.touchSize + 8

    RowLayout {
        id: row
        anchors {
            fill: parent
            leftMargin: 8
            rightMargin: 8
        }
        spacing: 4
        TouchButton {
            objectName: bar.cancelObjectName
            text: bar.cancelTitle
            textColor: Theme.whiteUniversal
            onClicked: bar.cancelClicked()
        }
        Text {
            textFormat: Text.PlainText
            objectName: bar.titleObjectName
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: bar.title
            color: Theme.whiteUniversal
            font.pixelSize: Theme.titleFontSize
            font.bold: true
        }
    }
}
