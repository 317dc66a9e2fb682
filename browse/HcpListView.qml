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

        TitleBar {
            objectName: "hcpTitleBar"
            color: Theme.colorAsset(root.controller ? root.controller.searchBarTint : "")
            title: root.controller ? root.controller.title : ""
        }

        SearchBar {
            objectName: "hcpSearchBar"
            controller: root.controller
            fieldName: "hcpSearchField"
            cancelName: "hcpSearchCancelButton"
            scopeName: "hcpScopeBar"

            HcpScopeBar {
                anchors.fill: parent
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
                anchors {
                    left: parent.left
                    right: sectionIndex.left
                    top: parent.top
                    bottom: parent.bottom
                }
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
                anchors {
                    right: parent.right
                    verticalCenter: parent.verticalCenter
                }
                titles: root.controller ? root.controller.sectionIndexTitles : []
                onTitleTouched: index => {
                    const section = root.controller.sectionForSectionIndexTitle(index);
                    if (section < 0)
                        list.contentY = list.originY;
                    else
                        list.positionViewAtIndex(root.controller.table.flatIndex(section, 0), ListView.Beginning);
                }
            }
        }

        OfflineToolbar {
            objectName: "hcpToolbar"
            Layout.fillWidth: true
            screen: root.controller
        }
    }

    Component {
        id: hcpCell
        HcpCell {
        }
    }
}
