#pragma once

#include "platform/store/ManagedObjectModel.h"

#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace SQLite {
class Database;
}
struct sqlite3_stmt;

// Opens the SQLite store of a model: creates the file (mode 0600, folder 0700, WAL journal), adds
// what an older store lacks in one transaction and refuses a store of a newer schema. A store that
// cannot be opened is left exactly as it is (it may hold the only copy of pending orders): the
// coordinator then reports openError() once in the log and every operation on it fails softly.
class PersistentStoreCoordinator
{
public:
    // The model must be finalized and outlive the coordinator.
    explicit PersistentStoreCoordinator(const ManagedObjectModel &model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator &) = delete;
    PersistentStoreCoordinator &operator=(const PersistentStoreCoordinator &) = delete;

    bool addStore(const QString &filePath);
    bool isOpen() const { return bool(m_db); }
    // The file is damaged: it could not be opened as a store (not a database, a malformed image, an
    // emptied file), or a statement met a malformed page since. Such a file is never written over.
    bool isDamaged() const { return m_damaged; }
    // Told once, on the store's thread, when a statement first finds the open store damaged.
    void setDamageObserver(std::function<void()> observer) { m_damageObserver = std::move(observer); }
    // The text of the connection's last error; notes the damage it reveals. For the store's contexts.
    QString failureText();
    // The same for an exception thrown by a statement of this store.
    QString failureText(const std::exception &e);
    // Why the store could not be opened; empty while it is open or before addStore().
    QString openError() const { return m_openError; }
    QString storePath() const { return m_path; }
    const ManagedObjectModel &model() const { return m_model; }

    // How long a write waits for another connection of the same file (default 5 s).
    void setBusyTimeout(int milliseconds);

    // When this connection's commits reach the disk. Full (the default): at every commit, so a
    // committed save survives a power cut. Normal: the write-ahead journal is synced at checkpoints
    // (and by any Full commit of another connection, which syncs the whole journal); a power cut
    // may take back this connection's commits made since then, never one that was synced. A crash
    // of the program loses nothing either way.
    enum class Durability { Full, Normal };
    void setDurability(Durability durability);

    // Whether this connection's commits copy the write-ahead journal into the store file whenever it
    // has grown past about 4 MB (the default), or leave that to checkpointJournal(). A writer of a
    // long run of saves turns them off and checkpoints once at its end: the pages are copied once
    // and the file synced once, instead of at every few megabytes.
    void setAutomaticCheckpoints(bool automatic);
    // Copies what no reader still needs of the write-ahead journal into the store file, without
    // waiting for anyone; false with a warning when the store is not open or the copy failed.
    bool checkpointJournal();

    // Copies the write-ahead journal into the store file and empties it, so that what was deleted
    // (and zeroed: deleted content is overwritten on this store) is in no file any more. False with
    // a warning when another connection's reading kept part of the journal.
    bool checkpointAndTruncateJournal();

    // For the contexts of this store (platform/store only).
    SQLite::Database *database() const { return m_db.get(); }
    // A prepared statement, reset before it is handed out; null when preparing fails. Kept statements
    // live as long as the store; the others only until the next call.
    sqlite3_stmt *cachedStatement(const QString &sql, QString *error, bool keep = false);

private:
    bool fail(const QString &why);
    void noteErrorCode(int code);

    const ManagedObjectModel &m_model;
    std::unique_ptr<SQLite::Database> m_db;
    // Raw statements: SQLiteCpp does not hand out its handle, and text is bound as UTF-16 without copies.
    QHash<QString, std::shared_ptr<sqlite3_stmt>> m_statements;
    QHash<QString, std::shared_ptr<sqlite3_stmt>> m_keptStatements;
    QString m_path;
    QString m_openError;
    bool m_damaged = false;
    std::function<void()> m_damageObserver;
    int m_busyTimeout = 5000;
    Durability m_durability = Durability::Full;
    bool m_automaticCheckpoints = true;
};
