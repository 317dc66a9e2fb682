/*
 * Builds the two callables through which report code reaches the service and the connectivity
 * check; neither does any work until it is invoked.
 */
#include "reports/ReportService.h"

#include "app/net/CheckingInternet.h"
#include "platform/settings/UserDefaults.h"

#include <QPointer>

namespace ReportService {

Send sender(UserDefaults &defaults)
{
    // The closure keeps a bare pointer, so the defaults must outlive every copy of it.
    UserDefaults *settings = &defaults;
    return [settings](const ServiceCall &call, QObject *context, ServiceCompletion completion) {
        serviceRequest(settings->stringForKey(QStringLiteral("KTR_globalBaseUrl")), call, context,
                       std::move(completion));
    };
}

Connectivity connectivityOf(CheckingInternet *checking)
{
    QPointer<CheckingInternet> guard(checking);
    return [guard](QObject *context, std::function<void(bool)> then) {
        if (!guard) {
            // Queued like an ordinary late answer, so `then` never runs inside the caller, nor
            // after `context` is gone.
            QMetaObject::invokeMethod(
                context, [then] { then(false); }, Qt::QueuedConnection);
            return;
        }
        guard->doDeepCheckingInternetService(true, context, [then](int status) { then(status != 0); });
    };
}

} // namespace ReportService
