import QtQuick
import Pillbay.Ui
import Pillbay.Shell

// A tab whose screen this version does not have.
Rectangle {
    id: root
    required property ViewController controller
    color: Theme.surface
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: qsTr("Not available in this version")
        color: Theme.grayUniversal
        font.pixelSize: 20
    }
}
