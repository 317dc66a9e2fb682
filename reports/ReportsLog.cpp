/*
 * Defines the logging category that Qt's filter rules select by name.
 */
#include "reports/ReportsLog.h"

Q_LOGGING_CATEGORY(lcReports, "pillbay.reports")
