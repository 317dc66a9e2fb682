import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.OrderEntry
import Pillbay.Pickers

// A picker of the order screen (HCP, product, template): the bar (Cancel, the title, Done), the
// search bar with its scope buttons while a search is edited, an optional count, and the list with
// a check mark on the marked row. Lays out and forwards only.
Rectangle {
    id: root

    required property PickerList controller

    color: Theme.tavolaMorningmist

    // The keyboard starts in the search, so the rep can type one at once; the search itself
    // begins with the first key or tap (beginning it clears the marked row), and Enter before
    // that is Done.
    Component.onCompleted: {
        searchField.quiet = true;
        searchField.forceActiveFocus();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenBar {
            objectName: "pickerBar"
            Layout.fillWidth: true
            color: Theme.colorAsset("custom-tavola-blackberry")
            cancelObjectName: "pickerCancelButton"
            titleObjectName: "pickerTitle"
            cancelTitle: root.controller.cancelTitle
            title: root.controller.title
            onCancelClicked: root.controller.cancel()

            TouchButton {
                objectName: "pickerDoneButton"
                enabled: root.controller.doneEnabled
                text: root.controller.doneTitle
                textColor: Theme.whiteUniversal
                onClicked: root.controller.done()
            }
        }

        Rectangle {
            objectName: "pickerSearchBar"
            Layout.fillWidth: true
            Layout.preferredHeight: searchColumn.implicitHeight + 16
            color: Theme.colorAsset("custom-tavola-blackberry")

            Column {
                id: searchColumn
                anchors {
                    left: parent.left
                    right: parent.right
                    top: parent.top
                    margins: 8
                }
                spacing: 8

                RowLayout {
                    width: parent.width
                    spacing: 8
                    TouchTextField {
                        id: searchField
                        objectName: "pickerSearchField"
                        Layout.fillWidth: true
                        color: Theme.blackUniversal
                        placeholderText: root.controller.placeholder
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        text: root.controller.searchText
                        // Focused as the picker opens, the search not begun yet.
                        property bool quiet: false
                        function begin() {
                            if (!quiet)
                                return;
                            quiet = false;
                            root.controller.searchBarTextDidBeginEditing();
                        }
                        onPressed: begin()
                        onTextEdited: {
                            begin();
                            root.controller.searchBar_textDidChange(text);
                        }
                        onAccepted: {
                            if (quiet) {
                                if (root.controller.doneEnabled)
                                    root.controller.done();
                                return;
                            }
                            root.controller.searchBarSearchButtonClicked();
                            focus = false;
                        }
                        // The keyboard given back by a closing alert keeps it quiet; Tab or a
                        // tap begins.
                        onActiveFocusChanged: {
                            if (activeFocus && focusReason !== Qt.OtherFocusReason && focusReason !== Qt.ActiveWindowFocusReason)
                                quiet = false;
                            if (quiet)
                                return;
                            if (activeFocus)
                                root.controller.searchBarTextDidBeginEditing();
                            else
                                root.controller.searchBarTextDidEndEditing();
                        }
                    }
                    TouchButton {
                        objectName: "pickerSearchCancelButton"
                        visible: root.controller.searching
                        focusPolicy: Qt.NoFocus
                        text: root.controller.cancelTitle
                        textColor: Theme.whiteUniversal
                        onClicked: {
                            root.controller.searchBarCancelButtonClicked();
                            searchField.focus = false;
                        }
                    }
                }

                PickerScopeBar {
                    objectName: "pickerScopeBar"
                    controller: root.controller
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "pickerCount"
            Layout.fillWidth: true
            Layout.margins: 8
            visible: text.length > 0
            text: root.controller.countText
            font.pixelSize: Theme.smallFontSize
            color: Theme.textUniversal
        }

        TableModelView {
            objectName: "pickerTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tableModel: root.controller.table
            cellOwner: root.controller
            cells: ({
                    "_hcplist": pickerCell,
                    "_productlist": pickerCell,
                    "_templatelist": pickerCell
                })
        }
    }

    Component {
        id: pickerCell
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            Column {
                anchors {
                    left: parent.left
                    right: check.left
                    verticalCenter: parent.verticalCenter
                    leftMargin: Theme.spacing
                    rightMargin: Theme.spacing
                }
                CellText {
                    objectName: "pickerRowTitle"
                    width: parent.width
                    text: cell.value(PickerList.TitleTag)
                    font.bold: true
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: cell.value(PickerList.DetailTag)
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    font.pixelSize: Theme.smallFontSize
                    color: Theme.grayUniversal
                    wrapMode: Text.Wrap
                }
            }
            Text {
                id: check
                textFormat: Text.PlainText
                objectName: "pickerCheckMark"
                anchors {
                    right: parent.right
                    rightMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
                text: "\u2713"
                visible: cell.value(PickerList.CheckTag) === true
                font.pixelSize: Theme.titleFontSize
                color: Theme.accent
            }
            SwipeToDelete {
                controller: cell.owner
                cell: cell
            }
        }
    }
}
