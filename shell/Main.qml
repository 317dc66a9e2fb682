import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Pillbay.Ui
import Pillbay.App

// The window: the root "tabCon" in the tab shell, the presenter's layer over it and the privacy cover.
ApplicationWindow {
    id: root

    required property AppDelegate app
    required property QmlPresenter presenter

    // A tablet's window: landscape on a landscape screen, portrait on a portrait one.
    readonly property bool portraitScreen: Screen.height > Screen.width
    width: portraitScreen ? Theme.defaultHeight : Theme.defaultWidth
    height: portraitScreen ? Theme.defaultWidth : Theme.defaultHeight
    visible: true
    title: qsTr("Pillbay")

    TabShell {
        id: shell
        objectName: "tabShell"
        anchors.fill: parent
        tabs: root.app.tabBarController
        presenter: root.presenter
        barColor: Theme.colorAsset(root.app.barColor)
    }

    PresenterLayer {
        anchors.fill: parent
        presenter: root.presenter
    }

    // Privacy cover while the application is in the background (hidden or minimised), over the
    // presenter's popups too.
    Image {
        objectName: "privacyCover"
        parent: Overlay.overlay
        z: 100
        // Decoded off the UI thread, as every full-window picture.
        asynchronous: true
        anchors.fill: parent
        visible: root.app.backgroundImage.length > 0
        source: visible ? "qrc:/assets/" + root.app.backgroundImage + ".png" : ""
        fillMode: Image.PreserveAspectCrop
    }
}
