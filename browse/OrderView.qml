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

        TitleBar {
            objectName: "titleBar"
            // One bar with the search bar beneath it, in the environment's colour.
            color: Theme.colorAsset(root.controller ? root.controller.searchBarTint : "")
            title: root.controller ? root.controller.title : ""

            TouchButton {
                objectName: "newOrderButton"
                // The new-request bar button of the interface description.
                property int tag: BrowseViewTag.NewRequestButton
                anchors {
                    right: parent.right
                    rightMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
                text: "+"
                Accessible.name: qsTr("New Request")
                // A touch here leaves the search field as it is.
                focusPolicy: Qt.TabFocus
                textColor: Theme.whiteUniversal
                font.pixelSize: 28
                onClicked: root.controller.newOrderButtonClicked(this)
            }
        }

        SearchBar {
            objectName: "searchBar"
            controller: root.controller
            fieldName: "searchField"
            cancelName: "searchCancelButton"
            // The control's parent: its badges' overlay sits beside it here.
            scopeName: "scopeBar"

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
            screen: root.controller
        }
    }

    Component {
        id: headerCell
        OrderHeaderCell {
        }
    }
    Component {
        id: lineCell
        OrderLineCell {
        }
    }
    Component {
        id: summaryCell
        OrderSummaryCell {
        }
    }
}
