#pragma once

#include <QLoggingCategory>

// The one logging category of the network subsystem ("pillbay.net"). Nothing secret is logged:
// no cookie, header value or body.
Q_DECLARE_LOGGING_CATEGORY(lcNet)
