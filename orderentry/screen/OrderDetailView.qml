import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.OrderEntry

// The order screen: the bar (Cancel, the title, Save Draft, the template menu, Done), the grouped
// table with one prototype per cell identifier, the hidden field that takes the selected line's
// digits, and the offline toolbar. Lays out and forwards only.
Rectangle {
    id: root

    required property OrderDetailViewController_iPad controller


    color: Theme.tavolaMorningmist


    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "navigationBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 8
            color: Theme.colorAsset(root.controller.barColour)

            RowLayout {
                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                spacing: 4
                TouchButton {
                    objectName: "cancelButton"
                    text: root.controller.cancelTitle
                    textColor: Theme.whiteUniversal
                    onClicked: root.controller.cancel()
                }
                Text {
                    objectName: "title"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: root.controller.title
                    color: Theme.whiteUniversal
                    font.pixelSize: Theme.titleFontSize
                    font.bold: true
                }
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
            footer: Item { height: 40 }
            cells: ({
                "_header": headerCell,
                "_shipTo": shipToCell,
                "_shipToView": shipToViewCell,
                "_address": addressCell,
                "_lineItem": lineCell,
                "_newLineItem": newLineCell,
                "_instructions": instructionsCell,
                "_carrier": carrierCell,
                "_shipping_notification": notificationSwitchCell,
                "TargetTableViewCell": targetCell,
                "NewTargetTableViewCell": newTargetCell,
                "_repeat_order": repeatCell,
                "_signature_request_header": requestSwitchCell,
                "_signature": signatureCell,
                "_signature_request": requestFormCell
            })

            Connections {
                target: root.controller
                function onScrollToBottomRequested() { table.positionViewAtEnd() }
            }
        }

        OfflineToolbar {
            objectName: "orderDetailToolbar"
            Layout.fillWidth: true
            hidden: root.controller.offlineToolbarHidden
            barTint: root.controller.offlineBarTint
            tint: root.controller.offlineTint
        }
    }

    // Never shown: while a line is selected it has the keyboard, and each key goes to the screen.
    TextInput {
        id: hiddenTextField
        objectName: "hiddenTextField"
        width: 1; height: 1
        opacity: 0
        inputMethodHints: Qt.ImhDigitsOnly
        focus: root.controller.keyboardShown
        onTextEdited: {
            const typed = text
            text = ""
            root.controller.hiddenTextFieldKey(typed)
        }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete) {
                root.controller.hiddenTextFieldKey("")
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                root.controller.hiddenTextFieldKey("\n")
                event.accepted = true
            }
        }
        onActiveFocusChanged: if (!activeFocus) root.controller.textFieldShouldEndEditing()
    }
    Connections {
        target: root.controller
        function onSelectionChanged() {
            if (root.controller.keyboardShown)
                hiddenTextField.forceActiveFocus()
        }
    }

    // ---- prototypes (their views by OrderViewTag, the tags below zero for the views without a tag
    // of their own: the standard labels, a line's colours, the placeholder, the read-only repeat text)

    // One caption over its value, a third of the header row wide: a hidden caption leaves its
    // place empty and never moves the others.
    component HeaderPair: Item {
        id: pair
        required property TableCell cell
        required property int captionTag
        required property int valueTag
        // Views drawn in the value's place besides the value (the tracking button).
        default property alias valueViews: valueArea.data
        readonly property alias valueLabel: value
        implicitHeight: caption.implicitHeight + value.implicitHeight
        TagLabel {
            id: caption
            cell: pair.cell; tag: pair.captionTag
            width: parent.width
            elide: Text.ElideRight
            font.bold: true
            font.pixelSize: Theme.smallFontSize
        }
        Item {
            id: valueArea
            anchors { left: parent.left; right: parent.right; top: caption.bottom }
            height: value.implicitHeight
            TagLabel {
                id: value
                cell: pair.cell; tag: pair.valueTag
                width: parent.width
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSize - 2
            }
        }
    }

    Component {
        id: headerCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            Column {
                id: pairs
                readonly property real pairWidth: (width - 2 * spacing) / 3
                anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 8 }
                spacing: 6
                Row {
                    spacing: pairs.spacing
                    HeaderPair { cell: cell; captionTag: OrderViewTag.ReferenceCaption; valueTag: OrderViewTag.Reference; width: pairs.pairWidth }
                    HeaderPair { cell: cell; captionTag: OrderViewTag.DateCreatedCaption; valueTag: OrderViewTag.DateCreated; width: pairs.pairWidth }
                    HeaderPair { cell: cell; captionTag: OrderViewTag.DateShippedCaption; valueTag: OrderViewTag.DateShipped; width: pairs.pairWidth }
                }
                Row {
                    spacing: pairs.spacing
                    HeaderPair { cell: cell; captionTag: OrderViewTag.StatusCaption; valueTag: OrderViewTag.Status; width: pairs.pairWidth }
                    HeaderPair { cell: cell; captionTag: OrderViewTag.DateReleasedCaption; valueTag: OrderViewTag.DateReleased; width: pairs.pairWidth }
                    HeaderPair {
                        cell: cell; captionTag: OrderViewTag.DetailCaption; valueTag: OrderViewTag.DetailValue; width: pairs.pairWidth
                        TagButton {
                            cell: cell; tag: OrderViewTag.TrackingButton
                            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                            height: 32
                            leftPadding: 0
                            font.pixelSize: Theme.fontSize - 2
                        }
                    }
                }
                Row {
                    spacing: pairs.spacing
                    TagLabel { cell: cell; tag: OrderViewTag.HeaderFirstNote; visible: text.length > 0 }
                    TagLabel { cell: cell; tag: OrderViewTag.HeaderSecondNote; visible: text.length > 0 }
                }
            }
        }
    }

    Component {
        id: shipToCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            // The whole card chooses the ship-to, as its chevron does and while it does.
            MouseArea {
                objectName: "shipToCard"
                anchors.fill: parent
                enabled: cell.isEnabled(OrderViewTag.ShipToControl) && !cell.isHidden(OrderViewTag.ShipToControl)
                onClicked: cell.activate(OrderViewTag.ShipToControl)
            }
            TagLabel {
                cell: cell; tag: OrderViewTag.ShipToName
                anchors { left: parent.left; leftMargin: 15; right: chooseButton.left; verticalCenter: parent.verticalCenter }
                font.bold: true
                elide: Text.ElideRight
            }
            TagButton {
                id: chooseButton
                cell: cell; tag: OrderViewTag.ShipToControl
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                text: "\u203A"
                font.pixelSize: 28
            }
        }
    }

    Component {
        id: shipToViewCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            TagLabel {
                cell: cell; tag: OrderViewTag.ShipToName
                anchors { left: parent.left; leftMargin: 15; right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }

    Component {
        id: addressCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            // The card's address half chooses the ship-to too (the screen refuses it where the
            // chevron would be refused).
            MouseArea {
                objectName: "shipToCard"
                anchors.fill: parent
                enabled: !cell.owner.readOnly
                onClicked: cell.activate(OrderViewTag.ShipToControl)
            }
            TagLabel {
                cell: cell; tag: OrderViewTag.TextLabel
                anchors { fill: parent; leftMargin: 15; rightMargin: 15; topMargin: 8; bottomMargin: 8 }
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.pixelSize: Theme.smallFontSize + 2
            }
        }
    }

    Component {
        id: lineCell
        TableCell {
            id: cell
            readonly property bool selected: cell.owner.selectedFlatRow >= 0
                                             && cell.owner.table.sectionOf(cell.owner.selectedFlatRow) === section
                                             && cell.owner.table.rowOf(cell.owner.selectedFlatRow) === row
            readonly property color labelColour: cell.valueOr(OrderViewTag.TextColour, Theme.blackUniversal)
            Rectangle {
                anchors.fill: parent
                color: cell.selected ? Theme.lightGrayUniversal : cell.valueOr(OrderViewTag.Background, Theme.whiteUniversal)
            }
            SwipeToDelete {
                controller: cell.owner; cell: cell
                TagLabel {
                    cell: cell; tag: OrderViewTag.TextLabel
                    anchors { left: parent.left; leftMargin: 10; top: parent.top; topMargin: 8; right: quantity.left; rightMargin: 10 }
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: cell.selected ? cell.valueOr(OrderViewTag.HighlightedText, cell.labelColour) : cell.labelColour
                }
                TagLabel {
                    id: quantity
                    objectName: "quantity"
                    cell: cell; tag: OrderViewTag.DetailLabel
                    anchors { right: parent.right; rightMargin: 15; top: parent.top; topMargin: 8 }
                    width: 80
                    horizontalAlignment: Text.AlignRight
                    color: cell.labelColour
                }
            }
        }
    }

    Component {
        id: newLineCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            TagButton {
                cell: cell; tag: OrderViewTag.AddProductControl
                anchors { left: parent.left; leftMargin: 5; verticalCenter: parent.verticalCenter }
                text: "+  " + String(cell.value(OrderViewTag.AddProductTitle))
            }
        }
    }

    Component {
        id: instructionsCell
        TableCell {
            id: cell
            FilteredTextField {
                controller: cell.owner
                tag: OrderViewTag.InstructionsField
                anchors { left: parent.left; right: parent.right; margins: 10; verticalCenter: parent.verticalCenter }
                shownText: String(cell.value(OrderViewTag.InstructionsField))
                placeholderText: String(cell.value(OrderViewTag.Placeholder))
                enabled: cell.isEnabled(OrderViewTag.InstructionsField)
                inputMethodHints: Qt.ImhNoPredictiveText
            }
        }
    }

    Component {
        id: carrierCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            RowLayout {
                anchors { fill: parent; leftMargin: 15; rightMargin: 10 }
                spacing: 12
                TagLabel { cell: cell; tag: OrderViewTag.CarrierLabel; font.bold: true }
                TagLabel { cell: cell; tag: OrderViewTag.EstimateCaptionLabel; color: Theme.grayUniversal; font.pixelSize: Theme.smallFontSize }
                TagLabel { cell: cell; tag: OrderViewTag.EstimateLabel }
                Item { Layout.fillWidth: true }
                TagButton { cell: cell; tag: OrderViewTag.GroundButton }
                TagButton { cell: cell; tag: OrderViewTag.AirButton }
            }
        }
    }

    Component {
        id: notificationSwitchCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            TagLabel { cell: cell; tag: OrderViewTag.NotificationLabel; anchors { left: parent.left; leftMargin: 15; verticalCenter: parent.verticalCenter } }
            TagButton {
                cell: cell; tag: OrderViewTag.NotificationToggle
                image: String(cell.value(OrderViewTag.NotificationToggle))
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            }
        }
    }

    Component {
        id: targetCell
        TableCell {
            id: cell
            readonly property int fieldTag: Number(cell.value(OrderViewTag.FieldTag)) || 0
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            SwipeToDelete {
                controller: cell.owner; cell: cell
                FilteredTextField {
                    controller: cell.owner
                    tag: cell.fieldTag
                    leftIcon: "email-icon"
                    anchors { left: parent.left; right: parent.right; margins: 10; verticalCenter: parent.verticalCenter }
                    shownText: String(cell.value(cell.fieldTag))
                    enabled: cell.value(OrderViewTag.TakesTouches) !== false
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    // A sideways finger on the field swipes the row; it selects no text.
                    selectByMouse: false
                }
            }
        }
    }

    Component {
        id: newTargetCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            TouchButton {
                objectName: "addNewTargetButton"
                anchors { left: parent.left; leftMargin: 5; verticalCenter: parent.verticalCenter }
                text: "+  " + String(cell.value(OrderViewTag.AddNewTargetLabel))
                enabled: cell.value(OrderViewTag.TakesTouches) !== false
                onClicked: cell.activate(OrderViewTag.AddTargetButton)
            }
        }
    }

    Component {
        id: repeatCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            Row {
                anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                spacing: 5
                visible: !cell.isHidden(OrderViewTag.RepeatLabel)
                TagLabel { cell: cell; tag: OrderViewTag.RepeatLabel; anchors.verticalCenter: parent.verticalCenter }
                TagButton {
                    cell: cell; tag: OrderViewTag.IntervalButton; width: 60; height: 30; anchors.verticalCenter: parent.verticalCenter
                    background: Rectangle { radius: 5; border.width: 1.5; border.color: Theme.accent; color: "transparent" }
                }
                TagLabel { cell: cell; tag: OrderViewTag.HorizonLabel; anchors.verticalCenter: parent.verticalCenter }
                TagButton {
                    cell: cell; tag: OrderViewTag.HorizonButton; width: 60; height: 30; anchors.verticalCenter: parent.verticalCenter
                    background: Rectangle { radius: 5; border.width: 1.5; border.color: Theme.accent; color: "transparent" }
                }
                TagLabel { cell: cell; tag: OrderViewTag.MonthsLabel; anchors.verticalCenter: parent.verticalCenter }
            }
            Text {
                objectName: "relatedOrders"
                anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10; verticalCenter: parent.verticalCenter }
                horizontalAlignment: Text.AlignHCenter
                visible: text.length > 0
                text: String(cell.value(OrderViewTag.ReadOnlyText))
                color: cell.valueOr(OrderViewTag.ReadOnlyTextColour, Theme.grayUniversal)
                font.pixelSize: Theme.fontSize
            }
        }
    }

    Component {
        id: requestSwitchCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            TagLabel { cell: cell; tag: OrderViewTag.RequestLabel; anchors { left: parent.left; leftMargin: 15; verticalCenter: parent.verticalCenter } }
            TagButton {
                cell: cell; tag: OrderViewTag.RequestToggle
                image: String(cell.value(OrderViewTag.RequestToggle))
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            }
        }
    }

    Component {
        id: signatureCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            Rectangle {
                id: padArea
                objectName: "signaturePad"
                // The method buttons stand beside the pad, never over it.
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 10
                          right: methods.visibleChildren.length > 0 ? methods.left : parent.right }
                visible: !cell.isHidden(OrderViewTag.PadArea)
                color: cell.valueOr(OrderViewTag.PadArea, Theme.whiteUniversal)
                border.color: Theme.lightGrayUniversal
                SignatureControl {
                    anchors.fill: parent
                    visible: cell.owner.signatureMethods.pad !== false
                    enabled: cell.owner.padTakesTouches
                    session: cell.owner.session
                    readOnly: cell.owner.readOnly
                }
            }
            // A photographed signature, in place of the pad.
            SignaturePhotoView {
                objectName: "photoSignature"
                anchors { fill: padArea; margins: 10 }
                visible: !empty && (cell.owner.signatureMethods.photo === true || cell.owner.readOnly)
                image: cell.owner.photoSignature
            }
            Column {
                id: methods
                objectName: "signatureMethods"
                anchors { right: parent.right; top: parent.top; margins: 10 }
                width: visibleChildren.length > 0 ? 160 : 0
                spacing: 4
                TouchButton {
                    objectName: "padMethodButton"
                    text: qsTr("Signature")
                    visible: cell.owner.signatureMethods.padShown === true
                    enabled: cell.owner.signatureMethods.padEnabled === true
                    onClicked: cell.owner.signatureMethodTapped(OrderViewTag.PadButton)
                }
                TouchButton {
                    objectName: "cameraMethodButton"
                    text: qsTr("Camera")
                    visible: cell.owner.signatureMethods.cameraShown === true
                    enabled: cell.owner.signatureMethods.cameraEnabled === true
                    onClicked: cell.owner.signatureMethodTapped(OrderViewTag.CameraButton)
                }
                TouchButton {
                    objectName: "libraryMethodButton"
                    text: qsTr("Photo Library")
                    visible: cell.owner.signatureMethods.libraryShown === true
                    enabled: cell.owner.signatureMethods.libraryEnabled === true
                    onClicked: cell.owner.signatureMethodTapped(OrderViewTag.LibraryButton)
                }
            }
            TagLabel {
                cell: cell; tag: OrderViewTag.PromptLabel
                anchors.centerIn: parent
                color: Theme.grayUniversal
            }
            TagLabel {
                cell: cell; tag: OrderViewTag.SignedLabel
                z: 1
                anchors { left: parent.left; bottom: parent.bottom; margins: 16 }
                font.pixelSize: Theme.smallFontSize
            }
            Row {
                anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
                spacing: 8
                TagButton { cell: cell; tag: OrderViewTag.ClearButton; text: qsTr("Clear") }
                TagButton { cell: cell; tag: OrderViewTag.AcceptButton; text: qsTr("Accept") }
            }
        }
    }

    Component {
        id: requestFormCell
        TableCell {
            id: cell
            Rectangle { anchors.fill: parent; color: Theme.whiteUniversal }
            Column {
                anchors { top: parent.top; topMargin: 10; horizontalCenter: parent.horizontalCenter }
                spacing: 10
                Row {
                    spacing: 10
                    TagButton { cell: cell; tag: OrderViewTag.EmailCheck; image: String(cell.value(OrderViewTag.EmailCheck)) }
                    FilteredTextField {
                        controller: cell.owner
                        tag: OrderViewTag.EmailField
                        leftIcon: "email-icon"
                        width: 350
                        shownText: String(cell.value(OrderViewTag.EmailField))
                        enabled: cell.isEnabled(OrderViewTag.EmailField)
                        color: Theme.blackUniversal
                        background: Rectangle { color: Theme.lightGrayUniversal; radius: 6 }
                    }
                }
                Row {
                    spacing: 10
                    TagButton { cell: cell; tag: OrderViewTag.SmsCheck; image: String(cell.value(OrderViewTag.SmsCheck)) }
                    FilteredTextField {
                        controller: cell.owner
                        tag: OrderViewTag.SmsField
                        leftIcon: "sms-icon"
                        width: 350
                        shownText: String(cell.value(OrderViewTag.SmsField))
                        enabled: cell.isEnabled(OrderViewTag.SmsField)
                        color: Theme.blackUniversal
                        background: Rectangle { color: Theme.lightGrayUniversal; radius: 6 }
                    }
                }
                Row {
                    spacing: 10
                    TagButton { cell: cell; tag: OrderViewTag.FaxCheck; image: String(cell.value(OrderViewTag.FaxCheck)) }
                    FilteredTextField {
                        controller: cell.owner
                        tag: OrderViewTag.FaxField
                        leftIcon: "fax-icon"
                        width: 350
                        shownText: String(cell.value(OrderViewTag.FaxField))
                        enabled: cell.isEnabled(OrderViewTag.FaxField)
                        color: Theme.blackUniversal
                        background: Rectangle { color: Theme.lightGrayUniversal; radius: 6 }
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20
                    TagButton { cell: cell; tag: OrderViewTag.RequestCancel; text: qsTr("Cancel") }
                    TagButton { cell: cell; tag: OrderViewTag.RequestAccept; text: qsTr("Accept") }
                }
            }
        }
    }
}
