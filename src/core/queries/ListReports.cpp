/*
 * Lists the report kinds that have a printed form and builds their list templates. It also serves
 * an open grid model's rows to the report engine as a data set that is read on demand. listReports
 * copies, once and in registry order, each registry report that has a print kind. listReport and
 * the template functions look a kind up in that list. modelRows wraps the model in a row source
 * that fetches runs of rows as the engine asks and converts each value by its column's kind.
 */
#include "queries/ListReports.h"

#include "queries/ReportRegistry.h"

namespace kv::queries {

namespace {

// Reads runs of the model's result and turns each value into what the engine prints.
class ModelRowSource : public reports::RowSource {
public:
    // The result count is read once here, so rowCount does not query the model again.
    explicit ModelRowSource(const grid::SqlTableModel& model) : m_model(model), m_count(model.resultCount()) {}

    int rowCount() const override { return m_count; }
    QList<QVariantList> read(int first, int count) const override
    {
        QList<QVariantList> out;
        const QList<grid::Column>& columns = m_model.columns();
        for (const db::Row& r : m_model.readRows(first, count)) {
            QVariantList values;
            values.reserve(columns.size());
            for (const grid::Column& c : columns) {
                // A column missing from the row yields a null value.
                const QVariant v = r.has(c.field) ? r.value(c.field) : QVariant();
                // A flag prints as a word whatever the engine returns for it (SQLite: 1/0).
                if (c.kind == grid::ColumnKind::Boolean && !v.isNull()) values << QVariant(v.toBool());
                else values << reports::DataSet::normalize(v, grid::isNumeric(c.kind));
            }
            out << values;
        }
        return out;
    }

    std::optional<Currency> sum(int column) const override
    {
        // Returns nullopt for an index out of range or for a non-numeric column, so the engine
        // prints no sum there. Otherwise the model computes the sum over its whole result.
        if (column < 0 || column >= m_model.columns().size() || !grid::isNumeric(m_model.columns()[column].kind)) return std::nullopt;
        return m_model.sums({column}).value(column);
    }

private:
    const grid::SqlTableModel& m_model;
    int m_count;
};

} // namespace

const QList<ListReport>& listReports()
{
    static const QList<ListReport> reports = [] {
        QList<ListReport> l;
        // Only registry entries with a print kind are kept, and their registry order is preserved.
        for (const Report& r : reportRegistry())
            if (r.printKind) l << ListReport{*r.printKind, r.title, r.query, r.withPeriod, r.unitsQuery};
        return l;
    }();
    return reports;
}

const ListReport* listReport(TBillType type)
{
    // A linear search that returns the first match, or nullptr for a kind not in the list.
    for (const ListReport& r : listReports())
        if (r.type == type) return &r;
    return nullptr;
}

reports::ReportTemplate listReportTemplate(TBillType type)
{
    const ListReport* r = listReport(type);
    // An unknown kind gives a default-constructed template.
    if (!r) return {};
    const QueryDescriptor& d = *r->query;
    return reports::listTemplate({reports::templateName(type), r->title, d.columns, d.footer, r->withPeriod});
}

std::optional<reports::ReportTemplate> listUnitsTemplate(TBillType type)
{
    const ListReport* r = listReport(type);
    // nullopt both for an unknown kind and for a kind without a units query.
    if (!r || !r->unitsQuery) return std::nullopt;
    const QueryDescriptor& d = *r->unitsQuery;
    return reports::listTemplate({reports::unitsLayout(reports::templateName(type)), r->title, d.columns, d.footer, r->withPeriod});
}

reports::DataSet modelRows(const grid::SqlTableModel& model)
{
    QList<reports::DataSet::Column> columns;
    for (const grid::Column& c : model.columns()) columns << reports::DataSet::Column{c.field, c.caption};
    return reports::DataSet::fromSource(columns, std::make_shared<ModelRowSource>(model));
}

} // namespace kv::queries
