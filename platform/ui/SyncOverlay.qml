import QtQuick
import QtQuick.Controls

// The sync screen's overlay: a dimmed background, a title, a detail text and a progress bar that
// is indeterminate while progress is below 0 and fills 0..1 otherwise.
Item {
    id: root

    property string title
    property string detail
    property real progress: -1

    // What holds the keyboard while the overlay shows.
    readonly property Item keyScope: modal.contentItem
    function takeFocus() {
        modal.takeFocus();
    }

    ModalOverlay {
        id: modal
        objectName: "syncPopup"
        visible: root.visible
        accessibleName: root.title
        background: Rectangle {
            color: Theme.dimColor
        }

        Rectangle {
            objectName: "syncBox"
            anchors.centerIn: parent
            width: 360
            height: column.implicitHeight + 2 * Theme.spacing
            radius: Theme.radius
            color: Theme.surface

            Column {
                id: column
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacing
                spacing: Theme.spacing

                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.title
                    font.pixelSize: Theme.titleFontSize
                    font.bold: true
                    color: Theme.textUniversal
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                ProgressBar {
                    objectName: "syncProgressBar"
                    width: parent.width
                    indeterminate: root.progress < 0
                    from: 0
                    to: 1
                    value: Math.max(0, Math.min(1, root.progress))
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.detail
                    visible: text.length > 0
                    font.pixelSize: Theme.smallFontSize
                    color: Theme.darkGrayUniversal
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
