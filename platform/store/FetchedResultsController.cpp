/*
 * Keeps the result of one request as sections in memory and answers position lookups from them.
 * performFetch() runs the request through the context and hands the objects to buildSections(),
 * which replaces m_sections; the lookups read that list without touching the store. After a first
 * performFetch(), contextDidChange() repeats the same path for changes to the request's entity and
 * then emits the signal. The cache names are a process-wide set behind cacheMutex, separate from
 * the results.
 */
#include "platform/store/FetchedResultsController.h"

#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

namespace {

QMutex cacheMutex;
QSet<QString> &cacheNames()
{
    static QSet<QString> names;
    return names;
}

} // namespace

FetchedResultsController::FetchedResultsController(ManagedObjectContext *context, const FetchRequest &request,
                                                   const QString &sectionNameKeyPath, const QString &cacheName,
                                                   QObject *parent)
    : FetchedResultsController(context, request,
                               sectionNameKeyPath.isEmpty()
                                   ? SectionFunction()
                                   : SectionFunction([sectionNameKeyPath](const ManagedObject &o) {
                                         // The key path is captured by value because the function
                                         // outlives the constructor. A null value gives an empty
                                         // section name.
                                         return o.value(sectionNameKeyPath).toString();
                                     }),
                               cacheName, parent)
{
}

FetchedResultsController::FetchedResultsController(ManagedObjectContext *context, const FetchRequest &request,
                                                   SectionFunction section, const QString &cacheName, QObject *parent)
    : QObject(parent), m_context(context), m_request(request), m_section(std::move(section)), m_cacheName(cacheName)
{
    if (!m_cacheName.isEmpty()) {
        QMutexLocker lock(&cacheMutex);
        cacheNames().insert(m_cacheName);
    }
    if (m_context)
        connect(m_context, &ManagedObjectContext::objectsDidChange, this, &FetchedResultsController::contextDidChange);
}

FetchedResultsController::~FetchedResultsController() = default;

bool FetchedResultsController::performFetch(QString *error)
{
    // Set before the outcome is known, so a later change to the entity tries again even when this
    // fetch fails.
    m_fetched = true;
    if (!m_context) {
        if (error)
            *error = QStringLiteral("no context");
        buildSections({});
        return false;
    }
    QString why;
    const QList<ManagedObjectPtr> objects = m_context->fetch(m_request, &why);
    if (error)
        *error = why;
    // The reason text decides success: when it is not empty the old sections are replaced by none,
    // so stale objects do not stay on show.
    buildSections(why.isEmpty() ? objects : QList<ManagedObjectPtr>());
    return why.isEmpty();
}

void FetchedResultsController::buildSections(const QList<ManagedObjectPtr> &objects)
{
    m_sections.clear();
    if (!m_section) {
        // An empty result gives no section at all, rather than one empty section.
        if (!objects.isEmpty())
            m_sections.append({QString(), objects});
        return;
    }
    // A name seen again later joins its first section, so every name has exactly one section.
    QHash<QString, int> byName;
    for (const ManagedObjectPtr &o : objects) {
        const QString name = m_section(*o);
        auto it = byName.find(name);
        if (it == byName.end()) {
            it = byName.insert(name, int(m_sections.size()));
            m_sections.append({name, {}});
        }
        // Objects 1, 2, 3 named A, B, A give A with 1 and 3, then B with 2; fetchedObjects() then
        // returns 1, 3, 2, not the fetched order.
        m_sections[it.value()].objects.append(o);
    }
}

QList<ManagedObjectPtr> FetchedResultsController::fetchedObjects() const
{
    QList<ManagedObjectPtr> all;
    for (const Section &s : m_sections)
        all += s.objects;
    return all;
}

ManagedObjectPtr FetchedResultsController::objectAtIndexPath(int section, int row) const
{
    if (section < 0 || section >= m_sections.size())
        return {};
    // value() gives a null pointer for a row out of range, so only the section needs a check of
    // its own.
    return m_sections[section].objects.value(row);
}

QPair<int, int> FetchedResultsController::indexPathForObject(const ManagedObjectPtr &object) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const int row = int(m_sections[s].objects.indexOf(object));
        if (row >= 0)
            return {s, row};
    }
    return {-1, -1};
}

QStringList FetchedResultsController::sectionIndexTitles() const
{
    QStringList titles;
    for (const Section &s : m_sections)
        titles << s.name;
    return titles;
}

void FetchedResultsController::deleteCacheWithName(const QString &name)
{
    QMutexLocker lock(&cacheMutex);
    if (name.isEmpty())
        cacheNames().clear();
    else
        cacheNames().remove(name);
}

void FetchedResultsController::contextDidChange(const StoreChanges &changes)
{
    // Before the first performFetch() a change is ignored, so no signal arrives for sections
    // nobody asked for.
    if (!m_fetched || !changes.touches(m_request.entityName()))
        return;
    performFetch();
    emit controllerDidChangeContent();
}
