#pragma once

#include "app/AppDelegate.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/RecordingPresenter.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// One device for a test: the settings file and the documents folder (with the store) in a folder
// of its own, a recording presenter, a reachability monitor the test sets by hand, and an
// AppDelegate over them that has not launched yet. Without a monitor the AppDelegate makes its own
// when it launches.
struct TestDevice
{
    QTemporaryDir dir;
    RecordingPresenter presenter;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ReachabilityMonitor> monitor;
    std::unique_ptr<AppDelegate> app;

    explicit TestDevice(bool withMonitor = true, const QString &documents = QString())
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
        if (withMonitor)
            monitor = std::make_unique<ReachabilityMonitor>(QUrl(QStringLiteral("https://127.0.0.1:9")), nullptr,
                                                            ReachabilityMonitor::Mode::Manual);
        AppDelegate::Services services;
        services.presenter = &presenter;
        services.defaults = defaults.get();
        services.documentsDirectory = documents.isEmpty() ? documentsDirectory() : documents;
        services.reachability = monitor.get();
        app = std::make_unique<AppDelegate>(services);
    }
    // The device's own documents folder (the AppDelegate's unless the constructor was given one).
    QString documentsDirectory() const { return dir.filePath(QStringLiteral("Documents")); }
};
