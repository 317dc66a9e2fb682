// Taking in the saves of another context of the same store: a worker writes through its own
// connection and tells this context which rows it wrote.
#include "platform/store/ManagedObjectContext.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

#include <sqlite3.h>

namespace {

// Resets the statement on each way out of the function that stepped it. Statements come from the
// coordinator's cache and are used again, and a SELECT stopped at a row would otherwise keep its
// read open on the connection.
struct Reset
{
    sqlite3_stmt *stmt;
    ~Reset() { sqlite3_reset(stmt); }
};

} // namespace

// Reads the object's row again. A value this context has changed and not saved stays as it is
// (the snapshot takes the stored value, so a rollback gives the new one). False when the row is gone.
bool ManagedObjectContext::refreshFromStore(ManagedObject *object)
{
    const EntityDescription &entity = *object->m_entity;
    QString error;
    sqlite3_stmt *stmt =
        m_coordinator->cachedStatement(selectSql(entity) + QLatin1String(" WHERE \"Z_PK\" = ?"), &error);
    // A failed read returns true like a good one: false means the row is gone, and mergeChanges
    // would then drop a live object over a passing error.
    if (!stmt) {
        qCWarning(lcStore).noquote() << "a" << entity.name() << "saved elsewhere cannot be read again:" << error;
        return true;
    }
    Reset reset{stmt};
    sqlite3_bind_int64(stmt, 1, object->m_storeId);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW) {
        qCWarning(lcStore).noquote() << "a" << entity.name()
                                     << "saved elsewhere cannot be read again:" << m_coordinator->failureText();
        return true;
    }
    const bool ownChanges = object->m_hasSnapshot;
    const QVector<AttributeDescription> &attributes = entity.attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        QVariant stored = StoreValues::read(stmt, i + 1, attributes[i].type);
        if (ownChanges) {
            // Compared before the snapshot is overwritten, or the difference would be lost. With 1
            // saved, 2 set here and 5 now stored, the snapshot becomes 5 and the value stays 2;
            // without a change here both become 5.
            const bool changedHere = !(object->m_values[i] == object->m_savedValues[i]);
            object->m_savedValues[i] = stored;
            if (changedHere)
                continue;
        }
        object->m_values[i] = std::move(stored);
    }
    int column = int(attributes.size()) + 1;
    for (int r : entity.toOneRelationships()) {
        // A NULL column reads as 0, the id that stands for no reference. The to-one columns follow
        // the attributes in the select.
        const qint64 storeId = sqlite3_column_int64(stmt, column++);
        ManagedObject::ToOne &now = object->m_toOne[r];
        if (ownChanges) {
            ManagedObject::ToOne &saved = object->m_savedToOne[r];
            const bool changedHere = now.storeId != saved.storeId || now.object != saved.object;
            saved = ManagedObject::ToOne{storeId, {}};
            if (changedHere)
                continue;
        }
        // A target object already resolved is kept while it still has the stored id; otherwise the
        // pointer is dropped and just the new id remains.
        if (!now.object || now.object->m_storeId != storeId)
            now = ManagedObject::ToOne{storeId, {}};
    }
    return true;
}

// Also used by batchDelete. The caller must hold its own strong pointer, since the list of changes
// may give up its one here.
void ManagedObjectContext::forgetDeletedRow(const ManagedObjectPtr &object)
{
    unregisterObject(object.data());
    // Has to be tested before the flags are overwritten below, which also drops any pending insert
    // or update, so a later save won't write to the missing row.
    if (object->m_flags & ManagedObject::Listed)
        m_changed.removeOne(object);
    object->m_flags = ManagedObject::Deleted;
    object->m_hasSnapshot = false;
    object->m_savedValues.clear();
    object->m_savedToOne.clear();
}

void ManagedObjectContext::mergeChanges(const StoreChangeIds &saved)
{
    if (!onOwnThread("merge") || saved.isEmpty())
        return;
    StoreChanges changes;
    changes.merged = saved;
    for (auto it = saved.deleted.cbegin(); it != saved.deleted.cend(); ++it) {
        const EntityDescription *entity = model().entity(it.key());
        if (!entity)
            continue;
        const QHash<qint64, ManagedObject *> &held = m_registry[entity->index()];
        for (qint64 id : *it) {
            if (ManagedObject *known = held.value(id)) {
                // Keeps the object alive until the signal has been delivered.
                const ManagedObjectPtr object = known->sharedFromThis();
                forgetDeletedRow(object);
                changes.deleted[it.key()].append(object);
            }
        }
    }
    for (auto it = saved.updated.cbegin(); it != saved.updated.cend(); ++it) {
        const EntityDescription *entity = model().entity(it.key());
        if (!entity)
            continue;
        const QHash<qint64, ManagedObject *> &held = m_registry[entity->index()];
        for (qint64 id : *it) {
            ManagedObject *known = held.value(id);
            if (!known)
                continue;
            const ManagedObjectPtr object = known->sharedFromThis();
            // A row reported as updated may have been deleted since; it is then passed on as
            // deleted.
            if (refreshFromStore(known)) {
                changes.updated[it.key()].append(object);
            } else {
                forgetDeletedRow(object);
                changes.deleted[it.key()].append(object);
            }
        }
    }
    // Sent even when none of the rows is held here, because the merged ids may still matter to a
    // listener.
    emit objectsDidChange(changes);
}
