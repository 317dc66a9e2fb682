/*
 * Seeds a test's store with rows and reads them back through the same context, on top of the
 * launched app that the base rig provides. The builder methods insert one row each and hand back
 * the live object, so a test can alter further fields before it calls save(). None of them saves,
 * so a test has to do so once its rows are in place. rows() and count() then show what the code
 * under test left in the store. The global order object is shared state and must be let go while
 * the base rig still exists, which the destructor body ensures because it runs before the base is
 * destroyed.
 */
#pragma once

// A launched device of its own (AppRig) with the rows of the pickers and of the order screen's
// drafts and templates.

#include "platform/store/FetchRequest.h"
#include "tests/support/AppRig.h"

#include <QTest>

struct PickerRig : AppRig
{
    PickerRig() { app->setNetworkStatus(0); }
    ~PickerRig()
    {
        // The record's order object goes before the store that made it.
        app->setGlobalOrderMO({});
    }

    // Without a sort key the fetch has no ordering, so a test that compares positions has to pass
    // one; the sort is then ascending.
    QList<ManagedObjectPtr> rows(const QString &entity, const QString &sortKey = QString())
    {
        FetchRequest request(entity);
        if (!sortKey.isEmpty())
            request.setSortDescriptors({SortDescriptor{sortKey, true}});
        return context().fetch(request);
    }
    int count(const QString &entity) { return int(rows(entity).size()); }

    // The person id derives from the ship-to id: "S1" gives "P-S1". Facility, second and third
    // address line, phone and fax stay unset, so a test that needs them sets them itself.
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
    // Holds no line items and no reference; it is just enough for a lookup of drafts by ship-to
    // id.
    ManagedObjectPtr draftFor(const QString &shipTo)
    {
        return insert(QStringLiteral("Order"), {{"projectcode", "DRAFT"},
                                                {"status", "DRAFT"},
                                                {"shipping_addressid", shipTo},
                                                {"shipping_lastname", "Drafted"}});
    }
    // The day counts are text, as the record hands them back, not numbers.
    ManagedObjectPtr fsa(const QString &fsa, const QString &territory, const QString &ground = QStringLiteral("2"),
                         const QString &air = QStringLiteral("1"))
    {
        return insert(QStringLiteral("TerritoryFSA"),
                      {{"fsa", fsa}, {"territory_id", territory}, {"fsaGrnShipDays", ground}, {"fsaAirShipDays", air}});
    }
    // The territory and product names are built from the ids, so "13" and "1001" give "T13" and
    // "Name 1001".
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
    // A quantity of 0 is a line that is shown but not ordered; the lot stays null unless given.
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
};
