#pragma once
#include "db/Dialect.h"
#include "grid/GridColumn.h"
#include "grid/SqlTableModel.h"

#include <QDate>
#include <QStringList>

namespace kv::queries {

// The audit-state choice of a query's condition panel.
enum class AuditChoice { All, Audited, NotAudited };

// One report of a query window, as data: its columns (fields of the result with their
// titles and kinds), the fixed statement it reads, the fields that order ties and the
// fields whose totals the footer shows. Conditions never edit the statement; they are
// applied to its result, so every report reads the same text however it is filtered.
struct QueryDescriptor {
    QString select;              // the program's own text, without conditions of a person
    QList<grid::Column> columns; // what the grid shows, in order
    QStringList tieBreak;        // fields that are unique together: a stable order for paging and sorting
    QStringList footer;          // fields summed over the whole result
    QString totals;              // optional: rows adding up to the footer's totals more cheaply (grid::ListQuery::totals)
    bool grouped = false;        // rows made by grouping the period, read whole (grid::ListQuery::grouped)

    // The captions of the footer fields, as the grid's footer takes them.
    QStringList footerCaptions() const;
    grid::ListQuery listQuery() const { return {select, {}, {}, tieBreak, totals, grouped}; }
};

// The texts a statement that totals bills uses for the conditions it must apply before it
// groups (the period and the audit state), bound through Conditions::statementPeriod and
// statementAudit. The names are the program's own.
QString periodSql(const QString& field);   // field >= :dFrom AND field < :dTo
QString auditSql(const QString& field);    // every state, or field = :bAudited
// The exact total of an amount or quantity: each value taken to ten-thousandths as an
// integer before it is added, so neither engine adds floating-point numbers.
QString exactSum(const QString& expression);
// An amount or quantity as a whole number of ten-thousandths: converted once per row, its
// sums are exact on both engines; divided by 10000.0 it is the amount again.
QString tenThousandths(const QString& expression);

// The conditions of one run on the fields of a report's result, each value bound under a
// name of its own. Field names come from the report's descriptor, never from a person.
class Conditions {
public:
    Conditions& equals(const QString& field, const QVariant& value);
    // The text anywhere in the field, ignoring case.
    Conditions& contains(const QString& field, const QString& text, const db::Dialect& dialect);
    // The same rows, narrowed first by the text index of `table` where it holds the field;
    // the result must hold the key of that table with the value of the row it took the
    // field from.
    Conditions& contains(const QString& field, const QString& text, const db::Dialect& dialect, const QString& table);
    // From the start of the first day to the end of the last: field >= from AND field < to + 1 day.
    Conditions& period(const QString& field, const QDate& from, const QDate& to);
    Conditions& audit(const QString& field, AuditChoice choice);
    // The field is one of the values; an empty list matches nothing.
    Conditions& oneOf(const QString& field, const QList<int>& values);
    Conditions& notZero(const QString& field);

    // Values of the statement's own parameters (periodSql, auditSql), for reports that
    // total before the conditions could be applied to their result.
    Conditions& statementPeriod(const QDate& from, const QDate& to);
    Conditions& statementAudit(AuditChoice choice);
    Conditions& statementValue(const QString& name, const QVariant& value);

    bool isEmpty() const { return m_parts.isEmpty(); }
    grid::Filter filter() const;
    const db::Params& statementParams() const { return m_statement; }
    // The descriptor's statement with this run's statement values.
    grid::ListQuery listQuery(const QueryDescriptor& d) const;

private:
    QString bind(const QVariant& value);

    QStringList m_parts;
    db::Params m_params;
    db::Params m_statement;
};

} // namespace kv::queries
