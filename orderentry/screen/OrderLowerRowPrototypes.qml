import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.OrderEntry

// The order screen's prototypes below the lines: the instructions, the carrier and its estimate,
// the shipping notification with its targets and the add-target row, the repeat row. Their views
// by OrderViewTag.
QtObject {
    readonly property Component instructionsCell: Component {
        TableCell {
            id: cell
            FilteredTextField {
                controller: cell.owner
                tag: OrderViewTag.InstructionsField
                anchors {
                    left: parent.left
                    right: parent.right
                    margins: 10
                    verticalCenter: parent.verticalCenter
                }
                shownText: String(cell.value(OrderViewTag.InstructionsField))
                placeholderText: String(cell.value(OrderViewTag.Placeholder))
                enabled: cell.isEnabled(OrderViewTag.InstructionsField)
                inputMethodHints: Qt.ImhNoPredictiveText
            }
        }
    }

    readonly property Component carrierCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            RowLayout {
                anchors {
                    fill: parent
                    leftMargin: 15
                    rightMargin: 10
                }
                spacing: 12
                TagLabel {
                    cell: cell
                    tag: OrderViewTag.CarrierLabel
                    font.bold: true
                }
                TagLabel {
                    cell: cell
                    tag: OrderViewTag.EstimateCaptionLabel
                    color: Theme.grayUniversal
                    font.pixelSize: Theme.smallFontSize
                }
                TagLabel {
                    cell: cell
                    tag: OrderViewTag.EstimateLabel
                }
                Item {
                    Layout.fillWidth: true
                }
                TagButton {
                    cell: cell
                    tag: OrderViewTag.GroundButton
                }
                TagButton {
                    cell: cell
                    tag: OrderViewTag.AirButton
                }
            }
        }
    }

    readonly property Component notificationSwitchCell: Component {
        TagSwitchCell {
            labelTag: OrderViewTag.NotificationLabel
            switchTag: OrderViewTag.NotificationToggle
        }
    }

    readonly property Component targetCell: Component {
        TableCell {
            id: cell
            readonly property int fieldTag: Number(cell.value(OrderViewTag.FieldTag)) || 0
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            SwipeToDelete {
                controller: cell.owner
                cell: cell
                FilteredTextField {
                    controller: cell.owner
                    tag: cell.fieldTag
                    leftIcon: "email-icon"
                    anchors {
                        left: parent.left
                        right: parent.right
                        margins: 10
                        verticalCenter: parent.verticalCenter
                    }
                    shownText: String(cell.value(cell.fieldTag))
                    enabled: cell.value(OrderViewTag.TakesTouches) !== false
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    // A sideways finger on the field swipes the row; it selects no text.
                    selectByMouse: false
                }
            }
        }
    }

    readonly property Component newTargetCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            TouchButton {
                objectName: "addNewTargetButton"
                anchors {
                    left: parent.left
                    leftMargin: 5
                    verticalCenter: parent.verticalCenter
                }
                text: "+  " + String(cell.value(OrderViewTag.AddNewTargetLabel))
                enabled: cell.value(OrderViewTag.TakesTouches) !== false
                onClicked: cell.activate(OrderViewTag.AddTargetButton)
            }
        }
    }

    readonly property Component repeatCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            Row {
                anchors {
                    left: parent.left
                    leftMargin: 20
                    verticalCenter: parent.verticalCenter
                }
                spacing: 5
                visible: !cell.isHidden(OrderViewTag.RepeatLabel)
                TagLabel {
                    cell: cell
                    tag: OrderViewTag.RepeatLabel
                    anchors.verticalCenter: parent.verticalCenter
                }
                TagButton {
                    cell: cell
                    tag: OrderViewTag.IntervalButton
                    width: 60
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    background: Rectangle {
                        radius: 5
                        border.width: 1.5
                        border.color: Theme.accent
                        color: "transparent"
                    }
                }
                TagLabel {
                    cell: cell
                    tag: OrderViewTag.HorizonLabel
                    anchors.verticalCenter: parent.verticalCenter
                }
                TagButton {
                    cell: cell
                    tag: OrderViewTag.HorizonButton
                    width: 60
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    background: Rectangle {
                        radius: 5
                        border.width: 1.5
                        border.color: Theme.accent
                        color: "transparent"
                    }
                }
                TagLabel {
                    cell: cell
                    tag: OrderViewTag.MonthsLabel
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "relatedOrders"
                anchors {
                    left: parent.left
                    right: parent.right
                    leftMargin: 10
                    rightMargin: 10
                    verticalCenter: parent.verticalCenter
                }
                horizontalAlignment: Text.AlignHCenter
                visible: text.length > 0
                text: String(cell.value(OrderViewTag.ReadOnlyText))
                color: cell.valueOr(OrderViewTag.ReadOnlyTextColour, Theme.grayUniversal)
                font.pixelSize: Theme.fontSize
            }
        }
    }
}
