/*
 * Turns stored rows into shared objects and merges them with changes not yet saved. m_registry
 * maps an entity's row ids to plain pointers, so a row read twice gives the same object; m_changed
 * holds strong handles to inserted, updated and deleted objects. Reads go through selectSql(),
 * runSelect() and materialize(), then correct the stored result with what m_changed says.
 * rollback() empties m_changed and puts the saved state back. Inserts, deletes, fetches and
 * rollbacks are refused outside the context's own thread.
 */
#include "platform/store/ManagedObjectContext.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/PredicateCompiler.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

#include <QSet>
#include <QStringList>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

using StoreValues::quoted;

namespace {

// Resets a cached statement when the scope ends, so no read or write stays open on it.
struct StatementUse
{
    sqlite3_stmt *stmt;
    ~StatementUse()
    {
        // A reset keeps the old bindings, so every use has to bind all its parameters again.
        if (stmt)
            sqlite3_reset(stmt);
    }
};

} // namespace

bool ManagedObjectContext::onOwnThread(const char *operation) const
{
    if (QThread::currentThread() == thread())
        return true;
    qCWarning(lcStore) << operation << "refused: the context belongs to another thread";
    return false;
}

// The vectors have one place per entity, found by the entity's index. The statement vectors take
// their size from m_registry, which must therefore be initialised before them.
ManagedObjectContext::ManagedObjectContext(PersistentStoreCoordinator *coordinator, QObject *parent)
    : QObject(parent), m_coordinator(coordinator), m_registry(coordinator->model().entities().size()),
      m_insertStatements(m_registry.size(), nullptr), m_updateStatements(m_registry.size(), nullptr)
{
    // Registered so that signals carrying these types can also be delivered through queued
    // connections.
    qRegisterMetaType<StoreChanges>();
    qRegisterMetaType<StoreChangeIds>();
}

ManagedObjectContext::~ManagedObjectContext()
{
    // Handles may outlive the context. Without this, an object destroyed later would call
    // unregisterObject() on a context that is gone.
    for (auto &entityObjects : m_registry) {
        for (ManagedObject *object : std::as_const(entityObjects))
            object->m_context = nullptr;
    }
    // Inserted objects without a row id may not be in the registry, so the changed list is walked
    // as well.
    for (const ManagedObjectPtr &object : std::as_const(m_changed))
        object->m_context = nullptr;
}

const ManagedObjectModel &ManagedObjectContext::model() const
{
    return m_coordinator->model();
}

QString ManagedObjectContext::openError() const
{
    return m_coordinator->openError();
}

ManagedObjectPtr ManagedObjectContext::insertObject(const QString &entityName)
{
    if (!onOwnThread("insert"))
        return {};
    const EntityDescription *entity = model().entity(entityName);
    if (!entity) {
        qCWarning(lcStore).noquote() << "unknown entity" << entityName;
        return {};
    }
    auto object = ManagedObjectPtr::create(ManagedObject::Key(), entity, this, 0);
    const QVector<AttributeDescription> &attributes = entity->attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        // Defaults are written straight into the values: the object is flagged and listed below,
        // so willChange() has nothing to add. Attributes without a default stay null.
        if (attributes[i].defaultValue.isValid())
            object->m_values[i] = StoreValues::coerce(attributes[i].type, attributes[i].defaultValue);
    }
    object->m_flags = ManagedObject::Inserted | ManagedObject::Listed;
    // The list holds a strong handle, so a new object survives even if the caller drops its own.
    m_changed.append(object);
    return object;
}

void ManagedObjectContext::noteChanged(ManagedObject *object)
{
    // The flag stands for membership of m_changed, so ten edits give one entry without a search of
    // the list.
    if (object->m_flags & ManagedObject::Listed)
        return;
    object->m_flags |= ManagedObject::Listed;
    m_changed.append(object->sharedFromThis());
}

void ManagedObjectContext::unregisterObject(ManagedObject *object)
{
    auto &objects = m_registry[object->m_entity->index()];
    auto it = objects.find(object->m_storeId);
    // The entry goes only if it is this very object; another object registered under the same id
    // keeps its place.
    if (it != objects.end() && it.value() == object)
        objects.erase(it);
}

bool ManagedObjectContext::deleteObject(const ManagedObjectPtr &object)
{
    if (!onOwnThread("delete"))
        return false;
    if (!object || object->m_context != this) {
        qCWarning(lcStore) << "an object of another context cannot be deleted here";
        return false;
    }
    // The checks are made once here; a cascade then calls deleteObjectNow() directly.
    return deleteObjectNow(object);
}

bool ManagedObjectContext::deleteObjectNow(const ManagedObjectPtr &object)
{
    // This also ends a cascade that comes back round: each object is marked before its related
    // objects are visited.
    if (object->isDeleted())
        return true;
    const EntityDescription &entity = *object->m_entity;
    // Related objects are found before the object is marked, while its relationships still read.
    QVector<QList<ManagedObjectPtr>> related(entity.relationships().size());
    for (int r = 0; r < entity.relationships().size(); ++r) {
        const RelationshipDescription &rel = entity.relationships()[r];
        if (rel.toMany) {
            related[r] = object->objects(rel.name);
        } else if (const ManagedObjectPtr other = object->toOneAt(r)) {
            related[r] = {other};
        }
    }
    // Lists the object and keeps its saved values, so that rollback() can bring it back.
    object->willChange();
    object->m_flags |= ManagedObject::Deleted;
    for (int r = 0; r < entity.relationships().size(); ++r) {
        const RelationshipDescription &rel = entity.relationships()[r];
        const EntityDescription &dest = model().entityAt(rel.destinationIndex);
        // When the other side is to-many there is nothing to clear: its list is worked out from
        // references like this object's, and relatedObjects() leaves out deleted objects.
        const bool inverseToOne = !dest.relationships()[rel.inverseIndex].toMany;
        for (const ManagedObjectPtr &other : std::as_const(related[r])) {
            if (rel.deleteRule == DeleteRule::Cascade)
                deleteObjectNow(other);
            else if (inverseToOne && other->toOneAt(rel.inverseIndex) == object)
                other->setToOneAt(rel.inverseIndex, ManagedObjectPtr(), false);
        }
    }
    return true;
}

int ManagedObjectContext::deleteAll(const QString &entityName)
{
    bool ok = true;
    QString error;
    const QList<ManagedObjectPtr> objects = fetch(FetchRequest(entityName), &error);
    if (!error.isEmpty())
        ok = false;
    int deleted = 0;
    for (const ManagedObjectPtr &object : objects) {
        // An object that an earlier cascade has already deleted still returns true, so the result
        // counts every object fetched.
        if (deleteObject(object))
            ++deleted;
    }
    return ok ? deleted : -1;
}

// The column order is a contract with materialize(): the row id, the attributes, then the to-one
// relationships. With 3 attributes and 2 to-one relationships that is column 0, columns 1 to 3 and
// columns 4 to 5.
QString ManagedObjectContext::selectSql(const EntityDescription &entity) const
{
    QStringList columns{QStringLiteral("\"Z_PK\"")};
    for (const AttributeDescription &a : entity.attributes())
        columns << quoted(a.name);
    for (int r : entity.toOneRelationships())
        columns << quoted(entity.relationships()[r].name);
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1String(", ")), quoted(entity.name()));
}

ManagedObjectPtr ManagedObjectContext::materialize(const EntityDescription &entity, sqlite3_stmt *stmt)
{
    const qint64 id = sqlite3_column_int64(stmt, 0);
    auto &objects = m_registry[entity.index()];
    // A known object is returned as it stands, without reading the row into it, so its unsaved
    // changes are not overwritten.
    if (ManagedObject *known = objects.value(id))
        return known->sharedFromThis();
    auto object = ManagedObjectPtr::create(ManagedObject::Key(), &entity, this, id);
    const QVector<AttributeDescription> &attributes = entity.attributes();
    for (int i = 0; i < attributes.size(); ++i)
        object->m_values[i] = StoreValues::read(stmt, i + 1, attributes[i].type);
    int column = int(attributes.size()) + 1;
    for (int r : entity.toOneRelationships()) {
        // A NULL column reads as 0, which means no related object. Only the id is taken here;
        // toOneAt() loads the object when it is asked for.
        object->m_toOne[r].storeId = sqlite3_column_int64(stmt, column);
        ++column;
    }
    // The registry does not keep the object alive: it holds a plain pointer, which the object's
    // destructor removes.
    objects.insert(id, object.data());
    return object;
}

// Both error and ok must be given. ok becomes true only when the statement has run to its end,
// which tells an empty result from a failed one.
QList<ManagedObjectPtr> ManagedObjectContext::runSelect(const EntityDescription &entity, const QString &sql,
                                                        const QVariantList &binds, QString *error, bool *ok)
{
    QList<ManagedObjectPtr> result;
    *ok = false;
    sqlite3_stmt *stmt = m_coordinator->cachedStatement(sql, error);
    if (!stmt)
        return result;
    StatementUse use{stmt};
    // SQLite numbers its parameters from 1, the list from 0.
    for (int i = 0; i < binds.size(); ++i)
        StoreValues::bindStored(stmt, i + 1, binds[i]);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        result.append(materialize(entity, stmt));
    if (rc != SQLITE_DONE) {
        *error = m_coordinator->failureText();
        // Rows read before the failure are dropped, so a caller does not take a partial result for
        // a full one.
        result.clear();
        return result;
    }
    *ok = true;
    return result;
}

ManagedObjectPtr ManagedObjectContext::objectWithId(int entityIndex, qint64 storeId)
{
    // An object already in memory is given without a query, whatever its pending state.
    if (ManagedObject *known = m_registry[entityIndex].value(storeId))
        return known->sharedFromThis();
    const EntityDescription &entity = model().entityAt(entityIndex);
    QString error;
    bool ok = false;
    const QList<ManagedObjectPtr> rows =
        runSelect(entity, selectSql(entity) + QLatin1String(" WHERE \"Z_PK\" = ?"), {storeId}, &error, &ok);
    // With the store closed the result is simply null, without a warning for each relationship
    // read.
    if (!ok && m_coordinator->isOpen())
        qCWarning(lcStore).noquote() << "a related" << entity.name() << "cannot be read:" << error;
    return rows.value(0);
}

QList<ManagedObjectPtr> ManagedObjectContext::relatedObjects(const ManagedObject &parent,
                                                             const RelationshipDescription &rel)
{
    const EntityDescription &dest = model().entityAt(rel.destinationIndex);
    const int inverse = rel.inverseIndex;
    auto refersToParent = [&](const ManagedObject &child) {
        const ManagedObject::ToOne &t = child.m_toOne[inverse];
        // A loaded reference decides by pointer, since an unsaved target has no id. Otherwise the
        // ids are compared, and the test for a nonzero parent id matters: an unsaved parent has 0,
        // as has every child without a parent, and they would all match.
        return t.object ? t.object.data() == &parent : (parent.m_storeId && t.storeId == parent.m_storeId);
    };
    QList<ManagedObjectPtr> result;
    QSet<const ManagedObject *> seen;
    if (parent.m_storeId) {
        QString error;
        bool ok = false;
        const QString sql =
            selectSql(dest)
            + QStringLiteral(" WHERE %1 = ? ORDER BY \"Z_PK\"").arg(quoted(dest.relationships()[inverse].name));
        const QList<ManagedObjectPtr> rows = runSelect(dest, sql, {parent.m_storeId}, &error, &ok);
        if (!ok && m_coordinator->isOpen())
            qCWarning(lcStore).noquote() << "the" << rel.name << "of a" << parent.entityName()
                                         << "cannot be read:" << error;
        for (const ManagedObjectPtr &child : rows) {
            // Noted even when the row is left out below, so the second loop does not consider it
            // again.
            seen.insert(child.data());
            // The row matched by its stored column; the object may since have been deleted or
            // moved to another parent.
            if (!child->isDeleted() && refersToParent(*child))
                result.append(child);
        }
    }
    for (const ManagedObjectPtr &child : std::as_const(m_changed)) {
        if (child->m_entity == &dest && !child->isDeleted() && !seen.contains(child.data()) && refersToParent(*child))
            result.append(child);
    }
    return result;
}

QList<ManagedObjectPtr> ManagedObjectContext::fetch(const FetchRequest &request, QString *error)
{
    QString localError;
    // The reason is needed here even if the caller gave no place for it. It is cleared first, so
    // an old text does not read as a failure.
    QString &why = error ? *error : localError;
    why.clear();
    if (!onOwnThread("fetch")) {
        why = QStringLiteral("wrong thread");
        return {};
    }
    const EntityDescription *entity = model().entity(request.entityName());
    if (!entity) {
        why = QStringLiteral("unknown entity %1").arg(request.entityName());
        qCWarning(lcStore).noquote() << why;
        return {};
    }
    if (!m_coordinator->isOpen()) {
        why = openError();
        return {};
    }
    PredicateCompiler::Sql where;
    QString order;
    if (!PredicateCompiler::where(request.predicate(), model(), *entity, &where, &why)
        || !PredicateCompiler::orderBy(request.sortDescriptors(), *entity, &order, &why)) {
        qCWarning(lcStore).noquote() << "fetch of" << entity->name() << "refused:" << why;
        return {};
    }
    QList<ManagedObjectPtr> pending;
    for (const ManagedObjectPtr &object : std::as_const(m_changed)) {
        if (object->m_entity == entity)
            pending.append(object);
    }
    QString sql = selectSql(*entity) + QLatin1String(" WHERE ") + where.text + QLatin1String(" ORDER BY ") + order;
    if (request.fetchLimit() > 0) {
        // Pending objects may drop out of the stored result: read enough to fill the limit anyway.
        sql += QStringLiteral(" LIMIT %1").arg(qint64(request.fetchLimit()) + pending.size());
    }
    bool ok = false;
    QList<ManagedObjectPtr> result = runSelect(*entity, sql, where.binds, &why, &ok);
    if (!ok) {
        qCWarning(lcStore).noquote() << "fetch of" << entity->name() << "failed:" << why;
        return {};
    }
    if (!pending.isEmpty()) {
        // Changed objects were matched by their stored values, so all are taken out and judged
        // again by their present ones.
        result.removeIf([](const ManagedObjectPtr &o) { return o->m_flags & ManagedObject::Listed; });
        for (const ManagedObjectPtr &object : std::as_const(pending)) {
            if (!object->isDeleted() && PredicateCompiler::evaluate(request.predicate(), *object))
                result.append(object);
        }
        const QList<SortDescriptor> &sort = request.sortDescriptors();
        // Pending objects were added at the end and need their place in the order. A stable sort
        // leaves equal objects as they were, stored ones before pending ones.
        std::stable_sort(result.begin(), result.end(), [&](const ManagedObjectPtr &a, const ManagedObjectPtr &b) {
            return PredicateCompiler::compare(sort, *a, *b) < 0;
        });
    }
    // The cut comes after the sort, so a pending object that sorts early pushes out a later stored
    // one.
    if (request.fetchLimit() > 0 && result.size() > request.fetchLimit())
        result.resize(request.fetchLimit());
    return result;
}

int ManagedObjectContext::count(const FetchRequest &request, QString *error)
{
    QString localError;
    QString &why = error ? *error : localError;
    why.clear();
    const EntityDescription *entity = model().entity(request.entityName());
    // The thread is compared directly, not through onOwnThread(), so the refusal is logged once,
    // by fetch().
    if (!entity || !m_coordinator->isOpen() || QThread::currentThread() != thread()) {
        fetch(request, &why); // gives the reason and logs it as a fetch would
        return -1;
    }
    const bool pending = std::any_of(m_changed.cbegin(), m_changed.cend(),
                                     [&](const ManagedObjectPtr &o) { return o->m_entity == entity; });
    // SQL cannot see unsaved changes of this entity, so the objects are fetched and counted in
    // memory.
    if (pending) {
        const QList<ManagedObjectPtr> objects = fetch(request, &why);
        return why.isEmpty() ? int(objects.size()) : -1;
    }
    PredicateCompiler::Sql where;
    if (!PredicateCompiler::where(request.predicate(), model(), *entity, &where, &why)) {
        qCWarning(lcStore).noquote() << "count of" << entity->name() << "refused:" << why;
        return -1;
    }
    // The limit sits inside the subquery, so it bounds the rows counted: 8 matches with a limit of
    // 5 give 5. On the outer COUNT it would limit the single result row instead.
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(quoted(entity->name()), where.text);
    if (request.fetchLimit() > 0)
        sql += QStringLiteral(" LIMIT %1").arg(request.fetchLimit());
    sqlite3_stmt *stmt = m_coordinator->cachedStatement(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql), &why);
    if (!stmt)
        return -1;
    StatementUse use{stmt};
    for (int i = 0; i < where.binds.size(); ++i)
        StoreValues::bindStored(stmt, i + 1, where.binds[i]);
    // A COUNT query yields one row even when nothing matches, so any other outcome is a failure
    // and gives -1, not 0.
    if (sqlite3_step(stmt) != SQLITE_ROW) {
        why = m_coordinator->failureText();
        qCWarning(lcStore).noquote() << "count of" << entity->name() << "failed:" << why;
        return -1;
    }
    return int(sqlite3_column_int64(stmt, 0));
}

bool ManagedObjectContext::hasChanges() const
{
    return std::any_of(m_changed.cbegin(), m_changed.cend(), [](const ManagedObjectPtr &o) {
        const quint8 f = o->m_flags;
        // An object inserted and then deleted before a save leaves nothing to write. A stored
        // object counts once it was marked, even if its value was later set back.
        if (f & ManagedObject::Inserted)
            return !(f & ManagedObject::Deleted);
        return bool(f & (ManagedObject::Updated | ManagedObject::Deleted));
    });
}

void ManagedObjectContext::rollback()
{
    if (!onOwnThread("rollback"))
        return;
    // The list is emptied first, while the local copy keeps each object alive until it has been
    // reset.
    const QList<ManagedObjectPtr> changed = std::exchange(m_changed, {});
    for (const ManagedObjectPtr &o : changed) {
        if (o->m_flags & ManagedObject::Inserted) {
            // Never stored: it leaves the context.
            o->m_flags = ManagedObject::Deleted;
            // Handles still held see a deleted object without a context: it refuses changes, and
            // its to-many relationships read as empty.
            o->m_context = nullptr;
            continue;
        }
        if (o->m_hasSnapshot) {
            // Attributes and to-one references go back together. Clearing the snapshot flag lets
            // the next change take a fresh one.
            o->m_values = std::move(o->m_savedValues);
            o->m_toOne = std::move(o->m_savedToOne);
            o->m_savedValues.clear();
            o->m_savedToOne.clear();
            o->m_hasSnapshot = false;
        }
        // This also clears Listed, which must agree with the emptied list, or noteChanged() would
        // not add the object at its next change.
        o->m_flags = 0;
    }
}
