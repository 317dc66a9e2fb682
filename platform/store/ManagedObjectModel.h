#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class ManagedObject;

// Attribute storage types; a value of each type is held as the QVariant type noted.
enum class AttributeType {
    Text,     // QString
    Integer,  // qint64
    Real,     // double
    Boolean,  // bool
    Date,     // QDateTime, kept as UTC
    Bytes,    // QByteArray
    TextList, // QStringList
};

// Which rows an attribute's index holds: none, every row, or only the rows where it is set (a
// column that most rows leave empty, looked up by "is set" or by value).
enum class AttributeIndex {
    None,
    Every,
    WhereSet,
};

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::Text;
    QVariant defaultValue; // what a new object reads; also fills existing rows when a migration adds the column
    AttributeIndex index = AttributeIndex::None;
};

enum class DeleteRule {
    Nullify, // the other side forgets the deleted object
    Cascade, // the other side is deleted too
};

struct RelationshipDescription
{
    QString name;
    QString destination;
    QString inverse;
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    int destinationIndex = -1; // filled by ManagedObjectModel::finalize()
    int inverseIndex = -1;
};

// A value computed from an object, read by key like an attribute but never stored.
using DerivedProperty = std::function<QVariant(const ManagedObject &)>;

// One entity: its attributes and relationships by position, and a name lookup.
class EntityDescription
{
public:
    explicit EntityDescription(const QString &name = QString()) : m_name(name) {}

    const QString &name() const { return m_name; }
    int index() const { return m_index; }

    EntityDescription &addAttribute(const QString &name, AttributeType type, const QVariant &defaultValue = {},
                                    AttributeIndex index = AttributeIndex::None);
    EntityDescription &addToOne(const QString &name, const QString &destination, const QString &inverse,
                                DeleteRule rule = DeleteRule::Nullify);
    EntityDescription &addToMany(const QString &name, const QString &destination, const QString &inverse,
                                 DeleteRule rule = DeleteRule::Nullify);
    EntityDescription &addDerived(const QString &name, DerivedProperty compute);
    // An index over these attributes together, in this order: a list that reads only them finds
    // them all in it and never reads the rows themselves.
    EntityDescription &addIndex(const QStringList &attributes);

    const QVector<AttributeDescription> &attributes() const { return m_attributes; }
    const QList<QStringList> &indexes() const { return m_indexes; }
    const QVector<RelationshipDescription> &relationships() const { return m_relationships; }

    // -1 when the entity has no such attribute / relationship.
    int attributeIndex(const QString &name) const { return m_attributeIndex.value(name, -1); }
    int relationshipIndex(const QString &name) const { return m_relationshipIndex.value(name, -1); }
    const DerivedProperty *derived(const QString &name) const;

    // Positions of the to-one relationships, which own a column in the entity's table.
    const QVector<int> &toOneRelationships() const { return m_toOne; }

private:
    friend class ManagedObjectModel;
    QString m_name;
    int m_index = -1;
    QVector<AttributeDescription> m_attributes;
    QVector<RelationshipDescription> m_relationships;
    QHash<QString, int> m_attributeIndex;
    QHash<QString, int> m_relationshipIndex;
    QHash<QString, DerivedProperty> m_derived;
    QVector<int> m_toOne;
    QList<QStringList> m_indexes;
};

// The one description of every entity; tables and columns come from it. Its version is the schema
// version kept in the store file; raise it whenever an entity or attribute is added.
class ManagedObjectModel
{
public:
    ManagedObjectModel(const QString &name, int version) : m_name(name), m_version(version) {}

    const QString &name() const { return m_name; }
    int version() const { return m_version; }

    // The reference stays valid until the next addEntity().
    EntityDescription &addEntity(const QString &name);

    // Resolves relationship destinations and inverses and checks the names; false (with the reason)
    // for a model that cannot be stored. Must succeed before the model is used.
    bool finalize(QString *error = nullptr);
    bool isFinalized() const { return m_finalized; }

    const QVector<EntityDescription> &entities() const { return m_entities; }
    const EntityDescription *entity(const QString &name) const;
    const EntityDescription &entityAt(int index) const { return m_entities.at(index); }

private:
    QString m_name;
    int m_version;
    bool m_finalized = false;
    QVector<EntityDescription> m_entities;
    QHash<QString, int> m_entityIndex;
};
