pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.App

// The items of the tab bar, one per tab but the sign-in's: a tap selects its tab.
RowLayout {
    id: root

    property TabBarController tabs
    property QmlPresenter presenter

    spacing: 0

    Repeater {
        model: root.tabs
        delegate: TabButtonItem {
            required property int index
            required property int tag
            required property string title
            required property bool enabled
            objectName: "tab" + tag
            // Equal widths whatever the title and its weight.
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            visible: tag !== 0
            text: title
            badgeText: root.presenter ? root.presenter.badges[String(tag)] ?? "" : ""
            selected: root.tabs.selectedIndex === index
            onClicked: root.tabs.selectedIndex = index
        }
    }
}
