pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pillbay.Ui

// Everything the presenter shows, laid over the window's content: the sync overlay, the progress
// overlay, the stack of alerts and sheets (the newest on top) and the banner. The overlays, alerts
// and sheets are modal popups that hold the keyboard while they show; when the last one goes, the
// keyboard goes back to the control of the screen that had it.
Item {
    id: root

    required property QmlPresenter presenter

    // The controls of the screens (not of a popup) that had the keyboard last, the latest last.
    property var lastFocus: []

    function within(item: Item, ancestor: Item): bool {
        for (let it = item; it; it = it.parent)
            if (it === ancestor)
                return true;
        return false;
    }
    // The modal that shows on top, if any: the newest alert or sheet, else the sync overlay, else
    // the progress overlay.
    function topModal(): Item {
        for (let i = alertEntries.count - 1; i >= 0; --i) {
            const entry = alertEntries.itemAt(i);
            if (entry && entry.item)
                return entry.item;
        }
        if (syncLoader.item && syncLoader.item.visible)
            return syncLoader.item;
        if (progressLoader.item && progressLoader.item.visible)
            return progressLoader.item;
        return null;
    }
    function noteFocus() {
        const window = root.Window.window;
        const item = window ? window.activeFocusItem : null;
        if (item && item !== window.contentItem && !within(item, root.Overlay.overlay))
            root.lastFocus = root.lastFocus.filter(it => it && it !== item).concat([item]).slice(-5);
        Qt.callLater(root.restoreFocus); // qmllint disable
    }
    // The top modal holds the keyboard; with none, the screen's control that had it takes it back
    // (unless another popup, such as the file dialog, has it).
    function restoreFocus() {
        const window = root.Window.window;
        if (!window)
            return;
        const item = window.activeFocusItem;
        const modal = topModal();
        if (modal) {
            modal.takeFocus(); // qmllint disable
            return;
        }
        if (item && item !== window.contentItem && item !== root.Overlay.overlay)
            return;
        for (let i = root.lastFocus.length - 1; i >= 0; --i) {
            const last = root.lastFocus[i];
            if (last && last.visible && last.enabled) {
                last.forceActiveFocus();
                return;
            }
        }
    }
    function focusSoon() {
        Qt.callLater(root.restoreFocus); // qmllint disable
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.noteFocus();
        }
    }

    // The sheet's anchor is found by objectName among the window's items.
    function findItem(item: Item, name: string): Item {
        if (!item || name.length === 0)
            return null;
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    // The overlays and the banner are made the first time they show, then kept: a start that shows
    // none of them neither compiles nor makes them. By file, as the alerts below: Qt 6.4 cannot
    // load a bound component of this file here.
    KeptLoader {
        id: syncLoader
        wanted: root.presenter.syncOverlayVisible
        anchors.fill: parent
        source: Qt.resolvedUrl("SyncOverlay.qml")
        onLoaded: {
            item.visible = Qt.binding(() => root.presenter.syncOverlayVisible);
            // The window's teardown hides it after this layer has gone.
            item.visibleChanged.connect(() => {
                    if (root)
                        root.focusSoon();
                });
            item.title = Qt.binding(() => root.presenter.syncTitle);
            item.detail = Qt.binding(() => root.presenter.syncDetail);
            item.progress = Qt.binding(() => root.presenter.syncProgress);
        }
    }
    KeptLoader {
        id: progressLoader
        wanted: root.presenter.progressVisible
        anchors.fill: parent
        source: Qt.resolvedUrl("ProgressOverlay.qml")
        onLoaded: {
            // One box at a time: while the sync shows its progress, a check of the network (or
            // any other screen's work) waits under it instead of covering its texts.
            item.visible = Qt.binding(() => root.presenter.progressVisible && !root.presenter.syncOverlayVisible);
            item.visibleChanged.connect(() => {
                    if (root)
                        root.focusSoon();
                });
            item.status = Qt.binding(() => root.presenter.progressStatus);
            item.ending = Qt.binding(() => root.presenter.progressEnding);
        }
    }

    Repeater {
        id: alertEntries
        model: root.presenter.alerts
        // A closed alert lets go of the window at once, not when its item is deleted later: a tap
        // right after it goes reaches the screen.
        onItemRemoved: (index, entry) => {
            if (entry.item)
                entry.item.dismiss();
            Qt.callLater(root.restoreFocus); // qmllint disable
        }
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
                Qt.callLater(root.restoreFocus); // qmllint disable
                item.title = Qt.binding(() => entry.title);
                item.message = Qt.binding(() => entry.message);
                item.actions = Qt.binding(() => entry.actions);
                item.triggered.connect(index => root.presenter.trigger(entry.alertId, index));
                if (entry.isSheet) {
                    item.anchorItem = Qt.binding(() => root.findItem(root.Window.window ? root.Window.window.contentItem : null, entry.anchor));
                    item.cancelled.connect(() => root.presenter.cancel(entry.alertId));
                } else {
                    item.dimmed = Qt.binding(() => entry.index === root.presenter.alerts.count - 1);
                    item.textField = entry.textField;
                    item.placeholder = entry.placeholder;
                    item.maxLength = entry.maxLength;
                    item.textEdited.connect(text => root.presenter.setAlertText(entry.alertId, text));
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
                imageChooser.setSource("ImageChooser.qml", {
                        "presenter": root.presenter
                    });
        }
    }

    // The banner lies over the modals, as a notice, and takes no keyboard.
    Popup {
        objectName: "bannerPopup"
        x: 0
        y: 0
        z: 3
        width: root.width
        padding: 0
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        visible: root.presenter.bannerVisible
        background: Item {
        }
        contentItem: KeptLoader {
            wanted: root.presenter.bannerVisible
            source: Qt.resolvedUrl("MessageBanner.qml")
            onLoaded: {
                item.visible = Qt.binding(() => root.presenter.bannerVisible);
                item.title = Qt.binding(() => root.presenter.bannerTitle);
                item.description = Qt.binding(() => root.presenter.bannerDescription);
                item.type = Qt.binding(() => root.presenter.bannerType);
                item.tapped.connect(() => root.presenter.hideBanner());
            }
        }
    }
}
