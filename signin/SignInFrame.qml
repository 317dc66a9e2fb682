import QtQuick
import Pillbay.Ui

// The frame of the sign-in screens: the window's default size and the client's background picture
// over the whole of it; the screen lays its own content (the frame's children) over the picture.
Item {
    // The picture's address, as Theme.image gives it; empty for none.
    property alias background: picture.source

    implicitWidth: Theme.defaultWidth
    implicitHeight: Theme.defaultHeight

    Image {
        id: picture
        // A full-window picture: decoded off the UI thread, the screen shows at once.
        asynchronous: true
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
    }
}
