#pragma once

#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QVariantList>

// Turns predicates and sort descriptors into SQL with bound values, and evaluates the same rules on
// objects in memory (pending changes), so both give one answer. Used inside platform/store.
namespace PredicateCompiler {

struct Sql
{
    QString text;
    QVariantList binds; // stored forms, bound in order
};

// False (with the reason) for a key the entity does not know or an operation its type cannot take.
bool where(const Predicate &predicate, const ManagedObjectModel &model, const EntityDescription &entity, Sql *out,
           QString *error);
bool orderBy(const QList<SortDescriptor> &sort, const EntityDescription &entity, QString *out, QString *error);

bool evaluate(const Predicate &predicate, const ManagedObject &object);
// Three-way comparison in the order orderBy() gives.
int compare(const QList<SortDescriptor> &sort, const ManagedObject &a, const ManagedObject &b);

} // namespace PredicateCompiler
