/*
 * Defines the category once; the download and import sources log through it.
 */
#include "sync/download/DataDownloadLog.h"

Q_LOGGING_CATEGORY(lcSyncDownload, "pillbay.sync")
