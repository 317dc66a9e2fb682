/*
 * Sets up an order in progress over a real store and settings file in a temporary folder, with a
 * clock that the test controls. The constructor connects the parts; the helpers then put rows into
 * the store's context and fetch them back. Inserting does not save, so a test that needs the rows
 * on disk calls save() itself.
 */
#pragma once

// A store, settings and a state record in a temporary folder, with the order in progress over them.

#include "app/AppState.h"
#include "app/store/PersistentStack.h"
#include "orderentry/OrderInProgress.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct OrderEntryFixture
{
    // Members are destroyed in reverse order, so the folder comes first to outlast the store and
    // settings kept in it, and the order comes last because it uses the state and settings above
    // it.
    QTemporaryDir dir;
    std::unique_ptr<PersistentStack> stack;
    std::unique_ptr<UserDefaults> defaults;
    AppState state;
    RecordingPresenter presenter;
    // 10:00 at five hours behind UTC, the same offset the order is given. The clock passed to the
    // order reads this field at each call, so changing it moves the order's time.
    QDateTime now = QDateTime(QDate(2024, 1, 15), QTime(10, 0), QTimeZone(-5 * 3600));
    std::unique_ptr<OrderInProgress> order;

    OrderEntryFixture()
    {
        stack = std::make_unique<PersistentStack>(dir.filePath(QStringLiteral("store")));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
        order = std::make_unique<OrderInProgress>(
            state, *defaults, [this] { return now; }, QTimeZone(-5 * 3600));
    }

    QString documents() const { return dir.path(); }
    ManagedObjectContext &context() { return *stack->managedObjectContext(); }

    ManagedObjectPtr insert(const QString &entity, const QList<QPair<QString, QVariant>> &values)
    {
        ManagedObjectPtr o = context().insertObject(entity);
        for (const auto &[k, v] : values)
            o->setValue(k, v);
        return o;
    }
    bool save() { return context().save(); }

    // Without a sort key no order is requested, so a test should not rely on the position of a
    // row.
    QList<ManagedObjectPtr> rows(const QString &entity, const QString &sortKey = QString())
    {
        FetchRequest request(entity);
        if (!sortKey.isEmpty())
            request.setSortDescriptors({SortDescriptor{sortKey, true}});
        return context().fetch(request);
    }
    int count(const QString &entity) { return int(rows(entity).size()); }

    // An allocation row with the order-entry caps.
    ManagedObjectPtr allocation(const QString &territory, const QString &product, const QVariant &available,
                                const QVariant &inventory = 100, const QVariant &orderMax = 10)
    {
        // allocation("T1", "P1", 30) gives "Territory T1" and "Product P1" with 30 to allocate,
        // 100 in stock and an order maximum of 10; the computed maximum of 200 and the low level
        // of 5 are fixed.
        return insert(QStringLiteral("Allocation"), {{"territoryid", territory},
                                                     {"territoryname", "Territory " + territory},
                                                     {"productid", product},
                                                     {"productname", "Product " + product},
                                                     {"productdescription", "About " + product},
                                                     {"max_computed", 200},
                                                     {"avail_allocation", available},
                                                     {"avail_inventory", inventory},
                                                     {"lowlevelquantity", 5},
                                                     {"ordermax", orderMax}});
    }
};
