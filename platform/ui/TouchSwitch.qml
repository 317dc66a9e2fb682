import QtQuick
import QtQuick.Controls

// An on/off switch one touch target tall.
Switch {
    implicitHeight: Theme.touchSize
    font.pixelSize: Theme.fontSize
}
