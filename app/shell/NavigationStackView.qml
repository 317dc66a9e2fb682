import QtQuick
import Pillbay.App

// One navigation stack: every screen of it stays loaded, the top one shows.
Item {
    id: root

    property NavigationController stack

    Repeater {
        model: root.stack
        delegate: Loader {
            required property QtObject controller
            required property url view
            required property bool isTop
            anchors.fill: parent
            visible: isTop
            Component.onCompleted: setSource(view, {controller: controller})
        }
    }
}
