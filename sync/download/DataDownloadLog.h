#pragma once

#include <QLoggingCategory>

// The sync subsystem's logging category ("pillbay.sync") as the download and imports use it.
Q_DECLARE_LOGGING_CATEGORY(lcSyncDownload)
