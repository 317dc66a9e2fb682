import QtQuick

// A label whose text keeps 25 points free on its right (room for a mark beside it).
Text {
    textFormat: Text.PlainText
    rightPadding: 25
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
}
