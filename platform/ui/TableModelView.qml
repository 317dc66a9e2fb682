pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui

// Draws a TableModel: each row with the delegate registered for its cell identifier (a Component
// whose root is a TableCell), at its own height; a section's title above its first row and its
// footer below its last one. (Qt 6.4's ListView sections keep a reused header's old section, and a
// bound Component of this file cannot be loaded in the delegate, so neither is used here.)
// By keyboard: Tab reaches the list, the arrows move its current row (marked), Page Up and Page
// Down move a page, Enter or Space opens the current row. A screen reader reads each row by its
// texts.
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
    activeFocusOnTab: count > 0
    keyNavigationEnabled: true
    // No current row until the keyboard comes to the list, so a list that changes under a finger
    // never scrolls to one.
    currentIndex: -1
    highlightMoveDuration: 0
    Accessible.role: Accessible.List

    // The rows a page holds, by the height of the current one.
    function pageRows(): int {
        const current = currentItem;
        return Math.max(1, Math.floor(height / Math.max(1, current ? current.height : Theme.touchSize)));
    }
    function movePage(by: int) {
        if (count === 0)
            return;
        currentIndex = Math.max(0, Math.min(count - 1, Math.max(0, currentIndex) + by * pageRows()));
        positionViewAtIndex(currentIndex, ListView.Contain);
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageDown)
            movePage(1);
        else if (event.key === Qt.Key_PageUp)
            movePage(-1);
        else if (event.key === Qt.Key_Home && count > 0)
            currentIndex = 0;
        else if (event.key === Qt.Key_End && count > 0)
            currentIndex = count - 1;
        else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) && currentIndex >= 0)
            activateByKey(currentIndex);
        else
            return;
        event.accepted = true;
    }
    // Only when Tab brings the keyboard to the list itself: a field tapped in a row keeps it.
    onActiveFocusChanged: {
        if (activeFocus && root.Window.activeFocusItem === root && currentIndex < 0 && count > 0)
            currentIndex = Math.max(0, indexAt(0, contentY + 1));
    }
    // The current row is marked only while the list has the keyboard: a touch screen shows none.
    highlight: Rectangle {
        z: 2
        color: "transparent"
        border.width: 2
        border.color: Theme.focusColor
        visible: root.activeFocus
    }
    highlightFollowsCurrentItem: true

    // Enter on a row: the view its cell names as its keyboard action (keyTag, such as a row's only
    // button), else the row itself.
    function activateByKey(index: int) {
        const current = itemAtIndex(index);
        const cellItem = current ? current.cellItem : null; // qmllint disable
        if (cellItem && cellItem.keyTag !== undefined && cellItem.keyTag !== null)
            tableModel.activateView(index, cellItem.keyTag);
        else
            tableModel.activate(index);
    }

    // The visible texts of a cell, in the order they are laid out, for a screen reader.
    function spokenText(item): string {
        if (!item || !item.visible)
            return "";
        let parts = [];
        if (item.text !== undefined && typeof item.text === "string" && item.text.length > 0 && item.echoMode === undefined)
            parts.push(item.text);
        for (let i = 0; i < item.children.length; ++i) {
            const part = spokenText(item.children[i]);
            if (part.length > 0)
                parts.push(part);
        }
        return parts.join(", ");
    }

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
        readonly property real headerSpace: rowInSection !== 0 ? 0 : sectionHeaderHeight >= 0 ? sectionHeaderHeight : sectionTitle.length > 0 ? root.headerHeight : 0

        readonly property var cellItem: cell.item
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
                anchors {
                    left: parent.left
                    leftMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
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
            sourceComponent: root.cells[row.cellIdentifier] !== undefined ? root.cells[row.cellIdentifier] : root.fallbackCell

            onLoaded: {
                item.values = Qt.binding(() => row.values);
                item.enabledTags = Qt.binding(() => row.enabledTags);
                item.hiddenTags = Qt.binding(() => row.hiddenTags);
                item.section = Qt.binding(() => row.section);
                item.row = Qt.binding(() => row.rowInSection);
                item.owner = Qt.binding(() => root.cellOwner);
                item.viewActivated.connect(tag => root.tableModel.activateView(row.index, tag));
                rowArea.speak();
            }

            // Beneath the cell, so a cell's own buttons take their touches first.
            MouseArea {
                id: rowArea
                objectName: "rowArea"
                anchors.fill: parent
                z: -1
                onClicked: root.tableModel.activate(row.index)

                property string spoken
                function speak() {
                    spoken = root.spokenText(cell.item);
                    if (spoken.length > 0)
                        return;
                    // A row drawn without texts of its own (a spacer, a picture) is read by its values.
                    let parts = [];
                    for (const tag in row.values) {
                        const value = row.values[tag];
                        if (typeof value === "string" && value.length > 0 && !row.hiddenTags[tag])
                            parts.push(value);
                    }
                    spoken = parts.length > 0 ? parts.join(", ") : row.sectionTitle;
                }
                Accessible.role: Accessible.ListItem
                Accessible.name: spoken
                // A row with nothing to say (a spacer) is passed over.
                Accessible.ignored: spoken.length === 0
                Accessible.onPressAction: root.tableModel.activate(row.index)
                Connections {
                    target: row
                    function onValuesChanged() {
                        Qt.callLater(rowArea.speak); // qmllint disable
                    }
                    function onHiddenTagsChanged() {
                        Qt.callLater(rowArea.speak); // qmllint disable
                    }
                }
            }
            Rectangle {
                anchors {
                    left: parent.left
                    right: parent.right
                    bottom: parent.bottom
                }
                height: 1
                color: Theme.separator
            }
        }

        Text {
            id: footer
            objectName: "sectionFooter"
            anchors {
                left: parent.left
                right: parent.right
                leftMargin: Theme.spacing
                rightMargin: Theme.spacing
            }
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
