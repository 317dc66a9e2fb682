pragma ComponentBehavior: Bound
import QtQuick
import Pillbay.Ui

// Everything the presenter shows, laid over the window's content: the sync and translucent
// overlays, the progress overlay, the stack of alerts and sheets (the newest on top) and the banner.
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

    SyncOverlay {
        anchors.fill: parent
        visible: root.presenter.syncOverlayVisible
        title: root.presenter.syncTitle
        detail: root.presenter.syncDetail
        progress: root.presenter.syncProgress
    }
    TranslucentOverlay {
        anchors.fill: parent
        visible: root.presenter.translucentVisible
        text: root.presenter.translucentText
    }
    ProgressOverlay {
        anchors.fill: parent
        visible: root.presenter.progressVisible
        status: root.presenter.progressStatus
        ending: root.presenter.progressEnding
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

            anchors.fill: parent
            sourceComponent: isSheet ? sheet : alert

            Component {
                id: alert
                AlertDialog {
                    title: entry.title
                    message: entry.message
                    actions: entry.actions
                    dimmed: entry.index === root.presenter.alerts.count - 1
                    onTriggered: index => root.presenter.trigger(entry.alertId, index)
                }
            }
            Component {
                id: sheet
                ActionSheet {
                    title: entry.title
                    message: entry.message
                    actions: entry.actions
                    anchorItem: root.findItem(root.Window.window ? root.Window.window.contentItem : null, entry.anchor)
                    onTriggered: index => root.presenter.trigger(entry.alertId, index)
                    onCancelled: root.presenter.cancel(entry.alertId)
                }
            }
        }
    }

    MessageBanner {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        visible: root.presenter.bannerVisible
        title: root.presenter.bannerTitle
        description: root.presenter.bannerDescription
        type: root.presenter.bannerType
        onTapped: root.presenter.hideBanner()
    }
}
