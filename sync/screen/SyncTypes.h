#pragma once

#include "sync/screen/SyncViewTag.h"

#include <QtQml/qqml.h>

// The sync screen's rules' types as the view sees them.
struct SyncViewTagForeign
{
    Q_GADGET
    QML_FOREIGN(SyncViewTag)
    QML_NAMED_ELEMENT(SyncViewTag)
    QML_UNCREATABLE("Tags only")
};
