/*
 * Defines the logging category lcOrderEntry, which filter rules address as "pillbay.orderentry".
 */
#include "orderentry/OrderEntryLog.h"

Q_LOGGING_CATEGORY(lcOrderEntry, "pillbay.orderentry")
