import QtQuick
import Pillbay.Ui
import Pillbay.Reports

// The usage and team reports: sections titled in upper case, each row a text and its detail; the
// faint cloud behind an empty table while offline.
ReportTablePage {
    id: root

    cells: ({
            "_Level1": levelCell,
            "_sectionTitle": emptyCell
        })

    Component {
        id: levelCell
        TableCell {
            id: cell
            // Opaque over the table's background, its separator line left in sight.
            Rectangle {
                anchors {
                    fill: parent
                    bottomMargin: 1
                }
                color: Theme.surface
            }
            Text {
                anchors {
                    left: parent.left
                    leftMargin: 18
                    verticalCenter: parent.verticalCenter
                }
                text: cell.value(ReportsViewTag.LevelText)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSize
                color: Theme.textUniversal
            }
            Text {
                anchors {
                    right: parent.right
                    rightMargin: 18
                    verticalCenter: parent.verticalCenter
                }
                text: cell.value(ReportsViewTag.LevelDetail)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSize
                color: Theme.grayUniversal
            }
        }
    }
    Component {
        id: emptyCell
        TableCell {
        }
    }
}
