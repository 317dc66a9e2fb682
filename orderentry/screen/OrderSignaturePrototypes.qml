import QtQuick
import Pillbay.Ui
import Pillbay.OrderEntry

// The order screen's prototypes of the signature: the request switch, the pad with its method
// buttons and a photographed signature, the request form (e-mail, SMS, fax). Their views by
// OrderViewTag.
QtObject {
    // One way to send the request: its check box and its field.
    component RequestTarget: Row {
        id: target
        required property TableCell cell
        required property int checkTag
        required property int fieldTag
        required property string icon
        readonly property string label: icon === "email-icon" ? qsTr("E-mail") : icon === "sms-icon" ? qsTr("SMS") : qsTr("Fax")
        spacing: 10
        TagButton {
            cell: target.cell
            tag: target.checkTag
            image: String(target.cell.value(target.checkTag))
            Accessible.name: target.label
        }
        FilteredTextField {
            Accessible.name: target.label
            controller: target.cell.owner
            tag: target.fieldTag
            leftIcon: target.icon
            width: 350
            shownText: String(target.cell.value(target.fieldTag))
            enabled: target.cell.isEnabled(target.fieldTag)
            color: Theme.blackUniversal
            background: Rectangle {
                color: Theme.lightGrayUniversal
                radius: 6
            }
        }
    }

    readonly property Component requestSwitchCell: Component {
        TagSwitchCell {
            labelTag: OrderViewTag.RequestLabel
            switchTag: OrderViewTag.RequestToggle
        }
    }

    readonly property Component signatureCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            Rectangle {
                id: padArea
                objectName: "signaturePad"
                // The method buttons stand beside the pad, never over it.
                anchors {
                    left: parent.left
                    top: parent.top
                    bottom: parent.bottom
                    margins: 10
                    right: methods.visibleChildren.length > 0 ? methods.left : parent.right
                }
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
                anchors {
                    fill: padArea
                    margins: 10
                }
                visible: !empty && (cell.owner.signatureMethods.photo === true || cell.owner.readOnly)
                image: cell.owner.photoSignature
            }
            Column {
                id: methods
                objectName: "signatureMethods"
                anchors {
                    right: parent.right
                    top: parent.top
                    margins: 10
                }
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
                cell: cell
                tag: OrderViewTag.PromptLabel
                anchors.centerIn: parent
                color: Theme.grayUniversal
            }
            TagLabel {
                cell: cell
                tag: OrderViewTag.SignedLabel
                z: 1
                anchors {
                    left: parent.left
                    bottom: parent.bottom
                    margins: 16
                }
                font.pixelSize: Theme.smallFontSize
            }
            Row {
                anchors {
                    right: parent.right
                    bottom: parent.bottom
                    margins: 16
                }
                spacing: 8
                TagButton {
                    cell: cell
                    tag: OrderViewTag.ClearButton
                    text: qsTr("Clear")
                }
                TagButton {
                    cell: cell
                    tag: OrderViewTag.AcceptButton
                    text: qsTr("Accept")
                }
            }
        }
    }

    readonly property Component requestFormCell: Component {
        TableCell {
            id: cell
            Rectangle {
                anchors.fill: parent
                color: Theme.whiteUniversal
            }
            Column {
                anchors {
                    top: parent.top
                    topMargin: 10
                    horizontalCenter: parent.horizontalCenter
                }
                spacing: 10
                RequestTarget {
                    cell: cell
                    checkTag: OrderViewTag.EmailCheck
                    fieldTag: OrderViewTag.EmailField
                    icon: "email-icon"
                }
                RequestTarget {
                    cell: cell
                    checkTag: OrderViewTag.SmsCheck
                    fieldTag: OrderViewTag.SmsField
                    icon: "sms-icon"
                }
                RequestTarget {
                    cell: cell
                    checkTag: OrderViewTag.FaxCheck
                    fieldTag: OrderViewTag.FaxField
                    icon: "fax-icon"
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20
                    TagButton {
                        cell: cell
                        tag: OrderViewTag.RequestCancel
                        text: qsTr("Cancel")
                    }
                    TagButton {
                        cell: cell
                        tag: OrderViewTag.RequestAccept
                        text: qsTr("Accept")
                    }
                }
            }
        }
    }
}
