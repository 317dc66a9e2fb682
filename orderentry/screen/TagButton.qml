import QtQuick
import Pillbay.Ui

// A button of a cell prototype: its title (or image) is the value of its view tag; a touch reports
// the tag to the screen.
TouchButton {
    id: button

    required property TableCell cell
    required property int tag
    // An image name instead of a title (toggles, check boxes).
    property string image: ""

    objectName: "button_" + tag
    text: image.length > 0 ? "" : String(cell.value(tag))
    visible: !cell.isHidden(tag)
    enabled: cell.isEnabled(tag)
    onClicked: cell.activate(tag)

    Image {
        anchors.centerIn: parent
        visible: button.image.length > 0
        source: Theme.image(button.image)
        sourceSize.height: 30
    }
}
