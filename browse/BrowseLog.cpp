/*
 * Defines the lcBrowse logging category, whose output filter rules match as pillbay.browse.
 */
#include "browse/BrowseLog.h"

Q_LOGGING_CATEGORY(lcBrowse, "pillbay.browse")
