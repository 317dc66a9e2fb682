pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui

// The search bar's scope buttons: one per title, the selected one filled.
Row {
    id: root

    property var titles: []
    property int selectedIndex: 0

    signal scopeTouched(int index)

    Repeater {
        model: root.titles
        delegate: TouchButton {
            id: scopeButton
            required property int index
            required property string modelData
            objectName: "hcpScope" + index
            width: root.width / Math.max(1, root.titles.length)
            height: root.height
            // Keeps the field's focus: the scope bar stays while a scope is touched.
            focusPolicy: Qt.NoFocus
            text: modelData
            textColor: root.selectedIndex === scopeButton.index ? Theme.blackUniversal : Theme.whiteUniversal
            background: Rectangle {
                color: root.selectedIndex === scopeButton.index ? Theme.whiteUniversal : "transparent"
                border.color: scopeButton.visualFocus ? Theme.focusColor : Theme.whiteUniversal
                border.width: scopeButton.visualFocus ? 2 : 1
                radius: 4
            }
            onClicked: root.scopeTouched(scopeButton.index)
        }
    }
}
