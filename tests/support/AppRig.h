#pragma once

// One launched device for the tests of a screen's controller: the store, settings, recording
// presenter and hand-set reachability monitor of TestDevice, the application launched for a client
// whose service is a closed port, and the connectivity check the screens are given, whose probe
// goes to that port too. The screens' rigs add their screen and rows to it. Header only (app_core,
// platform_ui_testing).

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "app/net/CheckingInternet.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "tests/support/TestDevice.h"

#include <QList>
#include <QPair>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

struct AppRig : TestDevice
{
    // Where the client's service would be: nothing answers there.
    static QString closedService() { return QStringLiteral("https://127.0.0.1:9"); }

    std::unique_ptr<CheckingInternet> checking;

    explicit AppRig(ReachabilityMonitor::NetworkStatus status = ReachabilityMonitor::NotReachable,
                    const QString &clientName = QStringLiteral("Demo Pharma"))
    {
        QStandardPaths::setTestModeEnabled(true);
        monitor->setStatus(status);
        app->application_didFinishLaunchingWithOptions();
        app->setGlobalClientName(clientName);
        defaults->setString(QStringLiteral("KTR_globalBaseUrl"), closedService());
        CheckingInternet::Probe probe;
        probe.url = QUrl(closedService() + QStringLiteral("/probe"));
        checking = std::make_unique<CheckingInternet>(app.get(), monitor.get(), &presenter, probe);
    }

    ManagedObjectContext &context() { return *app->managedObjectContext(); }
    bool save() { return context().save(); }

    // A row of the entity with these values (the others missing); not saved.
    ManagedObjectPtr insert(const QString &entity, const QList<QPair<QString, QVariant>> &values)
    {
        ManagedObjectPtr o = context().insertObject(entity);
        for (const auto &[key, value] : values)
            o->setValue(key, value);
        return o;
    }

    // Load and appearance as the shell runs them.
    static void show(ViewController &screen)
    {
        screen.beginAppearanceTransition(true);
        screen.endAppearanceTransition();
    }
    static void hide(ViewController &screen)
    {
        screen.beginAppearanceTransition(false);
        screen.endAppearanceTransition();
    }

    // The alert titles shown, oldest first.
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const RecordingPresenter::Alert &alert : presenter.alerts())
            titles << alert.title;
        return titles;
    }
};
