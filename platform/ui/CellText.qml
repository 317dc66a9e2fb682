import QtQuick

// A text of a table cell: the row's value as plain text, in the theme's text colour and size.
Text {
    textFormat: Text.PlainText
    font.pixelSize: Theme.fontSize
    color: Theme.textUniversal
}
