pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "ModalKeys.js" as ModalKeys

// A modal alert: title, message and its buttons; two buttons sit side by side, more are stacked.
// It only reports which button was pressed: closing it is the presenter's part. It is a modal
// popup, so while it shows it holds the keyboard and nothing behind it takes a key or a touch:
// Escape is its cancel (or only) action, Enter the focused button or else its default one.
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

    // The field takes the keyboard as the alert opens; else its default button does.
    onTextFieldChanged: if (textField) field.forceActiveFocus()

    // What holds the keyboard while the alert shows.
    readonly property Item keyScope: popup.contentItem
    // Taken off the presenter's stack: closed now, deleted later.
    function dismiss() {
        popup.visible = false
    }
    // Unless one of its controls has it already, its default control takes the keyboard.
    function takeFocus() {
        const focused = root.Window.activeFocusItem
        for (let it = focused; it; it = it.parent)
            if (it === keyScope)
                if (focused !== keyScope)
                    return
        focusDefault()
    }

    function focusDefault() {
        if (root.textField) {
            field.forceActiveFocus()
            return
        }
        const button = buttons.itemAt(ModalKeys.defaultIndex(root.actions))
        if (button)
            button.forceActiveFocus(Qt.TabFocusReason)
    }
    function run(index: int) {
        if (index >= 0 && index < root.actions.length)
            root.triggered(index)
    }

    Popup {
        id: popup
        objectName: "alertPopup"
        x: 0
        y: 0
        width: root.width
        height: root.height
        padding: 0
        z: 2
        modal: true
        dim: false
        focus: true
        // Its keys are its own: Escape runs the cancel action rather than closing it unasked.
        closePolicy: Popup.NoAutoClose
        visible: root.visible
        onOpened: root.focusDefault()
        Component.onCompleted: if (visible) root.focusDefault()

        background: Rectangle {
            color: root.dimmed ? Theme.dimColor : "transparent"
        }

        contentItem: FocusScope { // qmllint disable deferred-property-id
            focus: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.title
            Accessible.description: root.message

            Keys.onEscapePressed: root.run(ModalKeys.cancelIndex(root.actions))
            Keys.onReturnPressed: root.enter()
            Keys.onEnterPressed: root.enter()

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
                        Accessible.name: root.placeholder.length > 0 ? root.placeholder : root.title
                        maximumLength: root.maxLength > 0 ? root.maxLength : 32767
                        onTextChanged: root.textEdited(text)
                    }
                    Item { width: 1; height: Theme.spacing; visible: root.textField }
                    Rectangle { width: parent.width; height: 1; color: Theme.separator }

                    Grid {
                        width: parent.width
                        columns: root.actions.length === 2 ? 2 : 1
                        Repeater {
                            id: buttons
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
    }

    // Enter presses the button that has the keyboard, else the default one.
    function enter() {
        for (let i = 0; i < buttons.count; ++i) {
            const button = buttons.itemAt(i)
            if (button && button.activeFocus) {
                root.run(i)
                return
            }
        }
        root.run(ModalKeys.defaultIndex(root.actions))
    }
}
