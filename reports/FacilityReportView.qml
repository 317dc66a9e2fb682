pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui
import Pillbay.Reports

// The orders-by-facility grid: 17 columns, the title row pinned at the top and the facility column
// at the left while the grid scrolls both ways; the corner cell lies above both. The grid is the
// records of a report's page.
Item {
    id: root

    required property MyFacilityViewController controller

    // Per column its "title" and "width", computed once per answer.
    readonly property var columns: controller ? controller.columns : []
    readonly property real rowHeight: 40

    function widthOf(column: int): real {
        return column >= 0 && column < columns.length ? columns[column].width : 0;
    }

    ReportPage {
        anchors.fill: parent
        controller: root.controller

        Image {
            objectName: "noCloud"
            anchors.centerIn: parent
            opacity: 0.5
            visible: root.controller ? root.controller.showsNoCloud : false
            source: Theme.image("no_cloud.png")
        }

        // The records: only the cells in sight are made, so the grid opens and scrolls in the
        // same time whatever its size.
        TableView {
            id: grid
            objectName: "facilityGrid"
            anchors.fill: parent
            anchors.topMargin: root.rowHeight
            clip: true
            model: root.controller ? root.controller.grid : null
            columnWidthProvider: column => root.widthOf(column)
            rowHeightProvider: () => root.rowHeight
            bottomMargin: root.controller ? root.controller.bottomInset : 0
            boundsBehavior: Flickable.StopAtBounds
            delegate: GridCell {
                required property int row
                required property int column
                required property string display
                text: display
                odd: (row + 1) % 2 === 1
                leftAligned: column === 0
                rightLine: column === 0
            }
        }
        // The facility column, pinned at the left edge: it follows the records up and down and
        // lets touches through to them.
        TableView {
            id: facilityColumn
            objectName: "facilityColumn"
            anchors {
                left: parent.left
                top: grid.top
                bottom: grid.bottom
            }
            width: root.widthOf(0)
            clip: true
            interactive: false
            syncView: grid
            syncDirection: Qt.Vertical
            model: root.controller ? root.controller.grid : null
            columnWidthProvider: column => column === 0 ? root.widthOf(0) : 0
            bottomMargin: grid.bottomMargin
            delegate: GridCell {
                required property int row
                required property int column
                required property string display
                objectName: "facilityCell"
                text: display
                odd: (row + 1) % 2 === 1
                leftAligned: true
                rightLine: true
            }
        }
        // The title row, pinned at the top; it follows the records left and right.
        TableView {
            id: titleRow
            objectName: "titleRow"
            anchors {
                left: parent.left
                right: parent.right
                top: parent.top
            }
            height: root.rowHeight
            clip: true
            interactive: false
            syncView: grid
            syncDirection: Qt.Horizontal
            model: root.controller ? root.controller.titles : null
            rowHeightProvider: () => root.rowHeight
            delegate: GridCell {
                required property int column
                required property string display
                objectName: "titleCell" + column
                text: display
                title: true
            }
        }
        // The corner, above the title row and the facility column.
        GridCell {
            objectName: "titleCell0"
            anchors {
                left: parent.left
                top: parent.top
            }
            width: root.widthOf(0)
            text: root.columns.length > 0 ? root.columns[0].title : ""
            title: true
            rightLine: true
        }
        Connections {
            target: root.controller
            // New widths come with new records: the tables lay their columns out again.
            function onGridChanged() {
                grid.forceLayout();
                facilityColumn.forceLayout();
                titleRow.forceLayout();
            }
        }
    }

    component GridCell: Rectangle {
        id: cell
        property string text
        property bool title: false
        property bool odd: false
        property bool leftAligned: false
        property bool rightLine: false
        height: root.rowHeight
        color: title ? Theme.lightGrayUniversal : odd ? Qt.rgba(0.91, 0.96, 0.89, 1) : Theme.whiteUniversal
        Text {
            anchors.fill: parent
            anchors.leftMargin: 2
            anchors.rightMargin: 2
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: cell.leftAligned ? Text.AlignLeft : Text.AlignHCenter
            text: cell.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            font.bold: cell.title
            color: Theme.blackUniversal
        }
        Rectangle {
            anchors {
                left: parent.left
                right: parent.right
                bottom: parent.bottom
            }
            height: 1
            color: cell.title ? Qt.rgba(0.11, 0.27, 0.53, 1) : Qt.rgba(0.58, 0.77, 0.49, 1)
        }
        Rectangle {
            anchors {
                top: parent.top
                bottom: parent.bottom
                right: parent.right
            }
            width: 3
            visible: cell.rightLine
            color: Qt.rgba(0.11, 0.27, 0.53, 1)
        }
    }
}
