pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui

// Draws a TableModel: each row with the delegate registered for its cell identifier (a Component
// whose root is a TableCell), at its own height; a section's title above its first row and its
// footer below its last one. (Qt 6.4's ListView sections keep a reused header's old section, and a
// bound Component of this file cannot be loaded in the delegate, so neither is used here.)
ListView {
    id: root

    property TableModel tableModel
    // Cell identifier -> Component.
    property var cells: ({})
    // Handed to every cell as its owner: the screen the cells report to.
    property var cellOwner: null
    property Component fallbackCell: Qt.createComponent("DefaultCell.qml")
    readonly property int headerHeight: 30
    property color headerColor: Theme.darkGrayUniversal

    model: tableModel
    clip: true

    delegate: Item {
        id: row
        required property int index
        required property string cellIdentifier
        required property var values
        required property var enabledTags
        required property var hiddenTags
        required property int section
        required property int rowInSection
        required property real rowHeight
        required property string sectionTitle
        required property string sectionFooter
        required property real sectionHeaderHeight
        required property bool lastInSection

        // A header height of its own wins; otherwise a title takes the standard height.
        readonly property real headerSpace: rowInSection !== 0 ? 0
                                            : sectionHeaderHeight >= 0 ? sectionHeaderHeight
                                            : sectionTitle.length > 0 ? root.headerHeight : 0

        width: ListView.view.width
        height: headerSpace + rowHeight + (footer.visible ? footer.implicitHeight + 12 : 0)

        Rectangle {
            objectName: "sectionHeaderArea"
            width: parent.width
            height: row.headerSpace
            visible: height >= 1
            color: "transparent"
            Text {
                objectName: "sectionHeader"
                anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                text: row.rowInSection === 0 ? row.sectionTitle : ""
                visible: text.length > 0
                textFormat: Text.PlainText
                font.pixelSize: Theme.smallFontSize
                font.bold: true
                color: root.headerColor
            }
        }

        Loader {
            id: cell
            property int index: row.index
            objectName: "cell_" + row.cellIdentifier
            y: row.headerSpace
            width: parent.width
            height: row.rowHeight
            sourceComponent: root.cells[row.cellIdentifier] !== undefined ? root.cells[row.cellIdentifier]
                                                                          : root.fallbackCell

            onLoaded: {
                item.values = Qt.binding(() => row.values)
                item.enabledTags = Qt.binding(() => row.enabledTags)
                item.hiddenTags = Qt.binding(() => row.hiddenTags)
                item.section = Qt.binding(() => row.section)
                item.row = Qt.binding(() => row.rowInSection)
                item.owner = Qt.binding(() => root.cellOwner)
                item.viewActivated.connect(tag => root.tableModel.activateView(row.index, tag))
            }

            // Beneath the cell, so a cell's own buttons take their touches first.
            MouseArea {
                anchors.fill: parent
                z: -1
                onClicked: root.tableModel.activate(row.index)
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.separator
            }
        }

        Text {
            id: footer
            objectName: "sectionFooter"
            anchors { left: parent.left; right: parent.right; leftMargin: Theme.spacing; rightMargin: Theme.spacing }
            y: row.headerSpace + row.rowHeight + 6
            visible: row.lastInSection && text.length > 0
            text: row.sectionFooter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.smallFontSize
            color: root.headerColor
        }
    }
}
