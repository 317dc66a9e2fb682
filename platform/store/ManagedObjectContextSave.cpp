// Writing the pending changes of a context: one transaction per save, nothing applied to the objects
// until it has committed.
#include "platform/store/ManagedObjectContext.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

#include <QStringConverter>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

using StoreValues::quoted;

namespace {

// Lists the attributes first, then the to-one columns. writeRow binds by position in this same
// order, so the two must change together.
QString insertSql(const EntityDescription &e)
{
    QStringList columns;
    for (const AttributeDescription &a : e.attributes())
        columns << quoted(a.name);
    for (int r : e.toOneRelationships())
        columns << quoted(e.relationships()[r].name);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // SQLite doesn't accept an empty column list, so an entity with just to-many relationships, or
    // none, needs this form.
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(e.name()));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(e.name()), columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

// Same column order as insertSql, with the row's key as the last mark.
QString updateSql(const EntityDescription &e)
{
    QStringList sets;
    for (const AttributeDescription &a : e.attributes())
        sets << quoted(a.name) + QLatin1String(" = ?");
    for (int r : e.toOneRelationships())
        sets << quoted(e.relationships()[r].name) + QLatin1String(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE \"Z_PK\" = ?").arg(quoted(e.name()), sets.join(QLatin1String(", ")));
}

struct Reset
{
    sqlite3_stmt *stmt;
    ~Reset() { sqlite3_reset(stmt); }
};

} // namespace

// Writes one row as an insert or an update, depending on the Inserted flag. Ids given out during
// this save are looked up in newIds, because the objects themselves don't get theirs until the
// commit.
bool ManagedObjectContext::writeRow(ManagedObject *object, const QHash<ManagedObject *, qint64> &newIds, QString *error)
{
    const EntityDescription &e = *object->m_entity;
    const bool inserting = object->m_flags & ManagedObject::Inserted;
    // A reference to the slot, so the statement prepared below is kept for the next row of this
    // entity. Inserts and updates have separate slots.
    sqlite3_stmt *&stmt = (inserting ? m_insertStatements : m_updateStatements)[e.index()];
    if (!stmt)
        stmt = m_coordinator->cachedStatement(inserting ? insertSql(e) : updateSql(e), error, true);
    if (!stmt)
        return false;
    Reset reset{stmt};
    int index = 1;
    const QVector<AttributeDescription> &attributes = e.attributes();
    // Texts go in as UTF-8 from one reused buffer: no allocation per value on either side.
    qsizetype need = 0;
    // Adds up the worst case: one UTF-16 unit takes at most 3 bytes in UTF-8. Texts of 10 and 20
    // units need 90 bytes, and a smaller buffer then grows to 180.
    for (int i = 0; i < attributes.size(); ++i) {
        if (attributes[i].type == AttributeType::Text && object->m_values[i].isValid())
            need += static_cast<const QString *>(object->m_values[i].constData())->size() * 3;
    }
    // Must be done before the first bind, since growing the buffer later would move the bytes
    // already handed to SQLite.
    if (m_rowBuffer.size() < need)
        m_rowBuffer.resize(need * 2);
    QStringEncoder utf8(QStringEncoder::Utf8);
    char *out = m_rowBuffer.data();
    for (int i = 0; i < attributes.size(); ++i) {
        const QVariant &v = object->m_values[i];
        if (attributes[i].type == AttributeType::Text && v.isValid()) {
            char *start = out;
            out = utf8.appendToBuffer(out, *static_cast<const QString *>(v.constData()));
            // SQLITE_STATIC means SQLite keeps the pointer without copying, so the bytes must stay
            // put until the step. Each text therefore starts where the previous one ended.
            sqlite3_bind_text(stmt, index++, start, int(out - start), SQLITE_STATIC);
        } else {
            StoreValues::bind(stmt, index++, attributes[i].type, v);
        }
    }
    for (int r : e.toOneRelationships()) {
        const ManagedObject::ToOne &t = object->m_toOne[r];
        qint64 id = t.storeId;
        // The object, when there is one, decides over the stored id. A deleted target gives 0, and
        // so does a new one not written yet, which happens in a cycle; both are bound as NULL.
        if (t.object)
            id = t.object->isDeleted() ? 0
                                       : (t.object->m_storeId ? t.object->m_storeId : newIds.value(t.object.data(), 0));
        if (id)
            sqlite3_bind_int64(stmt, index++, id);
        else
            sqlite3_bind_null(stmt, index++);
    }
    // The index now stands one past the last column, at the mark for the key in the WHERE.
    if (!inserting)
        sqlite3_bind_int64(stmt, index, object->m_storeId);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        *error = m_coordinator->failureText();
        return false;
    }
    return true;
}

// Inserts an object after the new objects it points to, depth first. If A points to B and both are
// new, B is written first and A's column gets B's id. The active list holds the objects whose
// insert has begun but isn't written yet.
bool ManagedObjectContext::writeInsert(ManagedObject *object, QHash<ManagedObject *, qint64> *newIds,
                                       QList<ManagedObject *> &active, QList<ManagedObject *> &fixups, QString *error)
{
    // Already written as the target of an earlier object in the list.
    if (newIds->contains(object))
        return true;
    // Rows an object points to are written first so that its columns can hold their ids.
    active.append(object);
    bool needsFixup = false;
    for (int r : object->m_entity->toOneRelationships()) {
        ManagedObject *target = object->m_toOne[r].object.data();
        if (!target || target->m_storeId || target->isDeleted() || newIds->contains(target))
            continue;
        // With A and B pointing at each other, A starts, goes on to B, and B finds A active: B is
        // written with NULL for A and noted as a fixup, then A is written with B's id. An object
        // pointing to itself ends up here too.
        if (active.contains(target)) {
            needsFixup = true; // a cycle of new objects: this column is written once both rows exist
            continue;
        }
        if (!writeInsert(target, newIds, active, fixups, error))
            return false;
    }
    active.removeLast();
    if (!writeRow(object, *newIds, error))
        return false;
    // Read right after the insert, because the next insert on this connection replaces it. The id
    // goes into newIds and not into the object, so a failed save leaves the object as it was.
    newIds->insert(object, sqlite3_last_insert_rowid(m_coordinator->database()->getHandle()));
    if (needsFixup)
        fixups.append(object);
    return true;
}

// The order matters: inserts come first so that fixups and updates can use the new ids, and
// deletes come last, after updated rows have let go of the deleted ones.
bool ManagedObjectContext::writeChanges(QString *error, QHash<ManagedObject *, qint64> *newIds)
{
    QList<ManagedObject *> active;
    QList<ManagedObject *> fixups;
    for (const ManagedObjectPtr &o : std::as_const(m_changed)) {
        if ((o->m_flags & ManagedObject::Inserted) && !o->isDeleted()
            && !writeInsert(o.data(), newIds, active, fixups, error))
            return false;
    }
    for (ManagedObject *o : std::as_const(fixups)) {
        // Written as an update with the ids now known; the object is still an insert afterwards.
        const quint8 flags = o->m_flags;
        const qint64 storeId = o->m_storeId;
        // writeRow picks the statement by the flags and the row by the store id, so both are set
        // for this one call and put back before the result is looked at, also on failure.
        o->m_flags = ManagedObject::Updated;
        o->m_storeId = newIds->value(o);
        const bool ok = writeRow(o, *newIds, error);
        o->m_flags = flags;
        o->m_storeId = storeId;
        if (!ok)
            return false;
    }
    for (const ManagedObjectPtr &o : std::as_const(m_changed)) {
        const quint8 f = o->m_flags;
        // Inserted objects are left out because their insert already wrote the current values.
        if ((f & ManagedObject::Updated) && !(f & (ManagedObject::Inserted | ManagedObject::Deleted))
            && !writeRow(o.data(), *newIds, error))
            return false;
    }
    for (const ManagedObjectPtr &o : std::as_const(m_changed)) {
        // An object inserted and deleted between two saves has no row to delete.
        if (!o->isDeleted() || (o->m_flags & ManagedObject::Inserted) || !o->m_storeId)
            continue;
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE \"Z_PK\" = ?").arg(quoted(o->entityName()));
        sqlite3_stmt *stmt = m_coordinator->cachedStatement(sql, error);
        if (!stmt)
            return false;
        Reset reset{stmt};
        sqlite3_bind_int64(stmt, 1, o->m_storeId);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            *error = m_coordinator->failureText();
            return false;
        }
    }
    return true;
}

bool ManagedObjectContext::save(QString *error)
{
    QString localError;
    QString &why = error ? *error : localError;
    why.clear();
    if (!onOwnThread("save")) {
        why = QStringLiteral("wrong thread");
        return false;
    }
    if (!hasChanges()) {
        // Only objects inserted and deleted again are listed: they have nothing to write.
        for (const ManagedObjectPtr &o : std::as_const(m_changed)) {
            o->m_flags &= ~ManagedObject::Listed;
            o->m_context = nullptr;
        }
        m_changed.clear();
        return true;
    }
    if (!m_coordinator->isOpen()) {
        why = openError();
        ++m_failedSaves;
        return false;
    }
    QHash<ManagedObject *, qint64> newIds;
    try {
        // IMMEDIATE takes the write lock at the start, so a busy database shows up before any row
        // is written. Leaving the block without commit rolls everything back.
        SQLite::Transaction tx(*m_coordinator->database(), SQLite::TransactionBehavior::IMMEDIATE);
        if (!writeChanges(&why, &newIds)) {
            qCWarning(lcStore).noquote() << "save failed, the changes stay pending:" << why;
            ++m_failedSaves;
            return false;
        }
        tx.commit();
    } catch (const std::exception &e) {
        why = m_coordinator->failureText(e);
        qCWarning(lcStore).noquote() << "save failed, the changes stay pending:" << why;
        ++m_failedSaves;
        return false;
    }

    StoreChanges changes;
    // Emptied before the signal, so a change made by a listener starts a new list.
    const QList<ManagedObjectPtr> changed = std::exchange(m_changed, {});
    for (const ManagedObjectPtr &o : changed) {
        const quint8 f = o->m_flags;
        const QString &name = o->entityName();
        // Tested first, as both flags are set: the object never had a row and is reported in no
        // list.
        if ((f & ManagedObject::Inserted) && (f & ManagedObject::Deleted)) {
            o->m_context = nullptr;
        } else if (f & ManagedObject::Inserted) {
            o->m_storeId = newIds.value(o.data());
            m_registry[o->m_entity->index()].insert(o->m_storeId, o.data());
            changes.inserted[name].append(o);
        } else if (f & ManagedObject::Deleted) {
            unregisterObject(o.data());
            changes.deleted[name].append(o);
        } else if (f & ManagedObject::Updated) {
            changes.updated[name].append(o);
        }
        // Deleted stays set so that isDeleted() keeps answering true after the save; the other
        // flags, Listed among them, go.
        o->m_flags = (f & ManagedObject::Deleted) ? quint8(ManagedObject::Deleted) : quint8(0);
        o->m_hasSnapshot = false;
        o->m_savedValues.clear();
        o->m_savedToOne.clear();
    }
    // A second pass, because an object early in the list may point to a new one further on, whose
    // id the first pass had not set yet.
    for (const ManagedObjectPtr &o : changed) {
        for (ManagedObject::ToOne &t : o->m_toOne) {
            if (t.object)
                t.storeId = t.object->isDeleted() ? 0 : t.object->m_storeId;
        }
    }
    emit objectsDidChange(changes);
    return true;
}
