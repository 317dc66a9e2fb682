#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreChanges.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ManagedObjectContext;

// A fetch kept live: its objects grouped in sections, fetched again after every save that touches
// its entity, followed by controllerDidChangeContent().
class FetchedResultsController : public QObject
{
    Q_OBJECT
public:
    struct Section
    {
        QString name;
        QList<ManagedObjectPtr> objects;
    };
    using SectionFunction = std::function<QString(const ManagedObject &)>;

    // sectionNameKeyPath: any key of value() (an attribute or a derived property such as
    // "sectionTitle"); empty for one section. Sections follow the order of their first object.
    FetchedResultsController(ManagedObjectContext *context, const FetchRequest &request,
                             const QString &sectionNameKeyPath = QString(), const QString &cacheName = QString(),
                             QObject *parent = nullptr);
    FetchedResultsController(ManagedObjectContext *context, const FetchRequest &request, SectionFunction section,
                             const QString &cacheName = QString(), QObject *parent = nullptr);
    ~FetchedResultsController() override;

    // False (objects empty) when the fetch fails.
    bool performFetch(QString *error = nullptr);

    QList<ManagedObjectPtr> fetchedObjects() const;
    const QList<Section> &sections() const { return m_sections; }
    // Null outside the fetched objects.
    ManagedObjectPtr objectAtIndexPath(int section, int row) const;
    // Section and row of an object, or {-1, -1}.
    QPair<int, int> indexPathForObject(const ManagedObjectPtr &object) const;
    QStringList sectionIndexTitles() const;

    // Results are never cached on disk, so this only forgets the name; an empty name forgets all.
    static void deleteCacheWithName(const QString &name);

signals:
    void controllerDidChangeContent();

private:
    void contextDidChange(const StoreChanges &changes);
    void buildSections(const QList<ManagedObjectPtr> &objects);

    QPointer<ManagedObjectContext> m_context;
    FetchRequest m_request;
    SectionFunction m_section;
    QString m_cacheName;
    QList<Section> m_sections;
    bool m_fetched = false;
};
