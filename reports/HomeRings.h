#pragma once

#include <QList>
#include <QString>

class ManagedObjectContext;

// The four order-status rings of the home dashboard as values: what each draws and where. The
// painted ring (CircleGraph) binds to these; the dashboard owns and animates them.
namespace HomeRings {

struct Ring
{
    double percent = 0;   // the count drawn so far
    double completed = 0; // the group's count: the animation's target
    int orders = 0;
    int total_orders = 0; // every non-draft order: the value of a full ring
    QString graphTitle;   // already translated
    QString color;        // colour asset name
    int group = 0;
    int x_position = 0;
    int y_position = 0;
};

// The number of stored orders of a status group; a count the store cannot give counts as 0.
int countOrders(ManagedObjectContext *context, int group);

// Rings 1 to 4 (in progress, on hold, shipped, cancelled) at percent 0, each with its group's
// count against the count of group 0.
QList<Ring> build(ManagedObjectContext *context);

// One animation step: the first ring (in order 1 to 4) below its count goes up by one (by
// `amount`, what is left over going to the next rings in order, none past its count). False when
// every ring had reached its count already (the animation is over).
bool step(QList<Ring> &rings, double amount = 1);

// How long the rings take to reach their counts, whatever the counts: the steps scale.
inline constexpr int kFillMs = 800;
// The amount the rings have to go up after `elapsedMs` of the animation to keep to kFillMs:
// the share of every ring's count that time gives, less what is drawn already (0 when the
// rings are ahead; everything left once the time is over).
double dueAmount(const QList<Ring> &rings, qint64 elapsedMs);

// Centres in a header of width w and height h: ring k at (int(k * w / 5), int(h * 0.25 + 50)).
void place(QList<Ring> &rings, double w, double h);

// The arc's end angle in radians for a ring starting at the top (3π/2) and turning clockwise:
// a full turn at percent == total; no arc (the start angle) when total is 0.
double arcEndAngle(double percent, int total);
inline constexpr double kStartAngle = 4.71238898038469;
inline constexpr double kEndAngle = 10.995574287564276;

} // namespace HomeRings
