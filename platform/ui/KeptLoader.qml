import QtQuick

// A loader that makes its item the first time it is wanted, then keeps it: what a start never
// shows costs it nothing. Sources are given with Qt.resolvedUrl, so they resolve against the file
// that names them.
Loader {
    property bool wanted: false

    active: false
    onWantedChanged: if (wanted)
        active = true
    Component.onCompleted: if (wanted)
        active = true
}
