#include "queries/ListReports.h"

#include "queries/BillDetails.h"
#include "queries/InOutReports.h"
#include "queries/PartnerAccounts.h"
#include "queries/SalesReports.h"
#include "warehouse/StockView.h"

namespace kv::queries {

namespace {

// Reads runs of the model's result and turns each value into what the engine prints.
class ModelRowSource : public reports::RowSource {
public:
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
        for (const BillDetailReport& d : billDetailReports()) l << ListReport{d.printKind, d.title, &d.query, true};
        for (const SalesReport& r : salesReports()) l << ListReport{r.printKind, r.title, &r.sales, true};
        l << ListReport{btCustomReport, QStringLiteral("客户销售排行榜"), &customerRanking(), true};
        l << ListReport{btInOutReport, QStringLiteral("商品出入库明细报表"), &inOutDetail(), true};
        for (const PartnerAccounts* a : {&receivables(), &payables()}) {
            l << ListReport{a->ledgerPrint, a->ledgerTitle, &a->ledger, true};
            l << ListReport{a->statementPrint, a->statementTitle, &a->statement, true};
        }
        l << ListReport{btStockView, QStringLiteral("商品库存报表"), &warehouse::stockViewQuery(), false};
        return l;
    }();
    return reports;
}

const ListReport* listReport(TBillType type)
{
    for (const ListReport& r : listReports())
        if (r.type == type) return &r;
    return nullptr;
}

reports::ReportTemplate listReportTemplate(TBillType type)
{
    const ListReport* r = listReport(type);
    if (!r) return {};
    const QueryDescriptor& d = *r->query;
    return reports::listTemplate({reports::templateName(type), r->title, d.columns, d.footer, r->withPeriod});
}

reports::DataSet modelRows(const grid::SqlTableModel& model)
{
    QList<reports::DataSet::Column> columns;
    for (const grid::Column& c : model.columns()) columns << reports::DataSet::Column{c.field, c.caption};
    return reports::DataSet::fromSource(columns, std::make_shared<ModelRowSource>(model));
}

} // namespace kv::queries
