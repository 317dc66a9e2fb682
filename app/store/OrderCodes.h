#pragma once

#include <QString>

// The codes an Order row carries through its life on the device, and the placeholders it holds
// until the service numbers it. They are stored and sent as they are: never translated or changed.
//
// draft      Save Draft (OrderSubmit::insertOrder): projectcode and status kDraft, orderid
//            kUnassigned, a new unique_reference, no refprefix or reference; every line, orderid
//            kUnassigned. Deleted in the save that stores what replaces it (replacesDraft), or by
//            OrderTemplates::removeDraft.
// held       Done (OrderSubmit::insertOrder with the submit's reference), before anything is sent:
//            projectcode kHeld, status kStatusNew or kStatusDisbursement, refprefix kHeldPrefix,
//            reference kHeldReference, orderid and unique_reference the submit's reference; the
//            lines with a quantity, orderid kUnassigned. In flight (PendingOrders) while it travels.
// accepted   the service took it (OrderSubmit::settle): projectcode kAccepted, refprefix and
//            reference the reply's. An accepted reply that names a duplicate deletes it instead.
// refused    another reply, none, or a time-out: it stays held as stored.
// offline    no connection (OrderSubmit::keepOffline): projectcode kOffline, reference
//            kOfflineReference, refprefix cleared, orderid kUnassigned.
// uploaded   the Sync screen (OrderUpload) sends each pending order (PendingOrders: kOffline,
//            kHeld) not in flight, unique_reference as "<uuid> - Offline"; accepted or duplicate,
//            SyncViewController_iPad::removeOrders deletes it by unique_reference; refused, it
//            stays as it was.
// downloaded the order import (DataImporters) keeps an order whose projectcode contains kDraft,
//            kOffline or kHeld (case and accents ignored). An accepted one the answer does not list
//            is held again (projectcode, refprefix, reference as at Done); one it lists is deleted
//            with the downloaded orders, and the service's copy replaces it.
// removed    only as above; besides, the Orders tab's OrderDuplicates::removeDuplicates deletes a
//            downloaded copy (no unique_reference) of a device order with its refprefix and reference.
namespace OrderCodes {

// `projectcode`
inline const QString kDraft = QStringLiteral("DRAFT"); // a draft's `status` too
inline const QString kHeld = QStringLiteral("ERROR");
inline const QString kOffline = QStringLiteral("OFFLINE");
inline const QString kAccepted = QStringLiteral("TEMP");

// `status` of an order made on the device (a draft's is kDraft), and of a call report's order
inline const QString kStatusNew = QStringLiteral("New");
inline const QString kStatusDisbursement = QStringLiteral("Disbursement");
inline const QString kStatusCallReport = QStringLiteral("CallReport");

// Placeholders: no order number (`refprefix`, `reference`), no service order (`orderid`).
inline const QString kHeldPrefix = QStringLiteral("ERR");
inline const QString kHeldReference = QStringLiteral("ERROR");
inline const QString kOfflineReference = QStringLiteral("999999999");
inline const QString kUnassigned = QStringLiteral("unassigned");

// `orderid` of an OrderTemplate and of its lines (the closing bracket is part of the stored value).
inline const QString kTemplateOrderId = QStringLiteral("template");
inline const QString kTemplateLineOrderId = QStringLiteral("unassigned]");

} // namespace OrderCodes
