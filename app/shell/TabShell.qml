pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.App

// The tab bar controller's view: each tab's navigation stack (its top screen shows), the bar of
// items, and the screens presented over everything. It only draws what the controller holds: the
// controller changes the stacks and runs the screens' hooks.
Item {
    id: root

    required property TabBarController tabs
    required property QmlPresenter presenter
    property color barColor: Theme.barColor

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StackLayout {
            id: layout
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.tabs ? root.tabs.selectedIndex : 0

            Repeater {
                model: root.tabs
                delegate: NavigationStackView {
                    required property NavigationController navigation
                    stack: navigation
                }
            }
        }

        Rectangle {
            id: bar
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            visible: root.tabs && !root.tabs.tabBarHidden
            color: root.barColor

            RowLayout {
                anchors.fill: parent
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
                        badgeText: root.presenter.badges[String(tag)] ?? ""
                        selected: root.tabs.selectedIndex === index
                        onClicked: root.tabs.selectedIndex = index
                    }
                }
            }
        }
    }

    // Presented screens cover the tabs and the bar.
    NavigationStackView {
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
