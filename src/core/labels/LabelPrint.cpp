/*
 * Makes the label data sets a report template is filled from, and checks a prepared report against
 * the list. rowOf gives one goods' values in the order of labelColumns. labelList holds one row
 * per goods. printList reads through LabelRows, which repeats each goods once per copy as pages
 * ask for rows. checkLabelBarcodes maps each goods to the index of its first label and back to its
 * line. checkLabels and prepareLabels run the copies check before the barcode check.
 */
#include "labels/LabelPrint.h"

#include "reports/ReportError.h"
#include "reports/ReportSource.h"
#include "reports/ReportValue.h"

#include <algorithm>

namespace kv::labels {

using reports::DataSet;

namespace {

QVariantList rowOf(const LabelGoods& g)
{
    // Price and copies go through reports::number; the copies are made a Currency first.
    return {g.SpCode, g.SpName, g.SpKg, g.SpDw, g.SpPinPai, g.IMCode, g.SpSn, g.SpColor, g.SpNote,
            reports::number(g.SpOutPrice), reports::number(Currency::fromDouble(g.SpPrintQty))};
}

// Label k is the row of the goods whose run of copies holds k.
class LabelRows : public reports::RowSource {
public:
    // Keeps only goods with at least one copy and the running end of each: copies 2, 0, 3 give two
    // rows with ends {2, 5} and a total of 5.
    explicit LabelRows(const QList<LabelGoods>& list)
    {
        for (const LabelGoods& g : list) {
            const int n = labelCopies(g.SpPrintQty);
            if (n == 0) continue;
            m_rows << rowOf(g);
            m_ends << m_total + n;
            m_total += n;
        }
    }
    int rowCount() const override { return m_total; }
    QList<QVariantList> read(int first, int count) const override
    {
        QList<QVariantList> out;
        // Clamped to the total, so a range past the end returns fewer rows or none.
        const int last = std::min(m_total, first + count);
        // The first goods whose end lies past `first`: with ends {2, 5}, label 2 gives goods 1, as
        // labels 0 and 1 belong to goods 0.
        qsizetype g = std::upper_bound(m_ends.begin(), m_ends.end(), first) - m_ends.begin();
        for (int k = first; k < last; ++k) {
            while (m_ends[g] <= k) ++g;
            out << m_rows[g];
        }
        return out;
    }

private:
    QList<QVariantList> m_rows;
    QList<int> m_ends; // one past the last label of each row
    int m_total = 0;
};

} // namespace

QList<DataSet::Column> labelColumns()
{
    return {{QStringLiteral("SpCode"), QStringLiteral("商品编码")},  {QStringLiteral("SpName"), QStringLiteral("商品名称")},
            {QStringLiteral("SpKg"), QStringLiteral("型号")},        {QStringLiteral("SpDw"), QStringLiteral("单位")},
            {QStringLiteral("SpPinPai"), QStringLiteral("品牌")},    {QStringLiteral("IMCode"), QStringLiteral("拼音编码")},
            {QStringLiteral("SpSN"), QStringLiteral("条形码")},      {QStringLiteral("SpColor"), QStringLiteral("颜色")},
            {QStringLiteral("SpNote"), QStringLiteral("备注")},      {QStringLiteral("SpOutPrice"), QStringLiteral("预设售价")},
            {QStringLiteral("SpPrintQty"), QStringLiteral("打印份数")}};
}

DataSet labelList(const QList<LabelGoods>& list)
{
    DataSet ds(labelColumns());
    // One row per goods, including goods whose copies print nothing.
    for (const LabelGoods& g : list) ds.addRow(rowOf(g));
    return ds;
}

DataSet printList(const QList<LabelGoods>& list)
{
    return DataSet::fromSource(labelColumns(), std::make_shared<LabelRows>(list));
}

reports::ReportData labelReportData(Tdm& tdm, const QList<LabelGoods>& list)
{
    return reports::listReportData(tdm, printList(list), 0, {});
}

RuleResult checkLabelBarcodes(const reports::PreparedReport& report, const QList<LabelGoods>& list)
{
    // Every copy of a goods shows the same code: its first label speaks for the rest.
    QList<int> firstLabels, lines;
    int label = 0;
    // Skips goods with no copies just as LabelRows does, so these label indices match the rows of
    // the print list.
    for (int i = 0; i < list.size(); ++i) {
        const int n = labelCopies(list[i].SpPrintQty);
        if (n == 0) continue;
        firstLabels << label;
        lines << i;
        label += n;
    }
    const auto fault = report.barcodeFault(firstLabels);
    if (!fault) return RuleResult::ok();
    const int line = lines[firstLabels.indexOf(fault->row)];
    const LabelGoods& g = list[line];
    return RuleResult::refuse(QStringLiteral("SpSn"), QStringLiteral("商品“%1 %2”的条码“%3”无法打印：%4")
                                                          .arg(g.SpCode, g.SpName, g.SpSn, fault->message))
        .atLine(line);
}

RuleResult checkLabels(Tdm& tdm, reports::ReportTemplate tpl, const QList<LabelGoods>& list)
{
    if (const RuleResult r = checkLabelList(list)) return r;
    // A report prepared only to be asked about its barcodes; it is dropped when the check returns.
    const reports::PreparedReport report(std::move(tpl), std::make_shared<reports::ReportData>(labelReportData(tdm, list)));
    return checkLabelBarcodes(report, list);
}

reports::PreparedReport prepareLabels(Tdm& tdm, reports::ReportTemplate tpl, const QList<LabelGoods>& list)
{
    // The same checks in the same order as checkLabels, but a refusal is thrown and keeps only its
    // message, not its line.
    if (const RuleResult r = checkLabelList(list)) throw reports::ReportError(r.message);
    reports::PreparedReport report(std::move(tpl), std::make_shared<reports::ReportData>(labelReportData(tdm, list)));
    if (const RuleResult r = checkLabelBarcodes(report, list)) throw reports::ReportError(r.message);
    return report;
}

} // namespace kv::labels
