import QtQuick
import QtQuick.Layouts
import Pillbay.Ui
import Pillbay.Sync

// The Sync tab: the last-sync stamps and buttons at the top (the overlays' anchor), the orders
// waiting for upload, and the always-shown toolbar with the Sync item. Lays out and forwards only.
Rectangle {
    id: root

    required property SyncViewController_iPad controller

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: synctopview
            objectName: "synctopview"
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            color: Theme.tavolaMorningmist

            GridLayout {
                anchors {
                    fill: parent
                    margins: Theme.spacing
                }
                columns: 2
                rowSpacing: 4

                Text {
                    textFormat: Text.PlainText
                    objectName: "lastHcpUpdateDate"
                    text: root.controller ? root.controller.lastHcpUpdateCaption : ""
                    font.pixelSize: Theme.smallFontSize
                    color: Theme.darkGrayUniversal
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "lastDataUpdateDate"
                    text: root.controller ? root.controller.lastDataUpdateCaption : ""
                    font.pixelSize: Theme.smallFontSize
                    color: Theme.darkGrayUniversal
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "_hcp_stamp"
                    text: root.controller ? root.controller.hcpStamp : ""
                    font.pixelSize: Theme.fontSize
                    color: Theme.textUniversal
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "_data_stamp"
                    text: root.controller ? root.controller.dataStamp : ""
                    font.pixelSize: Theme.fontSize
                    color: Theme.textUniversal
                }
                RowLayout {
                    Layout.columnSpan: 2
                    spacing: Theme.spacing
                    TouchButton {
                        objectName: "btnLoadHCPs"
                        text: root.controller ? root.controller.btnLoadHCPsTitle : ""
                        onClicked: root.controller.btnLoadHCPsClick()
                    }
                    TouchButton {
                        objectName: "profileButton"
                        text: qsTr("Profile")
                        onClicked: root.controller.dspProfile()
                    }
                    TouchButton {
                        objectName: "reportButton"
                        text: qsTr("Report")
                        onClicked: root.controller.showAlert()
                    }
                    TouchButton {
                        objectName: "btn_snd_support"
                        visible: root.controller ? !root.controller.btnSndSupportHidden : false
                        text: qsTr("Support")
                    }
                }
            }
        }

        TableModelView {
            id: syncTableView
            objectName: "syncTableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tableModel: root.controller ? root.controller.pendingOrders : null
            cells: ({
                    "_orderListHDR": headerCell,
                    "_orderListDTL": lineCell,
                    "_orderListSUM": summaryCell
                })
        }

        OfflineToolbar {
            objectName: "syncToolbar"
            Layout.fillWidth: true
            hidden: root.controller ? root.controller.toolbarHidden : false
            barTint: root.controller ? root.controller.toolbarBarTint : Theme.offlineBarTint
            tint: root.controller ? root.controller.toolbarTint : Theme.offlineTint
            image: root.controller ? root.controller.toolbarImage : "no_cloud.png"
            userInteraction: root.controller ? root.controller.toolbarUserInteraction : false
            showsSyncItem: true
            syncTitle: root.controller ? root.controller.syncTitle : ""
            onSyncTriggered: root.controller.executeSyncingProcess()
        }
    }

    Component {
        id: headerCell
        SyncOrderCell {
            textColor: Theme.textUniversal
            detailColor: Theme.darkGrayUniversal
            bold: true
        }
    }
    Component {
        id: lineCell
        SyncOrderCell {
            textColor: Theme.textUniversal
        }
    }
    Component {
        id: summaryCell
        SyncOrderCell {
            textColor: "blue"
            detailColor: "red"
        }
    }

    // The settings and profile overlay over the whole screen; a tap anywhere closes it.
    TranslucentOverlay {
        objectName: "transparentView"
        anchors.fill: parent
        visible: root.controller ? root.controller.profileShown : false
        text: root.controller ? root.controller.profileOverlayText : ""
        onTapped: root.controller.hideProfile()
    }
}
