#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>
#include <QStringList>

class AppState;
class HcpChoice;
class ManagedObjectContext;

// The call report being prepared on the device: its attached orders (`CRS_Order`) and HCPs
// (`CRS_Hcp`). Store errors are ignored by the callers: a failed save leaves the changes in the
// context.
namespace CallReportRows {

// The key an attached order is found by: prefix and number joined for an order the service has
// numbered; an order made on the device that has no number yet (its reference "999999999", "ERROR"
// or none; such orders share the placeholder) by the device's own reference. A missing prefix or
// number is "".
QString attachmentKey(const ManagedObject &order);
// Every key the order may be attached under: its key and, for an order made on the device, its own
// reference (the key it had before the service numbered it).
QStringList attachmentKeys(const ManagedObject &order);

// `CRS_Order` rows attached under any key of the order; -1 when the store cannot count.
int attachedCount(ManagedObjectContext &context, const ManagedObject &order);
// All `CRS_Order` rows; -1 when the store cannot count.
int attachedOrderCount(ManagedObjectContext &context);
// The attached rows: orders by their order's date, newest first, then by key; HCPs by name.
QList<ManagedObjectPtr> attachedOrders(ManagedObjectContext &context);
QList<ManagedObjectPtr> attachedHcps(ManagedObjectContext &context);

// One `CRS_Order` row for the order, saved; false when the save failed.
bool attachOrder(ManagedObjectContext &context, const ManagedObject &order);
// Deletes every `CRS_Order` row attached under any key of the order and saves; the number deleted.
int detachOrder(ManagedObjectContext &context, const ManagedObject &order);

// One `CRS_Hcp` row for the HCP, saved; false when the save failed.
bool attachHcp(ManagedObjectContext &context, const ManagedObject &hcp);
// Whether a `CRS_Hcp` row has the HCP's person id and address id (each compared whole).
bool isHcpAttached(ManagedObjectContext &context, const ManagedObject &hcp);
// Deletes every `CRS_Hcp` row of this person id and address id and saves; the number deleted.
int detachHcp(ManagedObjectContext &context, const QString &personId, const QString &addressId);

// The HCP picker's attach for the call report (its `AttachHcp`, run by `addToCallHcp` once an HCP
// is marked): the HCP chosen as new and one `CRS_Hcp` row inserted and saved. A failed save leaves
// the row in the context. False, with nothing changed, for an HCP already attached.
bool addMarkedHcpToCall(ManagedObjectContext &context, AppState &state, const ManagedObjectPtr &hcp);

// Makes the HCP picker the call report's: its `addToCallHcp` attaches the marked HCP as above and
// closes the picker; without a marked HCP, or with one already attached, the picker says so and
// stays open. The context and the state outlive the picker.
void useForCallReport(HcpChoice &picker, ManagedObjectContext &context, AppState &state);

} // namespace CallReportRows
