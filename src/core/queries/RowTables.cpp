/*
 * Turns query rows into a report data set whose columns mirror a grid column list. Each column's
 * field becomes the data column name and its caption the title. Each row's value is read with the
 * accessor its column kind selects.
 */
#include "queries/RowTables.h"

namespace kv::queries {

QList<reports::DataSet::Column> dataColumns(const QList<grid::Column>& columns)
{
    QList<reports::DataSet::Column> out;
    out.reserve(columns.size());
    for (const grid::Column& c : columns) out.append({c.field, c.caption});
    return out;
}

reports::DataSet rowTable(const QList<grid::Column>& columns, const QList<db::Row>& rows)
{
    reports::DataSet out(dataColumns(columns));
    for (const db::Row& r : rows) {
        QVariantList values;
        values.reserve(columns.size());
        for (const grid::Column& c : columns) {
            // Price, Count and Money all read as Currency. The two date kinds turn a null field
            // into an empty QVariant instead of a date.
            switch (c.kind) {
            case grid::ColumnKind::Price:
            case grid::ColumnKind::Count:
            case grid::ColumnKind::Money: values << QVariant::fromValue(r.money(c.field)); break;
            case grid::ColumnKind::Date:
            case grid::ColumnKind::DateTime: values << (r.isNull(c.field) ? QVariant() : QVariant(r.date(c.field))); break;
            case grid::ColumnKind::Integer: values << r.integer(c.field); break;
            default: values << r.text(c.field); break;
            }
        }
        out.addRow(values);
    }
    return out;
}

} // namespace kv::queries
