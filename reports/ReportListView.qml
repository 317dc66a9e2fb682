import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// The usage and team reports: sections titled in upper case, each row a text and its detail; the
// faint cloud behind an empty table while offline.
Rectangle {
    id: root

    required property ReportScreen controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ReportTitleBar {
            Layout.fillWidth: true
            title: root.controller ? root.controller.title : ""
            menuTitle: root.controller ? root.controller.menuTitle : ""
            onMenuRequested: root.controller.showMenu()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Image {
                objectName: "noCloud"
                anchors.centerIn: parent
                opacity: 0.5
                visible: root.controller ? root.controller.showsNoCloud : false
                source: Theme.image("no_cloud.png")
            }
            TableModelView {
                objectName: "reportTable"
                anchors.fill: parent
                headerColor: Theme.grayUniversal
                tableModel: root.controller ? root.controller.table : null
                cells: ({ "_Level1": levelCell, "_sectionTitle": emptyCell })
            }
        }
    }

    Component {
        id: levelCell
        TableCell {
            id: cell
            Text {
                anchors { left: parent.left; leftMargin: 18; verticalCenter: parent.verticalCenter }
                text: cell.value(1)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSize
                color: Theme.textUniversal
            }
            Text {
                anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                text: cell.value(2)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSize
                color: Theme.grayUniversal
            }
        }
    }
    Component {
        id: emptyCell
        TableCell {}
    }
}
