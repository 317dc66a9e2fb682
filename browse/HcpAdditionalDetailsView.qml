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

        TitleBar {
            objectName: "hcpAdditionalNavBar"
            color: root.controller ? root.controller.navBarColor : Theme.barColor
            title: root.controller ? root.controller.title : ""
            backTitle: root.controller ? root.controller.returnTitle : ""
            backObjectName: "hcpReturnButton"
            onBackClicked: root.controller.dismissViewController()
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
        HcpLabelCell {
        }
    }
}
