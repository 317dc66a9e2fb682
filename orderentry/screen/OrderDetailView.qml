import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.OrderEntry

// The order screen: the bar (Cancel, the title, Save Draft, the template menu, Done), the grouped
// table with one prototype per cell identifier (from the files of the screen's sections), the
// hidden field that takes the selected line's digits, and the offline toolbar. Lays out and
// forwards only.
Rectangle {
    id: root

    required property OrderDetailViewController_iPad controller

    color: Theme.tavolaMorningmist

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenBar {
            objectName: "navigationBar"
            Layout.fillWidth: true
            color: Theme.colorAsset(root.controller.barColour)
            cancelTitle: root.controller.cancelTitle
            title: root.controller.title
            onCancelClicked: root.controller.cancel()

            TouchButton {
                objectName: "saveDraftButton"
                visible: root.controller.saveDraftShown
                enabled: root.controller.saveDraftEnabled
                text: root.controller.saveDraftTitle
                textColor: Theme.whiteUniversal
                onClicked: root.controller.SaveDraft()
            }
            TouchButton {
                objectName: "templateMenuButton"
                visible: root.controller.templateMenuShown
                enabled: root.controller.templateMenuEnabled
                text: "\u2630"
                Accessible.name: qsTr("Templates")
                textColor: Theme.whiteUniversal
                onClicked: root.controller.TemplateMenu_Clicked()
            }
            TouchButton {
                objectName: "doneButton"
                visible: !root.controller.readOnly
                enabled: root.controller.doneEnabled
                text: root.controller.doneTitle
                textColor: Theme.whiteUniversal
                onClicked: root.controller.done()
            }
        }

        TableModelView {
            id: table
            objectName: "orderTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            tableModel: root.controller.table
            cellOwner: root.controller
            // A finger can always scroll the table, in signature entry too (the pad keeps its
            // own strokes); while signing the table only stops bouncing at its ends.
            interactive: true
            boundsBehavior: root.controller.scrollEnabled ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
            headerColor: Theme.tavolaBlackberry
            footer: Item {
                height: 40
            }
            // The prototypes by OrderCellId; OrderCells gives them the identifiers the rows carry
            // and reports an id left without one.
            cells: OrderCells.prototypes({
                    [OrderCellId.Header]: headerRows.headerCell,
                    [OrderCellId.ShipTo]: headerRows.shipToCell,
                    [OrderCellId.ShipToView]: headerRows.shipToViewCell,
                    [OrderCellId.Address]: headerRows.addressCell,
                    [OrderCellId.LineItem]: lineRows.lineCell,
                    [OrderCellId.NewLineItem]: lineRows.newLineCell,
                    [OrderCellId.Instructions]: lowerRows.instructionsCell,
                    [OrderCellId.Carrier]: lowerRows.carrierCell,
                    [OrderCellId.ShippingNotification]: lowerRows.notificationSwitchCell,
                    [OrderCellId.Target]: lowerRows.targetCell,
                    [OrderCellId.NewTarget]: lowerRows.newTargetCell,
                    [OrderCellId.RepeatOrder]: lowerRows.repeatCell,
                    [OrderCellId.SignatureRequestHeader]: signatureRows.requestSwitchCell,
                    [OrderCellId.Signature]: signatureRows.signatureCell,
                    [OrderCellId.SignatureRequest]: signatureRows.requestFormCell
                })
            // A row whose identifier has no prototype: drawn with the default cell, and reported
            // (a development build stops there).
            fallbackCell: Component {
                DefaultCell {
                    id: unknownCell
                    // The row's loader is named after the identifier once its own bindings have
                    // settled, so the report waits for them.
                    Timer {
                        interval: 0
                        running: true
                        onTriggered: {
                            const loader = unknownCell.parent;
                            const identifier = loader ? String(loader.objectName).replace(/^cell_/, "") : "";
                            console.error("OrderDetailView: no prototype for the cell identifier", identifier);
                            OrderCells.reportUnknown(identifier);
                        }
                    }
                }
            }

            Connections {
                target: root.controller
                function onScrollToBottomRequested() {
                    table.positionViewAtEnd();
                }
            }
        }

        OfflineToolbar {
            objectName: "orderDetailToolbar"
            Layout.fillWidth: true
            screen: root.controller
        }
    }

    // Never shown: while a line is selected it has the keyboard, and each key goes to the screen.
    TextInput {
        id: hiddenTextField
        objectName: "hiddenTextField"
        width: 1
        height: 1
        opacity: 0
        // Nothing for a screen reader: the selected line it types into is read instead.
        Accessible.ignored: true
        inputMethodHints: Qt.ImhDigitsOnly
        focus: root.controller.keyboardShown
        onTextEdited: {
            const typed = text;
            text = "";
            root.controller.hiddenTextFieldKey(typed);
        }
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete) {
                root.controller.hiddenTextFieldKey("");
                event.accepted = true;
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                root.controller.hiddenTextFieldKey("\n");
                event.accepted = true;
            }
        }
        onActiveFocusChanged: if (!activeFocus)
            root.controller.textFieldShouldEndEditing()
    }
    Connections {
        target: root.controller
        function onSelectionChanged() {
            if (root.controller.keyboardShown)
                hiddenTextField.forceActiveFocus();
        }
    }

    // The prototypes by section of the screen; their views by OrderViewTag, the tags below zero
    // for the views without a tag of their own (the standard labels, a line's colours, the
    // placeholder, the read-only repeat text).
    OrderHeaderPrototypes {
        id: headerRows
    }
    OrderLinePrototypes {
        id: lineRows
    }
    OrderLowerRowPrototypes {
        id: lowerRows
    }
    OrderSignaturePrototypes {
        id: signatureRows
    }
}
