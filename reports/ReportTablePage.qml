import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// A report whose records are one table: the title bar with the way back to the menu, the faint
// cloud behind the rows while offline, the table, and the loading text over it. The report gives
// its cells and what they get as their owner.
Rectangle {
    id: page

    required property ReportScreen controller
    // Cell identifier -> Component.
    property var cells: ({})
    property var cellOwner: null

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ReportTitleBar {
            Layout.fillWidth: true
            title: page.controller ? page.controller.title : ""
            menuTitle: page.controller ? page.controller.menuTitle : ""
            onMenuRequested: page.controller.showMenu()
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
                visible: page.controller ? page.controller.showsNoCloud : false
                source: Theme.image("no_cloud.png")
            }
            TableModelView {
                id: reportTable
                objectName: "reportTable"
                anchors.fill: parent
                headerColor: Theme.grayUniversal
                tableModel: page.controller ? page.controller.table : null
                cells: page.cells
                cellOwner: page.cellOwner
            }
            ReportLoading {
                visible: page.controller ? page.controller.loading : false
                text: page.controller ? page.controller.loadingText : ""
            }
        }
    }
}
