#pragma once

#include "sync/screen/SyncViewTag.h"

#include <QtQml/qqml.h>

// The sync screen's rules' types as the view sees them.
namespace SyncViewTagForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(SyncViewTag)
QML_NAMED_ELEMENT(SyncViewTag)
} // namespace SyncViewTagForeign
