/*
 * Defines the logging category that the network code's messages go through.
 */
#include "platform/net/NetLogging.h"

Q_LOGGING_CATEGORY(lcNet, "pillbay.net")
