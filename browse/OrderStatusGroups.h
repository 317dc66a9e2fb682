#pragma once

#include "platform/store/Predicate.h"

#include <QList>
#include <QStringList>

// The status groups of stored orders, shared by the order list's scopes and the home dashboard's
// rings. Group 0 is every order that is not a draft; groups 1 to 7 are lists of `status` texts,
// matched exactly (case-sensitive, no trimming).
namespace OrderStatusGroups {

inline constexpr int kAll = 0;
inline constexpr int kInProgress = 1;
inline constexpr int kOnHold = 2;
inline constexpr int kShipped = 3;
inline constexpr int kCancelled = 4;
inline constexpr int kDraft = 5;
inline constexpr int kDisbursement = 6;
inline constexpr int kCallReport = 7;

} // namespace OrderStatusGroups

// The eight groups by index; entry 0 holds the draft list that group 0 negates.
QList<QStringList> orderStatusGroups();

// The predicate on Order.status of a group: below 1 every order whose status is not in the draft
// list (a missing status included), 1 to 7 the status in that group's list. No caller passes more.
Predicate statusGroupPredicate(int group);
