#pragma once

// A dashboard or report screen on a launched device of its own (AppRig), online while the monitor
// says reachable (the client allows no offline mode unless told), with a service that records each
// call and answers when the test says so.

#include "platform/store/FetchRequest.h"
#include "reports/ReportService.h"
#include "tests/support/AppRig.h"

#include <QJsonDocument>
#include <QtTest>

struct ReportsRig : AppRig
{
    struct Call
    {
        ServiceCall call;
        ServiceCompletion completion;
    };

    QList<Call> calls;

    ReportsRig() : AppRig(ReachabilityMonitor::ReachableViaWiFi, QStringLiteral("Brenmoor"))
    {
        app->setOfflineModeAllowed(QStringLiteral("NO"));
        app->setGlobalClientOptionCanDisburse(QStringLiteral("YES"));
        app->setClientOptionShowDisbProdctsOnDashboard(QStringLiteral("YES"));
        app->setGlobalLowLevelAllocPercent(QStringLiteral("30"));
    }

    void setOnline(bool online)
    {
        monitor->setStatus(online ? ReachabilityMonitor::ReachableViaWiFi : ReachabilityMonitor::NotReachable);
    }

    ReportService::Send send()
    {
        return [this](const ServiceCall &call, QObject *, ServiceCompletion completion) {
            calls.append({call, std::move(completion)});
        };
    }

    static ServiceResponse answer(const QByteArray &body)
    {
        ServiceResponse r;
        r.outcome = ServiceOutcome::Answer;
        r.data = body;
        r.body = body;
        r.statusCode = 200;
        r.transportError = false;
        return r;
    }
    static ServiceResponse noData(int status = 0)
    {
        ServiceResponse r;
        r.outcome = ServiceOutcome::NoData;
        r.statusCode = status;
        r.transportError = status == 0;
        return r;
    }
    static ServiceResponse responseOf(const QByteArray &body)
    {
        HttpResponse http;
        http.statusCode = 200;
        http.body = body;
        http.transportError = false;
        http.error = QNetworkReply::NoError;
        return serviceResponseHandler(http);
    }
    // Waits for the next call, checks its path and answers it.
    bool respond(const QString &path, const ServiceResponse &response)
    {
        if (!QTest::qWaitFor([&] { return !calls.isEmpty(); }, 2000))
            return false;
        Call call = calls.takeFirst();
        if (call.call.path != path) {
            qWarning() << "expected" << path << "got" << call.call.path;
            return false;
        }
        call.completion(response);
        return true;
    }

    QStringList overlayTexts() const
    {
        QStringList texts;
        for (const auto &o : presenter.overlays())
            texts << o.text;
        return texts;
    }
    int allocationRows() { return context().count(FetchRequest(QStringLiteral("Allocation"))); }
};
