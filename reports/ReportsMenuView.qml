import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// The Reports tab's menu: the four reports, each with its title, description and image.
Rectangle {
    id: root

    required property NvMenuViewController controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 8
            color: Theme.barColor
            Text {
                anchors.centerIn: parent
                text: root.controller ? root.controller.title : ""
                color: Theme.whiteUniversal
                font.pixelSize: Theme.titleFontSize
                font.bold: true
            }
        }

        TableModelView {
            objectName: "reportsMenuTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tableModel: root.controller ? root.controller.table : null
            cells: ({ "_myusage": menuCell, "_myallocation": menuCell, "_myteam": menuCell, "_myfacility": menuCell })
        }

        OfflineToolbar {
            Layout.fillWidth: true
            hidden: root.controller ? root.controller.offlineToolbarHidden : true
        }
    }

    Component {
        id: menuCell
        TableCell {
            id: cell
            objectName: "menuRow" + cell.row
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            Image {
                id: icon
                anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                sourceSize.height: 64
                source: Theme.image(cell.value(8003))
            }
            Column {
                anchors { left: icon.right; leftMargin: 20; right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                spacing: 6
                Text {
                    width: parent.width
                    text: cell.value(8001)
                    font.pixelSize: 20
                    font.bold: true
                    color: Theme.tavolaBlackberry
                }
                Text {
                    width: parent.width
                    text: cell.value(8002)
                    font.pixelSize: Theme.smallFontSize
                    color: Theme.darkGrayUniversal
                    wrapMode: Text.WordWrap
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.separator
            }
        }
    }
}
