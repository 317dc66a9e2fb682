pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui
import Pillbay.Shell

// The items of the tab bar, one per tab but the sign-in's, of equal widths whatever the title and
// its weight: a tap selects its tab.
Row {
    id: root

    property TabBarController tabs
    property QmlPresenter presenter
    // The items that show: every tab's but the sign-in's.
    property int shown: 0

    Repeater {
        model: root.tabs
        onItemAdded: (index, item) => {
            if (item.tag !== TabTag.SignIn)
                ++root.shown;
        }
        onItemRemoved: (index, item) => {
            if (item.tag !== TabTag.SignIn)
                --root.shown;
        }
        delegate: TabButtonItem {
            required property int index
            required property int tag
            required property string title
            required property bool enabled
            objectName: "tab" + tag
            width: root.width / Math.max(1, root.shown)
            height: root.height
            visible: tag !== TabTag.SignIn
            text: title
            badgeText: root.presenter ? root.presenter.badges[String(tag)] ?? "" : ""
            selected: root.tabs.selectedIndex === index
            onClicked: root.tabs.selectedIndex = index
        }
    }
}
