import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Browse

// The lists' search bar in the environment's colour: the search field with its Cancel button and,
// beneath them while the text is edited, the list's own scope control, which the list places in
// it. The controller gives the search bar's state and takes its touches (ListSearchBar's). Lays
// out and forwards only.
Rectangle {
    id: root

    required property SearchListViewController controller
    // The names the parts are found by.
    property alias fieldName: searchField.objectName
    property alias cancelName: cancelButton.objectName
    property alias scopeName: scopeArea.objectName
    // The scope control, laid out over the whole area beneath the field.
    default property alias scope: scopeArea.data

    Layout.fillWidth: true
    Layout.preferredHeight: scopeArea.visible ? scopeArea.y + scopeArea.height + 8 : searchRow.height + 16
    color: Theme.colorAsset(root.controller ? root.controller.searchBarTint : "")

    Item {
        id: searchRow
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            margins: 8
        }
        height: Theme.touchSize

        TouchTextField {
            id: searchField
            anchors {
                left: parent.left
                right: cancelButton.visible ? cancelButton.left : parent.right
                rightMargin: cancelButton.visible ? 8 : 0
                verticalCenter: parent.verticalCenter
            }
            color: Theme.blackUniversal
            placeholderTextColor: Theme.grayUniversal
            placeholderText: root.controller ? root.controller.searchPlaceholder : ""
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: root.controller ? root.controller.searchText : ""
            onTextEdited: root.controller.searchText = text
            onAccepted: root.controller.searchBarSearchButtonClicked()
            // Escape is the search's Cancel while it shows (before the window's own Escape).
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape && cancelButton.visible
            Keys.onEscapePressed: event => {
                if (!cancelButton.visible) {
                    event.accepted = false;
                    return;
                }
                root.controller.searchBarCancelButtonClicked();
                searchField.focus = false;
            }
            onActiveFocusChanged: {
                if (activeFocus) {
                    root.controller.searchBarShouldBeginEditing();
                } else {
                    root.controller.searchBarShouldEndEditing();
                    root.controller.searchBarTextDidEndEditing();
                }
            }
        }
        TouchButton {
            id: cancelButton
            anchors {
                right: parent.right
                verticalCenter: parent.verticalCenter
            }
            visible: root.controller ? root.controller.showsCancelButton : false
            // Keeps the field's focus until the touch is done.
            // Shown while the field has the keyboard: Escape in the field stands for it.
            focusPolicy: Qt.NoFocus
            text: root.controller ? root.controller.cancelTitle : ""
            textColor: Theme.whiteUniversal
            onClicked: {
                root.controller.searchBarCancelButtonClicked();
                searchField.focus = false;
            }
        }
    }

    Item {
        id: scopeArea
        x: 8
        y: searchRow.y + searchRow.height + 8
        width: parent.width - 16
        height: 32
        visible: root.controller ? root.controller.showsScopeBar : false
    }
}
