#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreChanges.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>

class PersistentStoreCoordinator;
struct sqlite3_stmt;

// The working copy of the store: objects are inserted, changed and deleted in memory and written in
// one transaction by save(). Fetches see the pending changes. Used on the thread it belongs to; a
// worker that writes the same store has a context of its own on its own connection (a coordinator
// of its own), and its saves reach the UI thread's context through mergeChanges.
// Failures are results: a failed fetch yields no objects, a failed save keeps every change pending.
class ManagedObjectContext : public QObject
{
    Q_OBJECT
public:
    explicit ManagedObjectContext(PersistentStoreCoordinator *coordinator, QObject *parent = nullptr);
    ~ManagedObjectContext() override;

    PersistentStoreCoordinator *persistentStoreCoordinator() const { return m_coordinator; }
    const ManagedObjectModel &model() const;
    // Why the store could not be opened; empty when it is open.
    QString openError() const;

    // A new object with the model's default values; null (and a warning) for an unknown entity.
    ManagedObjectPtr insertObject(const QString &entityName);
    // Marks the object deleted and applies the delete rules of its relationships (cascade deletes the
    // related objects too). False when the object is not of this context.
    bool deleteObject(const ManagedObjectPtr &object);
    // Deletes every object of the entity, cascading as the model says; the number deleted, -1 on failure.
    int deleteAll(const QString &entityName);
    // Deletes in the store at once, in one transaction, every row the request's predicate matches,
    // with the delete rules applied there (cascade deletes the related rows, nullify clears their
    // reference), without reading the rows into memory. Objects held here for those rows follow
    // (marked deleted, or read again), and objectsDidChange tells the rows in its `batch` part.
    // The number of rows of the entity deleted; -1 with nothing deleted when the store cannot be
    // written (counted among failedSaves()) or when this context holds changes not saved yet of an
    // entity the delete may write.
    int batchDelete(const FetchRequest &request, QString *error = nullptr);

    QList<ManagedObjectPtr> fetch(const FetchRequest &request, QString *error = nullptr);
    // The number of objects the request would fetch; -1 when the store cannot be read.
    int count(const FetchRequest &request, QString *error = nullptr);

    // For each of `parents` (objects of one entity of this context), the number of objects its
    // to-many `relationship` holds, pending changes included, as objects() would list them: one
    // query for all. Every count is -1 when the store cannot be read.
    QList<int> relatedCounts(const QList<ManagedObjectPtr> &parents, const QString &relationship,
                             QString *error = nullptr);
    // For each of `parents`, the objects of its to-many `relationship` as objects() gives them,
    // read with a query per few hundred parents.
    QList<QList<ManagedObjectPtr>> relatedObjectsOfEach(const QList<ManagedObjectPtr> &parents,
                                                        const QString &relationship);

    // What a list shows before it reads its rows: the store ids of the objects the request fetches,
    // in its order, and the values of these attributes of each. False (nothing given) while this
    // context holds changes of the entity not saved yet, which only a fetch sees, or when the store
    // cannot be read.
    bool fetchValues(const FetchRequest &request, const QStringList &keys, QList<qint64> *ids,
                     QList<QVariantList> *values, QString *error = nullptr);
    // The number of stored objects of the to-many `relationship` of every stored object of the
    // entity, by its store id (those with none are left out): the store's rows only, one query.
    QHash<qint64, int> storedRelatedCounts(const QString &entityName, const QString &relationship,
                                           QString *error = nullptr);
    // The objects of these store ids, in that order, read with a query per few hundred (those held
    // already are not read again); null for a row that is gone.
    QList<ManagedObjectPtr> objectsWithStoreIds(const QString &entityName, const QList<qint64> &ids);
    // A list read as it is drawn: fills the null entries of objects [first, first + count) with the
    // objects of the store ids at the same places (ids as long as objects), read together; an id
    // of 0 (an object not saved) is left alone, a row gone stays null.
    void readMissing(const QString &entityName, const QList<qint64> &ids, QList<ManagedObjectPtr> &objects, int first,
                     int count);

    // Writes every pending change in one transaction, then emits objectsDidChange. On failure the
    // store is unchanged and the changes stay pending (error receives the reason).
    bool save(QString *error = nullptr);
    // How many saves of this context have failed since it was made.
    int failedSaves() const { return m_failedSaves; }
    // Forgets every pending change: changed and deleted objects get their stored values back,
    // inserted ones leave the context.
    void rollback();
    bool hasChanges() const;

    // Takes in a save that another context made on the same store file: objects held here are read
    // again from the store (where this context changed a value and has not saved it, its own value
    // stays) or, for deleted rows, marked deleted. Then objectsDidChange tells the listeners, the
    // change's `merged` part naming every row the other save wrote.
    void mergeChanges(const StoreChangeIds &saved);

signals:
    void objectsDidChange(const StoreChanges &changes);

private:
    friend class ManagedObject;

    // Work from another thread would race with the owner's: it is refused (and logged).
    bool onOwnThread(const char *operation) const;
    void noteChanged(ManagedObject *object);
    void unregisterObject(ManagedObject *object);
    ManagedObjectPtr objectWithId(int entityIndex, qint64 storeId);
    QList<ManagedObjectPtr> relatedObjects(const ManagedObject &parent, const RelationshipDescription &relationship);
    const RelationshipDescription *toManyOf(const QList<ManagedObjectPtr> &parents, const QString &relationship,
                                            const char *operation);
    static int parentIndexOf(const ManagedObject::ToOne &toOne, const void *parentsIndex);
    // The parent a stored row is stored under (by store id), whatever it refers to now.
    static ManagedObject::ToOne storedParent(const ManagedObject &child, int inverse);
    ManagedObjectPtr materialize(const EntityDescription &entity, sqlite3_stmt *stmt);
    QString selectSql(const EntityDescription &entity) const;
    QList<ManagedObjectPtr> runSelect(const EntityDescription &entity, const QString &sql, const QVariantList &binds,
                                      QString *error, bool *ok);
    bool deleteObjectNow(const ManagedObjectPtr &object);
    bool refreshFromStore(ManagedObject *object);
    void forgetDeletedRow(const ManagedObjectPtr &object);
    bool writeChanges(QString *error, QHash<ManagedObject *, qint64> *newIds);
    bool writeInsert(ManagedObject *object, QHash<ManagedObject *, qint64> *newIds, QList<ManagedObject *> &active,
                     QList<ManagedObject *> &fixups, QString *error);
    bool writeRow(ManagedObject *object, const QHash<ManagedObject *, qint64> &newIds, QString *error);

    PersistentStoreCoordinator *m_coordinator;
    int m_failedSaves = 0;
    QVector<QHash<qint64, ManagedObject *>> m_registry; // by entity index: stored rows now in memory
    QList<ManagedObjectPtr> m_changed;                  // every object with pending changes, in order
    QVector<sqlite3_stmt *> m_insertStatements;         // by entity index, kept by the coordinator
    QVector<sqlite3_stmt *> m_updateStatements;
    QByteArray m_rowBuffer; // UTF-8 texts of the row being written
};
