pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui

// Everything the presenter shows, laid over the window's content: the sync overlay, the progress
// overlay, the stack of alerts and sheets (the newest on top) and the banner.
Item {
    id: root

    required property QmlPresenter presenter

    // The sheet's anchor is found by objectName among the window's items.
    function findItem(item: Item, name: string): Item {
        if (!item || name.length === 0)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // The overlays and the banner are made the first time they show, then kept: a start that shows
    // none of them neither compiles nor makes them. By file, as the alerts below: Qt 6.4 cannot
    // load a bound component of this file here.
    KeptLoader {
        wanted: root.presenter.syncOverlayVisible
        anchors.fill: parent
        source: Qt.resolvedUrl("SyncOverlay.qml")
        onLoaded: {
            item.visible = Qt.binding(() => root.presenter.syncOverlayVisible)
            item.title = Qt.binding(() => root.presenter.syncTitle)
            item.detail = Qt.binding(() => root.presenter.syncDetail)
            item.progress = Qt.binding(() => root.presenter.syncProgress)
        }
    }
    KeptLoader {
        wanted: root.presenter.progressVisible
        anchors.fill: parent
        source: Qt.resolvedUrl("ProgressOverlay.qml")
        onLoaded: {
            // One box at a time: while the sync shows its progress, a check of the network (or
            // any other screen's work) waits under it instead of covering its texts.
            item.visible = Qt.binding(() => root.presenter.progressVisible && !root.presenter.syncOverlayVisible)
            item.status = Qt.binding(() => root.presenter.progressStatus)
            item.ending = Qt.binding(() => root.presenter.progressEnding)
        }
    }

    Repeater {
        model: root.presenter.alerts
        delegate: Loader {
            id: entry
            required property int index
            required property int alertId
            required property string title
            required property string message
            required property var actions
            required property bool isSheet
            required property string anchor
            required property bool textField
            required property string placeholder
            required property int maxLength

            anchors.fill: parent
            // By file, not by a Component of this file: Qt 6.4 cannot load a bound one here.
            source: isSheet ? "ActionSheet.qml" : "AlertDialog.qml"
            onLoaded: {
                item.title = Qt.binding(() => entry.title)
                item.message = Qt.binding(() => entry.message)
                item.actions = Qt.binding(() => entry.actions)
                item.triggered.connect(index => root.presenter.trigger(entry.alertId, index))
                if (entry.isSheet) {
                    item.anchorItem = Qt.binding(() => root.findItem(root.Window.window ? root.Window.window.contentItem : null,
                                                                     entry.anchor))
                    item.cancelled.connect(() => root.presenter.cancel(entry.alertId))
                } else {
                    item.dimmed = Qt.binding(() => entry.index === root.presenter.alerts.count - 1)
                    item.textField = entry.textField
                    item.placeholder = entry.placeholder
                    item.maxLength = entry.maxLength
                    item.textEdited.connect(text => root.presenter.setAlertText(entry.alertId, text))
                }
            }
        }
    }

    // The picture chooser, made the first time the presenter asks for a picture, then kept.
    Loader {
        id: imageChooser
    }
    Connections {
        target: root.presenter
        function onImageChooserChanged() {
            if (root.presenter.imageChooserVisible && !imageChooser.item)
                imageChooser.setSource("ImageChooser.qml", { presenter: root.presenter })
        }
    }

    KeptLoader {
        wanted: root.presenter.bannerVisible
        anchors { left: parent.left; right: parent.right; top: parent.top }
        source: Qt.resolvedUrl("MessageBanner.qml")
        onLoaded: {
            item.visible = Qt.binding(() => root.presenter.bannerVisible)
            item.title = Qt.binding(() => root.presenter.bannerTitle)
            item.description = Qt.binding(() => root.presenter.bannerDescription)
            item.type = Qt.binding(() => root.presenter.bannerType)
            item.tapped.connect(() => root.presenter.hideBanner())
        }
    }
}
