import QtQuick
import Pillbay.Ui

// The "Delete" a swipe reveals on a row (SwipeToDelete), made when it is revealed; shown while the
// screen still lets the row go.
Rectangle {
    id: button

    required property SwipeToDelete swipe

    objectName: "deleteButton"
    visible: swipe.deletable()
    color: Theme.destructive
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: qsTr("Delete")
        color: Theme.whiteUniversal
        font.pixelSize: Theme.fontSize
    }
    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Delete")
        onClicked: button.swipe.deleteRow()
    }
}
