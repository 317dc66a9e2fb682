pragma ComponentBehavior: Bound
import QtQuick

// A modal alert: title, message and its buttons; two buttons sit side by side, more are stacked.
// It only reports which button was pressed: closing it is the presenter's part.
Item {
    id: root

    property string title
    property string message
    property var actions: []
    property bool dimmed: true
    // An alert with a text field reports every change of its text.
    property bool textField: false
    property string placeholder
    // The most characters the field holds (0: no limit): a key beyond it does nothing and a paste
    // is cut to what fits.
    property int maxLength: 0

    signal triggered(int index)
    signal textEdited(string text)

    // The field takes the keyboard as the alert opens.
    onTextFieldChanged: if (textField) field.forceActiveFocus()

    // Swallows touches to what lies below.
    MouseArea {
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.dimColor
        visible: root.dimmed
    }

    Rectangle {
        id: box
        objectName: "alertBox"
        anchors.centerIn: parent
        width: Theme.alertWidth
        height: content.implicitHeight
        radius: Theme.radius
        color: Theme.surface

        Column {
            id: content
            width: parent.width

            Item { width: 1; height: Theme.spacing * 1.5 }
            Text {
                textFormat: Text.PlainText
                width: parent.width - 2 * Theme.spacing
                x: Theme.spacing
                text: root.title
                visible: text.length > 0
                font.pixelSize: Theme.titleFontSize
                font.bold: true
                color: Theme.textUniversal
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width - 2 * Theme.spacing
                x: Theme.spacing
                text: root.message
                visible: text.length > 0
                font.pixelSize: Theme.smallFontSize
                color: Theme.textUniversal
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: Theme.spacing * 1.5 }
            TouchTextField {
                id: field
                objectName: "alertTextField"
                visible: root.textField
                width: parent.width - 2 * Theme.spacing
                x: Theme.spacing
                placeholderText: root.placeholder
                maximumLength: root.maxLength > 0 ? root.maxLength : 32767
                onTextChanged: root.textEdited(text)
            }
            Item { width: 1; height: Theme.spacing; visible: root.textField }
            Rectangle { width: parent.width; height: 1; color: Theme.separator }

            Grid {
                width: parent.width
                columns: root.actions.length === 2 ? 2 : 1
                Repeater {
                    model: root.actions
                    delegate: TouchButton {
                        required property var modelData
                        required property int index
                        objectName: "alertButton_" + modelData.title
                        width: root.actions.length === 2 ? box.width / 2 : box.width
                        text: modelData.title
                        font.bold: modelData.style === "cancel"
                        textColor: modelData.style === "destructive" ? Theme.destructive : Theme.accent
                        onClicked: root.triggered(index)
                    }
                }
            }
        }
    }
}
