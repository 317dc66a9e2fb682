pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "ModalKeys.js" as ModalKeys

// A choice of actions, drawn as a popover: beside the anchor item when there is one, else centred.
// As on a tablet, the cancel-style action is not a button: a tap outside the popover stands for
// it, and so does Escape. A modal popup: it holds the keyboard and nothing behind it is reached.
Item {
    id: root

    property string title
    property string message
    property var actions: []
    property Item anchorItem: null

    signal triggered(int index)
    signal cancelled()

    // What holds the keyboard while the sheet shows.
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

    readonly property point anchorPoint: anchorItem
        ? anchorItem.mapToItem(root, anchorItem.width / 2, anchorItem.height) : Qt.point(width / 2, height / 2)

    // The first choice (or the current one) takes the keyboard as the sheet opens.
    function focusDefault() {
        let first = null
        for (let i = 0; i < choices.count; ++i) {
            const choice = choices.itemAt(i)
            if (!choice || !choice.visible)
                continue
            if (root.actions[i].checked === true) {
                choice.button.forceActiveFocus(Qt.TabFocusReason)
                return
            }
            if (!first)
                first = choice.button
        }
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
        else
            scope.forceActiveFocus()
    }
    function step(forward: bool) {
        const focused = scope.Window.activeFocusItem
        const next = focused ? focused.nextItemInFocusChain(forward) : null
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    // Enter presses the choice that has the keyboard.
    function enter() {
        for (let i = 0; i < choices.count; ++i) {
            const choice = choices.itemAt(i)
            if (choice && choice.visible && choice.button.activeFocus) {
                root.triggered(i)
                return
            }
        }
    }

    Popup {
        id: popup
        objectName: "sheetPopup"
        x: 0
        y: 0
        z: 2
        width: root.width
        height: root.height
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.NoAutoClose
        visible: root.visible
        onOpened: root.focusDefault()
        Component.onCompleted: if (visible) root.focusDefault()
        background: Item {}

        contentItem: FocusScope { // qmllint disable deferred-property-id
            id: scope
            focus: true
            Accessible.role: Accessible.Dialog
            Accessible.name: root.title.length > 0 ? root.title : root.message
            Accessible.description: root.title.length > 0 ? root.message : ""

            Keys.onEscapePressed: root.cancelled()
            Keys.onReturnPressed: root.enter()
            Keys.onEnterPressed: root.enter()
            // The arrows walk the choices as Tab does.
            Keys.onUpPressed: root.step(false)
            Keys.onDownPressed: root.step(true)

            MouseArea {
                anchors.fill: parent
                onClicked: root.cancelled()
            }

            Rectangle {
                id: box
                objectName: "sheetBox"
                width: Theme.alertWidth
                height: content.implicitHeight
                radius: Theme.radius
                color: Theme.surface
                border.color: Theme.separator
                x: Math.max(Theme.spacing, Math.min(root.width - width - Theme.spacing, root.anchorPoint.x - width / 2))
                y: root.anchorItem ? Math.max(Theme.spacing, Math.min(root.height - height - Theme.spacing, root.anchorPoint.y + 8))
                                   : (root.height - height) / 2

                // Keeps taps on the popover from counting as a tap outside.
                MouseArea { anchors.fill: parent }

                Column {
                    id: content
                    width: parent.width
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width - 2 * Theme.spacing
                        x: Theme.spacing
                        topPadding: Theme.spacing
                        bottomPadding: Theme.spacing
                        text: root.title + (root.message.length > 0 ? "\n" + root.message : "")
                        visible: root.title.length > 0 || root.message.length > 0
                        font.pixelSize: Theme.smallFontSize
                        color: Theme.grayUniversal
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        id: choices
                        model: root.actions
                        delegate: Column {
                            id: choice
                            required property var modelData
                            required property int index
                            property alias button: choiceButton
                            width: content.width
                            visible: modelData.style !== "cancel"
                            Rectangle { width: parent.width; height: 1; color: Theme.separator }
                            TouchButton {
                                id: choiceButton
                                objectName: "sheetButton_" + choice.modelData.title
                                width: choice.width
                                text: choice.modelData.title
                                textColor: choice.modelData.style === "destructive" ? Theme.destructive : Theme.accent
                                Accessible.checkable: choice.modelData.checked !== undefined
                                Accessible.checked: choice.modelData.checked === true
                                onClicked: root.triggered(choice.index)
                                // The current choice carries a check mark at the row's end.
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "sheetCheck_" + choice.modelData.title
                                    visible: choice.modelData.checked === true
                                    anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                                    text: "\u2713"
                                    font.pixelSize: Theme.fontSize
                                    font.bold: true
                                    color: Theme.accent
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
