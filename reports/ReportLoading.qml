import QtQuick
import Pillbay.Ui

// What a report shows in its content area while it waits for the service: a spinner and what it
// waits for. It takes no touch, so the title bar's way back stays in reach the whole time.
ProgressBox {
    objectName: "reportLoading"
    anchors.centerIn: parent
    width: Math.max(200, Math.min(parent.width - 2 * Theme.spacing, implicitWidth))
    z: 2000
}
