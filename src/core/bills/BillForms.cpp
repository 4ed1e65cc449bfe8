/*
 * Builds, for each bill kind, the SQL that reads its printed lines and the map from header columns
 * to printed captions, and completeForm stores both in the kind's form. lineQuery picks a builder
 * by the kind's family. The goods builders differ only in their column lists. The receipt and
 * payment builder assembles LEFT JOINs from the kind's line-scope balance postings. Every query
 * binds the bill number as :sCode and orders lines by SH ascending, and the builders read the
 * kind's family, side, entry columns, list columns and balances.
 */
#include "bills/BillForms.h"

namespace kv::bills {

namespace {

// A supplier-side kind fills slot %1, right after the unit, with the price; every other trade kind
// fills slot %2, after the brand. The unused slot gets an empty string, so the query has exactly
// one 单价 column. Example: purchase true gives %1 = "a.SpPrice AS 单价," and %2 = "".
QString goodsTradeLines(const QString& table, bool purchase)
{
    // The two differ only in where 单价 stands, as the forms built on them expect.
    const QString price = QStringLiteral("a.SpPrice AS 单价,");
    return QStringLiteral("SELECT a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpDW AS 单位,%1a.SpColor AS 颜色,"
                          "b.SpSN AS 条码,b.SpPinPai AS 品牌,%2a.SpQty AS 数量,a.JK AS 折扣,a.JKPrice AS 折后价,a.SpMoney AS 金额,"
                          "a.SpNote AS 备注, a.SH AS 序号 FROM %3 a, zlspinfo b WHERE a.spcode=b.spcode and a.BillCode=:sCode  ORDER BY a.SH ASC")
        .arg(purchase ? price : QString(), purchase ? QString() : price, table);
}

// Used by stock and transfer kinds. It reads quantity, price and amount with no discount columns,
// and joins zlspinfo for the barcode and brand, as the other goods queries do.
QString pricedGoodsLines(const QString& table)
{
    return QStringLiteral("SELECT a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpDW AS 单位,a.SpColor AS 颜色,"
                          "b.SpSN AS 条码,b.SpPinPai AS 品牌,a.SpQty AS 数量,a.SpPrice AS 单价,a.SpMoney AS 金额,a.SpNote AS 备注, "
                          "a.SH AS 序号 FROM %1 a, zlspinfo b WHERE a.spcode=b.spcode and a.BillCode=:sCode  ORDER BY a.SH ASC")
        .arg(table);
}

// Reads the counted quantity, the book quantity and their difference, which is printed under 损溢数量.
QString countedLines(const QString& table)
{
    return QStringLiteral("SELECT a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpColor AS 颜色,b.SpSN AS 条码,"
                          "b.SpPinPai AS 品牌,a.SpPDQty AS 实际库存,a.SpSysQty AS 系统库存,a.SpDW AS 单位,a.SpQty AS 损溢数量,"
                          "a.SpNote AS 备注, a.SH AS 序号 FROM %1 a, zlspinfo b WHERE a.spcode=b.spcode and a.BillCode=:sCode  "
                          "ORDER BY a.SH ASC")
        .arg(table);
}

// Returns the title the kind's entry grid gives the named column; if several columns match, the
// first one wins. Returns an empty string when the grid has no such column.
QString entryTitle(const BillKind& k, const char* column)
{
    for (const EntryColumn& c : k.entryColumns)
        if (c.column == QLatin1String(column)) return c.title;
    return {};
}

// Fee lines are read in line-number order like every other bill, so that the printed
// lines match the window.
QString feeLines(const BillKind& k)
{
    // The amount alias is the entry grid's title for FeeMoney, so income and expense bills print
    // their amount as their own grids caption it.
    return QStringLiteral("SELECT FeeName AS 费用项目,FeeMoney AS %1,FeeNote AS 备注, SH AS 序号 FROM %2 WHERE BillCode=:sCode ORDER BY SH ASC")
        .arg(entryTitle(k, "FeeMoney"), k.lineTable);
}

// The lines of a receipt or payment with the amounts of the documents they settle, read
// from the documents as they stand (a return negated) through the kind's own settling
// postings, not from the line's own amount columns, which nothing writes.
QString settledLines(const BillKind& k)
{
    // Each line-scope posting adds one LEFT JOIN to joins, and one expression each to billed,
    // geted and open (bill amount, settled amount and open amount). Postings of any other scope
    // are skipped.
    QStringList joins, billed, geted, open;
    int i = 0;
    for (const BalancePosting& p : k.balances) {
        if (p.scope != BalancePosting::Scope::Line) continue;
        // Each posting gets its own alias (d0, d1, …), so two joins on the same table, such as two
        // ZlInitMoney rows, stay distinct.
        const QString d = QStringLiteral("d%1").arg(i++);
        const QString filter = p.keyFilter.isEmpty() ? QString() : QStringLiteral(" AND %1.%2").arg(d, p.keyFilter);
        // The join also requires the line's type column to equal the posting's type text, so a
        // line joins only the document table of its own type. Its other joins stay NULL, and
        // COALESCE falls through to the one that matched. Example: a 销售退货单 line hits d1 only, so
        // COALESCE(d0.BillMoney, 0 - d1.BillMoney, d2.BillMoney, 0) yields minus that return's
        // amount.
        joins << QStringLiteral("LEFT JOIN %1 %2 ON %2.%3 = a.%4 AND a.%5 = '%6'%7")
                     .arg(p.table, d, p.keyColumn, p.keySource, p.lineTypeColumn, p.lineType, filter);
        // 0 - NULL is still NULL, so a negated expression from an unmatched join does not stop
        // COALESCE from reaching the matching one.
        const QString sign = p.sign < 0 ? QStringLiteral("0 - ") : QString();
        QString due = p.dueExpr;
        // dueExpr is written against the alias d and is rebased onto this posting's alias.
        // Example: "d.BillMoney - COALESCE(d.NotGetMoney, 0)" becomes "d1.BillMoney -
        // COALESCE(d1.NotGetMoney, 0)".
        due.replace(QStringLiteral("d."), d + QLatin1Char('.'));
        billed << sign + d + QStringLiteral(".BillMoney");
        geted << sign + d + QLatin1Char('.') + p.column;
        // Open amount is due minus already settled. Example: bill 500, discount 20 and settled 300
        // give 480 - 300 = 180; under a negative posting the same numbers print -180.
        open << sign + QStringLiteral("(%1 - %2.%3)").arg(due, d, p.column);
    }
    // Wrapping the comma-joined list gives the first non-NULL value for each line, or 0 when the
    // line's type matched no posting.
    const QString coalesce = QStringLiteral("COALESCE(%1, 0)");
    // The settled, open and now-settled column aliases come from the kind's entry grid, so
    // receipts and payments print their own words for them.
    return QStringLiteral("SELECT a.BusBillCode AS 业务单据号,a.BillType AS 单据类型,%1 AS 单据金额,%2 AS %3,%4 AS %5,"
                          "a.ThisGet AS %6,a.GetNote AS 备注, a.SH AS 序号 FROM %7 a %8 WHERE a.BillCode=:sCode ORDER BY a.SH ASC")
        .arg(coalesce.arg(billed.join(QStringLiteral(", "))), coalesce.arg(geted.join(QStringLiteral(", "))), entryTitle(k, "GetedMoney"),
             coalesce.arg(open.join(QStringLiteral(", "))), entryTitle(k, "NoPay"), entryTitle(k, "ThisGet"), k.lineTable,
             joins.join(QLatin1Char(' ')));
}

// Dispatches on the family. A value not listed in the switch gives an empty query.
QString lineQuery(const BillKind& k)
{
    switch (k.family) {
    // Only supplier-side trade kinds get the purchase column order.
    case BillFamily::Trade: return goodsTradeLines(k.lineTable, k.partnerSide == PartnerSide::Supplier);
    case BillFamily::Stock:
    case BillFamily::Transfer: return pricedGoodsLines(k.lineTable);
    case BillFamily::Stocktake: return countedLines(k.lineTable);
    case BillFamily::Fee: return feeLines(k);
    case BillFamily::Settle: return settledLines(k);
    }
    return {};
}

// Starts from captions shared by every kind, then overrides them for the kind. QHash::insert
// replaces an existing key, so the inserts below win over these defaults.
QHash<QString, QString> headerCaptions(const BillKind& k)
{
    QHash<QString, QString> c = {
        {QStringLiteral("BillCode"), QStringLiteral("单据编号")}, {QStringLiteral("dDate"), QStringLiteral("业务日期")},
        {QStringLiteral("UnitCode"), QStringLiteral("单位编码")}, {QStringLiteral("TheUnit"), QStringLiteral("往来单位")},
        {QStringLiteral("UnitAddr"), QStringLiteral("单位地址")}, {QStringLiteral("UnitPhone"), QStringLiteral("单位电话")},
        {QStringLiteral("UnitMan"), QStringLiteral("联系人")}, {QStringLiteral("DBillCode"), QStringLiteral("订货单号")},
        {QStringLiteral("BillMoney"), QStringLiteral("单据金额")}, {QStringLiteral("NotGetMoney"), QStringLiteral("优惠金额")},
        {QStringLiteral("IsSH"), QStringLiteral("已审核")}, {QStringLiteral("OperMan"), QStringLiteral("制单人")},
        {QStringLiteral("LastDate"), QStringLiteral("修改时间")}, {QStringLiteral("InputDate"), QStringLiteral("录入时间")},
        {QStringLiteral("CKid"), QStringLiteral("仓库编号")}, {QStringLiteral("CKName"), QStringLiteral("仓库")},
        {QStringLiteral("IsFp"), QStringLiteral("已开票")}, {QStringLiteral("SHMan"), QStringLiteral("审核人")},
        {QStringLiteral("FpCode"), QStringLiteral("发票号码")}, {QStringLiteral("GetPay"), QStringLiteral("结算方式")},
        {QStringLiteral("BillQty"), QStringLiteral("单据数量")}, {QStringLiteral("InOutType"), QStringLiteral("出入库类型")},
        {QStringLiteral("OutCK"), QStringLiteral("调出仓库编号")}, {QStringLiteral("InCK"), QStringLiteral("调入仓库编号")},
        {QStringLiteral("OutCKName"), QStringLiteral("调出仓库")}, {QStringLiteral("InCKName"), QStringLiteral("调入仓库")},
        {QStringLiteral("BankID"), QStringLiteral("账户编号")}, {QStringLiteral("BankName"), QStringLiteral("结算账户")},
        {QStringLiteral("BankCode"), QStringLiteral("银行账号")},
        {QStringLiteral("IFYS"), QStringLiteral("使用预收款")}, {QStringLiteral("IFYF"), QStringLiteral("使用预付款")},
        {QStringLiteral("RKRemark"), QStringLiteral("入库说明")}, {QStringLiteral("CKRemark"), QStringLiteral("出库说明")},
        {QStringLiteral("PDRemark"), QStringLiteral("盘点说明")}, {QStringLiteral("SRRemark"), QStringLiteral("收入说明")},
        {QStringLiteral("ZCRemark"), QStringLiteral("支出说明")}, {QStringLiteral("IsClose"), QStringLiteral("已关闭")},
    };
    // The person and note column names differ from kind to kind, so these captions are keyed by
    // the kind's own column names.
    c.insert(k.personColumn, QStringLiteral("经手人"));
    c.insert(k.noteColumn, QStringLiteral("摘要说明"));
    if (k.partnerSide != PartnerSide::None)
        c.insert(QStringLiteral("TheUnit"), k.partnerSide == PartnerSide::Supplier ? QStringLiteral("供应商") : QStringLiteral("客户"));
    // The money settled so far and an order's delivery date are named as the kind's list names them.
    for (const grid::Column& l : k.listColumns)
        if (l.field == QLatin1String("GetedMoney") || l.field == QLatin1String("DelivDate")) c.insert(l.field, l.caption);
    return c;
}

} // namespace

// Overwrites any earlier query and captions. It has to run after the kind's family, side, entry
// columns, list columns and balances are set, because both builders read them.
void completeForm(BillKind& kind)
{
    kind.form.lineQuery = lineQuery(kind);
    kind.form.captions = headerCaptions(kind);
    // A stocktaking's book quantity, as its counters would read it off the shelf.
    if (kind.family == BillFamily::Stocktake) kind.form.unitsCount = QStringLiteral("系统库存");
}

} // namespace kv::bills
