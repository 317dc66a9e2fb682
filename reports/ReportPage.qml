import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Reports

// The frame of a report: the title bar with the way back to the menu, the report's records (the
// page's children) in the space under it, the loading text over them while the report waits, and
// above them a failure with its way to try again.
Rectangle {
    id: page

    required property ReportScreen controller
    default property alias records: area.data

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TitleBar {
            title: page.controller ? page.controller.title : ""
            titleObjectName: "reportTitle"
            backTitle: "‹ " + (page.controller ? page.controller.menuTitle : "")
            backObjectName: "reportsMenuButton"
            onBackClicked: page.controller.showMenu()
        }

        ReportFailure {
            Layout.fillWidth: true
            text: page.controller ? page.controller.failureText : ""
            retryTitle: page.controller ? page.controller.retryTitle : ""
            onRetryClicked: page.controller.retry()
        }

        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Its z keeps it above the records that follow it.
            ReportLoading {
                visible: page.controller ? page.controller.loading : false
                text: page.controller ? page.controller.loadingText : ""
            }
        }
    }
}
