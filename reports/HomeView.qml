import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// The Home tab: the logo, the offline-mode switch, the four status rings, the "Orders" /
// "Disbursements" segment and the live product table with its column titles; the offline
// toolbar. Lays out, binds and forwards touches and displayed frames only.
Rectangle {
    id: root

    required property HomeViewController controller

    color: Theme.surface

    // One ring step per displayed frame while the rings fill.
    FrameAnimation {
        running: root.controller ? root.controller.ringAnimationRunning : false
        onTriggered: root.controller.decrementSpin()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "homeTopBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 70

            Image {
                objectName: "logo_hdr"
                anchors {
                    left: parent.left
                    leftMargin: 20
                    verticalCenter: parent.verticalCenter
                }
                height: 50
                fillMode: Image.PreserveAspectFit
                source: Theme.image(root.controller ? root.controller.logoImage : "")
            }
            Row {
                anchors {
                    right: parent.right
                    rightMargin: 20
                    verticalCenter: parent.verticalCenter
                }
                spacing: 8
                visible: root.controller ? root.controller.offlineControlsVisible : false
                Image {
                    objectName: "workingOfflineIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    sourceSize.height: 20
                    source: Theme.image(root.controller ? root.controller.workingOfflineIcon : "")
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "workingInLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller ? root.controller.workingInText : ""
                    font.pixelSize: Theme.smallFontSize
                    color: Theme.darkGrayUniversal
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "offlineModeLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller ? root.controller.offlineModeText : ""
                    font.pixelSize: Theme.smallFontSize
                    font.bold: true
                    color: Theme.tavolaBlackberry
                }
                TouchSwitch {
                    objectName: "offlineModeSwitch"
                    Accessible.name: root.controller ? root.controller.offlineModeText : ""
                    anchors.verticalCenter: parent.verticalCenter
                    checked: root.controller ? root.controller.offlineSwitchOn : false
                    onToggled: root.controller.changeOfflineModeSwitch(checked)
                }
            }
        }

        Item {
            id: headerView
            objectName: "headerView"
            Layout.fillWidth: true
            Layout.preferredHeight: 240
            onWidthChanged: root.controller.setHeaderSize(width, height)
            onHeightChanged: root.controller.setHeaderSize(width, height)
            Component.onCompleted: root.controller.setHeaderSize(width, height)

            // The rings' items stay while the rings fill: a model of the rings themselves made the
            // four items again at every step, and drew all four. Only a ring whose values moved
            // draws again.
            Repeater {
                model: root.controller ? root.controller.rings.length : 0
                delegate: CircleGraph {
                    required property int index
                    readonly property var ring: (root.controller ? root.controller.rings[index] : undefined) ?? ({}) // qmllint disable unqualified
                    objectName: "ring" + (index + 1)
                    // The ring's own square: a screen-wide item per ring was painted whole at
                    // every step of the fill and blended whole at every frame.
                    x: xPosition - extent
                    y: yPosition - extent
                    width: 2 * extent
                    height: 2 * extent
                    percent: ring.percent ?? 0
                    completed: ring.completed ?? 0
                    orders: ring.orders ?? 0
                    totalOrders: ring.totalOrders ?? 0
                    graphTitle: ring.graphTitle ?? ""
                    color: Theme.colorAsset(ring.color ?? "")
                    xPosition: ring.xPosition ?? 0
                    yPosition: ring.yPosition ?? 0
                }
            }
        }

        Row {
            objectName: "btnInventory"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            visible: root.controller ? root.controller.segmentVisible : false
            Segment {
                index: 0
                controller: root.controller
            }
            Segment {
                index: 1
                controller: root.controller
            }
        }

        Rectangle {
            objectName: "columnTitles"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            visible: root.controller ? !root.controller.tableHidden : false
            color: Qt.rgba(0.93, 0.96, 0.92, 1)
            Text {
                textFormat: Text.PlainText
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: root.controller ? root.controller.productTitle : ""
                font.pixelSize: 20
                font.bold: true
                color: Theme.tavolaBlackberry
            }
            Repeater {
                model: root.controller ? root.controller.columnTitles : []
                delegate: Text {
                    required property var modelData
                    textFormat: Text.PlainText
                    // 100 wide about the centre a 70-wide title at its margin would have.
                    anchors {
                        right: parent.right
                        rightMargin: modelData.rightMargin - 15
                        verticalCenter: parent.verticalCenter
                    }
                    width: 100
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.title
                    font.pixelSize: 12
                    font.bold: true
                    wrapMode: Text.WordWrap
                    color: Theme.tavolaBlackberry
                }
            }
        }

        ReportFailure {
            Layout.fillWidth: true
            text: root.controller && !root.controller.tableHidden ? root.controller.failureText : ""
            retryTitle: root.controller ? root.controller.retryTitle : ""
            onRetryClicked: root.controller.retry()
        }

        TableModelView {
            objectName: "homeProductTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.controller ? !root.controller.tableHidden : false
            tableModel: root.controller ? root.controller.table : null
            cells: ({
                    "CellTableIdentifier": productCell
                })

            // The table's fill is told in the table's own place: the tabs and the rest of the
            // dashboard answer while it runs. It takes no touch.
            ProgressBox {
                objectName: "homeLoading"
                anchors.centerIn: parent
                width: Math.max(200, Math.min(parent.width - 2 * Theme.spacing, implicitWidth))
                z: 2000
                visible: root.controller ? root.controller.loading : false
                text: root.controller ? root.controller.loadingText : ""
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.fillWidth: true
            visible: root.controller ? root.controller.tableHidden : false
        }

        OfflineToolbar {
            objectName: "homeToolbar"
            Layout.fillWidth: true
            screen: root.controller
        }
    }

    Component {
        id: productCell
        ProductCellView {
        }
    }

    component Segment: Rectangle {
        id: segment
        property int index
        property HomeViewController controller
        readonly property bool selected: controller !== null && controller.selectedSegment === index
        readonly property color green: Qt.rgba(0.48, 0.70, 0.01, 1)
        objectName: "segment" + index
        width: 180
        height: 32
        color: selected ? green : Theme.whiteUniversal
        border.color: green
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: segment.controller ? segment.controller.segmentTitles[segment.index] : ""
            font.pixelSize: Theme.smallFontSize
            font.bold: segment.selected
            color: segment.selected ? Theme.tavolaBlackberry : segment.green
        }
        // A tap, or Space or Enter once Tab has brought the keyboard to it.
        MouseArea {
            id: segmentArea
            anchors.fill: parent
            activeFocusOnTab: true
            onClicked: segment.controller.segmentSwitch(segment.index)
            Keys.onSpacePressed: segment.controller.segmentSwitch(segment.index)
            Keys.onReturnPressed: segment.controller.segmentSwitch(segment.index)
            Accessible.role: Accessible.PageTab
            Accessible.name: segment.controller ? segment.controller.segmentTitles[segment.index] : ""
            Accessible.selectable: true
            Accessible.selected: segment.selected
            Accessible.onPressAction: segment.controller.segmentSwitch(segment.index)
            Rectangle {
                anchors.fill: parent
                visible: segmentArea.activeFocus
                color: "transparent"
                border.width: 2
                border.color: Theme.focusColor
            }
        }
    }
}
