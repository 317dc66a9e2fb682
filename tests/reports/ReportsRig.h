#pragma once

// A dashboard or report screen on a store, settings and a recording presenter of its own, with a
// reachability monitor set by hand (online when reachable: the client allows no offline mode
// unless told) and a service that records each call and answers when the test says so.

#include "app/AppDelegate.h"
#include "app/net/CheckingInternet.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "reports/ReportService.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct ReportsRig
{
    struct Call
    {
        ServiceCall call;
        ServiceCompletion completion;
    };

    QTemporaryDir dir;
    RecordingPresenter presenter;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ReachabilityMonitor> monitor;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<CheckingInternet> checking;
    QList<Call> calls;

    ReportsRig()
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
        monitor = std::make_unique<ReachabilityMonitor>(QUrl(QStringLiteral("https://127.0.0.1:9")), nullptr,
                                                        ReachabilityMonitor::Mode::Manual);
        monitor->setStatus(ReachabilityMonitor::ReachableViaWiFi);
        AppDelegate::Services services;
        services.presenter = &presenter;
        services.defaults = defaults.get();
        services.documentsDirectory = dir.filePath(QStringLiteral("Documents"));
        services.reachability = monitor.get();
        app = std::make_unique<AppDelegate>(services);
        app->application_didFinishLaunchingWithOptions();
        app->setGlobalClientName(QStringLiteral("Brenmoor"));
        app->setOfflineModeAllowed(QStringLiteral("NO"));
        app->setGlobalClientOptionCanDisburse(QStringLiteral("YES"));
        app->setClientOptionShowDisbProdctsOnDashboard(QStringLiteral("YES"));
        app->setGlobalLowLevelAllocPercent(QStringLiteral("30"));
        defaults->setString(QStringLiteral("KTR_globalBaseUrl"), QStringLiteral("https://127.0.0.1:9"));
        CheckingInternet::Probe probe;
        probe.url = QUrl(QStringLiteral("https://127.0.0.1:9/probe"));
        checking = std::make_unique<CheckingInternet>(app.get(), monitor.get(), &presenter, probe);
    }

    ~ReportsRig()
    {
        calls.clear();
        checking.reset();
        app.reset();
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

    ManagedObjectContext &context() { return *app->managedObjectContext(); }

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
