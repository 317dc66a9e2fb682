#pragma once

// An order list on a store, settings and a recording presenter of its own, with a reachability
// monitor set by hand and a connectivity decision that says "unreachable" unless told otherwise.

#include "app/AppDelegate.h"
#include "app/net/CheckingInternet.h"
#include "browse/OrderViewController.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

struct BrowseRig
{
    QTemporaryDir dir;
    RecordingPresenter presenter;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ReachabilityMonitor> monitor;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<CheckingInternet> checking;
    std::unique_ptr<OrderViewController> screen;
    int connectivityAsked = 0;
    // Held back answers of the connectivity decision, when the test answers them itself.
    bool holdConnectivity = false;
    QList<std::function<void(bool)>> heldConnectivity;

    explicit BrowseRig(const QString &clientName = QStringLiteral("Demo Pharma"),
                       const QString &canDisburse = QStringLiteral("YES"))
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
        app->setGlobalClientName(clientName);
        app->setGlobalClientOptionCanDisburse(canDisburse);
        defaults->setString(QStringLiteral("KTR_globalBaseUrl"), QStringLiteral("https://127.0.0.1:9"));

        CheckingInternet::Probe probe;
        probe.url = QUrl(QStringLiteral("https://127.0.0.1:9/probe"));
        checking = std::make_unique<CheckingInternet>(app.get(), monitor.get(), &presenter, probe);
        OrderViewController::Options options;
        options.checking = checking.get();
        options.environment = QStringLiteral("qa");
        options.connectivity = [this](QObject *context, std::function<void(bool)> then) {
            ++connectivityAsked;
            if (holdConnectivity) {
                heldConnectivity.append(then);
                return;
            }
            QMetaObject::invokeMethod(
                context, [then] { then(false); }, Qt::QueuedConnection);
        };
        screen = std::make_unique<OrderViewController>(app.get(), options);
    }

    ~BrowseRig()
    {
        screen.reset();
        checking.reset();
        app.reset();
    }

    ManagedObjectContext &context() { return *app->managedObjectContext(); }

    // Load and appearance as the shell runs them.
    void show()
    {
        screen->beginAppearanceTransition(true);
        screen->endAppearanceTransition();
    }
    void hide()
    {
        screen->beginAppearanceTransition(false);
        screen->endAppearanceTransition();
    }

    struct Line
    {
        QString name;
        int quantity = 1;
        QString description;
        QString lot;
    };

    // An order row; a null text leaves its attribute missing. Not saved.
    ManagedObjectPtr order(const QString &reference, const QString &status, const QString &projectcode = QString(),
                           const QString &uniqueReference = QString(), const QList<Line> &lines = {},
                           const QString &prefix = QStringLiteral("SR"))
    {
        ManagedObjectPtr o = context().insertObject(QStringLiteral("Order"));
        auto set = [&](const char *key, const QVariant &value) {
            if (value.isValid() && !(value.typeId() == QMetaType::QString && value.toString().isNull()))
                o->setValue(QLatin1String(key), value);
        };
        set("reference", reference);
        set("refprefix", prefix);
        set("status", status);
        set("projectcode", projectcode);
        set("unique_reference", uniqueReference);
        set("shipping_firstname", QStringLiteral("Ann"));
        set("shipping_lastname", QStringLiteral("Lee-") + reference);
        set("datecreated", QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        for (const Line &l : lines) {
            ManagedObjectPtr line = context().insertObject(QStringLiteral("OrderLineItem"));
            line->setValue(QStringLiteral("stored_product_name"), l.name);
            line->setValue(QStringLiteral("quantityordered"), l.quantity);
            if (!l.description.isNull())
                line->setValue(QStringLiteral("stored_product_description"), l.description);
            if (!l.lot.isNull())
                line->setValue(QStringLiteral("productlotnumber"), l.lot);
            line->setObject(QStringLiteral("toOrderHeader"), o);
        }
        return o;
    }
    bool save() { return context().save(); }

    static QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The references the list shows, section by section.
    QStringList listed() const
    {
        QStringList references;
        for (const ManagedObjectPtr &o : screen->orders())
            references << o->value(QStringLiteral("reference")).toString();
        return references;
    }
};
