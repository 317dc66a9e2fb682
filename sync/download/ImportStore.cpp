#include "sync/download/ImportStore.h"

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/download/DataDownloadLog.h"

namespace ImportStore {

int deleteAll(ManagedObjectContext &context, const QString &entity, const Predicate &predicate)
{
    FetchRequest request(entity);
    request.setPredicate(predicate);
    // Thousands of replaced rows are deleted in the store without being read; only where changes
    // of this step are still pending (a save that failed) do they go with the next save instead.
    if (!context.hasChanges()) {
        QString error;
        const int deleted = context.batchDelete(request, &error);
        if (deleted < 0)
            qCWarning(lcSyncDownload) << "import could not delete the old" << entity << "rows:" << error;
        return deleted;
    }
    const QList<ManagedObjectPtr> rows = context.fetch(request);
    for (const ManagedObjectPtr &row : rows)
        context.deleteObject(row);
    return int(rows.size());
}

void applyRow(const ManagedObjectPtr &object, const ImportRow &row)
{
    for (const auto &[attribute, value] : row)
        if (value.isValid())
            object->setValue(attribute, value);
}

void applyRow(const ManagedObjectPtr &object, ImportRow &&row)
{
    const EntityDescription &entity = object->entity();
    for (auto &[attribute, value] : row) {
        if (!value.isValid())
            continue;
        const int index = entity.attributeIndex(attribute);
        if (index >= 0)
            object->setValue(index, std::move(value));
        else
            object->setValue(attribute, value); // a relationship, or a key told as unknown
    }
}

ManagedObjectPtr insert(ManagedObjectContext &context, const QString &entity, const ImportRow &row)
{
    ManagedObjectPtr object = context.insertObject(entity);
    if (object)
        applyRow(object, row);
    return object;
}

ManagedObjectPtr insert(ManagedObjectContext &context, const QString &entity, ImportRow &&row)
{
    ManagedObjectPtr object = context.insertObject(entity);
    if (object)
        applyRow(object, std::move(row));
    return object;
}

bool save(ManagedObjectContext &context, const char *step)
{
    QString error;
    if (context.save(&error))
        return true;
    qCWarning(lcSyncDownload) << "import" << step << "could not save the store:" << error;
    return false;
}

} // namespace ImportStore
