#pragma once

#include "platform/store/ManagedObjectModel.h"

#include <QList>
#include <QSharedPointer>
#include <QVariant>
#include <QVector>

class ManagedObjectContext;
class ManagedObject;

using ManagedObjectPtr = QSharedPointer<ManagedObject>;

// One row of an entity, held by a cheap shared handle; within a context one row is one object.
// Values are read and written by key; a null value is an invalid QVariant. A key the entity does not
// know is a programming error: it is logged (pillbay.store, "unknown key") and reads as null.
class ManagedObject : public QEnableSharedFromThis<ManagedObject>
{
    struct Key
    {
        explicit Key() = default;
    };

public:
    // Made only by a context (insertObject, fetch).
    ManagedObject(Key, const EntityDescription *entity, ManagedObjectContext *context, qint64 storeId);
    ~ManagedObject();
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    const QString &entityName() const { return m_entity->name(); }
    const EntityDescription &entity() const { return *m_entity; }
    ManagedObjectContext *managedObjectContext() const { return m_context; }

    // An attribute, a derived property, a to-one relationship (as ManagedObjectPtr) or a key path
    // through to-one relationships ("toOrderHeader.projectcode").
    QVariant value(const QString &key) const;
    // Converts the value to the attribute's type (a null QString is null); marks the object updated
    // when the value changes.
    void setValue(const QString &key, const QVariant &value);
    QVariant value(int attributeIndex) const { return m_values.value(attributeIndex); }
    void setValue(int attributeIndex, const QVariant &value);
    // The same, taking the value over where it already has the attribute's type (no copy).
    void setValue(int attributeIndex, QVariant &&value);

    ManagedObjectPtr object(const QString &relationship) const;
    // Sets a to-one relationship; the inverse side follows.
    void setObject(const QString &relationship, const ManagedObjectPtr &object);
    // The objects of a to-many relationship, pending changes included, in the order they were stored.
    QList<ManagedObjectPtr> objects(const QString &relationship) const;
    void addObject(const QString &relationship, const ManagedObjectPtr &object);
    void removeObject(const QString &relationship, const ManagedObjectPtr &object);

    bool isInserted() const { return m_flags & Inserted; }
    bool isDeleted() const { return m_flags & Deleted; }
    bool hasChanges() const { return m_flags & (Inserted | Updated | Deleted); }
    // The row id once saved; 0 before.
    qint64 storeId() const { return m_storeId; }

private:
    friend class ManagedObjectContext;
    friend class ContextStore;

    enum Flag : quint8 { Inserted = 0x1, Updated = 0x2, Deleted = 0x4, Listed = 0x8 };
    struct ToOne
    {
        qint64 storeId = 0;
        ManagedObjectPtr object;
    };

    int relationshipOrWarn(const QString &name, bool toMany) const;
    void willChange();
    void assign(int attributeIndex, QVariant &&converted); // a value of the attribute's type
    ManagedObjectPtr toOneAt(int relationship) const;
    void setToOneAt(int relationship, const ManagedObjectPtr &object, bool updateInverse);

    const EntityDescription *m_entity;
    ManagedObjectContext *m_context;
    qint64 m_storeId;
    QVector<QVariant> m_values;
    mutable QVector<ToOne> m_toOne; // by relationship position; to-many positions stay empty
    QVector<QVariant> m_savedValues;
    QVector<ToOne> m_savedToOne;
    bool m_hasSnapshot = false;
    quint8 m_flags = 0;
};

Q_DECLARE_METATYPE(ManagedObjectPtr)
