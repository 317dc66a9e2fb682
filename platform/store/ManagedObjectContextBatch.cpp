// Reads of one to-many relationship for many objects at once: a list shows its rows without a
// query per row.

#include "platform/store/ManagedObjectContext.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/PredicateCompiler.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

using StoreValues::quoted;

namespace {

// SQLite takes at most 32766 bound values; a few hundred keep each statement small.
constexpr int kIdsPerQuery = 500;

// Positions in the caller's parents list, looked up two ways because a to-one reference may hold a
// live object or just a store id. Of an object listed twice, the last position is the one found.
struct Parents
{
    // A parent not saved yet has store id 0 and is left out, so it can be found through byObject
    // alone.
    QHash<qint64, int> byStoreId;
    // The pointers serve as keys and own nothing; the caller's list must outlive the index.
    QHash<const ManagedObject *, int> byObject;

    // Dereferences the entries, so the list has to pass toManyOf first.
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

// The gate for relatedCounts and relatedObjectsOfEach: null means the request is refused. An empty
// list is refused too, without a warning. The pointer returned points into the model's own
// description and is not the caller's to free.
const RelationshipDescription *ManagedObjectContext::toManyOf(const QList<ManagedObjectPtr> &parents,
                                                              const QString &relationship, const char *operation)
{
    if (parents.isEmpty() || !onOwnThread(operation))
        return nullptr;
    const EntityDescription &entity = parents.first()->entity();
    for (const ManagedObjectPtr &parent : parents) {
        // Entities are compared by address: the same description object, not an equal name, makes
        // two parents alike.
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

// The index comes as a void pointer because Parents lives in this file's unnamed namespace, where
// the class declaration cannot name it. The argument must therefore really be a Parents. Gives -1
// for a parent that is not in the list or for no parent at all.
int ManagedObjectContext::parentIndexOf(const ManagedObject::ToOne &toOne, const void *parentsIndex)
{
    const auto &index = *static_cast<const Parents *>(parentsIndex);
    // An object reference decides alone, even when it is not found: an unsaved parent has no store
    // id to fall back on.
    if (toOne.object)
        return index.byObject.value(toOne.object.data(), -1);
    return toOne.storeId ? index.byStoreId.value(toOne.storeId, -1) : -1;
}

// The result carries an id and no object, so parentIndexOf looks it up by store id. A reference to
// a parent that is not saved yields id 0, which counts as no parent.
ManagedObject::ToOne ManagedObjectContext::storedParent(const ManagedObject &child, int inverse)
{
    // With a snapshot, the saved references are what the row holds; without one, the current
    // references stand for the stored ones.
    const ManagedObject::ToOne &stored = child.m_hasSnapshot ? child.m_savedToOne[inverse] : child.m_toOne[inverse];
    ManagedObject::ToOne id;
    id.storeId = stored.object ? stored.object->m_storeId : stored.storeId;
    return id;
}

// Starts from the store's counts and corrects them by the pending changes. Say A has 3 stored rows
// and B none: moving one row from A to B and inserting a new one under A gives A 3 - 1 + 1 = 3 and
// B 1.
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
    // The query groups the whole table instead of naming the parents, so its text is the same for
    // any list and has no limit on bound values to respect. Groups of parents outside the list are
    // dropped below.
    const QString sql =
        QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1").arg(column, quoted(dest.name()));
    QString why;
    sqlite3_stmt *stmt = m_coordinator->cachedStatement(sql, &why);
    // Starts as an error so that a statement that could not be prepared takes the same failure
    // path as a failed step.
    int rc = SQLITE_ERROR;
    if (stmt) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int at = index.byStoreId.value(sqlite3_column_int64(stmt, 0), -1);
            if (at >= 0)
                counts[at] = sqlite3_column_int(stmt, 1);
        }
        if (rc != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
        // The message is read before the reset. The reset ends the read, which a statement stopped
        // midway would otherwise keep open.
        sqlite3_reset(stmt);
    }
    if (rc != SQLITE_DONE) {
        if (m_coordinator->isOpen())
            qCWarning(lcStore).noquote() << "the" << rel->name << "cannot be counted:" << why;
        if (error)
            *error = why;
        // Groups read before the failure may have filled some counts; they are overwritten so that
        // no partial count passes for a real one.
        counts.fill(-1);
        return counts;
    }
    // Pending changes: a stored row leaves the parent it is stored under, and joins the one it
    // refers to now unless it is deleted.
    for (const ManagedObjectPtr &child : std::as_const(m_changed)) {
        if (child->m_entity != &dest)
            continue;
        // An inserted object has store id 0 and was not in the query's count, so there is nothing
        // to take off. A stored row whose parent did not change loses one here and gains one
        // below, which leaves the count as it was.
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

// Works in two passes: stored rows in key order, then pending objects in the order of m_changed.
// If one query fails, it is logged and the remaining groups of parents are still read, so the
// result may be incomplete without the caller being told.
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

    // Unsaved parents have no stored rows to ask for; their children come from the second pass.
    QVariantList ids;
    for (const ManagedObjectPtr &parent : parents) {
        if (parent->storeId())
            ids.append(parent->storeId());
    }
    // Objects placed by the first pass. A stored row with a pending change is also in m_changed
    // and would be listed twice without this.
    QSet<const ManagedObject *> seen;
    const QString column = quoted(dest.relationships()[inverse].name);
    // With 1200 saved parents this runs three queries, for 500, 500 and 200 ids.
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
            // The query matches the stored column, while a held object may refer elsewhere by now.
            // A row moved from parent 0 to parent 1 has at = 1 against a stored 0: it is skipped
            // without entering seen, so the second pass appends it to parent 1. Moved to a parent
            // outside the list, it has at = -1 and both passes leave it out.
            if (at != parentIndexOf(storedParent(*child, inverse), &index))
                continue;
            seen.insert(child.data());
            if (!child->isDeleted() && at >= 0)
                result[at].append(child);
        }
    }
    // Adds what the first pass could not place: inserted objects and rows whose parent changed.
    for (const ManagedObjectPtr &child : std::as_const(m_changed)) {
        if (child->m_entity != &dest || child->isDeleted() || seen.contains(child.data()))
            continue;
        const int at = parentIndexOf(child->m_toOne[inverse], &index);
        if (at >= 0)
            result[at].append(child);
    }
    return result;
}

// The two result lists run in parallel: values[i] belongs to ids[i], with its entries in the order
// of keys. Both are emptied at the start and again on a failed read, so false comes with no rows.
bool ManagedObjectContext::fetchValues(const FetchRequest &request, const QStringList &keys, QList<qint64> *ids,
                                       QList<QVariantList> *values, QString *error)
{
    QString localError;
    // Refers to the caller's string or to a local one, so the code below can write the reason
    // without testing for null.
    QString &why = error ? *error : localError;
    why.clear();
    ids->clear();
    values->clear();
    if (!onOwnThread("fetchValues")) {
        why = QStringLiteral("wrong thread");
        return false;
    }
    const EntityDescription *entity = model().entity(request.entityName());
    if (!entity || !m_coordinator->isOpen()) {
        why = entity ? openError() : QStringLiteral("unknown entity %1").arg(request.entityName());
        return false;
    }
    // Changes not saved yet are in memory only: the caller fetches the objects instead.
    if (std::any_of(m_changed.cbegin(), m_changed.cend(),
                    [&](const ManagedObjectPtr &o) { return o->m_entity == entity; })) {
        why = QStringLiteral("pending changes");
        return false;
    }
    QList<int> attributes;
    // The store id takes column 0, which is why attribute c is read from column c + 1 below.
    QStringList columns{QStringLiteral("\"Z_PK\"")};
    for (const QString &key : keys) {
        const int a = entity->attributeIndex(key);
        // Checked before the key enters the SQL text, so the columns named there are attributes of
        // the entity.
        if (a < 0) {
            why = QStringLiteral("unknown key %1").arg(key);
            qCWarning(lcStore).noquote() << why;
            return false;
        }
        attributes.append(a);
        columns.append(quoted(key));
    }
    PredicateCompiler::Sql where;
    QString order;
    if (!PredicateCompiler::where(request.predicate(), model(), *entity, &where, &why)
        || !PredicateCompiler::orderBy(request.sortDescriptors(), *entity, &order, &why)) {
        qCWarning(lcStore).noquote() << "fetch of" << entity->name() << "refused:" << why;
        return false;
    }
    // Passing the four strings to one arg call substitutes them in a single pass; a percent sign
    // with a digit inside an inserted text is not taken for a marker.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                      .arg(columns.join(QLatin1String(", ")), quoted(entity->name()), where.text, order);
    // A limit of zero or less means all rows. The limit is part of the text, so requests with
    // different limits are different statements.
    if (request.fetchLimit() > 0)
        sql += QStringLiteral(" LIMIT %1").arg(request.fetchLimit());
    sqlite3_stmt *stmt = m_coordinator->cachedStatement(sql, &why);
    if (!stmt)
        return false;
    // SQLite numbers its parameters from 1, the list from 0.
    for (int i = 0; i < where.binds.size(); ++i)
        StoreValues::bindStored(stmt, i + 1, where.binds[i]);
    int rc;
    const QVector<AttributeDescription> &described = entity->attributes();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ids->append(sqlite3_column_int64(stmt, 0));
        QVariantList row;
        row.reserve(attributes.size());
        for (int c = 0; c < attributes.size(); ++c)
            row.append(StoreValues::read(stmt, c + 1, described[attributes[c]].type));
        values->append(row);
    }
    if (rc != SQLITE_DONE)
        why = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        qCWarning(lcStore).noquote() << "fetch of" << entity->name() << "failed:" << why;
        ids->clear();
        values->clear();
        return false;
    }
    return true;
}

// Collects the gaps and their places, reads them together and puts them back. For ids 5, 0, 9, 12
// with only the third object present, it asks for 5 and 12 and fills places 0 and 3.
void ManagedObjectContext::readMissing(const QString &entityName, const QList<qint64> &ids,
                                       QList<ManagedObjectPtr> &objects, int first, int count)
{
    QList<qint64> wanted;
    QList<int> at;
    // Clips the range to both lists: with 40 entries, first 30 and count 20 end at 40. A negative
    // first shortens the range instead of shifting it: -5 with count 10 covers places 0 to 4. The
    // sum is made in qsizetype, so where that is 64 bits wide a large count does not overflow.
    const int end = int(qMin(qMin(objects.size(), ids.size()), qsizetype(first) + qMax(0, count)));
    for (int i = qMax(0, first); i < end; ++i) {
        if (!objects[i] && ids[i] > 0) {
            wanted.append(ids[i]);
            at.append(i);
        }
    }
    if (wanted.isEmpty())
        return;
    const QList<ManagedObjectPtr> read = objectsWithStoreIds(entityName, wanted);
    for (qsizetype k = 0; k < at.size(); ++k)
        objects[at[k]] = read.value(k);
}

// The result is as long as ids on every path, with null where nothing was found, so callers can
// match places. An id given twice yields the same object in both places.
QList<ManagedObjectPtr> ManagedObjectContext::objectsWithStoreIds(const QString &entityName, const QList<qint64> &ids)
{
    QList<ManagedObjectPtr> result(ids.size());
    const EntityDescription *entity = model().entity(entityName);
    if (!entity || ids.isEmpty() || !onOwnThread("objectsWithStoreIds"))
        return result;
    // Holds shared pointers because the registry keeps raw ones: the objects just read stay alive
    // here until they are placed in the result.
    QHash<qint64, ManagedObjectPtr> found;
    QVariantList wanted;
    const QHash<qint64, ManagedObject *> &held = m_registry[entity->index()];
    for (qint64 id : ids) {
        // An object held but marked deleted is taken as found too, which spares a query for it;
        // the last loop turns it into null.
        if (ManagedObject *known = held.value(id))
            found.insert(id, known->sharedFromThis());
        else if (id > 0)
            wanted.append(id);
    }
    for (qsizetype first = 0; first < wanted.size(); first += kIdsPerQuery) {
        const QVariantList chunk = wanted.mid(first, kIdsPerQuery);
        QStringList marks(chunk.size(), QStringLiteral("?"));
        // No order is asked for, since the last loop restores the order of ids from the hash.
        const QString sql = selectSql(*entity) + QStringLiteral(" WHERE \"Z_PK\" IN (%1)").arg(marks.join(u','));
        QString error;
        bool ok = false;
        for (const ManagedObjectPtr &object : runSelect(*entity, sql, chunk, &error, &ok))
            found.insert(object->storeId(), object);
        if (!ok && m_coordinator->isOpen())
            qCWarning(lcStore).noquote() << "the" << entity->name() << "rows cannot be read:" << error;
    }
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const ManagedObjectPtr object = found.value(ids[i]);
        if (object && !object->isDeleted())
            result[i] = object;
    }
    return result;
}

// Unlike relatedCounts, ignores pending changes and needs no parent objects. An empty hash means
// either no related rows or a failure; the error string tells them apart.
QHash<qint64, int> ManagedObjectContext::storedRelatedCounts(const QString &entityName, const QString &relationship,
                                                             QString *error)
{
    QHash<qint64, int> counts;
    const EntityDescription *entity = model().entity(entityName);
    const int r = entity ? entity->relationshipIndex(relationship) : -1;
    // An unknown entity has already made r -1, so the test stops before the null pointer is used.
    if (r < 0 || !entity->relationships()[r].toMany || !onOwnThread("storedRelatedCounts")) {
        if (error)
            *error = QStringLiteral("not a to-many relationship");
        return counts;
    }
    const RelationshipDescription &rel = entity->relationships()[r];
    const EntityDescription &dest = model().entityAt(rel.destinationIndex);
    // The reference is stored on the related rows, in the column of the inverse relationship. Rows
    // referring to 7, 7, 9 and nothing give 2 for id 7 and 1 for id 9; the row without a parent is
    // left out.
    const QString column = quoted(dest.relationships()[rel.inverseIndex].name);
    const QString sql =
        QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1").arg(column, quoted(dest.name()));
    QString why;
    sqlite3_stmt *stmt = m_coordinator->cachedStatement(sql, &why);
    if (!stmt) {
        if (error)
            *error = why;
        return counts;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        counts.insert(sqlite3_column_int64(stmt, 0), sqlite3_column_int(stmt, 1));
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
        // Counts read before the failure are dropped, so the caller gets a full answer or an empty
        // one.
        counts.clear();
    } else if (error) {
        error->clear();
    }
    sqlite3_reset(stmt);
    return counts;
}
