/*
 * Supplies store tests with a ready object model, an open store and, where needed, a second
 * connection to the same file. makeTestModel() builds the schema, OpenStore puts a coordinator and
 * a context on top of it, and OtherConnection borrows that model and store path for a coordinator
 * and context of its own. Changes made through the second context are passed by id to a context
 * the test chooses.
 */
#pragma once

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <memory>

// A small model of people, orders with lines (cascade) and tags (nullify), and an open store in a
// temporary folder.
inline std::unique_ptr<ManagedObjectModel> makeTestModel(int version = 1, bool withNickname = false)
{
    auto m = std::make_unique<ManagedObjectModel>(QStringLiteral("Test"), version);
    // This reference is last used before the next addEntity() call. Keep it so, unless the model
    // is known to hold its entities at fixed addresses.
    EntityDescription &person = m->addEntity(QStringLiteral("Person"));
    person.addAttribute(QStringLiteral("name"), AttributeType::Text)
        .addAttribute(QStringLiteral("city"), AttributeType::Text)
        .addAttribute(QStringLiteral("n"), AttributeType::Integer)
        .addAttribute(QStringLiteral("score"), AttributeType::Real)
        .addAttribute(QStringLiteral("born"), AttributeType::Date)
        .addAttribute(QStringLiteral("active"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("photo"), AttributeType::Bytes)
        .addAttribute(QStringLiteral("notes"), AttributeType::TextList);
    // Gives a second shape of the schema, with defaults of "none" and 7 for the new Person
    // attributes. The flag does not touch the version, so a test that wants both passes both, as
    // in makeTestModel(2, true).
    if (withNickname) {
        person.addAttribute(QStringLiteral("nickname"), AttributeType::Text, QStringLiteral("none"));
        person.addAttribute(QStringLiteral("visits"), AttributeType::Integer, qint64(7));
        m->addEntity(QStringLiteral("Visit")).addAttribute(QStringLiteral("when"), AttributeType::Date);
    }
    m->addEntity(QStringLiteral("Order"))
        .addAttribute(QStringLiteral("reference"), AttributeType::Text)
        .addAttribute(QStringLiteral("status"), AttributeType::Text)
        .addToMany(QStringLiteral("lines"), QStringLiteral("Line"), QStringLiteral("order"), DeleteRule::Cascade)
        .addToMany(QStringLiteral("tags"), QStringLiteral("Tag"), QStringLiteral("order"), DeleteRule::Nullify);
    m->addEntity(QStringLiteral("Line"))
        .addAttribute(QStringLiteral("product"), AttributeType::Text)
        .addAttribute(QStringLiteral("qty"), AttributeType::Integer, qint64(0))
        .addToOne(QStringLiteral("order"), QStringLiteral("Order"), QStringLiteral("lines"));
    m->addEntity(QStringLiteral("Tag"))
        .addAttribute(QStringLiteral("label"), AttributeType::Text)
        .addToOne(QStringLiteral("order"), QStringLiteral("Order"), QStringLiteral("tags"));
    QString error;
    // Comes after all entities are in, because Order names Line and Tag before they are added. A
    // failure ends the test program, so callers never get an unfinished model.
    if (!m->finalize(&error))
        qFatal("test model: %s", qPrintable(error));
    return m;
}

struct OpenStore
{
    // The order of these members matters: the coordinator is built from *model, so the model must
    // be initialised first and, being destroyed last, outlives it.
    std::unique_ptr<ManagedObjectModel> model;
    std::unique_ptr<PersistentStoreCoordinator> coordinator;
    std::unique_ptr<ManagedObjectContext> context;

    OpenStore(const QString &path, int version = 1, bool withNickname = false)
        : model(makeTestModel(version, withNickname)), coordinator(std::make_unique<PersistentStoreCoordinator>(*model))
    {
        coordinator->addStore(path);
        context = std::make_unique<ManagedObjectContext>(coordinator.get());
    }
    ~OpenStore()
    {
        // The context was given a bare pointer to the coordinator, so it has to go first.
        context.reset();
        coordinator.reset();
    }
};

// A second connection to the store of `ui`, as the sync's worker has it; its saves and batch
// deletes reach `into` by mergeChanges.
struct OtherConnection
{
    PersistentStoreCoordinator coordinator;
    ManagedObjectContext context;

    // Uses the model of `ui` without owning it, so `ui` must outlive this object.
    OtherConnection(const OpenStore &ui, ManagedObjectContext *into) : coordinator(*ui.model), context(&coordinator)
    {
        coordinator.addStore(ui.coordinator->storePath());
        // The lambda holds a bare pointer and the connection has no receiver to end it, so `into`
        // must live as long as this context emits. The call is direct: the merge has run by the
        // time the signal returns.
        QObject::connect(&context, &ManagedObjectContext::objectsDidChange,
                         [into](const StoreChanges &changes) { into->mergeChanges(changes.ids()); });
    }
    // Gives a null pointer for several rows as well as for none, so a duplicate cannot pass for
    // the expected single object.
    ManagedObjectPtr only(const QString &entity)
    {
        const QList<ManagedObjectPtr> rows = context.fetch(FetchRequest(entity));
        return rows.size() == 1 ? rows.first() : ManagedObjectPtr();
    }
};
