#pragma once

#include "sync/download/ImportValues.h"

#include <QJsonArray>
#include <QStringList>

#include <functional>
#include <optional>

// The field mappings of the imports: one service element in, the values of one store row out.
// Pure functions, so every rule is testable without a store.
namespace ImportMapping {

// The local cipher as the imports use it (ids kept enciphered); nothing on failure.
using Encipher = std::function<std::optional<QString>(const QString &)>;

// What a kind's file must hold for its importer to walk it.
enum class Shape {
    ArrayOfObjects, // HCP, ORDER, PRODUCT, TERR, FSA, DISB, REPINV
    Object,         // CLIENT, USER
    Allocation      // ALLOC: an object whose "Territories", when given, is an array of territory objects
};
bool hasShape(const QJsonValue &value, Shape shape);

// HealthCareProfessional; nothing when the element is skipped ("FirstName" null, absent or empty).
std::optional<ImportRow> hcpRow(const QJsonObject &hcp);

// Order from an element of the order download.
ImportRow orderRow(const QJsonObject &order);
// Order from an element of the disbursement download.
ImportRow disbursementRow(const QJsonObject &disbursement);
// OrderLineItem of an order's or a disbursement's "orderLineItems"; datecreated := now.
ImportRow orderLineRow(const QJsonObject &line, bool disbursement, const QDateTime &now);
// The line elements of an order; elements that are not objects are left out.
QList<QJsonObject> lineItems(const QJsonObject &order);

// "PARENT: <n> " when "ParentOrderNumber" is given, then "CHILDS: " and the children joined by ", ";
// the prefixes are part of the stored value and never translated.
QString orderRelatedOrders(const QJsonObject &order);
// The children joined by ", " (no prefixes).
QString disbursementRelatedOrders(const QJsonObject &disbursement);

ImportRow productRow(const QJsonObject &product);
ImportRow territoryRow(const QJsonObject &territory);
ImportRow fsaRow(const QJsonObject &fsa);
ImportRow repInventoryRow(const QJsonObject &lot);
ImportRow repRow(const QJsonObject &user, const Encipher &encipher);
ImportRow allocationHeaderRow(const QJsonObject &answer, const Encipher &encipher);

// True when the order's project code keeps it through an order import: it contains "DRAFT",
// "OFFLINE" or "ERROR", ignoring case and diacritics.
bool keptThroughImport(const QString &projectcode);

} // namespace ImportMapping
