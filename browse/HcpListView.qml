import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Browse

// The HCPs tab: the title bar, the search bar with its scope buttons (shown while the search text
// is edited), the HCPs one section per letter with the section index at the right edge, and the
// offline toolbar. Lays out and forwards only.
Rectangle {
    id: root

    required property HcpListViewController controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "hcpTitleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 8
            color: Theme.colorAsset(root.controller ? root.controller.searchBarTint : "")

            Text {
                anchors.centerIn: parent
                text: root.controller ? root.controller.title : ""
                color: Theme.whiteUniversal
                font.pixelSize: Theme.titleFontSize
                font.bold: true
            }
        }

        Rectangle {
            id: searchBar
            objectName: "hcpSearchBar"
            Layout.fillWidth: true
            Layout.preferredHeight: scopeBar.visible ? scopeBar.y + scopeBar.height + 8 : searchRow.height + 16
            color: Theme.colorAsset(root.controller ? root.controller.searchBarTint : "")

            Item {
                id: searchRow
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                height: Theme.touchSize

                TouchTextField {
                    id: searchField
                    objectName: "hcpSearchField"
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
                    objectName: "hcpSearchCancelButton"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    visible: root.controller ? root.controller.showsCancelButton : false
                    focusPolicy: Qt.NoFocus
                    text: root.controller ? root.controller.cancelTitle : ""
                    textColor: Theme.whiteUniversal
                    onClicked: {
                        root.controller.searchBarCancelButtonClicked()
                        searchField.focus = false
                    }
                }
            }

            HcpScopeBar {
                id: scopeBar
                objectName: "hcpScopeBar"
                x: 8
                y: searchRow.y + searchRow.height + 8
                width: parent.width - 16
                height: 32
                visible: root.controller ? root.controller.showsScopeBar : false
                titles: root.controller ? root.controller.scopeTitles : []
                selectedIndex: root.controller ? root.controller.selectedScopeButtonIndex : 0
                onScopeTouched: index => root.controller.searchBar_selectedScopeButtonIndexDidChange(index)
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            TableModelView {
                id: list
                objectName: "hcpTableView"
                anchors { left: parent.left; right: sectionIndex.left; top: parent.top; bottom: parent.bottom }
                bottomMargin: 25
                headerColor: Theme.colorAsset("custom-tavola-blackberry")
                tableModel: root.controller ? root.controller.table : null
                cells: ({
                    "_hcplist": hcpCell
                })
            }

            HcpSectionIndex {
                id: sectionIndex
                objectName: "hcpSectionIndex"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                titles: root.controller ? root.controller.sectionIndexTitles : []
                onTitleTouched: index => {
                    const section = root.controller.sectionForSectionIndexTitle(index)
                    if (section < 0)
                        list.contentY = list.originY
                    else
                        list.positionViewAtIndex(root.controller.table.flatIndex(section, 0), ListView.Beginning)
                }
            }
        }

        OfflineToolbar {
            objectName: "hcpToolbar"
            Layout.fillWidth: true
            hidden: root.controller ? root.controller.offlineToolbarHidden : true
            barTint: root.controller ? root.controller.offlineBarTint : Theme.offlineBarTint
            tint: root.controller ? root.controller.offlineTint : Theme.offlineTint
        }
    }

    Component {
        id: hcpCell
        HcpCell {}
    }
}
