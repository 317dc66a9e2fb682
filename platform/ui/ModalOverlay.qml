import QtQuick
import QtQuick.Controls

// The modal layer under a progress read-out: while it shows it holds the keyboard and eats every
// key (Escape too: the work it stands for cannot be left), and no touch reaches the screen behind.
Popup {
    id: root

    // What a screen reader says of the work.
    property string accessibleName

    x: 0
    y: 0
    z: 1
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    background: Item {}

    function takeFocus() {
        keys.forceActiveFocus()
    }
    onOpened: takeFocus()

    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: keys
        focus: true
        Accessible.role: Accessible.ProgressBar
        Accessible.name: root.accessibleName
        Keys.onPressed: event => event.accepted = true
        Keys.onReleased: event => event.accepted = true
    }
}
