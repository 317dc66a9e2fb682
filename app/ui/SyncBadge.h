#pragma once

#include "app/TabTag.h"

#include <QString>
#include <QStringList>

#include <functional>

class AppState;
class ManagedObjectContext;
class Presenter;
class QObject;

// The Sync tab's badge of pending orders (orders held on the device for a later upload).
namespace SharedUi {

inline constexpr int syncTabTag = TabTag::Sync;

// The number of pending orders in the store: Order rows whose projectcode is "OFFLINE" or "ERROR";
// -1 when the store cannot be read.
int pendingOrderCount(ManagedObjectContext &context);

// What the badge needs from its screen.
struct SyncBadgeSources
{
    Presenter *presenter = nullptr;
    // The number of Order rows whose projectcode is "OFFLINE" or "ERROR"; negative when the store
    // cannot be read, which leaves the badge and the stored count as they are.
    std::function<int()> pendingOrderCount;
    // Where the count is kept (numberOfflineRecords) for the rules that keep it.
    AppState *state = nullptr;
    // The connectivity decision without probe; non-zero is online.
    std::function<int()> connectivity;
};

// The screens' differences:
//   Canonical            order list, order screen: badge the count, no badge at 0
//   KeepBadgeAtZero      HCP detail: badge only a count above 0, leave the badge alone at 0
//   StoreCount           tab bar: also keep the count in numberOfflineRecords
//   StoreCountWhenOnline HCP list: also keep the count when the connectivity decision says online
enum class SyncBadgeRule { Canonical, KeepBadgeAtZero, StoreCount, StoreCountWhenOnline };

// The badge text of a count: its decimal text, or no badge ("") when there is nothing pending.
QString syncBadgeText(int count);

// Counts and badges now; returns the count (negative when it could not be read).
int updateSyncBadge(const SyncBadgeSources &sources, SyncBadgeRule rule = SyncBadgeRule::Canonical);

// The sync screen's copy: queues the same work on the context's (UI) thread and returns at once,
// so a worker thread can call it; nothing runs when the context is gone by then.
void updateSyncBadgeQueued(QObject *context, SyncBadgeSources sources, SyncBadgeRule rule = SyncBadgeRule::Canonical);

} // namespace SharedUi
