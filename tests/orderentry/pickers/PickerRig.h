#pragma once

// An application state, store, settings and recording presenter in a temporary folder, for the
// pickers and the order screen's drafts and templates.

#include "app/AppDelegate.h"
#include "app/net/CheckingInternet.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct PickerRig
{
    QTemporaryDir dir;
    RecordingPresenter presenter;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ReachabilityMonitor> monitor;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<CheckingInternet> checking;

    PickerRig()
    {
        QStandardPaths::setTestModeEnabled(true);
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
        app->setNetworkStatus(0);
        defaults->setString(QStringLiteral("KTR_globalBaseUrl"), QStringLiteral("https://127.0.0.1:9"));
        CheckingInternet::Probe probe;
        probe.url = QUrl(QStringLiteral("https://127.0.0.1:9/probe"));
        checking = std::make_unique<CheckingInternet>(app.get(), monitor.get(), &presenter, probe);
    }
    ~PickerRig()
    {
        // The record's order object goes before the store that made it.
        app->setGlobalOrderMO({});
        checking.reset();
        app.reset();
    }

    ManagedObjectContext &context() { return *app->managedObjectContext(); }

    ManagedObjectPtr insert(const QString &entity, const QList<QPair<QString, QVariant>> &values)
    {
        ManagedObjectPtr o = context().insertObject(entity);
        for (const auto &[k, v] : values)
            o->setValue(k, v);
        return o;
    }
    QList<ManagedObjectPtr> rows(const QString &entity, const QString &sortKey = QString())
    {
        FetchRequest request(entity);
        if (!sortKey.isEmpty())
            request.setSortDescriptors({SortDescriptor{sortKey, true}});
        return context().fetch(request);
    }
    int count(const QString &entity) { return int(rows(entity).size()); }

    ManagedObjectPtr hcp(const QString &last, const QString &shipTo, const QString &postal = QStringLiteral("K1A 0B1"))
    {
        return insert(QStringLiteral("HealthCareProfessional"), {{"firstname", "Ann"},
                                                                 {"lastname", last},
                                                                 {"shiptoaddressid", shipTo},
                                                                 {"identitymanagerid", "P-" + shipTo},
                                                                 {"suite", "Suite 4"},
                                                                 {"address1", "1 Main St"},
                                                                 {"city", "Ottawa"},
                                                                 {"province", "ON"},
                                                                 {"postal", postal}});
    }
    ManagedObjectPtr draftFor(const QString &shipTo)
    {
        return insert(QStringLiteral("Order"), {{"projectcode", "DRAFT"},
                                                {"status", "DRAFT"},
                                                {"shipping_addressid", shipTo},
                                                {"shipping_lastname", "Drafted"}});
    }
    ManagedObjectPtr fsa(const QString &fsa, const QString &territory, const QString &ground = QStringLiteral("2"),
                         const QString &air = QStringLiteral("1"))
    {
        return insert(QStringLiteral("TerritoryFSA"),
                      {{"fsa", fsa}, {"territory_id", territory}, {"fsaGrnShipDays", ground}, {"fsaAirShipDays", air}});
    }
    ManagedObjectPtr allocation(const QString &territory, const QString &product, const QVariant &available,
                                const QVariant &orderMax = 10)
    {
        return insert(QStringLiteral("Allocation"), {{"territoryid", territory},
                                                     {"territoryname", "T" + territory},
                                                     {"productid", product},
                                                     {"productname", "Name " + product},
                                                     {"productdescription", "About " + product},
                                                     {"max_computed", 50},
                                                     {"avail_allocation", available},
                                                     {"avail_inventory", 30},
                                                     {"lowlevelquantity", 2},
                                                     {"ordermax", orderMax}});
    }
    ManagedObjectPtr line(const QString &territory, const QString &product, qint64 quantity = 0,
                          const QString &lot = QString())
    {
        return insert(QStringLiteral("ActiveOrder"), {{"territoryid", territory},
                                                      {"productid", product},
                                                      {"productname", "Name " + product},
                                                      {"productdescription", "About " + product},
                                                      {"productlotnumber", lot},
                                                      {"user_input", quantity}});
    }
    bool save() { return context().save(); }
    // The alert titles shown, oldest first.
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const RecordingPresenter::Alert &alert : presenter.alerts())
            titles << alert.title;
        return titles;
    }
};
