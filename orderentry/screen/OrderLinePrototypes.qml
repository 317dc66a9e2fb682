import QtQuick
import Pillbay.Ui
import Pillbay.OrderEntry

// The order screen's prototypes of the line items (name and quantity, swiped to delete) and the
// add-product row. Their views by OrderViewTag; the quantities' keys go to the view's hidden field.
QtObject {
    readonly property Component lineCell: Component {
        TableCell {
            id: cell
            readonly property bool selected: cell.owner.selectedFlatRow >= 0 && cell.owner.table.sectionOf(cell.owner.selectedFlatRow) === section && cell.owner.table.rowOf(cell.owner.selectedFlatRow) === row
            readonly property color labelColour: cell.valueOr(OrderViewTag.TextColour, Theme.blackUniversal)
            Rectangle {
                anchors.fill: parent
                color: cell.selected ? Theme.lightGrayUniversal : cell.valueOr(OrderViewTag.Background, Theme.whiteUniversal)
            }
            SwipeToDelete {
                controller: cell.owner
                cell: cell
                TagLabel {
                    cell: cell
                    tag: OrderViewTag.TextLabel
                    anchors {
                        left: parent.left
                        leftMargin: 10
                        top: parent.top
                        topMargin: 8
                        right: quantity.left
                        rightMargin: 10
                    }
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: cell.selected ? cell.valueOr(OrderViewTag.HighlightedText, cell.labelColour) : cell.labelColour
                }
                TagLabel {
                    id: quantity
                    objectName: "quantity"
                    cell: cell
                    tag: OrderViewTag.DetailLabel
                    anchors {
                        right: parent.right
                        rightMargin: 15
                        top: parent.top
                        topMargin: 8
                    }
                    width: 80
                    horizontalAlignment: Text.AlignRight
                    color: cell.labelColour
                }
            }
        }
    }

    readonly property Component newLineCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            TagButton {
                cell: cell
                tag: OrderViewTag.AddProductControl
                anchors {
                    left: parent.left
                    leftMargin: 5
                    verticalCenter: parent.verticalCenter
                }
                text: "+  " + String(cell.value(OrderViewTag.AddProductTitle))
            }
        }
    }
}
