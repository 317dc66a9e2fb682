import QtQuick
import Pillbay.Ui
import Pillbay.OrderEntry

// The order screen's prototypes of the header card and the ship-to card: the reference, dates,
// status and tracking, the ship-to name and its chevron, the address. Their views by OrderViewTag.
QtObject {
    // One caption over its value, a third of the header row wide: a hidden caption leaves its
    // place empty and never moves the others.
    component HeaderPair: Item {
        id: pair
        required property TableCell cell
        required property int captionTag
        required property int valueTag
        // Views drawn in the value's place besides the value (the tracking button).
        default property alias valueViews: valueArea.data
        readonly property alias valueLabel: value
        implicitHeight: caption.implicitHeight + value.implicitHeight
        TagLabel {
            id: caption
            cell: pair.cell
            tag: pair.captionTag
            width: parent.width
            elide: Text.ElideRight
            font.bold: true
            font.pixelSize: Theme.smallFontSize
        }
        Item {
            id: valueArea
            anchors {
                left: parent.left
                right: parent.right
                top: caption.bottom
            }
            height: value.implicitHeight
            TagLabel {
                id: value
                cell: pair.cell
                tag: pair.valueTag
                width: parent.width
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSize - 2
            }
        }
    }

    readonly property Component headerCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            Column {
                id: pairs
                readonly property real pairWidth: (width - 2 * spacing) / 3
                anchors {
                    fill: parent
                    leftMargin: 10
                    rightMargin: 10
                    topMargin: 8
                }
                spacing: 6
                Row {
                    spacing: pairs.spacing
                    HeaderPair {
                        cell: cell
                        captionTag: OrderViewTag.ReferenceCaption
                        valueTag: OrderViewTag.Reference
                        width: pairs.pairWidth
                    }
                    HeaderPair {
                        cell: cell
                        captionTag: OrderViewTag.DateCreatedCaption
                        valueTag: OrderViewTag.DateCreated
                        width: pairs.pairWidth
                    }
                    HeaderPair {
                        cell: cell
                        captionTag: OrderViewTag.DateShippedCaption
                        valueTag: OrderViewTag.DateShipped
                        width: pairs.pairWidth
                    }
                }
                Row {
                    spacing: pairs.spacing
                    HeaderPair {
                        cell: cell
                        captionTag: OrderViewTag.StatusCaption
                        valueTag: OrderViewTag.Status
                        width: pairs.pairWidth
                    }
                    HeaderPair {
                        cell: cell
                        captionTag: OrderViewTag.DateReleasedCaption
                        valueTag: OrderViewTag.DateReleased
                        width: pairs.pairWidth
                    }
                    HeaderPair {
                        cell: cell
                        captionTag: OrderViewTag.DetailCaption
                        valueTag: OrderViewTag.DetailValue
                        width: pairs.pairWidth
                        TagButton {
                            cell: cell
                            tag: OrderViewTag.TrackingButton
                            anchors {
                                left: parent.left
                                verticalCenter: parent.verticalCenter
                            }
                            height: 32
                            leftPadding: 0
                            font.pixelSize: Theme.fontSize - 2
                        }
                    }
                }
                Row {
                    spacing: pairs.spacing
                    TagLabel {
                        cell: cell
                        tag: OrderViewTag.HeaderFirstNote
                        visible: text.length > 0
                    }
                    TagLabel {
                        cell: cell
                        tag: OrderViewTag.HeaderSecondNote
                        visible: text.length > 0
                    }
                }
            }
        }
    }

    readonly property Component shipToCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            // The whole card chooses the ship-to, as its chevron does and while it does.
            MouseArea {
                objectName: "shipToCard"
                anchors.fill: parent
                enabled: cell.isEnabled(OrderViewTag.ShipToControl) && !cell.isHidden(OrderViewTag.ShipToControl)
                onClicked: cell.activate(OrderViewTag.ShipToControl)
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Choose the HCP")
                Accessible.onPressAction: cell.activate(OrderViewTag.ShipToControl)
            }
            TagLabel {
                cell: cell
                tag: OrderViewTag.ShipToName
                anchors {
                    left: parent.left
                    leftMargin: 15
                    right: chooseButton.left
                    verticalCenter: parent.verticalCenter
                }
                font.bold: true
                elide: Text.ElideRight
            }
            TagButton {
                id: chooseButton
                cell: cell
                tag: OrderViewTag.ShipToControl
                anchors {
                    right: parent.right
                    rightMargin: 10
                    verticalCenter: parent.verticalCenter
                }
                text: "\u203A"
                Accessible.name: qsTr("Choose the HCP")
                font.pixelSize: 28
            }
        }
    }

    readonly property Component shipToViewCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            TagLabel {
                cell: cell
                tag: OrderViewTag.ShipToName
                anchors {
                    left: parent.left
                    leftMargin: 15
                    right: parent.right
                    rightMargin: 15
                    verticalCenter: parent.verticalCenter
                }
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }

    readonly property Component addressCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            // The card's address half chooses the ship-to too (the screen refuses it where the
            // chevron would be refused).
            MouseArea {
                objectName: "shipToCard"
                anchors.fill: parent
                enabled: !cell.owner.readOnly
                onClicked: cell.activate(OrderViewTag.ShipToControl)
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Choose the HCP")
                Accessible.onPressAction: cell.activate(OrderViewTag.ShipToControl)
            }
            TagLabel {
                cell: cell
                tag: OrderViewTag.TextLabel
                anchors {
                    fill: parent
                    leftMargin: 15
                    rightMargin: 15
                    topMargin: 8
                    bottomMargin: 8
                }
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.pixelSize: Theme.smallFontSize + 2
            }
        }
    }
}
