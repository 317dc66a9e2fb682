#pragma once

#include <QObject>

// The view tags of the pending-orders table's cells: the rows are filled by them and the view (as
// SyncViewTag.Name, registered in SyncTypes.h) draws them. The numbers are those of the screen's
// interface description.
// A class for its enum alone, not a namespace: Qt 6.4's type registrar cannot register a namespace
// of another library in a QML module.
class SyncViewTag : public QObject
{
    Q_OBJECT

public:
    enum Tag : int {
        // The text on the left and the detail on the right of every row.
        Text = 601,
        Detail = 602,
        // The summary row's third view: the service's reply to a refused upload, when there is one.
        Reply = 603,
    };
    Q_ENUM(Tag)
};
