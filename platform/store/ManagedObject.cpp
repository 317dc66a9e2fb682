/*
 * Reads and writes one row's values and relationships in memory and reports its changes to the
 * context. Public calls resolve a name to a position, then go through assign() for attributes or
 * setToOneAt() for relationships. Both skip a write that changes nothing and call willChange()
 * before the first real one, which keeps the saved state for a rollback and lists the object. Only
 * to-one references are held here; a to-many list is worked out by the context from the other
 * side's references.
 */
#include "platform/store/ManagedObject.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

// Both vectors are sized by the entity, to-many relationships included, so a position in the
// entity's description indexes them directly.
ManagedObject::ManagedObject(Key, const EntityDescription *entity, ManagedObjectContext *context, qint64 storeId)
    : m_entity(entity), m_context(context), m_storeId(storeId), m_values(entity->attributes().size()),
      m_toOne(entity->relationships().size())
{
}

ManagedObject::~ManagedObject()
{
    // The context's registry holds plain pointers, so a stored object must take itself out before
    // it goes. m_context is null once the context has been destroyed.
    if (m_context && m_storeId)
        m_context->unregisterObject(this);
}

QVariant ManagedObject::value(const QString &key) const
{
    const int a = m_entity->attributeIndex(key);
    if (a >= 0)
        return m_values.at(a);
    const int r = m_entity->relationshipIndex(key);
    if (r >= 0) {
        if (m_entity->relationships()[r].toMany)
            return QVariant::fromValue(objects(key));
        return QVariant::fromValue(toOneAt(r));
    }
    if (const DerivedProperty *d = m_entity->derived(key))
        return (*d)(*this);
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    // For "toOrderHeader.projectcode" the dot is at 13: the first 13 characters name the hop, and
    // the rest is asked of the object found there, which may hop again. A hop that leads to no
    // object gives null without a warning.
    if (dot > 0) {
        const int hop = m_entity->relationshipIndex(key.left(dot));
        if (hop >= 0 && !m_entity->relationships()[hop].toMany) {
            const ManagedObjectPtr next = toOneAt(hop);
            return next ? next->value(key.mid(dot + 1)) : QVariant();
        }
    }
    qCWarning(lcStore).noquote() << "unknown key" << key << "for entity" << m_entity->name();
    return QVariant();
}

void ManagedObject::setValue(const QString &key, const QVariant &value)
{
    const int a = m_entity->attributeIndex(key);
    if (a >= 0) {
        setValue(a, value);
        return;
    }
    const int r = m_entity->relationshipIndex(key);
    // An invalid QVariant is let through on purpose: it converts to a null pointer and clears the
    // relationship.
    if (r >= 0 && !m_entity->relationships()[r].toMany && (!value.isValid() || value.canConvert<ManagedObjectPtr>())) {
        setToOneAt(r, value.value<ManagedObjectPtr>(), true);
        return;
    }
    qCWarning(lcStore).noquote() << "unknown key" << key << "for entity" << m_entity->name();
}

void ManagedObject::setValue(int attributeIndex, const QVariant &value)
{
    if (attributeIndex < 0 || attributeIndex >= m_values.size()) {
        qCWarning(lcStore).noquote() << "unknown attribute index" << attributeIndex << "for entity" << m_entity->name();
        return;
    }
    if (isDeleted()) {
        qCWarning(lcStore).noquote() << "a deleted" << m_entity->name() << "cannot change";
        return;
    }
    const AttributeDescription &attr = m_entity->attributes()[attributeIndex];
    bool ok = true;
    QVariant converted = StoreValues::coerce(attr.type, value, &ok);
    if (!ok) {
        qCWarning(lcStore).noquote() << "a value of the wrong type for"
                                     << m_entity->name() + QLatin1Char('.') + attr.name << "is stored as null";
    }
    // A failed conversion does not stop the write, so the old value is not kept.
    assign(attributeIndex, std::move(converted));
}

void ManagedObject::setValue(int attributeIndex, QVariant &&value)
{
    // A text or a whole number of the attribute's type is what coerce() would give back as it is.
    const auto ownType = [&] {
        const AttributeType type = m_entity->attributes()[attributeIndex].type;
        if (type == AttributeType::Text)
            return value.typeId() == QMetaType::QString && !static_cast<const QString *>(value.constData())->isNull();
        return type == AttributeType::Integer && value.typeId() == QMetaType::LongLong;
    };
    // ownType() comes last because it indexes the attributes unchecked. Whatever fails here goes
    // to the copying overload, which converts the value or logs the refusal. A null QString also
    // goes there, since it has to become a null value.
    if (attributeIndex < 0 || attributeIndex >= m_values.size() || isDeleted() || !ownType()) {
        setValue(attributeIndex, std::as_const(value));
        return;
    }
    assign(attributeIndex, std::move(value));
}

void ManagedObject::assign(int attributeIndex, QVariant &&converted)
{
    const QVariant &current = m_values.at(attributeIndex);
    // Two nulls or two equal values end here, so writing 5 over 5 neither marks nor lists the
    // object. Null and a value differ whichever way the write goes.
    if (current.isValid() == converted.isValid() && (!current.isValid() || current == converted))
        return;
    // The snapshot shares the values until this write detaches them: take it before writing.
    willChange();
    m_values[attributeIndex] = std::move(converted);
}

// A relationship of the wrong kind is refused like an unknown one; callers must test for -1 before
// they index with the result.
int ManagedObject::relationshipOrWarn(const QString &name, bool toMany) const
{
    const int r = m_entity->relationshipIndex(name);
    if (r < 0 || m_entity->relationships()[r].toMany != toMany) {
        qCWarning(lcStore).noquote() << "unknown" << (toMany ? "to-many" : "to-one") << "relationship" << name
                                     << "for entity" << m_entity->name();
        return -1;
    }
    return r;
}

ManagedObjectPtr ManagedObject::object(const QString &relationship) const
{
    const int r = relationshipOrWarn(relationship, false);
    return r < 0 ? ManagedObjectPtr() : toOneAt(r);
}

void ManagedObject::setObject(const QString &relationship, const ManagedObjectPtr &object)
{
    const int r = relationshipOrWarn(relationship, false);
    if (r >= 0)
        setToOneAt(r, object, true);
}

QList<ManagedObjectPtr> ManagedObject::objects(const QString &relationship) const
{
    const int r = relationshipOrWarn(relationship, true);
    if (r < 0 || !m_context)
        return {};
    return m_context->relatedObjects(*this, m_entity->relationships()[r]);
}

void ManagedObject::addObject(const QString &relationship, const ManagedObjectPtr &object)
{
    const int r = relationshipOrWarn(relationship, true);
    if (r < 0 || !object)
        return;
    const RelationshipDescription &rel = m_entity->relationships()[r];
    if (object->entityName() != rel.destination) {
        qCWarning(lcStore).noquote() << "a" << object->entityName() << "cannot join"
                                     << m_entity->name() + QLatin1Char('.') + rel.name;
        return;
    }
    // The link is stored in the other object's to-one reference, so that object is marked updated,
    // not this one. An object that belonged to another parent moves, as it has just one such
    // reference.
    object->setToOneAt(rel.inverseIndex, sharedFromThis(), true);
}

void ManagedObject::removeObject(const QString &relationship, const ManagedObjectPtr &object)
{
    const int r = relationshipOrWarn(relationship, true);
    if (r < 0 || !object || object->entityName() != m_entity->relationships()[r].destination)
        return;
    const int inverse = m_entity->relationships()[r].inverseIndex;
    // An object that meanwhile belongs to another parent keeps it.
    if (object->toOneAt(inverse).data() == this)
        object->setToOneAt(inverse, ManagedObjectPtr(), true);
}

void ManagedObject::willChange()
{
    // Taken once, at the first change: a value going 1, 2, 3 keeps 1 for rollback(). An object
    // without a row id has no saved state to return to.
    if (m_storeId && !m_hasSnapshot) {
        m_savedValues = m_values;
        m_savedToOne = m_toOne;
        m_hasSnapshot = true;
    }
    if (!(m_flags & Inserted))
        m_flags |= Updated;
    if (m_context)
        m_context->noteChanged(this);
}

ManagedObjectPtr ManagedObject::toOneAt(int relationship) const
{
    ToOne &t = m_toOne[relationship];
    // The target is loaded at first use and kept in the slot, hence the mutable vector. If no row
    // is found the slot stays empty and the next call looks again.
    if (!t.object && t.storeId && m_context)
        t.object = m_context->objectWithId(m_entity->relationships()[relationship].destinationIndex, t.storeId);
    return t.object;
}

void ManagedObject::setToOneAt(int relationship, const ManagedObjectPtr &object, bool updateInverse)
{
    const RelationshipDescription &rel = m_entity->relationships()[relationship];
    // Both ends must share a context, since ids and pending changes have meaning only within one.
    if (object && (object->entityName() != rel.destination || object->m_context != m_context)) {
        qCWarning(lcStore).noquote() << "that object cannot be set as"
                                     << m_entity->name() + QLatin1Char('.') + rel.name;
        return;
    }
    if (isDeleted())
        return;
    const ManagedObjectPtr old = toOneAt(relationship);
    if (old == object)
        return;
    willChange();
    // An unsaved target has id 0, so until it has a row the pointer alone carries the link.
    m_toOne[relationship] = ToOne{object ? object->m_storeId : 0, object};
    if (!updateInverse)
        return;
    // With object null, old cannot be null, or the comparison above would have returned.
    const RelationshipDescription &inverse =
        object ? object->m_entity->relationships()[rel.inverseIndex] : old->m_entity->relationships()[rel.inverseIndex];
    if (inverse.toMany)
        return; // the to-many side is read from this column
    // One-to-one: the other sides follow.
    if (old)
        old->setToOneAt(rel.inverseIndex, ManagedObjectPtr(), false);
    // With A-X and B-Y paired, setting A to Y clears X, then B, then points Y at A. B has the same
    // entity as A, so the same relationship position fits it. The calls pass false for
    // updateInverse, or the two sides would keep calling each other.
    if (object) {
        const ManagedObjectPtr previous = object->toOneAt(rel.inverseIndex);
        // A target that already points here is left alone, or the link just set on this object
        // would be cleared again.
        if (previous && previous.data() != this)
            previous->setToOneAt(relationship, ManagedObjectPtr(), false);
        object->setToOneAt(rel.inverseIndex, sharedFromThis(), false);
    }
}
