/*
 * Builds the description of the stored entities and checks it as a whole. The add calls can be
 * chained and take what they are given without checking, and relationships name their destination
 * and inverse by text, so entities may refer to ones added later. finalize() then validates the
 * names and turns those texts into positions, which code such as the batch delete uses to walk
 * from entity to entity. It has to succeed before the model is used that way, and adding an entity
 * makes it necessary again.
 */
#include "platform/store/ManagedObjectModel.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Z_PK is refused in any case because it is the key column and SQLite ignores case in column
// names: "z_pk" fails, "Z_PK2" passes.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch() && name.compare(QLatin1String("Z_PK"), Qt::CaseInsensitive) != 0;
}

} // namespace

// A repeated name gets a second list entry while the index moves to the newer one; finalize()
// rejects it.
EntityDescription &EntityDescription::addAttribute(const QString &name, AttributeType type,
                                                   const QVariant &defaultValue, AttributeIndex index)
{
    m_attributeIndex.insert(name, int(m_attributes.size()));
    m_attributes.append({name, type, defaultValue, index});
    return *this;
}

EntityDescription &EntityDescription::addIndex(const QStringList &attributes)
{
    m_indexes.append(attributes);
    return *this;
}

// The position is taken before the append, so it is the one the new relationship will get. Being
// in m_toOne is what gives it a column in the table.
EntityDescription &EntityDescription::addToOne(const QString &name, const QString &destination, const QString &inverse,
                                               DeleteRule rule)
{
    m_relationshipIndex.insert(name, int(m_relationships.size()));
    m_toOne.append(int(m_relationships.size()));
    RelationshipDescription r;
    r.name = name;
    r.destination = destination;
    r.inverse = inverse;
    r.deleteRule = rule;
    m_relationships.append(r);
    return *this;
}

// Not added to m_toOne: this side has no column and is found through the inverse's.
EntityDescription &EntityDescription::addToMany(const QString &name, const QString &destination, const QString &inverse,
                                                DeleteRule rule)
{
    m_relationshipIndex.insert(name, int(m_relationships.size()));
    RelationshipDescription r;
    r.name = name;
    r.destination = destination;
    r.inverse = inverse;
    r.toMany = true;
    r.deleteRule = rule;
    m_relationships.append(r);
    return *this;
}

EntityDescription &EntityDescription::addDerived(const QString &name, DerivedProperty compute)
{
    m_derived.insert(name, std::move(compute));
    return *this;
}

// The pointer leads into the hash, so don't keep it across a later addDerived.
const DerivedProperty *EntityDescription::derived(const QString &name) const
{
    auto it = m_derived.constFind(name);
    return it == m_derived.constEnd() ? nullptr : &it.value();
}

// The reference points into the list, and a further addEntity may move its elements, so finish
// describing one entity before adding the next.
EntityDescription &ManagedObjectModel::addEntity(const QString &name)
{
    m_finalized = false;
    m_entityIndex.insert(name, int(m_entities.size()));
    m_entities.append(EntityDescription(name));
    m_entities.last().m_index = int(m_entities.size()) - 1;
    return m_entities.last();
}

const EntityDescription *ManagedObjectModel::entity(const QString &name) const
{
    const int i = m_entityIndex.value(name, -1);
    return i < 0 ? nullptr : &m_entities.at(i);
}

bool ManagedObjectModel::finalize(QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        m_finalized = false;
        return false;
    };
    // Two entities of one name share a single index entry, so the list is then longer than the
    // index.
    if (m_entityIndex.size() != m_entities.size())
        return fail(QStringLiteral("duplicate entity name"));
    for (EntityDescription &e : m_entities) {
        if (!isIdentifier(e.m_name))
            return fail(QStringLiteral("bad entity name %1").arg(e.m_name));
        // One set for attributes and relationships, since both share the entity's namespace and
        // may become columns of one table.
        QSet<QString> names;
        for (const AttributeDescription &a : std::as_const(e.m_attributes)) {
            if (!isIdentifier(a.name) || names.contains(a.name))
                return fail(QStringLiteral("bad or repeated attribute %1.%2").arg(e.m_name, a.name));
            names.insert(a.name);
        }
        for (RelationshipDescription &r : e.m_relationships) {
            if (!isIdentifier(r.name) || names.contains(r.name))
                return fail(QStringLiteral("bad or repeated relationship %1.%2").arg(e.m_name, r.name));
            names.insert(r.name);
            r.destinationIndex = m_entityIndex.value(r.destination, -1);
            if (r.destinationIndex < 0)
                return fail(QStringLiteral("%1.%2 points to no entity").arg(e.m_name, r.name));
            const EntityDescription &dest = m_entities.at(r.destinationIndex);
            r.inverseIndex = dest.m_relationshipIndex.value(r.inverse, -1);
            if (r.inverseIndex < 0)
                return fail(QStringLiteral("%1.%2 has no inverse").arg(e.m_name, r.name));
            const RelationshipDescription &inv = dest.m_relationships.at(r.inverseIndex);
            // Both sides must name each other. If a.b gives c as its inverse, c has to lead back
            // to a's entity and name b.
            if (inv.destination != e.m_name || inv.inverse != r.name)
                return fail(QStringLiteral("%1.%2 and its inverse disagree").arg(e.m_name, r.name));
            // A to-many side is read through the to-one column of its inverse; many-to-many has none.
            if (r.toMany && inv.toMany)
                return fail(QStringLiteral("%1.%2: many-to-many is not supported").arg(e.m_name, r.name));
        }
        for (const QStringList &index : std::as_const(e.m_indexes)) {
            for (const QString &attribute : index) {
                // Relationships are not accepted in an index, even to-one ones that have a column.
                if (!e.m_attributeIndex.contains(attribute))
                    return fail(QStringLiteral("%1 has an index over %2, no attribute of it").arg(e.m_name, attribute));
            }
            if (index.isEmpty())
                return fail(QStringLiteral("%1 has an index over nothing").arg(e.m_name));
        }
        for (auto it = e.m_derived.cbegin(); it != e.m_derived.cend(); ++it) {
            // Tested after the loops above, when the set holds each stored name of the entity.
            if (names.contains(it.key()))
                return fail(QStringLiteral("derived %1.%2 hides a stored property").arg(e.m_name, it.key()));
        }
    }
    m_finalized = true;
    return true;
}
