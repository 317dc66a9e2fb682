#pragma once

#include "platform/store/ManagedObjectModel.h"

#include <QVariant>

struct sqlite3_stmt;

// Conversions between object values, stored values and SQLite columns (used inside platform/store).
namespace StoreValues {

// The value in the attribute's object form, or null when it is null or cannot be converted
// (ok is false only for the latter).
QVariant coerce(AttributeType type, const QVariant &value, bool *ok = nullptr);

// The stored form of an object value: QString, qint64, double, QByteArray or null.
QVariant toStorage(AttributeType type, const QVariant &objectValue);

// Binds an object value of the given type; text is bound without a copy, so the value must live until
// the statement is reset.
void bind(sqlite3_stmt *stmt, int index, AttributeType type, const QVariant &objectValue);
// Binds a value already in its stored form (copied).
void bindStored(sqlite3_stmt *stmt, int index, const QVariant &stored);

QVariant read(sqlite3_stmt *stmt, int column, AttributeType type);

// Three-way comparison of two stored values of one type, as SQLite orders them (null first).
int compareStored(const QVariant &a, const QVariant &b);

// SQL text of a model default, for DDL.
QString sqlLiteral(AttributeType type, const QVariant &value);
QString sqlType(AttributeType type);
QString quoted(const QString &identifier);

} // namespace StoreValues
