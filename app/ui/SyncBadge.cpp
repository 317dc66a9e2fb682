/*
 * Counts pending orders through the caller's sources and shows the number on the Sync tab. The
 * rule decides whether the count is also stored and whether zero clears the badge. The queued form
 * carries its sources along and does the same work later.
 */
#include "app/ui/SyncBadge.h"

#include "app/AppState.h"
#include "app/store/PendingOrders.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"

#include <QLoggingCategory>
#include <QMetaObject>

Q_LOGGING_CATEGORY(lcSharedUi, "pillbay.ui")

namespace SharedUi {

int pendingOrderCount(ManagedObjectContext &context)
{
    return PendingOrders::count(context);
}

QString syncBadgeText(int count)
{
    return count > 0 ? QString::number(count) : QString();
}

int updateSyncBadge(const SyncBadgeSources &sources, SyncBadgeRule rule)
{
    // A missing counter is treated like an unreadable store.
    const int count = sources.pendingOrderCount ? sources.pendingOrderCount() : -1;
    if (count < 0) {
        qCWarning(lcSharedUi) << "pending orders could not be counted; the Sync badge stays as it is";
        return count;
    }

    const bool keepCount =
        rule == SyncBadgeRule::StoreCount
        || (rule == SyncBadgeRule::StoreCountWhenOnline && sources.connectivity && sources.connectivity() != 0);
    // Negative counts have returned above, so the conversion to uint cannot wrap round.
    if (keepCount && sources.state)
        sources.state->setNumberOfflineRecords(uint(count));

    // Comes after the storing step and skips only the badge.
    if (rule == SyncBadgeRule::KeepBadgeAtZero && count == 0)
        return count;
    if (sources.presenter)
        sources.presenter->setTabBadge(syncTabTag, syncBadgeText(count));
    return count;
}

void updateSyncBadgeQueued(QObject *context, SyncBadgeSources sources, SyncBadgeRule rule)
{
    if (!context)
        return;
    // The lambda owns the sources, but the pointers inside them must still be valid when it runs.
    QMetaObject::invokeMethod(
        context, [sources = std::move(sources), rule] { updateSyncBadge(sources, rule); }, Qt::QueuedConnection);
}

} // namespace SharedUi
