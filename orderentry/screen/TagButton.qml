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

    // An image of a toggle or a check box is told to a screen reader as checkable, with its state;
    // it is named where it is used.
    readonly property bool checkImage: /^(toggle|check)-/.test(image)
    Accessible.checkable: checkImage
    Accessible.checked: /-on(\.png)?$/.test(image)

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
