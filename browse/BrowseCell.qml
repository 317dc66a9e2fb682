import QtQuick
import Pillbay.Ui

// The base of the order and HCP rows: a table cell on the white of the rows.
TableCell {
    Rectangle {
        anchors.fill: parent
        color: Theme.colorAsset("custom-white-universal")
    }
}
