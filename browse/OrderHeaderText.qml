import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// The texts of an order's first row: its date and number in bold and, below them, the ship-to
// name (or the line the row shows in its place).
Column {
    id: texts

    required property TableCell cell
    property string detail: texts.cell.value(BrowseViewTag.ShipToName)

    spacing: 2
    CellText {
        width: parent.width
        text: texts.cell.value(BrowseViewTag.DateAndReference)
        font.bold: true
        elide: Text.ElideRight
    }
    Text {
        width: parent.width
        text: texts.detail
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallFontSize
        color: Theme.darkGrayUniversal
        elide: Text.ElideRight
    }
}
