// Deleting many rows without reading them: a replace of thousands of rows (a sync's import) would
// otherwise hold every row, and every related row its delete rules reach, as a full object until
// the save.
#include "platform/store/ManagedObjectContext.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/PredicateCompiler.h"
#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

#include <QSet>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <algorithm>

using StoreValues::quoted;

namespace {

// SQLite takes at most 32766 bound values; a few hundred keep each statement small.
constexpr int kIdsPerStatement = 500;

struct Reset
{
    sqlite3_stmt *stmt;
    ~Reset() { sqlite3_reset(stmt); }
};

QString marks(qsizetype count)
{
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        text += i ? QLatin1String(",?") : QLatin1String("?");
    return text;
}

// The entities a delete of `start` can write: itself and those its rules reach (cascade deletes,
// nullify clears a reference kept on the other side), transitively.
QSet<int> reachedEntities(const ManagedObjectModel &model, int start)
{
    QSet<int> reached{start};
    QList<int> open{start};
    while (!open.isEmpty()) {
        const EntityDescription &entity = model.entityAt(open.takeLast());
        for (const RelationshipDescription &rel : entity.relationships()) {
            const bool writesOther = rel.deleteRule == DeleteRule::Cascade
                                     || !model.entityAt(rel.destinationIndex).relationships()[rel.inverseIndex].toMany;
            if (writesOther && !reached.contains(rel.destinationIndex)) {
                reached.insert(rel.destinationIndex);
                open.append(rel.destinationIndex);
            }
        }
    }
    return reached;
}

class BatchDelete
{
public:
    BatchDelete(const ManagedObjectModel &model, PersistentStoreCoordinator &coordinator)
        : m_model(model), m_coordinator(coordinator), m_deleted(model.entities().size()),
          m_cleared(model.entities().size())
    {
    }

    // The rows the predicate matches, then what their rules reach.
    bool collect(const EntityDescription &entity, const Predicate &predicate, QString *error)
    {
        PredicateCompiler::Sql where;
        if (!PredicateCompiler::where(predicate, m_model, entity, &where, error))
            return false;
        QList<qint64> ids;
        if (!selectIds(QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE %2").arg(quoted(entity.name()), where.text),
                       where.binds, &ids, error))
            return false;
        return reach(entity.index(), ids, error);
    }

    // Clears the references, then deletes the rows, entity by entity.
    bool write(QString *error)
    {
        for (int e = 0; e < m_cleared.size(); ++e) {
            const EntityDescription &entity = m_model.entityAt(e);
            for (auto it = m_cleared[e].cbegin(); it != m_cleared[e].cend(); ++it) {
                const QString column = quoted(entity.relationships()[it.key()].name);
                const QList<qint64> ids = remaining(e, it.value());
                if (!run(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE \"Z_PK\" IN (%3)")
                             .arg(quoted(entity.name()), column),
                         ids, error))
                    return false;
            }
        }
        for (int e = 0; e < m_deleted.size(); ++e) {
            if (!run(QStringLiteral("DELETE FROM %1 WHERE \"Z_PK\" IN (%2)").arg(quoted(m_model.entityAt(e).name())),
                     m_deleted[e].order, error))
                return false;
        }
        return true;
    }

    // Rows deleted, by entity index, in the order they were found.
    QList<qint64> deleted(int entity) const { return m_deleted[entity].order; }
    // Rows kept whose reference was cleared, by entity index.
    QList<qint64> cleared(int entity) const
    {
        QSet<qint64> all;
        for (const QList<qint64> &ids : m_cleared[entity])
            for (qint64 id : ids)
                if (!m_deleted[entity].seen.contains(id))
                    all.insert(id);
        QList<qint64> result(all.cbegin(), all.cend());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    struct Ids
    {
        QSet<qint64> seen;
        QList<qint64> order;
    };

    bool reach(int entityIndex, const QList<qint64> &found, QString *error)
    {
        Ids &known = m_deleted[entityIndex];
        QList<qint64> fresh;
        for (qint64 id : found) {
            if (!known.seen.contains(id)) {
                known.seen.insert(id);
                known.order.append(id);
                fresh.append(id);
            }
        }
        if (fresh.isEmpty())
            return true;
        const EntityDescription &entity = m_model.entityAt(entityIndex);
        for (int r = 0; r < entity.relationships().size(); ++r) {
            const RelationshipDescription &rel = entity.relationships()[r];
            const EntityDescription &dest = m_model.entityAt(rel.destinationIndex);
            const RelationshipDescription &inverse = dest.relationships()[rel.inverseIndex];
            QList<qint64> related;
            if (!inverse.toMany) {
                // The other side keeps the reference: its rows that point at the deleted ones.
                const QString sql = QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE %2 IN (%3)")
                                        .arg(quoted(dest.name()), quoted(inverse.name));
                if (!selectInChunks(sql, fresh, &related, error))
                    return false;
                if (rel.deleteRule == DeleteRule::Cascade) {
                    if (!reach(rel.destinationIndex, related, error))
                        return false;
                } else {
                    m_cleared[rel.destinationIndex][rel.inverseIndex].append(related);
                }
            } else if (rel.deleteRule == DeleteRule::Cascade && !rel.toMany) {
                // This side keeps the reference and the rule deletes what it points at.
                const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" IN (%3) AND %1 IS NOT NULL")
                                        .arg(quoted(rel.name), quoted(entity.name()));
                if (!selectInChunks(sql, fresh, &related, error) || !reach(rel.destinationIndex, related, error))
                    return false;
            }
        }
        return true;
    }

    QList<qint64> remaining(int entity, const QList<qint64> &ids) const
    {
        QList<qint64> kept;
        for (qint64 id : ids)
            if (!m_deleted[entity].seen.contains(id))
                kept.append(id);
        return kept;
    }

    bool selectIds(const QString &sql, const QVariantList &binds, QList<qint64> *ids, QString *error)
    {
        sqlite3_stmt *stmt = m_coordinator.cachedStatement(sql, error);
        if (!stmt)
            return false;
        Reset reset{stmt};
        for (int i = 0; i < binds.size(); ++i)
            StoreValues::bindStored(stmt, i + 1, binds[i]);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            ids->append(sqlite3_column_int64(stmt, 0));
        if (rc != SQLITE_DONE) {
            *error = m_coordinator.failureText();
            return false;
        }
        return true;
    }

    // `sql` with one "%3" for the marks of each chunk of ids.
    bool selectInChunks(const QString &sql, const QList<qint64> &ids, QList<qint64> *out, QString *error)
    {
        for (qsizetype first = 0; first < ids.size(); first += kIdsPerStatement) {
            const QList<qint64> chunk = ids.mid(first, kIdsPerStatement);
            QVariantList binds(chunk.cbegin(), chunk.cend());
            if (!selectIds(sql.arg(marks(chunk.size())), binds, out, error))
                return false;
        }
        return true;
    }

    // `sql` with one "%n" left for the marks of each chunk of ids.
    bool run(const QString &sql, const QList<qint64> &ids, QString *error)
    {
        for (qsizetype first = 0; first < ids.size(); first += kIdsPerStatement) {
            const qsizetype count = std::min<qsizetype>(kIdsPerStatement, ids.size() - first);
            sqlite3_stmt *stmt = m_coordinator.cachedStatement(sql.arg(marks(count)), error);
            if (!stmt)
                return false;
            Reset reset{stmt};
            for (qsizetype i = 0; i < count; ++i)
                sqlite3_bind_int64(stmt, int(i + 1), ids[first + i]);
            if (sqlite3_step(stmt) != SQLITE_DONE) {
                *error = m_coordinator.failureText();
                return false;
            }
        }
        return true;
    }

    const ManagedObjectModel &m_model;
    PersistentStoreCoordinator &m_coordinator;
    QVector<Ids> m_deleted;
    // By entity index, then the relationship holding the reference: the rows to clear.
    QVector<QHash<int, QList<qint64>>> m_cleared;
};

} // namespace

int ManagedObjectContext::batchDelete(const FetchRequest &request, QString *error)
{
    QString localError;
    QString &why = error ? *error : localError;
    why.clear();
    if (!onOwnThread("batchDelete")) {
        why = QStringLiteral("wrong thread");
        return -1;
    }
    const EntityDescription *entity = model().entity(request.entityName());
    if (!entity) {
        why = QStringLiteral("unknown entity %1").arg(request.entityName());
        qCWarning(lcStore).noquote() << why;
        return -1;
    }
    if (!m_coordinator->isOpen()) {
        why = openError();
        ++m_failedSaves;
        return -1;
    }
    // A pending change of a row this delete may write would be written over it (or fail) at the next save.
    const QSet<int> reached = reachedEntities(model(), entity->index());
    if (std::any_of(m_changed.cbegin(), m_changed.cend(),
                    [&](const ManagedObjectPtr &o) { return reached.contains(o->m_entity->index()); })) {
        why = QStringLiteral("pending changes");
        return -1;
    }

    BatchDelete batch(model(), *m_coordinator);
    try {
        SQLite::Transaction tx(*m_coordinator->database(), SQLite::TransactionBehavior::IMMEDIATE);
        if (!batch.collect(*entity, request.predicate(), &why) || !batch.write(&why)) {
            qCWarning(lcStore).noquote() << "batch delete of" << entity->name() << "failed, nothing deleted:" << why;
            ++m_failedSaves;
            return -1;
        }
        tx.commit();
    } catch (const std::exception &e) {
        why = m_coordinator->failureText(e);
        qCWarning(lcStore).noquote() << "batch delete of" << entity->name() << "failed, nothing deleted:" << why;
        ++m_failedSaves;
        return -1;
    }

    // The objects held here follow the store, as they would after another context's save.
    StoreChanges changes;
    for (int e : reached) {
        const QString &name = model().entityAt(e).name();
        const QList<qint64> deleted = batch.deleted(e);
        const QList<qint64> cleared = batch.cleared(e);
        if (!deleted.isEmpty())
            changes.batch.deleted.insert(name, deleted);
        if (!cleared.isEmpty())
            changes.batch.updated.insert(name, cleared);
        for (qint64 id : deleted) {
            if (ManagedObject *known = m_registry[e].value(id)) {
                const ManagedObjectPtr object = known->sharedFromThis();
                forgetDeletedRow(object);
                changes.deleted[name].append(object);
            }
        }
        for (qint64 id : cleared) {
            if (ManagedObject *known = m_registry[e].value(id)) {
                refreshFromStore(known);
                changes.updated[name].append(known->sharedFromThis());
            }
        }
    }
    const int count = int(batch.deleted(entity->index()).size());
    if (!changes.isEmpty())
        emit objectsDidChange(changes);
    return count;
}
