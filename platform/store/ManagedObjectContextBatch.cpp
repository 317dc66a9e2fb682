// Reads of one to-many relationship for many objects at once: a list shows its rows without a
// query per row.

#include "platform/store/ManagedObjectContext.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

using StoreValues::quoted;

namespace {

// SQLite takes at most 32766 bound values; a few hundred keep each statement small.
constexpr int kIdsPerQuery = 500;

struct Parents
{
    QHash<qint64, int> byStoreId;
    QHash<const ManagedObject *, int> byObject;

    explicit Parents(const QList<ManagedObjectPtr> &parents)
    {
        for (int i = 0; i < parents.size(); ++i) {
            byObject.insert(parents[i].data(), i);
            if (parents[i]->storeId())
                byStoreId.insert(parents[i]->storeId(), i);
        }
    }
};

} // namespace

const RelationshipDescription *ManagedObjectContext::toManyOf(const QList<ManagedObjectPtr> &parents,
                                                              const QString &relationship, const char *operation)
{
    if (parents.isEmpty() || !onOwnThread(operation))
        return nullptr;
    const EntityDescription &entity = parents.first()->entity();
    for (const ManagedObjectPtr &parent : parents) {
        if (!parent || &parent->entity() != &entity || parent->managedObjectContext() != this) {
            qCWarning(lcStore).noquote() << operation << "needs objects of one entity of this context";
            return nullptr;
        }
    }
    const int r = entity.relationshipIndex(relationship);
    if (r < 0 || !entity.relationships()[r].toMany) {
        qCWarning(lcStore).noquote() << "unknown key" << entity.name() + QLatin1Char('.') + relationship;
        return nullptr;
    }
    return &entity.relationships()[r];
}

int ManagedObjectContext::parentIndexOf(const ManagedObject::ToOne &toOne, const void *parentsIndex)
{
    const auto &index = *static_cast<const Parents *>(parentsIndex);
    if (toOne.object)
        return index.byObject.value(toOne.object.data(), -1);
    return toOne.storeId ? index.byStoreId.value(toOne.storeId, -1) : -1;
}

ManagedObject::ToOne ManagedObjectContext::storedParent(const ManagedObject &child, int inverse)
{
    const ManagedObject::ToOne &stored = child.m_hasSnapshot ? child.m_savedToOne[inverse] : child.m_toOne[inverse];
    ManagedObject::ToOne id;
    id.storeId = stored.object ? stored.object->m_storeId : stored.storeId;
    return id;
}

QList<int> ManagedObjectContext::relatedCounts(const QList<ManagedObjectPtr> &parents, const QString &relationship,
                                               QString *error)
{
    QList<int> counts(parents.size(), 0);
    const RelationshipDescription *rel = toManyOf(parents, relationship, "relatedCounts");
    if (!rel) {
        counts.fill(-1);
        if (error)
            *error = QStringLiteral("not a to-many relationship of these objects");
        return counts;
    }
    const EntityDescription &dest = model().entityAt(rel->destinationIndex);
    const int inverse = rel->inverseIndex;
    const Parents index(parents);

    // The stored rows, counted by the store for every parent at once.
    const QString column = quoted(dest.relationships()[inverse].name);
    const QString sql =
        QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1").arg(column, quoted(dest.name()));
    QString why;
    sqlite3_stmt *stmt = m_coordinator->cachedStatement(sql, &why);
    int rc = SQLITE_ERROR;
    if (stmt) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int at = index.byStoreId.value(sqlite3_column_int64(stmt, 0), -1);
            if (at >= 0)
                counts[at] = sqlite3_column_int(stmt, 1);
        }
        if (rc != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
        sqlite3_reset(stmt);
    }
    if (rc != SQLITE_DONE) {
        if (m_coordinator->isOpen())
            qCWarning(lcStore).noquote() << "the" << rel->name << "cannot be counted:" << why;
        if (error)
            *error = why;
        counts.fill(-1);
        return counts;
    }
    // Pending changes: a stored row leaves the parent it is stored under, and joins the one it
    // refers to now unless it is deleted.
    for (const ManagedObjectPtr &child : std::as_const(m_changed)) {
        if (child->m_entity != &dest)
            continue;
        if (child->m_storeId) {
            const int at = parentIndexOf(storedParent(*child, inverse), &index);
            if (at >= 0)
                --counts[at];
        }
        if (!child->isDeleted()) {
            const int at = parentIndexOf(child->m_toOne[inverse], &index);
            if (at >= 0)
                ++counts[at];
        }
    }
    if (error)
        error->clear();
    return counts;
}

QList<QList<ManagedObjectPtr>> ManagedObjectContext::relatedObjectsOfEach(const QList<ManagedObjectPtr> &parents,
                                                                          const QString &relationship)
{
    QList<QList<ManagedObjectPtr>> result(parents.size());
    const RelationshipDescription *rel = toManyOf(parents, relationship, "relatedObjectsOfEach");
    if (!rel)
        return result;
    const EntityDescription &dest = model().entityAt(rel->destinationIndex);
    const int inverse = rel->inverseIndex;
    const Parents index(parents);

    QVariantList ids;
    for (const ManagedObjectPtr &parent : parents) {
        if (parent->storeId())
            ids.append(parent->storeId());
    }
    QSet<const ManagedObject *> seen;
    const QString column = quoted(dest.relationships()[inverse].name);
    for (qsizetype first = 0; first < ids.size(); first += kIdsPerQuery) {
        const QVariantList chunk = ids.mid(first, kIdsPerQuery);
        QStringList marks(chunk.size(), QStringLiteral("?"));
        const QString sql =
            selectSql(dest) + QStringLiteral(" WHERE %1 IN (%2) ORDER BY \"Z_PK\"").arg(column, marks.join(u','));
        QString error;
        bool ok = false;
        const QList<ManagedObjectPtr> rows = runSelect(dest, sql, chunk, &error, &ok);
        if (!ok && m_coordinator->isOpen())
            qCWarning(lcStore).noquote() << "the" << rel->name << "cannot be read:" << error;
        for (const ManagedObjectPtr &child : rows) {
            // A row held here that now refers to another parent joins that one's pending rows,
            // as objects() lists it.
            const int at = parentIndexOf(child->m_toOne[inverse], &index);
            if (at != parentIndexOf(storedParent(*child, inverse), &index))
                continue;
            seen.insert(child.data());
            if (!child->isDeleted() && at >= 0)
                result[at].append(child);
        }
    }
    for (const ManagedObjectPtr &child : std::as_const(m_changed)) {
        if (child->m_entity != &dest || child->isDeleted() || seen.contains(child.data()))
            continue;
        const int at = parentIndexOf(child->m_toOne[inverse], &index);
        if (at >= 0)
            result[at].append(child);
    }
    return result;
}
