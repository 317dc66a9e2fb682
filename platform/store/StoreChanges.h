#pragma once

#include "platform/store/ManagedObject.h"

#include <QHash>
#include <QList>
#include <QString>

// What one save wrote, by entity name.
struct StoreChanges
{
    QHash<QString, QList<ManagedObjectPtr>> inserted;
    QHash<QString, QList<ManagedObjectPtr>> updated;
    QHash<QString, QList<ManagedObjectPtr>> deleted;

    bool touches(const QString &entityName) const
    {
        return inserted.contains(entityName) || updated.contains(entityName) || deleted.contains(entityName);
    }
    bool isEmpty() const { return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty(); }
};

Q_DECLARE_METATYPE(StoreChanges)
