#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;

// The local store stack: the model "Pillbay_iOS", the store file "Pillbay_iOS.sqlite" in the documents
// folder and the one context, each made on first use in that order. A store that cannot be opened is
// kept as it is: the context then fetches nothing, its saves fail and openError() says why. A damaged
// file (not a database, a malformed image, emptied) is moved aside with its journal, never deleted,
// and a new store takes its place, so what the rep enters from then on is kept; damage() tells.
class PersistentStack
{
public:
    explicit PersistentStack(const QString &documentsDirectory = applicationDocumentsDirectory());
    ~PersistentStack();
    PersistentStack(const PersistentStack &) = delete;
    PersistentStack &operator=(const PersistentStack &) = delete;

    // The application's own documents folder: <AppDataLocation>/Documents.
    static QString applicationDocumentsDirectory();
    static QString storeFileName() { return QStringLiteral("Pillbay_iOS.sqlite"); }

    const ManagedObjectModel &managedObjectModel();
    PersistentStoreCoordinator &persistentStoreCoordinator();
    ManagedObjectContext *managedObjectContext();
    // Saves the context when it exists and has changes; false when that save fails.
    bool saveContext();

    QString storePath() const;
    // True once the store has been opened (or tried), or when its file is there to be opened.
    bool storeExists() const;
    // Why the store could not be opened; empty while it is open or not yet opened.
    QString openError() const;

    // What became of a damaged store found at the open: where its files were kept and why.
    struct Damage
    {
        QString keptAs; // the store file's new path
        QString reason;
    };
    std::optional<Damage> damage() const { return m_damage; }
    // The open store found damaged since (a statement met a malformed page).
    bool damagedInUse() const;
    // Told once, on the UI thread, when the open store is found damaged in use.
    void setDamageObserver(std::function<void()> observer);

    // Told "model", "coordinator" and "context" as each part is made.
    void setCreationObserver(std::function<void(const QString &part)> observer) { m_observer = std::move(observer); }

private:
    void created(const QString &part);

    QString m_documentsDirectory;
    std::unique_ptr<ManagedObjectModel> m_model;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<ManagedObjectContext> m_context;
    std::function<void(const QString &)> m_observer;
    std::function<void()> m_damageObserver;
    std::optional<Damage> m_damage;
};
