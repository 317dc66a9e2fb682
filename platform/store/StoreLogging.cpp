/*
 * Defines the category that logging rules use to filter store messages.
 */
#include "platform/store/StoreLogging.h"

Q_LOGGING_CATEGORY(lcStore, "pillbay.store")
