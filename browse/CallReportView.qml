import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Browse

// What is attached on this device for the call report being prepared: the bar with "Orders" (back)
// and the title, a line saying what the list is, the two attach actions, and the attached orders
// and HCPs (each HCP with its detach button). Lays out and forwards only.
Rectangle {
    id: root
    objectName: "callReportView"

    required property CallReportViewController controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "callReportNavBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 8
            color: Theme.barColor

            RowLayout {
                anchors {
                    fill: parent
                    leftMargin: 8
                    rightMargin: 8
                }
                spacing: 4
                TouchButton {
                    id: back
                    objectName: "callReportBackButton"
                    text: root.controller ? "‹ " + root.controller.backTitle : ""
                    textColor: Theme.whiteUniversal
                    onClicked: root.controller.backClicked()
                }
                Text {
                    objectName: "callReportTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.controller ? root.controller.title : ""
                    color: Theme.whiteUniversal
                    font.pixelSize: Theme.titleFontSize
                    font.bold: true
                }
                // As wide as the back button, so the title stays centred.
                Item {
                    Layout.preferredWidth: back.width
                }
            }
        }

        Rectangle {
            objectName: "callReportActions"
            Layout.fillWidth: true
            Layout.preferredHeight: actions.implicitHeight + 16
            color: Theme.tavolaMorningmist

            Flow {
                id: actions
                anchors {
                    left: parent.left
                    right: parent.right
                    verticalCenter: parent.verticalCenter
                    leftMargin: Theme.spacing
                    rightMargin: Theme.spacing
                }
                spacing: Theme.spacing
                Text {
                    objectName: "callReportExplanation"
                    width: Math.min(implicitWidth, actions.width)
                    height: Math.max(Theme.touchSize, implicitHeight)
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: root.controller ? root.controller.explanation : ""
                    color: Theme.textUniversal
                    font.pixelSize: Theme.fontSize
                }
                TouchButton {
                    objectName: "attachOrdersButton"
                    text: root.controller ? root.controller.attachOrdersTitle : ""
                    textColor: Theme.tavolaBlackberry
                    font.bold: true
                    onClicked: root.controller.attachOrdersClicked()
                }
                TouchButton {
                    objectName: "attachHcpButton"
                    text: root.controller ? root.controller.attachHcpTitle : ""
                    textColor: Theme.tavolaBlackberry
                    font.bold: true
                    onClicked: root.controller.attachHcpClicked()
                }
            }
        }

        TableModelView {
            objectName: "callReportTableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tableModel: root.controller ? root.controller.table : null
            cells: ({
                    "_crOrder": attachedCell,
                    "_crHcp": attachedHcpCell,
                    "_crEmpty": emptyCell
                })
        }
    }

    Component {
        id: attachedCell
        BrowseCell {
            id: cell
            RowLayout {
                anchors {
                    fill: parent
                    leftMargin: 15
                    rightMargin: 15
                }
                spacing: Theme.spacing
                Text {
                    objectName: "callReportRowTitle"
                    text: cell.value(BrowseViewTag.AttachedTitle)
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSize
                    font.bold: true
                    color: Theme.textUniversal
                }
                Text {
                    objectName: "callReportRowDetail"
                    Layout.fillWidth: true
                    text: cell.value(BrowseViewTag.AttachedDetail)
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    font.pixelSize: Theme.fontSize
                    color: Theme.darkGrayUniversal
                    elide: Text.ElideRight
                }
            }
        }
    }
    Component {
        id: attachedHcpCell
        BrowseCell {
            id: hcpCell
            RowLayout {
                anchors {
                    fill: parent
                    leftMargin: 15
                    rightMargin: 8
                }
                spacing: Theme.spacing
                Text {
                    objectName: "callReportRowTitle"
                    Layout.fillWidth: true
                    text: hcpCell.value(BrowseViewTag.AttachedTitle)
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSize
                    font.bold: true
                    color: Theme.textUniversal
                    elide: Text.ElideRight
                }
                TouchButton {
                    objectName: "callReportDetachButton"
                    text: hcpCell.value(BrowseViewTag.AttachedDetach)
                    textColor: Theme.tavolaBlackberry
                    onClicked: hcpCell.activate(BrowseViewTag.AttachedDetach)
                }
            }
        }
    }
    Component {
        id: emptyCell
        TableCell {
            id: empty
            Text {
                objectName: "callReportEmptyRow"
                anchors {
                    left: parent.left
                    leftMargin: 15
                    verticalCenter: parent.verticalCenter
                }
                text: empty.value(BrowseViewTag.AttachedTitle)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSize
                color: Theme.darkGrayUniversal
            }
        }
    }
}
