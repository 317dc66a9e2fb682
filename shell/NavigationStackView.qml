import QtQuick
import Pillbay.App

// One navigation stack: the top screen shows. A screen's view is made the first time it shows (a
// tab the rep has not opened yet costs nothing at start) and then stays loaded.
Item {
    id: root

    property NavigationController stack

    Repeater {
        model: root.stack
        delegate: Loader {
            id: page
            required property QtObject controller
            required property url view
            required property bool isTop
            anchors.fill: parent
            visible: isTop
            function make() {
                if (status === Loader.Null && visible)
                    setSource(view, {controller: controller})
            }
            // Visible is the item's effective visibility: its tab's stack shows and it is on top.
            onVisibleChanged: make()
            Component.onCompleted: make()
        }
    }
}
