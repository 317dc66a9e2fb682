/*
 * Defines the session code's logging category, filtered under the name "pillbay.session".
 */
#include "signin/SessionLogging.h"

Q_LOGGING_CATEGORY(lcSession, "pillbay.session")
