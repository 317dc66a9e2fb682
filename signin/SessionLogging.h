#pragma once

#include <QLoggingCategory>

// Sign-in, client configuration, recovery and help. Never logs a password, cookie or key.
Q_DECLARE_LOGGING_CATEGORY(lcSession)
