import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// The Reports tab as a sliding menu: the four reports lie under a top view that slides aside to
// reveal them. The top view is the "SELECT REPORT" placeholder; a chosen report covers the whole
// tab until its menu button brings the menu back.
Rectangle {
    id: root

    required property NvMenuViewController controller

    // On a tablet-sized window the top view stays in sight beside the menu; on a narrow one the
    // menu takes the whole width.
    readonly property real menuWidth: width >= 700 ? Math.min(400, Math.round(width * 0.4)) : width
    readonly property bool revealed: controller ? controller.menuRevealed : false

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            ColumnLayout {
                objectName: "reportsMenu"
                width: root.menuWidth
                height: parent.height
                spacing: 0

                TitleBar {
                    title: root.controller ? root.controller.title : ""
                }

                TableModelView {
                    objectName: "reportsMenuTable"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    tableModel: root.controller ? root.controller.table : null
                    cells: ({
                            "_myusage": menuCell,
                            "_myallocation": menuCell,
                            "_myteam": menuCell,
                            "_myfacility": menuCell
                        })
                }
            }

            // The top view: covers the menu until it slides aside.
            Rectangle {
                id: topView
                objectName: "selectReportView"
                x: root.revealed ? root.menuWidth : 0
                width: parent.width - x
                height: parent.height
                color: Theme.surface
                Behavior on x  {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.OutCubic
                    }
                }
                // What lies under the top view is out of reach.
                MouseArea {
                    anchors.fill: parent
                }

                // Its edge over the menu.
                Rectangle {
                    anchors {
                        right: parent.left
                        top: parent.top
                        bottom: parent.bottom
                    }
                    width: 6
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop {
                            position: 0
                            color: "transparent"
                        }
                        GradientStop {
                            position: 1
                            color: Qt.rgba(0, 0, 0, 0.18)
                        }
                    }
                }
                Rectangle {
                    anchors {
                        left: parent.left
                        right: parent.right
                        top: parent.top
                    }
                    height: Theme.touchSize + 8
                    color: Theme.barColor
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "lbl_selectReport"
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.spacing
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: root.controller && root.controller.topView ? root.controller.topView.lbl_selectReport : ""
                    font.pixelSize: 22
                    font.bold: true
                    color: Theme.grayUniversal
                }
            }
        }

        OfflineToolbar {
            Layout.fillWidth: true
            hidden: root.controller ? root.controller.offlineToolbarHidden : true
        }
    }

    Component {
        id: menuCell
        TableCell {
            id: cell
            objectName: "menuRow" + cell.row
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            Image {
                id: icon
                anchors {
                    left: parent.left
                    leftMargin: 20
                    verticalCenter: parent.verticalCenter
                }
                sourceSize.height: 64
                source: Theme.image(cell.value(ReportsViewTag.MenuImage))
            }
            Column {
                anchors {
                    left: icon.right
                    leftMargin: 16
                    right: parent.right
                    rightMargin: 16
                    verticalCenter: parent.verticalCenter
                }
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: cell.value(ReportsViewTag.MenuTitle)
                    font.pixelSize: 20
                    font.bold: true
                    color: Theme.tavolaBlackberry
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: cell.value(ReportsViewTag.MenuDescription)
                    font.pixelSize: Theme.smallFontSize
                    color: Theme.darkGrayUniversal
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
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
    }
}
