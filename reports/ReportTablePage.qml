import QtQuick
import Pillbay.Ui
import Pillbay.Reports

// A report whose records are one table: the report's page with the faint cloud behind the rows
// while offline and the table. The report gives its cells and what they get as their owner.
ReportPage {
    id: page

    // Cell identifier -> Component.
    property var cells: ({})
    property var cellOwner: null

    // Behind the table, in the space its rows leave free (behind them when there is none).
    Image {
        objectName: "noCloud"
        anchors.horizontalCenter: parent.horizontalCenter
        y: {
            const free = parent.height - reportTable.contentHeight;
            return free > height ? reportTable.contentHeight + (free - height) / 2 : (parent.height - height) / 2;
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
}
