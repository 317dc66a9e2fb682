import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Pillbay.Ui
import Pillbay.Shell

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
    // Set by the application once the first frame is up: what the first screen does not show
    // waits for it.
    property bool firstFrameDrawn: false

    TabShell {
        id: shell
        objectName: "tabShell"
        anchors.fill: parent
        tabs: root.app.tabBarController
        presenter: root.presenter
        barColor: Theme.colorAsset(root.app.barColor)
        barItemsWanted: root.firstFrameDrawn
    }

    PresenterLayer {
        anchors.fill: parent
        presenter: root.presenter
    }

    // Privacy cover while the application is in the background (hidden or minimised), over the
    // presenter's popups too. A popup of its own, open only while it shows, so the window's overlay
    // is free for taps the rest of the time.
    Popup {
        x: 0
        y: 0
        z: 100
        width: root.width
        height: root.height
        padding: 0
        modal: true
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        visible: root.app.backgroundImage.length > 0
        background: Image {
            objectName: "privacyCover"
            // Decoded off the UI thread, as every full-window picture.
            asynchronous: true
            source: root.app.backgroundImage.length > 0 ? "qrc:/assets/" + root.app.backgroundImage + ".png" : ""
            fillMode: Image.PreserveAspectCrop
        }
    }
}
