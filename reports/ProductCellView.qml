import QtQuick
import Pillbay.Ui
import Pillbay.Reports

// A product row of the dashboard: the name, then at fixed right margins the maximum to order,
// the available allocation and inventory with their batteries, or the lot code and the virtual
// inventory in the inventory view. A territory's header row shows its name in grey.
TableCell {
    id: root

    readonly property bool header: value(ReportsViewTag.RowType) === "Header"

    Rectangle {
        anchors.fill: parent
        color: root.value(ReportsViewTag.Background) === "header" ? Qt.rgba(0.97, 0.98, 0.96, 1) : Theme.colorAsset(root.value(ReportsViewTag.Background))
    }
    Text {
        textFormat: Text.PlainText
        objectName: "nameLabel"
        x: 20
        y: root.header ? 15 : (root.height - height) / 2
        width: Math.max(0, root.width - 420)
        text: root.value(ReportsViewTag.NameLabel)
        font.pixelSize: 14
        color: root.header ? Theme.grayUniversal : Theme.tavolaTrueteal
        elide: Text.ElideRight
    }
    Text {
        textFormat: Text.PlainText
        objectName: "maxOrderLabel"
        anchors {
            right: parent.right
            rightMargin: 230
            verticalCenter: parent.verticalCenter
        }
        width: 60
        horizontalAlignment: Text.AlignHCenter
        visible: !root.isHidden(ReportsViewTag.MaxOrderLabel)
        text: root.value(ReportsViewTag.MaxOrderLabel)
        font.pixelSize: 12
        color: Theme.darkGrayUniversal
    }
    Text {
        textFormat: Text.PlainText
        objectName: "allocationLabel"
        anchors {
            right: parent.right
            rightMargin: 140
            verticalCenter: parent.verticalCenter
        }
        width: 60
        horizontalAlignment: Text.AlignHCenter
        visible: !root.isHidden(ReportsViewTag.AllocationLabel)
        text: root.value(ReportsViewTag.AllocationLabel)
        font.pixelSize: 11
        color: Theme.darkGrayUniversal
    }
    BatteryItem {
        objectName: "allocationImg"
        anchors {
            right: parent.right
            rightMargin: 190
            verticalCenter: parent.verticalCenter
        }
        width: 36
        height: 36
        visible: !root.isHidden(ReportsViewTag.AllocationImg)
        level: root.value(ReportsViewTag.AllocationImg)
    }
    Text {
        textFormat: Text.PlainText
        objectName: "inventoryLabel"
        anchors {
            right: parent.right
            rightMargin: 50
            verticalCenter: parent.verticalCenter
        }
        width: 60
        horizontalAlignment: Text.AlignHCenter
        visible: !root.isHidden(ReportsViewTag.InventoryLabel)
        text: root.value(ReportsViewTag.InventoryLabel)
        font.pixelSize: 11
        color: Theme.darkGrayUniversal
    }
    BatteryItem {
        objectName: "inventoryImg"
        anchors {
            right: parent.right
            rightMargin: 100
            verticalCenter: parent.verticalCenter
        }
        width: 36
        height: 36
        visible: !root.isHidden(ReportsViewTag.InventoryImg)
        level: root.value(ReportsViewTag.InventoryImg)
    }
    Text {
        textFormat: Text.PlainText
        objectName: "lotcodeLabel"
        anchors {
            right: parent.right
            rightMargin: 150
            verticalCenter: parent.verticalCenter
        }
        width: 120
        horizontalAlignment: Text.AlignHCenter
        visible: !root.isHidden(ReportsViewTag.LotcodeLabel)
        text: root.value(ReportsViewTag.LotcodeLabel)
        font.pixelSize: 11
        color: Theme.darkGrayUniversal
        clip: true
    }
    Text {
        textFormat: Text.PlainText
        objectName: "vInventoryLabel"
        anchors {
            right: parent.right
            rightMargin: 50
            verticalCenter: parent.verticalCenter
        }
        width: 60
        horizontalAlignment: Text.AlignHCenter
        visible: !root.isHidden(ReportsViewTag.VInventoryLabel)
        text: root.value(ReportsViewTag.VInventoryLabel)
        font.pixelSize: 11
        color: Theme.darkGrayUniversal
    }
}
