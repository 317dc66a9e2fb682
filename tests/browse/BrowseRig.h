/*
 * Test fixture that builds an OrderViewController on a launched AppRig that starts out
 * unreachable, and fills the store with orders for it. The screen's connectivity question is
 * answered by a lambda in the constructor, either with a queued "no" or, when holdConnectivity is
 * set, by the test itself through heldConnectivity. A test adds orders, saves them, calls show()
 * and compares listed() with what it expects.
 */
#pragma once

// An order list on a launched device of its own (AppRig), with a connectivity decision that
// says "unreachable" unless told otherwise.

#include "browse/OrderViewController.h"
#include "tests/support/AppRig.h"

#include <QDateTime>
#include <QUuid>
#include <QtTest>

#include <memory>

struct BrowseRig : AppRig
{
    // Belongs to the derived part of the rig, so it is destroyed before the app in AppRig that it
    // was given by pointer.
    std::unique_ptr<OrderViewController> screen;
    int connectivityAsked = 0;
    // Held back answers of the connectivity decision, when the test answers them itself.
    bool holdConnectivity = false;
    // Calling an entry answers the screen at once and directly, without the event loop or the
    // context object.
    QList<std::function<void(bool)>> heldConnectivity;

    explicit BrowseRig(const QString &clientName = QStringLiteral("Demo Pharma"),
                       const QString &canDisburse = QStringLiteral("YES"))
        : AppRig(ReachabilityMonitor::NotReachable, clientName)
    {
        // Set before the screen is constructed, so the screen finds the option in place from its
        // start.
        app->setGlobalClientOptionCanDisburse(canDisburse);
        OrderViewController::Options options;
        options.checking = checking.get();
        options.environment = QStringLiteral("qa");
        // Captures the rig itself, so the rig must stay where it was built for as long as the
        // screen lives.
        options.connectivity = [this](QObject *context, std::function<void(bool)> then) {
            ++connectivityAsked;
            if (holdConnectivity) {
                heldConnectivity.append(then);
                return;
            }
            // Queued, so the answer arrives after the asking call has returned, and is dropped if
            // the context object is destroyed first.
            QMetaObject::invokeMethod(
                context, [then] { then(false); }, Qt::QueuedConnection);
        };
        screen = std::make_unique<OrderViewController>(app.get(), options);
    }

    // Load and appearance of the list as the shell runs them.
    void show() { AppRig::show(*screen); }
    void hide() { AppRig::hide(*screen); }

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
            // A null string is skipped but an empty one is stored: QString() leaves projectcode
            // missing, while "" sets it to empty text.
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
        // Name and quantity are stored for each line; description and lot stay missing when null.
        // The line is tied to its order from its own side, through toOrderHeader.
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
    static QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The references the list shows, section by section.
    QStringList listed() const
    {
        // Read from the screen's own orders, so it reflects its filter and sort order and not the
        // store's content.
        QStringList references;
        for (const ManagedObjectPtr &o : screen->orders())
            references << o->value(QStringLiteral("reference")).toString();
        return references;
    }
};
