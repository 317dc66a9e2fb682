/*
 * Defines the lcSession logging category, whose messages carry the name "pillbay.session".
 */
#include "app/session/SessionLogging.h"

Q_LOGGING_CATEGORY(lcSession, "pillbay.session")
