import QtQuick

// The modal progress overlay of every screen but sync: a spinner and a status text while work
// runs; an ending ("success" or "error") shows its mark and text instead.
Item {
    id: root

    property string status
    property string ending: ""

    // What holds the keyboard while the overlay shows.
    readonly property Item keyScope: modal.contentItem
    function takeFocus() {
        modal.takeFocus();
    }

    ModalOverlay {
        id: modal
        objectName: "progressPopup"
        visible: root.visible
        accessibleName: root.status

        ProgressBox {
            objectName: "progressBox"
            anchors.centerIn: parent
            width: Math.max(160, Math.min(300, implicitWidth))
            text: root.status
            ending: root.ending
        }
    }
}
