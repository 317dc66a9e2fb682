/*
 * Defines lcSyncDownload under "pillbay.sync", the name lcSyncDataFile also uses, so one filter
 * rule covers both.
 */
#include "sync/DataDownloadLog.h"

Q_LOGGING_CATEGORY(lcSyncDownload, "pillbay.sync")
