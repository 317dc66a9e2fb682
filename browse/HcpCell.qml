import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// An HCP of the list: the name and the address lines with city, province and postal code.
BrowseCell {
    id: root

    Column {
        objectName: "hcpCellText"
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            leftMargin: 15
            rightMargin: 15
        }
        Text {
            width: parent.width
            text: root.value(BrowseViewTag.HcpName)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            color: Theme.textUniversal
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: root.value(BrowseViewTag.HcpAddress)
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallFontSize
            // Tight enough that every line the row's height allows for fits inside the row: up to
            // six address lines at the tallest.
            lineHeightMode: Text.FixedHeight
            lineHeight: 14
            color: Theme.grayUniversal
            elide: Text.ElideRight
        }
    }
}
