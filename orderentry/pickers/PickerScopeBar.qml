pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui
import Pillbay.OrderEntry
import Pillbay.Pickers

// A picker's scope buttons, shown while a search is edited; the selected one in bold.
Row {
    id: root

    required property PickerList controller

    spacing: 4
    visible: controller.searching && controller.scopeTitles.length > 0

    Repeater {
        model: root.controller.scopeTitles
        delegate: TouchButton {
            id: scopeButton
            required property string modelData
            required property int index
            objectName: "scope_" + index
            // Keeps the field's focus: the scope bar stays while a scope is touched.
            focusPolicy: Qt.NoFocus
            text: modelData
            font.bold: scopeButton.index === root.controller.selectedScope
            textColor: Theme.whiteUniversal
            onClicked: root.controller.searchBar_selectedScopeButtonIndexDidChange(scopeButton.index)
        }
    }
}
