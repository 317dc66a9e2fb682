pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui

// The table's section index: the search symbol (drawn, since not every font has the glyph), then
// one title per section.
Column {
    id: root

    property var titles: []

    signal titleTouched(int index)

    width: 24

    Repeater {
        model: root.titles
        delegate: Text {
            id: title
            required property int index
            required property string modelData
            objectName: "hcpIndexTitle" + index
            width: root.width
            horizontalAlignment: Text.AlignHCenter
            text: index === 0 ? " " : modelData
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.accent
            Rectangle {
                visible: title.index === 0
                x: (title.width - 9) / 2
                y: 2
                width: 8
                height: 8
                radius: 4
                color: "transparent"
                border.color: Theme.accent
                border.width: 1.5
                Rectangle {
                    x: 6.5
                    y: 7
                    width: 1.5
                    height: 4
                    rotation: -45
                    color: Theme.accent
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.titleTouched(title.index)
                Accessible.role: Accessible.Button
                Accessible.name: title.index === 0 ? qsTr("Search") : title.modelData
                Accessible.onPressAction: root.titleTouched(title.index)
            }
        }
    }
}
