import QtQuick
import QtQuick.Dialogs
import Pillbay.Ui

// The picture chooser: opened while the presenter waits for a file, answered once. A file of its
// own, loaded the first time a picture is asked for, so the dialogs module costs nothing at start.
FileDialog {
    id: chooser

    required property QmlPresenter presenter

    title: presenter.imageChooserTitle
    fileMode: FileDialog.OpenFile
    nameFilters: [qsTr("Pictures (*.jpg *.jpeg *.png *.bmp *.gif)")]
    onAccepted: presenter.imageFileChosen(chooser.selectedFile)
    onRejected: presenter.imageFileChosen("")

    function follow() {
        if (presenter.imageChooserVisible)
            open();
        else
            close();
    }

    Component.onCompleted: follow()

    property Connections watcher: Connections {
        target: chooser.presenter
        function onImageChooserChanged() {
            chooser.follow();
        }
    }
}
