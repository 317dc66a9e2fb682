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

            // Behind the table, in the space its rows leave free (behind them when there is none).
            Image {
                objectName: "noCloud"
                anchors.horizontalCenter: parent.horizontalCenter
                y: {
                    const free = parent.height - reportTable.contentHeight
                    return free > height ? reportTable.contentHeight + (free - height) / 2 : (parent.height - height) / 2
                }
                opacity: 0.5
                visible: root.controller ? root.controller.showsNoCloud : false
                source: Theme.image("no_cloud.png")
            }
            TableModelView {
                id: reportTable
                objectName: "reportTable"
                anchors.fill: parent
                headerColor: Theme.grayUniversal
                tableModel: root.controller ? root.controller.table : null
                cells: ({ "_Level1": levelCell, "_sectionTitle": emptyCell })
            }
            ReportLoading {
                visible: root.controller ? root.controller.loading : false
                text: root.controller ? root.controller.loadingText : ""
            }
        }
    }

    Component {
        id: levelCell
        TableCell {
            id: cell
            // Opaque over the table's background, its separator line left in sight.
            Rectangle {
                anchors { fill: parent; bottomMargin: 1 }
                color: Theme.surface
            }
            Text {
                anchors { left: parent.left; leftMargin: 18; verticalCenter: parent.verticalCenter }
                text: cell.value(ReportsViewTag.LevelText)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSize
                color: Theme.textUniversal
            }
            Text {
                anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                text: cell.value(ReportsViewTag.LevelDetail)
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
