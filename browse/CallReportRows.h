#pragma once

#include "platform/store/ManagedObject.h"

#include <QString>

class AppState;
class HcpChoice;
class ManagedObjectContext;

// The call report being prepared on the device: its attached orders (`CRS_Order`) and HCPs
// (`CRS_Hcp`). Store errors are ignored by the callers: a failed save leaves the changes in the
// context.
namespace CallReportRows {

// The key an attached order is found by: the device's own reference for an order made on the
// device (orders still pending share placeholder numbers), otherwise prefix and number joined;
// a missing prefix or number is "".
QString attachmentKey(const ManagedObject &order);

// `CRS_Order` rows with this key; -1 when the store cannot count.
int attachedCount(ManagedObjectContext &context, const QString &key);
// All `CRS_Order` rows; -1 when the store cannot count.
int attachedOrderCount(ManagedObjectContext &context);

// One `CRS_Order` row for the order, saved; false when the save failed.
bool attachOrder(ManagedObjectContext &context, const ManagedObject &order);
// Deletes every `CRS_Order` row with the key and saves; the number deleted.
int detachOrder(ManagedObjectContext &context, const QString &key);

// One `CRS_Hcp` row for the HCP, saved; false when the save failed.
bool attachHcp(ManagedObjectContext &context, const ManagedObject &hcp);

// The HCP picker's attach for the call report (its `AttachHcp`, run by `addToCallHcp` once an HCP
// is marked): the HCP chosen as new and one `CRS_Hcp` row inserted and saved. A failed save leaves
// the row in the context.
void addMarkedHcpToCall(ManagedObjectContext &context, AppState &state, const ManagedObjectPtr &hcp);

// Makes the HCP picker the call report's: its `addToCallHcp` attaches the marked HCP as above and
// closes the picker; without a marked HCP the picker says so and stays open. The context and the
// state outlive the picker.
void useForCallReport(HcpChoice &picker, ManagedObjectContext &context, AppState &state);

} // namespace CallReportRows
