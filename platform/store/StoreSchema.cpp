/*
 * Brings a database's tables, columns and indexes up to the model by adding what is absent; it
 * drops, renames and retypes nothing. prepare() reads the schema as it stands, collects the
 * statements that close the gap, then runs them in one transaction together with the new version
 * number. The comparison is made on each call, even when the versions are equal. Statement order
 * matters: a table or column has to exist before an index can name it.
 */
#include "platform/store/StoreSchema.h"

#include "platform/store/StoreLogging.h"
#include "platform/store/StoreValues.h"

#include <QSet>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

using StoreValues::quoted;

namespace StoreSchema {

namespace {

struct Column
{
    QString name;
    QString type;
    // Empty when there is no default; columnSql() then leaves the clause out and SQLite fills in
    // NULL.
    QString defaultSql;
};

QVector<Column> columnsOf(const EntityDescription &e)
{
    QVector<Column> columns;
    for (const AttributeDescription &a : e.attributes()) {
        columns.append({a.name, StoreValues::sqlType(a.type),
                        a.defaultValue.isValid() ? StoreValues::sqlLiteral(a.type, a.defaultValue) : QString()});
    }
    // A to-one relationship is kept as the store id of its destination in an INTEGER column of the
    // same name. To-many relationships get no column.
    for (int r : e.toOneRelationships())
        columns.append({e.relationships()[r].name, QStringLiteral("INTEGER"), QString()});
    return columns;
}

// Serves both CREATE TABLE and ALTER TABLE ADD COLUMN. SQLite gives rows that already exist the
// default of an added column, so the clause also decides what old rows read.
QString columnSql(const Column &c)
{
    QString sql = quoted(c.name) + QLatin1Char(' ') + c.type;
    if (!c.defaultSql.isEmpty())
        sql += QLatin1String(" DEFAULT ") + c.defaultSql;
    return sql;
}

// IF NOT EXISTS looks only at the name, so an index changed under its old name would not be
// rebuilt. The name is built from the entity and its columns, and a partial index ends in
// _set_idx, so turning a full index into a partial one creates a new index and leaves the old one.
QStringList indexStatements(const EntityDescription &e)
{
    struct Index
    {
        QString column;
        bool whereSet;
    };
    QList<Index> indexed;
    for (const AttributeDescription &a : e.attributes()) {
        if (a.index != AttributeIndex::None)
            indexed.append({a.name, a.index == AttributeIndex::WhereSet});
    }
    // The to-one columns carry the to-many reads and the cascades.
    for (int r : e.toOneRelationships())
        indexed.append({e.relationships()[r].name, false});
    QStringList sql;
    for (const Index &index : std::as_const(indexed)) {
        const QString name =
            e.name() + QLatin1Char('_') + index.column + QLatin1String(index.whereSet ? "_set_idx" : "_idx");
        QString statement = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                .arg(quoted(name), quoted(e.name()), quoted(index.column));
        // SQLite reads such an index for "IS NOT NULL" and for any value compared, never for "IS NULL".
        if (index.whereSet)
            statement += QStringLiteral(" WHERE %1 IS NOT NULL").arg(quoted(index.column));
        sql << statement;
    }
    for (const QStringList &columns : e.indexes()) {
        QStringList quotedColumns;
        for (const QString &column : columns)
            quotedColumns << quoted(column);
        sql << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(quoted(e.name() + QLatin1Char('_') + columns.join(QLatin1Char('_')) + QLatin1String("_idx")),
                        quoted(e.name()), quotedColumns.join(QLatin1String(", ")));
    }
    return sql;
}

QSet<QString> existingColumns(SQLite::Database &db, const QString &table)
{
    QSet<QString> names;
    SQLite::Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)).toStdString());
    while (info.executeStep())
        names.insert(QString::fromStdString(info.getColumn(1).getString()));
    return names;
}

} // namespace

bool prepare(SQLite::Database &db, const ManagedObjectModel &model, QString *error)
{
    try {
        // SQLite reports 0 for a database where the version was never set, so 0 marks a new store
        // below.
        const int stored = db.execAndGet("PRAGMA user_version").getInt();
        // Refused before anything is written, so a store from a newer application is left as it
        // was.
        if (stored > model.version()) {
            *error = QStringLiteral("The store has a newer schema (%1) than this application (%2).")
                         .arg(stored)
                         .arg(model.version());
            return false;
        }
        QStringList statements;
        for (const EntityDescription &e : model.entities()) {
            const QVector<Column> columns = columnsOf(e);
            if (!db.tableExists(e.name().toStdString())) {
                // An INTEGER PRIMARY KEY is SQLite's own row id, so inserts get a number without a
                // separate counter, and this is the id that relationship columns hold.
                QStringList defs{QStringLiteral("\"Z_PK\" INTEGER PRIMARY KEY")};
                for (const Column &c : columns)
                    defs << columnSql(c);
                statements
                    << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(e.name()), defs.join(QLatin1String(", ")));
            } else {
                const QSet<QString> existing = existingColumns(db, e.name());
                for (const Column &c : columns) {
                    // Columns in the table that the model does not name are left alone with their
                    // data.
                    if (!existing.contains(c.name))
                        statements
                            << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(e.name()), columnSql(c));
                }
            }
            // Added after the entity's table and column statements, since an index may cover a
            // column that was only just added.
            statements << indexStatements(e);
        }
        // IMMEDIATE takes the write lock at the start, so a busy database fails here rather than
        // halfway through. If a statement throws, tx is destroyed without a commit and rolls
        // everything back.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        for (const QString &sql : std::as_const(statements))
            db.exec(sql.toStdString());
        // The version is set inside the transaction, so it cannot move ahead of the schema it
        // describes.
        if (stored != model.version()) {
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(model.version()).toStdString());
            if (stored == 0)
                qCDebug(lcStore) << "store created with schema" << model.version();
            else
                qCInfo(lcStore) << "store schema" << stored << "brought to" << model.version();
        }
        tx.commit();
        return true;
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace StoreSchema
