import QtQuick
import Pillbay.Ui

// The frame of the sign-in screens: the window's default size and the client's background picture
// over the whole of it; the screen lays its own content (the frame's children) over the picture.
Item {
    id: frame

    // The picture's address, as Theme.image gives it; empty for none.
    property url background
    // Whether the window has drawn its first frame: the application's window has a
    // "firstFrameDrawn" it sets once it has; a window without that property counts as drawn.
    readonly property var shownIn: Window.window
    readonly property bool firstFrameUp: shownIn ? shownIn.firstFrameDrawn !== false : false

    implicitWidth: Theme.defaultWidth
    implicitHeight: Theme.defaultHeight

    // The picture's own colour wherever the picture is not in (not yet, or not readable): the
    // screen's white texts are legible from the first frame on, and the picture comes in over the
    // same colour.
    Rectangle {
        objectName: "backgroundColour"
        anchors.fill: parent
        color: Theme.barColor
        visible: picture.status !== Image.Ready
    }

    Image {
        id: picture
        objectName: "backgroundPicture"
        // A full-window picture, decoded off the UI thread. Its decoding waits for the window's
        // first frame, which never showed it (the decoding takes longer than the screen) but was
        // slowed by it.
        asynchronous: true
        source: frame.firstFrameUp ? frame.background : ""
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
    }
}
