pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui

// Draws a TableModel: each row with the delegate registered for its cell identifier (a Component
// whose root is a TableCell), section headers with their titles, rows at their own heights.
ListView {
    id: root

    property TableModel tableModel
    // Cell identifier -> Component.
    property var cells: ({})
    // By file, not declared here: Qt 6.4 cannot load a bound Component of this file in the delegate.
    property Component fallbackCell: Qt.createComponent("DefaultCell.qml")

    model: tableModel
    clip: true

    section.property: "sectionKey"
    section.delegate: Rectangle {
        required property string section
        readonly property string title: root.tableModel ? root.tableModel.sectionTitle(Number(section)) : ""
        width: ListView.view.width
        height: title.length > 0 ? 30 : 0
        color: Theme.tavolaMorningmist
        Text {
            anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
            text: parent.title
            font.pixelSize: Theme.smallFontSize
            font.bold: true
            color: Theme.darkGrayUniversal
        }
    }

    delegate: Loader {
        id: cell
        required property int index
        required property string cellIdentifier
        required property var values
        required property var enabledTags
        required property var hiddenTags
        required property int section
        required property int rowInSection
        required property real rowHeight

        objectName: "cell_" + cellIdentifier
        width: ListView.view.width
        height: rowHeight
        sourceComponent: root.cells[cellIdentifier] !== undefined ? root.cells[cellIdentifier] : root.fallbackCell

        onLoaded: {
            item.values = Qt.binding(() => cell.values)
            item.enabledTags = Qt.binding(() => cell.enabledTags)
            item.hiddenTags = Qt.binding(() => cell.hiddenTags)
            item.section = Qt.binding(() => cell.section)
            item.row = Qt.binding(() => cell.rowInSection)
            item.viewActivated.connect(tag => root.tableModel.activateView(cell.index, tag))
        }

        // Beneath the cell, so a cell's own buttons take their touches first.
        MouseArea {
            anchors.fill: parent
            z: -1
            onClicked: root.tableModel.activate(cell.index)
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Theme.separator
        }
    }
}
