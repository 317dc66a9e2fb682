/*
 * Clears the previous rep's traces in four stages: settings, store rows, downloaded files,
 * remembered credentials. A failure in one stage is logged where it is detected and does not stop
 * the later ones; the result speaks for the store alone.
 */
#include "signin/NewUserWipe.h"

#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "signin/CredentialItem.h"
#include "signin/SessionLogging.h"

#include <QDir>

namespace NewUserWipe {

// These survive although they carry the "KTR_" prefix that the wipe removes by.
QStringList keptKeys()
{
    return {QStringLiteral("KTR_clientid"), QStringLiteral("KTR_token"), QStringLiteral("KTR_userid"),
            QStringLiteral("KTR_globalBaseUrl")};
}

QStringList entities()
{
    return {QStringLiteral("ClientInfo"),
            QStringLiteral("Order"),
            QStringLiteral("Product"),
            QStringLiteral("Allocation"),
            QStringLiteral("AllocationHeader"),
            QStringLiteral("TerritoryFSA"),
            QStringLiteral("Territory"),
            QStringLiteral("Rep"),
            QStringLiteral("OrderTemplate"),
            QStringLiteral("OrderTemplateLine"),
            QStringLiteral("Tokenized_Credentials"),
            QStringLiteral("HealthCareProfessional"),
            QStringLiteral("RepInventory"),
            QStringLiteral("ActiveOrder"),
            QStringLiteral("CRS_Hcp"),
            QStringLiteral("CRS_Order")};
}

bool run(UserDefaults &defaults, ManagedObjectContext *context, const QString &documentsDirectory)
{
    defaults.removeKeysWithPrefix(QStringLiteral("KTR_"), keptKeys());
    defaults.synchronize();

    // Stays false when there is no context, so a caller without a store is told that nothing was
    // stored.
    bool stored = false;
    if (context) {
        bool deleted = true;
        // The call stands before && deleted so that it runs even after an earlier failure. If the
        // second of the 16 entities returns -1, the other 14 are still tried, but deleted stays
        // false and the save is skipped. Zero deleted rows count as success.
        for (const QString &entity : entities())
            deleted = context->deleteAll(entity) >= 0 && deleted;
        stored = deleted && context->save();
        if (!stored)
            qCWarning(lcSession) << "the previous rep's data could not be removed from the store";
        // The deleted rows are zeroed in the pages written to the journal; the journal's older
        // frames still hold them until it is copied back and emptied.
        if (stored && context->persistentStoreCoordinator())
            context->persistentStoreCoordinator()->checkpointAndTruncateJournal();
    }

    const QDir documents(documentsDirectory);
    const QStringList files = documents.entryList({QStringLiteral("data*.pbdata")}, QDir::Files);
    for (const QString &file : files) {
        // A file that cannot be removed is logged and leaves the result unchanged.
        if (!QFile::remove(documents.filePath(file)))
            qCWarning(lcSession) << "could not remove" << file;
    }

    CredentialItem::forgetRemembered();
    return stored;
}

} // namespace NewUserWipe
