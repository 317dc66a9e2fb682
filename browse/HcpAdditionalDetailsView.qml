import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Browse

// The HCP's address and contact details, read-only, with "Return" back to the detail screen.
Rectangle {
    id: root

    required property HcpAdditionalDetails controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "hcpAdditionalNavBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.touchSize + 8
            color: root.controller ? root.controller.navBarColor : Theme.barColor

            TouchButton {
                objectName: "hcpReturnButton"
                anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                text: root.controller ? root.controller.returnTitle : ""
                textColor: Theme.whiteUniversal
                onClicked: root.controller.dismissViewController()
            }
            Text {
                anchors.centerIn: parent
                text: root.controller ? root.controller.title : ""
                color: Theme.whiteUniversal
                font.pixelSize: Theme.titleFontSize
                font.bold: true
            }
        }

        TableModelView {
            objectName: "hcpAdditionalTableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            headerColor: Theme.colorAsset("custom-tavola-blackberry")
            tableModel: root.controller ? root.controller.table : null
            cells: ({
                "_typeA": labelCell
            })
        }
    }

    Component {
        id: labelCell
        HcpLabelCell {}
    }
}
