#pragma once

#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>

// What to fetch: the entity, an optional predicate, the sort order and an optional limit.
class FetchRequest
{
public:
    FetchRequest() = default;
    explicit FetchRequest(const QString &entityName) : m_entityName(entityName) {}

    const QString &entityName() const { return m_entityName; }

    const Predicate &predicate() const { return m_predicate; }
    void setPredicate(const Predicate &predicate) { m_predicate = predicate; }

    const QList<SortDescriptor> &sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<SortDescriptor> &sort) { m_sortDescriptors = sort; }

    // 0: no limit.
    int fetchLimit() const { return m_fetchLimit; }
    void setFetchLimit(int limit) { m_fetchLimit = qMax(0, limit); }

    // A hint kept for the callers that set it; every fetch reads its rows in one pass.
    int fetchBatchSize() const { return m_fetchBatchSize; }
    void setFetchBatchSize(int size) { m_fetchBatchSize = qMax(0, size); }

private:
    QString m_entityName;
    Predicate m_predicate;
    QList<SortDescriptor> m_sortDescriptors;
    int m_fetchLimit = 0;
    int m_fetchBatchSize = 0;
};
