pragma ComponentBehavior: Bound
import QtQuick

// The mark of an overlay ending: a tick for success, a cross for error.
Item {
    id: root

    property bool success: true
    property color color: "white"

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        visible: root.success
        width: root.width * 0.35
        height: root.width * 0.1
        radius: height / 2
        color: root.color
        x: root.width * 0.12
        y: root.height * 0.55
        rotation: 45
        transformOrigin: Item.Left
    }
    Rectangle {
        visible: root.success
        width: root.width * 0.65
        height: root.width * 0.1
        radius: height / 2
        color: root.color
        x: root.width * 0.33
        y: root.height * 0.78
        rotation: -50
        transformOrigin: Item.Left
    }
    Repeater {
        model: root.success ? 0 : 2
        delegate: Rectangle {
            required property int index
            anchors.centerIn: parent
            width: root.width * 0.8
            height: root.width * 0.1
            radius: height / 2
            color: root.color
            rotation: index === 0 ? 45 : -45
        }
    }
}
