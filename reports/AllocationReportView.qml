import QtQuick
import Pillbay.Ui
import Pillbay.Reports

// The territory allocation report: per territory its column titles, then per product the total,
// the quantity used, the remaining allocation, the percentage used and the stock.
ReportTablePage {
    id: report

    // The rows' tags, read once for the report and handed to the cells as their owner: looked up in
    // every cell's bindings they made the report's opening stall.
    readonly property int rowBase: ReportsViewTag.AllocationRowBase
    readonly property int headerBase: ReportsViewTag.AllocationHeaderBase
    readonly property var columnTags: [ReportsViewTag.ProductColumn, ReportsViewTag.TotalColumn, ReportsViewTag.UsedColumn, ReportsViewTag.RemainingColumn, ReportsViewTag.PercentageColumn, ReportsViewTag.StockColumn]

    cellOwner: report
    cells: ({
            "_AllocationHeader": headerCell,
            "_Allocation": productCell,
            "_sectionTitle": emptyCell
        })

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
        property bool bold: false
        readonly property int base: owner ? (bold ? owner.headerBase : owner.rowBase) : 0
        // Product, total, used, remaining, percentage, stock.
        function column(index: int): var {
            return cell.owner ? cell.value(cell.base + cell.owner.columnTags[index]) : "";
        }
        readonly property real valueWidth: 110
        // Opaque over the table's background, its separator line left in sight.
        Rectangle {
            anchors {
                fill: parent
                bottomMargin: 1
            }
            color: Theme.surface
        }
        Row {
            anchors {
                fill: parent
                leftMargin: 18
                rightMargin: 18
            }
            ColumnText {
                strong: cell.bold
                width: parent.width - 5 * cell.valueWidth
                height: cell.height
                horizontalAlignment: Text.AlignLeft
                text: cell.column(0)
            }
            ColumnText {
                strong: cell.bold
                width: cell.valueWidth
                height: cell.height
                text: cell.column(1)
            }
            ColumnText {
                strong: cell.bold
                width: cell.valueWidth
                height: cell.height
                text: cell.column(2)
            }
            ColumnText {
                strong: cell.bold
                width: cell.valueWidth
                height: cell.height
                text: cell.column(3)
            }
            ColumnText {
                strong: cell.bold
                width: cell.valueWidth
                height: cell.height
                text: cell.column(4)
            }
            ColumnText {
                strong: cell.bold
                width: cell.valueWidth
                height: cell.height
                text: cell.column(5)
            }
        }
    }

    Component {
        id: headerCell
        Columns {
            bold: true
        }
    }
    Component {
        id: productCell
        Columns {
        }
    }
    Component {
        id: emptyCell
        TableCell {
        }
    }
}
