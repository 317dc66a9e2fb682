/*
 * Counts the stored orders of each status group and turns the counts into ring values that an
 * animation fills step by step. build sets the targets and place the centres; for each frame the
 * caller asks dueAmount how much is owed and passes it to step, which raises percent. All state
 * lives in the caller's list, so nothing is remembered between calls.
 */
#include "reports/HomeRings.h"

#include "browse/OrderStatusGroups.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "reports/ReportsLog.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace HomeRings {

namespace {

struct RingKind
{
    int group;
    const char *title;
    const char *color;
};

// Titles are only marked for translation here; build translates them under the same context, and
// the order here is the ring order.
const RingKind kRings[] = {
    {OrderStatusGroups::kInProgress, QT_TRANSLATE_NOOP("HomeViewController", "In Progress"),
     "custom-tavola-blackberry"},
    {OrderStatusGroups::kOnHold, QT_TRANSLATE_NOOP("HomeViewController", "On Hold"), "custom-tavola-regalpurple"},
    {OrderStatusGroups::kShipped, QT_TRANSLATE_NOOP("HomeViewController", "Shipped"), "custom-tavola-vividplum"},
    {OrderStatusGroups::kCancelled, QT_TRANSLATE_NOOP("HomeViewController", "Cancelled"), "custom-tavola-freshcoral"},
};

} // namespace

int countOrders(ManagedObjectContext *context, int group)
{
    if (!context)
        return 0;
    FetchRequest request(QStringLiteral("Order"));
    request.setPredicate(statusGroupPredicate(group));
    QString error;
    const int n = context->count(request, &error);
    if (n < 0) {
        qCWarning(lcReports) << "the orders of group" << group << "could not be counted:" << error;
        return 0;
    }
    return n;
}

QList<Ring> build(ManagedObjectContext *context)
{
    // Counted by its own query, not added up from the four groups; on failure it is 0, and
    // arcEndAngle then draws no arc.
    const int total = countOrders(context, OrderStatusGroups::kAll);
    QList<Ring> rings;
    for (const RingKind &kind : kRings) {
        Ring ring;
        ring.group = kind.group;
        ring.orders = countOrders(context, kind.group);
        ring.completed = ring.orders;
        ring.total_orders = total;
        ring.graphTitle = QCoreApplication::translate("HomeViewController", kind.title);
        ring.color = QString::fromLatin1(kind.color);
        rings.append(ring);
    }
    return rings;
}

bool step(QList<Ring> &rings, double amount)
{
    bool moved = false;
    for (Ring &ring : rings) {
        if (amount <= 0)
            break;
        if (ring.percent < ring.completed) {
            // With amount 3 and a ring at 4 of 5, this ring takes 1 and the next ones share 2.
            const double up = std::min(amount, ring.completed - ring.percent);
            ring.percent += up;
            amount -= up;
            moved = true;
        }
    }
    return moved;
}

double dueAmount(const QList<Ring> &rings, qint64 elapsedMs)
{
    double total = 0;
    double drawn = 0;
    for (const Ring &ring : rings) {
        total += std::max(0.0, ring.completed);
        drawn += std::min(ring.percent, std::max(0.0, ring.completed));
    }
    // With 10 orders in all, 200 ms give a share of 0.25: 2.5 rounds up to 3, and with 1 drawn 2
    // are due.
    const double share = std::clamp(double(elapsedMs) / kFillMs, 0.0, 1.0);
    // Whole steps, as the one-per-tick animation draws them.
    return std::max(0.0, std::ceil(total * share) - drawn);
}

void place(QList<Ring> &rings, double w, double h)
{
    for (int k = 1; k <= rings.size(); ++k) {
        rings[k - 1].x_position = int(k * w / 5);
        rings[k - 1].y_position = int(h * 0.25 + 50);
    }
}

double arcEndAngle(double percent, int total)
{
    // Guards the division below.
    if (total == 0)
        return kStartAngle;
    return kStartAngle + (kEndAngle - kStartAngle) * percent / total;
}

} // namespace HomeRings
