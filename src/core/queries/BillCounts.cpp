/*
 * Builds the catalogue of bill count summaries once, one report per entry of kKinds and in that
 * order. For each kind, build asks totals for up to three groupings: by partner when the kind has
 * a partner side, by handler always, and by goods unless the kind is a settlement. Each grouping
 * becomes a QueryDescriptor of grouped SQL, sum columns and footer fields, and build then prepends
 * its key columns. billCountReport finds a report by window class name, and billCountConditions
 * gives the period and audit conditions the totals are filtered by.
 */
#include "queries/BillCounts.h"

#include "bills/BillKind.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

// What a count report adds to its bill kind: its menu item, texts and total captions.
struct Kind {
    // This is the bill kind whose header table, and lines table where used, are totalled.
    TBillType form;
    const char* menu;
    const char* title;
    const char* error;
    const char* qty;        // "" for the settlements, which have only an amount
    const char* money;
    bool viewShown = false; // the other stock-in summary's "查看", with nothing behind it
};

// An empty qty string marks a settlement kind; both totals and build test it instead of a separate
// flag.
const Kind kKinds[] = {
    {btCKJH, "mmCKJHCount", "采购入库单统计报表", "生成采购统计报表出错,请重试：", "采购总数量", "采购总金额"},
    {btCKTH, "mmCKTHCount", "采购退货单统计报表", "生成采购退货统计报表出错,请重试：", "退货总数量", "退货总金额"},
    {btSXCH, "mmSXCHCount", "销售出库单统计报表", "生成销售统计报表出错,请重试：", "销售总数量", "销售总金额"},
    {btSXTH, "mmSXTHCount", "销售退货单统计报表", "生成销售退货统计报表出错,请重试：", "退货总数量", "退货总金额"},
    {btSPRK, "mmSPRKCount", "其它入库单统计报表", "生成入库统计报表出错,请重试：", "入库总数量", "入库总金额", true},
    {btSPCK, "mmSPCKCOUNT", "其它出库单统计报表", "生成出库统计报表出错,请重试：", "出库总数量", "出库总金额"},
    {btSXSK, "mmSKDJCount", "销售收款单统计报表", "生成收款统计报表出错,请重试：", "", "收款总额"},
    {btCKFK, "mmFKDJCount", "采购付款单统计报表", "生成付款统计报表出错,请重试：", "", "付款总额"},
};

QString where(const QString& table)
{
    Q_UNUSED(table);
    // The period and audit tests come from periodSql and auditSql applied to the header columns
    // a.dDate and a.IsSH.
    return QStringLiteral(" WHERE ") + periodSql(QStringLiteral("a.dDate")) + QStringLiteral(" AND ") + auditSql(QStringLiteral("a.IsSH"));
}

// Totals grouped by the key columns; from the header alone or with the lines joined.
CountType totals(const Kind& k, const QString& caption, const QList<std::pair<QString, QString>>& keys, bool fromLines)
{
    // This is the header table name. Its lines table is the same name with _2 appended, aliased b.
    const QString t = bills::billKind(k.form).code;
    const QString qty = QString::fromUtf8(k.qty), money = QString::fromUtf8(k.money);
    CountType c;
    c.caption = caption;
    QStringList select, group;
    // Each key is selected under its field alias and grouped by its raw expression, e.g.
    // a.UnitCode AS UnitCode with GROUP BY a.UnitCode.
    for (const auto& [expr, field] : keys) {
        select << expr + QStringLiteral(" AS ") + field;
        group << expr;
    }
    const bool settlement = qty.isEmpty();
    // Header totals also sum NotGetMoney as SumCut, the discount. Line totals have no such column,
    // and settlement lines carry only ThisGet.
    if (!fromLines) {
        select << exactSum(QStringLiteral("a.BillQty")) + QStringLiteral(" AS SumQty") << exactSum(QStringLiteral("a.BillMoney")) + QStringLiteral(" AS SumMoney")
               << exactSum(QStringLiteral("a.NotGetMoney")) + QStringLiteral(" AS SumCut");
    } else if (settlement) {
        select << exactSum(QStringLiteral("b.ThisGet")) + QStringLiteral(" AS SumMoney");
    } else {
        select << exactSum(QStringLiteral("b.SpQty")) + QStringLiteral(" AS SumQty") << exactSum(QStringLiteral("b.SpMoney")) + QStringLiteral(" AS SumMoney");
    }
    c.query.select = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t + QStringLiteral(" a")
                     + (fromLines ? QStringLiteral(" INNER JOIN %1_2 b ON a.BillCode=b.BillCode").arg(t) : QString()) + where(t)
                     + QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    // Rows that tie on the sort are ordered by the key fields, in the order the keys were given.
    for (const auto& [expr, field] : keys) c.query.tieBreak << field;
    c.query.grouped = true;
    // Settlements get no quantity column or footer, so their only sum column is SumMoney.
    if (!settlement) {
        c.query.columns << grid::Column{QStringLiteral("SumQty"), qty, ColumnKind::Count};
        c.query.footer << QStringLiteral("SumQty");
    }
    c.query.columns << grid::Column{QStringLiteral("SumMoney"), money, ColumnKind::Money};
    c.query.footer << QStringLiteral("SumMoney");
    if (!fromLines) {
        c.query.columns << grid::Column{QStringLiteral("SumCut"), QStringLiteral("优惠总金额"), ColumnKind::Money};
        c.query.footer << QStringLiteral("SumCut");
    }
    return c;
}

BillCountReport build(const Kind& k)
{
    const bills::BillKind& kind = bills::billKind(k.form);
    BillCountReport r;
    r.className = kind.listClass + QStringLiteral("Count");
    r.menuItem = QString::fromLatin1(k.menu);
    r.title = QString::fromUtf8(k.title);
    r.errorText = QString::fromUtf8(k.error);
    r.viewShown = k.viewShown;
    const bool settlement = QString::fromUtf8(k.qty).isEmpty();
    // Trade bills total their partners and handlers from the headers, with the discount.
    const bool lines = kind.family != bills::BillFamily::Trade;
    const auto text = [](const char* field, const QString& caption) { return grid::Column{QString::fromLatin1(field), caption, ColumnKind::Text}; };
    if (kind.partnerSide != bills::PartnerSide::None) {
        const bool supplier = kind.partnerSide == bills::PartnerSide::Supplier;
        CountType party = totals(k, supplier ? QStringLiteral("按供应商统计") : QStringLiteral("按销售客户统计"),
                                 {{QStringLiteral("a.UnitCode"), QStringLiteral("UnitCode")}, {QStringLiteral("a.TheUnit"), QStringLiteral("TheUnit")}}, lines);
        // The columns are prepended in reverse, so UnitCode ends up first, then TheUnit, then the
        // sums.
        party.query.columns.prepend(text("TheUnit", supplier ? QStringLiteral("供应商名称") : QStringLiteral("客户名称")));
        party.query.columns.prepend(text("UnitCode", supplier ? QStringLiteral("供应商编码") : QStringLiteral("客户编码")));
        r.types << party;
    }
    CountType man = totals(k, QStringLiteral("按经手人统计"), {{QStringLiteral("a.") + kind.personColumn, QStringLiteral("Man")}}, lines);
    man.query.columns.prepend(text("Man", QStringLiteral("经手人")));
    r.types << man;
    // Goods keys are line columns, so this grouping always joins the lines, even for trade kinds.
    // Settlements have no goods lines and get no such grouping.
    if (!settlement) {
        CountType goods = totals(k, QStringLiteral("按商品统计"),
                                 {{QStringLiteral("b.SpCode"), QStringLiteral("SpCode")}, {QStringLiteral("b.SpName"), QStringLiteral("SpName")},
                                  {QStringLiteral("b.SpKg"), QStringLiteral("SpKg")}, {QStringLiteral("b.SpDw"), QStringLiteral("SpDw")}},
                                 true);
        goods.query.columns = QList<grid::Column>{text("SpCode", QStringLiteral("商品编码")), text("SpName", QStringLiteral("商品名称")),
                                                  text("SpKg", QStringLiteral("规格型号")), text("SpDw", QStringLiteral("单位"))}
                              + goods.query.columns;
        r.types << goods;
    }
    // types ends up ordered partner, handler, goods, so the partner grouping is the default
    // wherever there is one.
    return r;
}

} // namespace

const QList<BillCountReport>& billCountReports()
{
    // The list is built on the first call and never changed after, so the pointers billCountReport
    // hands out stay valid.
    static const QList<BillCountReport> all = [] {
        QList<BillCountReport> l;
        for (const Kind& k : kKinds) l << build(k);
        return l;
    }();
    return all;
}

const BillCountReport* billCountReport(const QString& className)
{
    for (const BillCountReport& r : billCountReports())
        if (r.className == className) return &r;
    return nullptr;
}

Conditions billCountConditions(const QDate& from, const QDate& to, AuditChoice audit)
{
    Conditions c;
    c.statementPeriod(from, to).statementAudit(audit);
    return c;
}

} // namespace kv::queries
