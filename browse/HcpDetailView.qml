import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Browse

// One HCP: the navigation bar with "HCPs" (back), the additional details and the new-request
// control; the name, communication and address sections and the order histories, whose
// placeholder rows load them. Lays out and forwards only.
Rectangle {
    id: root

    required property HcpDetailController controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "hcpDetailNavBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 8
            color: root.controller ? root.controller.navBarColor : Theme.barColor

            TouchButton {
                id: backButton
                objectName: "hcpsBackButton"
                anchors {
                    left: parent.left
                    leftMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
                text: root.controller ? "‹ " + root.controller.backTitle : ""
                textColor: Theme.whiteUniversal
                onClicked: root.controller.dismissViewController()
            }
            // The title takes the room between the back button and the buttons at the right,
            // smaller when a language's words need it, and never runs under them.
            Text {
                textFormat: Text.PlainText
                objectName: "hcpDetailTitle"
                anchors {
                    left: backButton.right
                    right: buttonRow.left
                    leftMargin: Theme.spacing
                    rightMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
                text: root.controller ? root.controller.title : ""
                color: Theme.whiteUniversal
                font.pixelSize: Theme.titleFontSize
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            Row {
                id: buttonRow
                anchors {
                    right: parent.right
                    rightMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
                spacing: 4
                TouchButton {
                    objectName: "additionalDetailsButton"
                    text: root.controller ? root.controller.additionalDetailsTitle : ""
                    textColor: Theme.whiteUniversal
                    onClicked: root.controller.additionalDetailsClicked()
                }
                TouchButton {
                    objectName: "newRequestFromHcpButton"
                    text: root.controller ? root.controller.newRequestTitle : ""
                    textColor: Theme.whiteUniversal
                    onClicked: root.controller.newRequestClicked(this)
                }
            }
        }

        TableModelView {
            objectName: "hcpDetailTableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            headerColor: Theme.colorAsset("custom-tavola-blackberry")
            tableModel: root.controller ? root.controller.table : null
            cells: ({
                    "_typeA": labelCell,
                    "_typeC": labelCell,
                    "_typeD": orderPlaceholder,
                    "_typeE": onlinePlaceholder,
                    "_showOrdHeader": orderHeader,
                    "_showPolOrdHeader": onlineHeader,
                    "_showOrdDetail": orderLine,
                    "_showPolOrdDetail": onlineLine
                })
        }
    }

    Component {
        id: labelCell
        HcpLabelCell {
        }
    }
    Component {
        id: orderPlaceholder
        HcpPlaceholderCell {
            tag: BrowseViewTag.OrderHistoryText
            waitingTag: BrowseViewTag.OrderHistoryWaiting
        }
    }
    Component {
        id: onlinePlaceholder
        HcpPlaceholderCell {
            tag: BrowseViewTag.OnlineHistoryText
            waitingTag: BrowseViewTag.OnlineHistoryWaiting
        }
    }
    Component {
        id: orderHeader
        HcpHistoryHeaderCell {
            base: BrowseViewTag.OrderHistoryBase
        }
    }
    Component {
        id: onlineHeader
        HcpHistoryHeaderCell {
            base: BrowseViewTag.OnlineHistoryBase
        }
    }
    Component {
        id: orderLine
        HcpHistoryLineCell {
            base: BrowseViewTag.OrderHistoryLineBase
        }
    }
    Component {
        id: onlineLine
        HcpHistoryLineCell {
            base: BrowseViewTag.OnlineHistoryLineBase
        }
    }
}
