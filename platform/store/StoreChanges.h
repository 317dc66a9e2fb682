#pragma once

#include "platform/store/ManagedObject.h"

#include <QHash>
#include <QList>
#include <QString>

// The rows one save wrote, by entity name, as store ids: what a save of one context tells another
// context of the same store (ManagedObjectContext::mergeChanges). Plain values, so any thread may
// pass them on.
struct StoreChangeIds
{
    QHash<QString, QList<qint64>> inserted;
    QHash<QString, QList<qint64>> updated;
    QHash<QString, QList<qint64>> deleted;

    bool isEmpty() const { return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty(); }
};

// What one save wrote, by entity name.
struct StoreChanges
{
    QHash<QString, QList<ManagedObjectPtr>> inserted;
    QHash<QString, QList<ManagedObjectPtr>> updated;
    QHash<QString, QList<ManagedObjectPtr>> deleted;
    // A save of another context taken in by mergeChanges: every row it wrote. The lists above then
    // hold only the objects this context had in memory (none for rows that are new to it).
    StoreChangeIds merged;
    // Rows this context's batch delete wrote in the store without reading them (deleted, or kept
    // with a reference cleared); the lists above hold those of them it had in memory.
    StoreChangeIds batch;

    bool touches(const QString &entityName) const
    {
        return inserted.contains(entityName) || updated.contains(entityName) || deleted.contains(entityName)
               || merged.inserted.contains(entityName) || merged.updated.contains(entityName)
               || merged.deleted.contains(entityName) || batch.updated.contains(entityName)
               || batch.deleted.contains(entityName);
    }
    bool isEmpty() const
    {
        return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty() && merged.isEmpty() && batch.isEmpty();
    }

    // The rows this context wrote, as ids, for another context to take in (objects of a save have
    // their store ids by the time it is told; a batch delete gives every row's id).
    StoreChangeIds ids() const
    {
        StoreChangeIds result = batch;
        const auto collect = [](const QHash<QString, QList<ManagedObjectPtr>> &from, QHash<QString, QList<qint64>> &to,
                                const QHash<QString, QList<qint64>> &given) {
            for (auto it = from.cbegin(); it != from.cend(); ++it) {
                if (given.contains(it.key()))
                    continue; // a batch names every row, those held here among them
                QList<qint64> &ids = to[it.key()];
                ids.reserve(it->size());
                for (const ManagedObjectPtr &object : *it)
                    ids.append(object->storeId());
            }
        };
        collect(inserted, result.inserted, batch.inserted);
        collect(updated, result.updated, batch.updated);
        collect(deleted, result.deleted, batch.deleted);
        return result;
    }
};

Q_DECLARE_METATYPE(StoreChangeIds)
Q_DECLARE_METATYPE(StoreChanges)
