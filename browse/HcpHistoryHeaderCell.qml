import QtQuick
import Pillbay.Ui
import Pillbay.Browse

// An order of a history: date, prefix and number, status, days and "Days Ago", in the views after
// the history's base (BrowseViewTag.OrderHistoryBase or OnlineHistoryBase).
BrowseCell {
    id: root

    property int base: BrowseViewTag.OrderHistoryBase

    Row {
        anchors {
            left: parent.left
            leftMargin: 15
            verticalCenter: parent.verticalCenter
        }
        spacing: 16
        Text {
            text: root.value(root.base + BrowseViewTag.HistoryDate)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            font.bold: true
            color: Theme.textUniversal
        }
        Text {
            text: root.value(root.base + BrowseViewTag.HistoryNumber)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            color: Theme.textUniversal
        }
        Text {
            text: root.value(root.base + BrowseViewTag.HistoryStatus)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            color: Theme.darkGrayUniversal
        }
    }
    Row {
        anchors {
            right: parent.right
            rightMargin: 15
            verticalCenter: parent.verticalCenter
        }
        spacing: 4
        Text {
            id: days
            text: root.value(root.base + BrowseViewTag.HistoryDays)
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSize
            font.bold: true
            color: Theme.textUniversal
        }
        Text {
            anchors.baseline: days.baseline
            text: root.value(root.base + BrowseViewTag.HistoryDaysCaption)
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallFontSize
            color: Theme.grayUniversal
        }
    }
}
