import QtQuick
import Pillbay.Ui

// A tab whose screen this version does not have.
Rectangle {
    id: root
    property QtObject controller
    color: Theme.surface
    Component.onCompleted: if (controller) controller.viewDidLoad()
    Text {
        anchors.centerIn: parent
        text: qsTr("Not available in this version")
        color: Theme.grayUniversal
        font.pixelSize: 20
    }
}
