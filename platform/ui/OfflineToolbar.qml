import QtQuick

// The bottom toolbar of a screen: shown while the system is offline (the cloud image centred), or
// always with the "Sync" item on the sync screen. The colours, the image and whether it takes
// touches come from the screen's toolbar state: a screen's controller given as `screen` brings its
// offlineToolbarHidden, offlineBarTint and offlineTint read-outs; a view may bind them itself.
Rectangle {
    id: root

    property var screen: null
    property bool hidden: screen ? screen.offlineToolbarHidden : true
    property color barTint: screen ? screen.offlineBarTint : Theme.offlineBarTint
    property color tint: screen ? screen.offlineTint : Theme.offlineTint
    property string image: "no_cloud.png"
    property bool userInteraction: false
    property bool showsSyncItem: false
    property string syncTitle: qsTr("Sync")

    signal syncTriggered

    visible: !hidden
    implicitHeight: Theme.touchSize
    color: barTint

    Row {
        anchors.centerIn: parent
        spacing: 8
        Image {
            objectName: "toolbarImage"
            anchors.verticalCenter: parent.verticalCenter
            source: Theme.image(root.image)
            sourceSize.height: 30
            height: 30
            fillMode: Image.PreserveAspectFit
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsSyncItem
            text: root.syncTitle
            color: root.tint
            font.pixelSize: Theme.fontSize
        }
    }
    // The sync item: a tap, or Space or Enter once Tab has brought the keyboard to it.
    MouseArea {
        id: syncItem
        objectName: "syncItemArea"
        anchors.fill: parent
        enabled: root.userInteraction && root.showsSyncItem
        activeFocusOnTab: enabled
        onClicked: root.syncTriggered()
        Keys.onSpacePressed: root.syncTriggered()
        Keys.onReturnPressed: root.syncTriggered()
        Keys.onEnterPressed: root.syncTriggered()
        Accessible.role: Accessible.Button
        Accessible.name: root.syncTitle
        Accessible.onPressAction: root.syncTriggered()
        Rectangle {
            anchors.fill: parent
            visible: syncItem.activeFocus
            color: "transparent"
            border.width: 2
            border.color: Theme.focusColor
        }
    }
}
