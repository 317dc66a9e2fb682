import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// The territory allocation report: per territory its column titles, then per product the total,
// the quantity used, the remaining allocation, the percentage used and the stock.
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
                cells: ({ "_AllocationHeader": headerCell, "_Allocation": productCell, "_sectionTitle": emptyCell })
            }
            ReportLoading {
                visible: root.controller ? root.controller.loading : false
                text: root.controller ? root.controller.loadingText : ""
            }
        }
    }

    component ColumnText: Text {
        property bool strong: false
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.smallFontSize
        font.bold: strong
        color: strong ? Theme.darkGrayUniversal : Theme.textUniversal
    }

    component Columns: TableCell {
        id: cell
        property int base: ReportsViewTag.AllocationRowBase
        property bool bold: false
        readonly property real valueWidth: 110
        // Opaque over the table's background, its separator line left in sight.
        Rectangle {
            anchors { fill: parent; bottomMargin: 1 }
            color: Theme.surface
        }
        Row {
            anchors { fill: parent; leftMargin: 18; rightMargin: 18 }
            ColumnText {
                strong: cell.bold
                width: parent.width - 5 * cell.valueWidth
                height: cell.height
                horizontalAlignment: Text.AlignLeft
                text: cell.value(cell.base + ReportsViewTag.ProductColumn)
            }
            ColumnText { strong: cell.bold; width: cell.valueWidth; height: cell.height; text: cell.value(cell.base + ReportsViewTag.TotalColumn) }
            ColumnText { strong: cell.bold; width: cell.valueWidth; height: cell.height; text: cell.value(cell.base + ReportsViewTag.UsedColumn) }
            ColumnText { strong: cell.bold; width: cell.valueWidth; height: cell.height; text: cell.value(cell.base + ReportsViewTag.RemainingColumn) }
            ColumnText { strong: cell.bold; width: cell.valueWidth; height: cell.height; text: cell.value(cell.base + ReportsViewTag.PercentageColumn) }
            ColumnText { strong: cell.bold; width: cell.valueWidth; height: cell.height; text: cell.value(cell.base + ReportsViewTag.StockColumn) }
        }
    }

    Component {
        id: headerCell
        Columns {
            base: ReportsViewTag.AllocationHeaderBase
            bold: true
        }
    }
    Component {
        id: productCell
        Columns {}
    }
    Component {
        id: emptyCell
        TableCell {}
    }
}
