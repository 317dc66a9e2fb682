import QtQuick
import QtQuick.Controls
import Pillbay.Ui
import Pillbay.App

// The window: the root "tabCon" in the tab shell, the presenter's layer over it and the privacy cover.
ApplicationWindow {
    id: root

    required property AppDelegate app
    required property QmlPresenter presenter
    required property Storyboard storyboard

    width: Theme.defaultWidth
    height: Theme.defaultHeight
    visible: true
    title: qsTr("Pillbay")

    function makeRoot(selectedTab: int) {
        const previous = root.app.tabBarController
        const tabs = root.storyboard.instantiateTabCon()
        tabs.selectedIndex = selectedTab
        root.app.setTabBarController(tabs)
        if (previous)
            previous.destroy()
    }

    Component.onCompleted: makeRoot(0)

    Connections {
        target: root.presenter
        function onRootReplacementRequested(storyboardIdentifier: string, selectedTab: int) {
            if (storyboardIdentifier === "tabCon")
                root.makeRoot(selectedTab)
        }
        function onSegueRequested(identifier: string, source: QtObject) {
            shell.performSegue(identifier, source)
        }
    }

    TabShell {
        id: shell
        anchors.fill: parent
        tabs: root.app.tabBarController
        storyboard: root.storyboard
        barColor: Theme.colorAsset(root.app.barColor)
    }

    PresenterLayer {
        anchors.fill: parent
        presenter: root.presenter
    }

    // Privacy cover while the application is inactive.
    Image {
        anchors.fill: parent
        visible: root.app.backgroundImage.length > 0
        source: visible ? "qrc:/assets/" + root.app.backgroundImage + ".png" : ""
        fillMode: Image.PreserveAspectCrop
    }
}
