#pragma once

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/ViewController.h"
#include "app/config/BuildSettings.h"
#include "app/config/Secrets.h"
#include "app/net/CheckingInternet.h"
#include "app/net/ServiceRequest.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "sync/screen/SyncViewController_iPad.h"

#include <QDateTime>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <optional>

// One sync screen on a store, settings and presenter of its own, with a reachability monitor the
// test sets by hand (the client has no offline mode, so no probe runs and the monitor decides).
// The screen is the Sync tab's, in a tab bar with one other tab; the shell runs its lifecycle:
// show(), leave() and reappear() change what the tab bar shows, as the rep's taps do.
struct SyncRig
{
    static constexpr int kSyncTag = 4;
    static constexpr int kOtherTag = 1;
    // Loaded: the screen is loaded (not yet shown) when the rig is made; Unloaded: not even that.
    enum class Start { Loaded, Unloaded };

    // Made only when no directory is given, so a helper process that is killed leaves none behind.
    std::optional<QTemporaryDir> tempDir;
    QString root; // the settings file and the documents folder (with the store) live here
    RecordingPresenter presenter;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ReachabilityMonitor> monitor;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<CheckingInternet> checking;
    // The tab bar belongs to the application, the screen to its tab's navigation.
    QPointer<TabBarController> tabs;
    QPointer<SyncViewController_iPad> screen;

    // The demo client's key as sign-in leaves it in KTR_clientid and the state record.
    static QString clientKey() { return Secrets::instance().clientKeys.value(QStringLiteral("demo")); }

    // Without realTiming the upload makes no pauses; options.uploadTiming is then ignored. In
    // directory (when given) the rig keeps what a temporary folder would hold.
    explicit SyncRig(const QString &baseUrl = QStringLiteral("https://127.0.0.1:9"), bool online = true,
                     SyncViewController_iPad::Options options = {}, bool realTiming = false,
                     const QString &directory = {}, Start start = Start::Loaded)
        : root(directory)
    {
        if (root.isEmpty())
            root = tempDir.emplace().path();
        defaults = std::make_unique<UserDefaults>(root + QStringLiteral("/defaults.ini"));
        monitor = std::make_unique<ReachabilityMonitor>(QUrl(QStringLiteral("https://127.0.0.1:9")), nullptr,
                                                        ReachabilityMonitor::Mode::Manual);
        monitor->setStatus(online ? ReachabilityMonitor::ReachableViaWiFi : ReachabilityMonitor::NotReachable);
        AppDelegate::Services services;
        services.presenter = &presenter;
        services.defaults = defaults.get();
        services.documentsDirectory = documentsDirectory(root);
        services.reachability = monitor.get();
        app = std::make_unique<AppDelegate>(services);
        app->application_didFinishLaunchingWithOptions();
        app->setGlobalClientId(clientKey());
        app->setGlobalClientName(QStringLiteral("Demo Pharma"));
        app->setGlobalClientOptionCanDisburse(QStringLiteral("YES"));
        app->setGlobalClientOptionBO(QStringLiteral("1"));
        defaults->setString(QStringLiteral("KTR_globalBaseUrl"), baseUrl);
        defaults->setString(QStringLiteral("KTR_clientid"), clientKey());

        CheckingInternet::Probe probe;
        probe.url = QUrl(baseUrl + QStringLiteral("/Content/Images/Pillbay.png"));
        probe.extraCaCertificates = ServiceTransport::loadCertificates(BuildSettings::instance().extraCaCertificates);
        checking = std::make_unique<CheckingInternet>(app.get(), monitor.get(), &presenter, probe);
        options.checking = checking.get();
        if (!realTiming)
            options.uploadTiming = {0, 0};
        screen = new SyncViewController_iPad(app.get(), options);
        tabs = new TabBarController(app.get(), app.get());
        tabs->addTab(new TabItem(kOtherTag, new ViewController(app.get()), QUrl()));
        tabs->addTab(new TabItem(kSyncTag, screen, QUrl(QStringLiteral("qrc:/Pillbay/Sync/SyncView.qml"))));
        if (start == Start::Loaded)
            load();
    }

    ~SyncRig()
    {
        // The screen goes with its tab bar, before the connectivity check and the application it uses.
        delete tabs.data();
        checking.reset();
        app.reset();
    }

    // The load the navigation runs before a screen first shows; showing it later loads it no more.
    void load() { screen->loadViewIfNeeded(); }

    // The Sync tab shows: selected, and the first time the tab bar becomes the window's root.
    void show()
    {
        tabs->setSelectedIndex(tabIndex(kSyncTag));
        if (app->tabBarController() != tabs)
            app->setTabBarController(tabs);
    }
    // The rep goes to the other tab.
    void leave() { tabs->setSelectedIndex(tabIndex(kOtherTag)); }
    // The screen goes away and comes back.
    void reappear()
    {
        leave();
        show();
    }
    bool shown() const { return screen && screen->appearance() == ViewController::Appearance::Appeared; }

    int tabIndex(int tag) const { return int(tabs->viewControllers().indexOf(tabs->itemWithTag(tag))); }

    static QString documentsDirectory(const QString &root) { return root + QStringLiteral("/Documents"); }

    ManagedObjectContext *context() { return app->managedObjectContext(); }

    void setOnline(bool online)
    {
        monitor->setStatus(online ? ReachabilityMonitor::ReachableViaWiFi : ReachabilityMonitor::NotReachable);
    }

    struct Line
    {
        QString productId;
        int quantity;
        QString lot;
        QString name;
    };

    // A pending order as the order screen stores one, saved.
    ManagedObjectPtr addOrder(const QString &reference, const QString &projectcode, const QString &status,
                              const QString &shipTo, const QList<Line> &lines,
                              const QString &uniqueReference = QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        return insertOrder(*context(), reference, projectcode, status, shipTo, lines, uniqueReference);
    }

    // The same in any store; its shipping first name is "Ann-" and the reference.
    static ManagedObjectPtr insertOrder(ManagedObjectContext &ctx, const QString &reference, const QString &projectcode,
                                        const QString &status, const QString &shipTo, const QList<Line> &lines,
                                        const QString &uniqueReference)
    {
        ManagedObjectPtr order = ctx.insertObject(QStringLiteral("Order"));
        order->setValue(QStringLiteral("reference"), reference);
        order->setValue(QStringLiteral("projectcode"), projectcode);
        order->setValue(QStringLiteral("status"), status);
        order->setValue(QStringLiteral("orderid"), QStringLiteral("unassigned"));
        if (!uniqueReference.isNull())
            order->setValue(QStringLiteral("unique_reference"), uniqueReference);
        order->setValue(QStringLiteral("iPadOrderId"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        order->setValue(QStringLiteral("shiptoid"), shipTo);
        order->setValue(QStringLiteral("territoryid"), QStringLiteral("3101"));
        order->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Ann-") + reference);
        order->setValue(QStringLiteral("shipping_lastname"), QStringLiteral("Lee"));
        order->setValue(QStringLiteral("shipping_facilityname"), QStringLiteral("Lee & Partners"));
        order->setValue(QStringLiteral("shipping_city"), QStringLiteral("Toronto"));
        order->setValue(QStringLiteral("datecreated"), QDateTime::currentDateTime().addDays(-2));
        order->setValue(QStringLiteral("scheduled_order_months"), QStringLiteral("0"));
        order->setValue(QStringLiteral("scheduled_order_times"), QStringLiteral("0"));
        for (const Line &l : lines) {
            ManagedObjectPtr line = ctx.insertObject(QStringLiteral("OrderLineItem"));
            line->setValue(QStringLiteral("productid"), l.productId);
            line->setValue(QStringLiteral("quantityordered"), l.quantity);
            line->setValue(QStringLiteral("stored_product_name"), l.name.isEmpty() ? l.productId : l.name);
            if (!l.lot.isEmpty())
                line->setValue(QStringLiteral("productlotnumber"), l.lot);
            line->setObject(QStringLiteral("toOrderHeader"), order);
        }
        QString error;
        if (!ctx.save(&error))
            qWarning("could not save the order: %s", qPrintable(error));
        return order;
    }

    QList<ManagedObjectPtr> orders(const Predicate &predicate = Predicate())
    {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(predicate);
        request.setSortDescriptors({{QStringLiteral("reference"), true}});
        return context()->fetch(request);
    }

    QList<ManagedObjectPtr> pendingOrders()
    {
        return orders(
            Predicate::in(QStringLiteral("projectcode"), {QStringLiteral("OFFLINE"), QStringLiteral("ERROR")}));
    }

    // The sync overlay's details in the order they were shown.
    QStringList overlayDetails() const
    {
        QStringList out;
        for (const auto &o : presenter.overlays()) {
            if (o.event == RecordingPresenter::OverlayEvent::SyncShow && !o.detail.isEmpty()
                && (out.isEmpty() || out.last() != o.detail))
                out << o.detail;
        }
        return out;
    }
    QStringList overlayTitles() const
    {
        QStringList out;
        for (const auto &o : presenter.overlays()) {
            if (o.event == RecordingPresenter::OverlayEvent::SyncShow && (out.isEmpty() || out.last() != o.text))
                out << o.text;
        }
        return out;
    }
    QStringList alertTitles() const
    {
        QStringList out;
        for (const auto &a : presenter.alerts())
            out << a.title;
        return out;
    }
};
