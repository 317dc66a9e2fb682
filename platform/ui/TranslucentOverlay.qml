import QtQuick

// The translucent view (style 1) over a screen: a block of plain white text, 20 from the left and
// 64 from the top. It takes the touches below it and reports a tap anywhere on it, so its owner
// can close it; without that a shown overlay would hold the screen until the app is restarted.
// While it shows it holds the keyboard too: Escape, Enter or Space close it as a tap does, and no
// key reaches the screen below.
Rectangle {
    id: root

    property string text

    signal tapped

    color: Qt.rgba(0.467, 0.533, 0.6, 0.9)

    Accessible.role: Accessible.Dialog
    Accessible.name: text
    onVisibleChanged: if (visible)
        forceActiveFocus()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
            root.tapped();
        event.accepted = true;
    }

    Text {
        objectName: "translucentText"
        x: 20
        y: 64
        width: root.width - 40
        height: root.height - 64
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 18
        color: "white"
        wrapMode: Text.Wrap
        clip: true
    }
    MouseArea {
        objectName: "translucentArea"
        anchors.fill: parent
        onClicked: root.tapped()
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Close")
        Accessible.onPressAction: root.tapped()
    }
}
