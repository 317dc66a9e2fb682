pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pillbay.Ui
import Pillbay.Shell

// The tab bar controller's view: each tab's navigation stack (its top screen shows), the bar of
// items, and the screens presented over everything. It only draws what the controller holds: the
// controller changes the stacks and runs the screens' hooks.
Item {
    id: root

    required property TabBarController tabs
    required property QmlPresenter presenter
    property color barColor: Theme.barColor
    // Whether the bar's items may be made while the bar is hidden: the window holds them back
    // until its first frame is up.
    property bool barItemsWanted: true

    // Anchors rather than layouts: the first screen needs no layout module.
    Item {
        id: layout
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.visible ? bar.top : parent.bottom
        readonly property int currentIndex: root.tabs ? root.tabs.selectedIndex : 0

        // Only the selected tab's stack shows. A tab's stack is made the first time the tab shows,
        // then kept.
        Repeater {
            id: tabPages
            model: root.tabs
            delegate: KeptLoader {
                id: tabPage
                required property int index
                required property NavigationController navigation
                anchors.fill: parent
                wanted: layout.currentIndex === index
                visible: wanted
                source: Qt.resolvedUrl("NavigationStackView.qml")
                onLoaded: item.stack = Qt.binding(() => tabPage.navigation)
            }
        }
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56
        visible: root.tabs && !root.tabs.tabBarHidden
        color: root.barColor

        // The bar's items are made once the first screen is up, or when the bar shows: at sign-in
        // the bar is hidden. Their types load on the same thread as the first screen's, which
        // would otherwise wait for them.
        KeptLoader {
            anchors.fill: parent
            wanted: root.barItemsWanted || bar.visible
            asynchronous: true
            source: Qt.resolvedUrl("TabBarItems.qml")
            onLoaded: {
                item.tabs = Qt.binding(() => root.tabs);
                item.presenter = Qt.binding(() => root.presenter);
            }
        }
    }

    // Escape is the Cancel or Back of the screen on top, when it is presented or pushed: its bar's
    // own button, so the screen's rules run as for a tap.
    function barOf(item): Item {
        if (!item || !item.visible)
            return null;
        if ((item.cancelClicked !== undefined && item.cancelTitle !== undefined && item.cancelTitle.length > 0) || (item.backClicked !== undefined && item.backTitle !== undefined && item.backTitle.length > 0))
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = barOf(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }
    function escapeScreen() {
        let stack = presented.visible ? presented : null;
        if (!stack) {
            const page = tabPages.itemAt(layout.currentIndex);
            stack = page ? page.item : null;
            if (!stack || stack.depth < 2)
                return;
        }
        const bar = barOf(stack.topView());
        if (!bar)
            return;
        if (bar.cancelClicked !== undefined)
            bar.cancelClicked();
        else
            bar.backClicked();
    }
    Shortcut {
        sequence: "Escape"
        onActivated: root.escapeScreen()
    }

    // Presented screens cover the tabs and the bar.
    NavigationStackView {
        id: presented
        anchors.fill: parent
        stack: root.tabs ? root.tabs.presented : null
        visible: root.tabs && root.tabs.presented.count > 0
        Rectangle {
            anchors.fill: parent
            z: -1
            color: Qt.rgba(0, 0, 0, 0.4)
        }
    }
}
