import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Browse

// The Orders tab: the title bar with the new-request button, the search bar with its scope control
// (shown while the search text is edited), the orders one section each, and the offline toolbar.
// Lays out and forwards only.
Rectangle {
    id: root

    required property OrderViewController controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "titleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 8
            // One bar with the search bar beneath it, in the environment's colour.
            color: Theme.colorAsset(root.controller ? root.controller.searchBarTint : "")

            Text {
                anchors.centerIn: parent
                text: root.controller ? root.controller.title : ""
                color: Theme.whiteUniversal
                font.pixelSize: Theme.titleFontSize
                font.bold: true
            }
            TouchButton {
                objectName: "newOrderButton"
                // The new-request bar button of the interface description.
                property int tag: BrowseViewTag.NewRequestButton
                anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                text: "+"
                // A touch here leaves the search field as it is.
                focusPolicy: Qt.NoFocus
                textColor: Theme.whiteUniversal
                font.pixelSize: 28
                onClicked: root.controller.newOrderButtonClicked(this)
            }
        }

        Rectangle {
            id: searchBar
            objectName: "searchBar"
            Layout.fillWidth: true
            Layout.preferredHeight: scopeBar.visible ? scopeBar.y + scopeBar.height + 8 : searchRow.height + 16
            color: Theme.colorAsset(root.controller ? root.controller.searchBarTint : "")

            Item {
                id: searchRow
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                height: Theme.touchSize

                TouchTextField {
                    id: searchField
                    objectName: "searchField"
                    anchors { left: parent.left; right: cancelButton.visible ? cancelButton.left : parent.right;
                              rightMargin: cancelButton.visible ? 8 : 0; verticalCenter: parent.verticalCenter }
                    color: Theme.blackUniversal
                    placeholderTextColor: Theme.grayUniversal
                    placeholderText: root.controller ? root.controller.searchPlaceholder : ""
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    text: root.controller ? root.controller.searchText : ""
                    onTextEdited: root.controller.searchText = text
                    onAccepted: root.controller.searchBarSearchButtonClicked()
                    onActiveFocusChanged: {
                        if (activeFocus) {
                            root.controller.searchBarShouldBeginEditing()
                        } else {
                            root.controller.searchBarShouldEndEditing()
                            root.controller.searchBarTextDidEndEditing()
                        }
                    }
                }
                TouchButton {
                    id: cancelButton
                    objectName: "searchCancelButton"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    visible: root.controller ? root.controller.showsCancelButton : false
                    // Keeps the field's focus until the touch is done.
                    focusPolicy: Qt.NoFocus
                    text: root.controller ? root.controller.cancelTitle : ""
                    textColor: Theme.whiteUniversal
                    onClicked: {
                        root.controller.searchBarCancelButtonClicked()
                        searchField.focus = false
                    }
                }
            }

            // The control's parent: its badges' overlay sits beside it here.
            Item {
                id: scopeBar
                objectName: "scopeBar"
                x: 8
                y: searchRow.y + searchRow.height + 8
                width: parent.width - 16
                height: 32
                visible: root.controller ? root.controller.showsScopeBar : false

                NvSegmentedControl {
                    objectName: "segmentedControl"
                    anchors.fill: parent
                    titles: root.controller ? root.controller.scopeTitles : []
                    selectedSegmentIndex: root.controller ? root.controller.selectedScopeButtonIndex : 0
                    badgeNumbers: root.controller ? root.controller.segmentBadgeNumbers : []
                    tintColor: Theme.whiteUniversal
                    selectedTitleColor: Theme.blackUniversal
                    onSegmentClicked: index => root.controller.segmentClicked(index)
                }
            }
        }

        TableModelView {
            objectName: "ordersTableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            bottomMargin: 25
            tableModel: root.controller ? root.controller.table : null
            cells: ({
                "_topHeader": headerCell,
                "_lineItem": lineCell,
                "_summary": summaryCell
            })
        }

        OfflineToolbar {
            objectName: "ordersToolbar"
            Layout.fillWidth: true
            hidden: root.controller ? root.controller.offlineToolbarHidden : true
            barTint: root.controller ? root.controller.offlineBarTint : Theme.offlineBarTint
            tint: root.controller ? root.controller.offlineTint : Theme.offlineTint
        }
    }

    Component {
        id: headerCell
        OrderHeaderCell {}
    }
    Component {
        id: lineCell
        OrderLineCell {}
    }
    Component {
        id: summaryCell
        OrderSummaryCell {}
    }
}
