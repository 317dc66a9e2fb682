import QtQuick
import Pillbay.Shell

// One navigation stack: the top screen shows. A screen's view is made the first time it shows (a
// tab the rep has not opened yet costs nothing at start) and then stays loaded; a screen taken off
// the stack keeps its page, hidden, until the stack frees it after the next frame.
Item {
    id: root

    property NavigationController stack
    readonly property int depth: root.stack ? root.stack.count : 0

    // The view of the screen on top, once made.
    function topView(): Item {
        for (let i = pages.count - 1; i >= 0; --i) {
            const page = pages.itemAt(i);
            if (page && page.isTop)
                return page.item;
        }
        return null;
    }

    Repeater {
        id: pages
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
                    setSource(view, {
                            "controller": controller
                        });
            }
            // Visible is the item's effective visibility: its tab's stack shows and it is on top.
            onVisibleChanged: make()
            Component.onCompleted: make()
        }
    }
}
