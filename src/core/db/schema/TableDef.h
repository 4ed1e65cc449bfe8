#pragma once
#include "db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::db::schema {

// The logical column types of the account set; each dialect turns them into its own.
// Code is text that keys rows (bill numbers, goods and partner codes): PostgreSQL keeps
// it in byte order (COLLATE "C"), so that LIKE 'JH.20150312%' and MAX() read the key's
// own index whatever the server's locale.
enum class ColumnType { Text, Code, Memo, Money, Float, Boolean, DateTime, Integer, Counter };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0;         // characters, Text and Code only
    QString defaultValue;   // SQL literal both engines read alike ("0", "1"); booleans: "TRUE"/"FALSE"
};

struct IndexDef {
    QStringList columns;
    bool unique = false;
    // For code columns that GetBillCode/GetAutoCode scan with LIKE 'prefix%'. SQLite's
    // LIKE ignores case, so it only searches an index in NOCASE order; PostgreSQL uses
    // the key's own index of the byte-ordered Code column and needs none.
    bool prefixScan = false;
    // Unique over lower(column): codes that differ only in case count as equal.
    bool ignoreCase = false;
    // A partial index: only the rows this condition holds for, named ix_<table>_<part>.
    // A query reaches it by repeating the condition word for word (kUnsettled below).
    QString part;
    QString where;
    // Over (length(column), column): the highest code of one length is one seek, however
    // many shorter codes sort between (GetAutoCode past S99999).
    bool byLength = false;
};

// The rows of a trade bill not yet settled in full, as the reminders count them; a
// partial index of every trade header holds just these rows.
inline const QString kUnsettled = QStringLiteral("GetedMoney <> (BillMoney - NotGetMoney)");

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;   // empty when a Counter column is the key
    QList<IndexDef> indexes;
    // Header table this line table belongs to: BillCode references it and its lines go
    // when the header row is deleted.
    QString header;

    const ColumnDef* column(const QString& name) const;
};

// Every table of an account set, headers before their line tables.
const QList<TableDef>& accountSetTables();
// The catalogue of account sets (MultiDBTable).
const QList<TableDef>& catalogTables();

// The definition of one table by name (ignoring case); nullptr when unknown.
const TableDef* findTable(const QString& name);

// The engine's type of a column, as CREATE TABLE and ALTER TABLE ... ADD COLUMN write it.
QString columnSqlType(const ColumnDef& column, const Dialect& dialect);

// CREATE TABLE and CREATE INDEX statements of a table for an engine.
QStringList createStatements(const TableDef& table, const Dialect& dialect);

} // namespace kv::db::schema
