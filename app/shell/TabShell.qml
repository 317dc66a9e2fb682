import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.App

// The tab bar controller's view: one stack per tab (transitions push onto it) and the bar of items.
Item {
    id: root

    required property TabBarController tabs
    required property Storyboard storyboard
    property color barColor: Theme.barColor

    // Runs a transition from a source screen: its destination is pushed onto the selected tab's stack.
    function performSegue(identifier: string, source: QtObject) {
        const destination = root.storyboard.destinationOfSegue(identifier, source)
        if (!destination.controller)
            return
        const stack = pages.itemAt(root.tabs.selectedIndex)
        if (!stack)
            return
        const page = stack.push(destination.view, {controller: destination.controller})
        // A destination that closes itself (a form's Cancel) leaves the stack.
        if (page && page.closed)
            page.closed.connect(() => { if (stack.currentItem === page) stack.pop() })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StackLayout {
            id: layout
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.tabs ? root.tabs.selectedIndex : 0

            Repeater {
                id: pages
                model: root.tabs
                delegate: StackView {
                    id: stack
                    required property int index
                    required property QtObject controller
                    required property url view
                    readonly property bool current: StackLayout.isCurrentItem

                    // A tab's screen loads the first time the tab is shown, as a tab bar does.
                    function show() {
                        if (!current)
                            return
                        if (stack.depth === 0)
                            stack.push(stack.view, {controller: stack.controller})
                        else if (stack.controller && typeof stack.controller.viewWillAppear === "function")
                            stack.controller.viewWillAppear()
                    }
                    Component.onCompleted: show()
                    onCurrentChanged: show()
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
                        required property string badge
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: tag !== 0
                        text: title
                        badgeText: badge
                        selected: root.tabs.selectedIndex === index
                        onClicked: root.tabs.selectedIndex = index
                    }
                }
            }
        }
    }
}
