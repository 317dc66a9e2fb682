import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Browse

// "Select orders": the search bar, the orders with their lines, the count of attached orders and
// "Done". Lays out and forwards only.
Rectangle {
    id: root

    required property OrderSelectViewController controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TitleBar {
            title: root.controller ? root.controller.title : ""

            Text {
                textFormat: Text.PlainText
                objectName: "lbl_total_orders_count"
                anchors {
                    left: parent.left
                    leftMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
                text: root.controller ? root.controller.totalOrdersCount : ""
                color: Theme.whiteUniversal
                font.pixelSize: Theme.fontSize
            }
            TouchButton {
                objectName: "orderSelectDoneButton"
                anchors {
                    right: parent.right
                    rightMargin: Theme.spacing
                    verticalCenter: parent.verticalCenter
                }
                text: root.controller ? root.controller.doneTitle : ""
                textColor: Theme.whiteUniversal
                font.bold: true
                onClicked: root.controller.completeORDER()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 16

            TouchTextField {
                id: searchField
                objectName: "orderSelectSearchField"
                anchors {
                    left: parent.left
                    right: cancel.visible ? cancel.left : parent.right
                    margins: 8
                    verticalCenter: parent.verticalCenter
                }
                text: root.controller ? root.controller.searchText : ""
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextEdited: root.controller.searchText = text
                onAccepted: root.controller.searchBarSearchButtonClicked()
                onActiveFocusChanged: {
                    if (activeFocus)
                        root.controller.searchBarShouldBeginEditing();
                }
            }
            TouchButton {
                id: cancel
                objectName: "orderSelectCancelButton"
                anchors {
                    right: parent.right
                    rightMargin: 8
                    verticalCenter: parent.verticalCenter
                }
                visible: root.controller ? root.controller.showsCancelButton : false
                focusPolicy: Qt.NoFocus
                text: qsTr("Cancel")
                onClicked: {
                    root.controller.searchBarCancelButtonClicked();
                    searchField.focus = false;
                }
            }
        }

        TableModelView {
            objectName: "orderSelectTableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tableModel: root.controller ? root.controller.table : null
            cells: ({
                    "_topHeader": headerCell,
                    "_lineItem": lineCell
                })
        }
    }

    Component {
        id: headerCell
        OrderSelectHeaderCell {
        }
    }
    Component {
        id: lineCell
        OrderLineCell {
        }
    }
}
