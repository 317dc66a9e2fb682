pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// The orders-by-facility grid: 17 columns, the title row pinned at the top and the facility column
// at the left while the grid scrolls both ways; the corner cell lies above both.
Rectangle {
    id: root

    required property MyFacilityViewController controller

    readonly property var columns: controller ? controller.columns : []
    readonly property var rows: controller ? controller.gridRows : []
    readonly property real rowHeight: 40
    readonly property real gridWidth: {
        let w = 0
        for (let c = 0; c < columns.length; ++c)
            w += columns[c].width
        return w
    }

    function columnX(column: int): real {
        let x = 0
        for (let c = 0; c < column; ++c)
            x += columns[c].width
        return x
    }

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

            Flickable {
                id: grid
                objectName: "facilityGrid"
                anchors.fill: parent
                clip: true
                contentWidth: root.gridWidth
                contentHeight: (root.rows.length + 1) * root.rowHeight
                bottomMargin: root.controller ? root.controller.bottomInset : 0
                boundsBehavior: Flickable.StopAtBounds

                // The records, rows 1 and on, columns 1 to 16.
                Repeater {
                    model: root.rows.length
                    delegate: Item {
                        id: record
                        required property int index
                        y: (index + 1) * root.rowHeight
                        width: root.gridWidth
                        height: root.rowHeight
                        Repeater {
                            model: root.columns.length - 1
                            delegate: GridCell {
                                required property int index
                                x: root.columnX(index + 1)
                                width: root.columns[index + 1].width
                                text: root.rows[record.index][index + 1]
                                odd: (record.index + 1) % 2 === 1
                            }
                        }
                    }
                }
                // The facility column, pinned at the left edge.
                Repeater {
                    model: root.rows.length
                    delegate: GridCell {
                        required property int index
                        objectName: "facilityCell"
                        x: grid.contentX
                        y: (index + 1) * root.rowHeight
                        z: 1023
                        width: root.columns.length > 0 ? root.columns[0].width : 0
                        text: root.rows[index][0]
                        odd: (index + 1) % 2 === 1
                        leftAligned: true
                        rightLine: true
                    }
                }
                // The title row, pinned at the top; its first cell is the corner.
                Repeater {
                    model: root.columns.length
                    delegate: GridCell {
                        required property int index
                        objectName: "titleCell" + index
                        x: index === 0 ? grid.contentX : root.columnX(index)
                        y: grid.contentY
                        z: index === 0 ? 1024 : 1023
                        width: root.columns[index].width
                        text: root.columns[index].title
                        title: true
                        rightLine: index === 0
                    }
                }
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
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: cell.title ? Qt.rgba(0.11, 0.27, 0.53, 1) : Qt.rgba(0.58, 0.77, 0.49, 1)
        }
        Rectangle {
            anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
            width: 3
            visible: cell.rightLine
            color: Qt.rgba(0.11, 0.27, 0.53, 1)
        }
    }
}
