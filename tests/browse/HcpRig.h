#pragma once

// The HCP screens on a store, settings and a recording presenter of their own, with a
// reachability monitor set by hand; the screens are made by each test.

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "app/net/CheckingInternet.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <utility>

struct HcpRig
{
    QTemporaryDir dir;
    RecordingPresenter presenter;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ReachabilityMonitor> monitor;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<CheckingInternet> checking;

    explicit HcpRig(const QString &canDisburse = QStringLiteral("YES"))
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
        monitor = std::make_unique<ReachabilityMonitor>(QUrl(QStringLiteral("https://127.0.0.1:9")), nullptr,
                                                        ReachabilityMonitor::Mode::Manual);
        monitor->setStatus(ReachabilityMonitor::NotReachable);
        AppDelegate::Services services;
        services.presenter = &presenter;
        services.defaults = defaults.get();
        services.documentsDirectory = dir.filePath(QStringLiteral("Documents"));
        services.reachability = monitor.get();
        app = std::make_unique<AppDelegate>(services);
        app->application_didFinishLaunchingWithOptions();
        app->setGlobalClientName(QStringLiteral("Demo Pharma"));
        app->setGlobalClientOptionCanDisburse(canDisburse);
        defaults->setString(QStringLiteral("KTR_globalBaseUrl"), QStringLiteral("https://127.0.0.1:9"));
        CheckingInternet::Probe probe;
        probe.url = QUrl(QStringLiteral("https://127.0.0.1:9/probe"));
        checking = std::make_unique<CheckingInternet>(app.get(), monitor.get(), &presenter, probe);
    }

    ~HcpRig()
    {
        checking.reset();
        app.reset();
    }

    ManagedObjectContext &context() { return *app->managedObjectContext(); }
    bool save() { return context().save(); }

    using Values = std::initializer_list<std::pair<const char *, QVariant>>;

    // A row of the entity with these values (the others missing); not saved.
    ManagedObjectPtr insert(const char *entity, Values values)
    {
        ManagedObjectPtr o = context().insertObject(QLatin1String(entity));
        for (const auto &[key, value] : values)
            o->setValue(QLatin1String(key), value);
        return o;
    }
    ManagedObjectPtr hcp(Values values) { return insert("HealthCareProfessional", values); }

    int count(const char *entity, const Predicate &predicate = {})
    {
        FetchRequest request{QLatin1String(entity)};
        request.setPredicate(predicate);
        return context().count(request);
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

    QStringList alertTitles() const
    {
        QStringList titles;
        for (const auto &alert : presenter.alerts())
            titles << alert.title;
        return titles;
    }
    QStringList segues() const
    {
        QStringList identifiers;
        for (const auto &segue : presenter.segues())
            identifiers << segue.identifier;
        return identifiers;
    }
};
