/*
 * Builds the catalogue of twelve detail reports once: four trade kinds, three stock kinds, the
 * warehouse transfer, income and expense fees, and receipts and payments. Each builder starts from
 * ofKind for the names and texts, then sets the condition boxes and a QueryDescriptor. That
 * descriptor's SELECT joins the header a to its lines b and carries the shown columns, the tie
 * break and the footer sums. Reports are found by window class or by printed form, and
 * billDetailConditions turns the filter into the period, box and audit conditions.
 */
#include "queries/BillDetails.h"

#include "bills/BillKind.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

// Field names are read as Latin-1 and captions as UTF-8.
grid::Column col(const char* field, const char* caption, ColumnKind kind = ColumnKind::Text)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), kind};
}

ConditionBox box(Box b, const char* caption, const char* field)
{
    return {b, QString::fromUtf8(caption), QString::fromLatin1(field)};
}

// The goods lines of a bill kind beside their header. The goods record is joined from the
// left, so the lines of goods deleted since still show.
QString goodsLines(const bills::BillKind& kind, const QString& headerColumns)
{
    // Stocktake lines carry counted and system stock instead of price and amount, and trade lines
    // add the discount and discounted price.
    const bool stocktaking = kind.family == bills::BillFamily::Stocktake;
    const bool trade = kind.family == bills::BillFamily::Trade;
    const QString lineColumns = stocktaking ? QStringLiteral("b.SpPDQty, b.SpSysQty")
                                            : trade ? QStringLiteral("b.SpPrice, b.SpMoney, b.JK, b.JKPrice") : QStringLiteral("b.SpPrice, b.SpMoney");
    // %1 names both the header table and its lines table %1_2, and the header columns come before
    // the line columns. ClassID is null for a line whose goods record is gone.
    return QStringLiteral("SELECT %2, c.ClassID, b.SH, b.SpCode, b.SpName, b.SpColor, b.SpKg, b.SpDw, b.SpQty, b.SpNote, %3 "
                          "FROM %1 a INNER JOIN %1_2 b ON a.BillCode=b.BillCode LEFT JOIN ZlSpInfo c ON c.SpCode=b.SpCode")
        .arg(kind.code, headerColumns, lineColumns);
}

QList<ConditionBox> goodsBoxes()
{
    // Each field must appear in the report's select: SpCode, SpName and SpKg from the lines,
    // ClassID from the goods join, and CKid from the header columns the caller passes.
    return {box(Box::GoodsCode, "商品编码", "SpCode"), box(Box::GoodsName, "商品名称", "SpName"), box(Box::GoodsSpec, "规格型号", "SpKg"),
            box(Box::GoodsClass, "所属类别", "ClassID"), box(Box::Warehouse, "所属仓库", "CKid")};
}

// What a trade detail report adds to its kind: its captions.
struct Trade {
    // These captions differ between purchase and sales reports; partyBox labels the partner
    // condition box.
    const char* partyBox;
    const char* partyCode;
    const char* partyName;
    const char* spec;
    const char* unit;
    const char* qty;
    const char* price;
    const char* money;
    bool full; // discount, discounted price, auditor and colour columns
};

// The report's window is named after the kind's list: "TfrmCKJHDetail".
BillDetailReport ofKind(const bills::BillKind& kind, const char* menu, const char* title, TBillType print, const char* error)
{
    // Only names and texts are set here. Each builder fills in the boxes and query, and stock
    // replaces the class name.
    BillDetailReport r;
    r.className = kind.listClass + QStringLiteral("Detail");
    r.menuItem = QString::fromLatin1(menu);
    r.title = QString::fromUtf8(title);
    r.billKind = kind.code;
    r.printKind = print;
    r.errorText = QString::fromUtf8(error);
    return r;
}

// This overload takes field names held in a QString, such as the kind's person or note column.
grid::Column col(const QString& field, const char* caption, ColumnKind kind = ColumnKind::Text)
{
    return {field, QString::fromUtf8(caption), kind};
}

BillDetailReport trade(TBillType form, const char* menu, const char* title, TBillType print, const Trade& t, const char* error, bool warning)
{
    const bills::BillKind& kind = bills::billKind(form);
    BillDetailReport r = ofKind(kind, menu, title, print, error);
    // The partner box filters on UnitCode, and the handler box filters on the kind's own person
    // column.
    r.boxes = {box(Box::Party, t.partyBox, "UnitCode"), {Box::Man, QStringLiteral("经  手  人"), kind.personColumn}};
    r.boxes << goodsBoxes();
    r.errorIsWarning = warning;
    // The inner arg fills in the person and note columns first, so goodsLines receives plain
    // header columns.
    r.query.select = goodsLines(kind, QStringLiteral("a.BillCode, a.dDate, a.UnitCode, a.GetPay, a.TheUnit, a.CKid, a.%1, a.SHMan, a.%2, "
                                                     "a.DBillCode, a.IsSH")
                                          .arg(kind.personColumn, kind.noteColumn));
    r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col("UnitCode", t.partyCode),
                       col("TheUnit", t.partyName), col(kind.personColumn, "经手人"), col("DBillCode", "订货单号"),
                       col("IsSH", "审核状态", ColumnKind::Boolean), col("SpCode", "商品编码"), col("SpName", "商品名称"),
                       col("SpKg", t.spec), col("SpDw", t.unit), col("SpQty", t.qty, ColumnKind::Count),
                       col("SpPrice", t.price, ColumnKind::Price), col("SpMoney", t.money, ColumnKind::Money), col("SpNote", "备注")};
    // Only the sales-return captions set full to false, so that report lacks the discount,
    // discounted price, auditor and colour columns.
    if (t.full)
        r.query.columns << col("JK", "折扣", ColumnKind::Price) << col("JKPrice", "折后价", ColumnKind::Price) << col("SHMan", "审核人")
                        << col("SpColor", "颜色");
    r.query.columns << col("GetPay", "结算方式") << col(kind.noteColumn, "摘要说明");
    // The lines of one bill are kept together and in their SH order.
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    // A sum of unit prices means nothing: quantity and amount only.
    r.query.footer = {QStringLiteral("SpQty"), QStringLiteral("SpMoney")};
    return r;
}

BillDetailReport stock(const char* className, const char* menu, const char* title, TBillType form, TBillType print, const char* typeCaption,
                       const char* remarkCaption, const char* error)
{
    const bills::BillKind& kind = bills::billKind(form);
    BillDetailReport r = ofKind(kind, menu, title, print, error);
    // These windows are not named after the kind's list, so the class name is given outright.
    r.className = QString::fromLatin1(className);
    // Stock bills have no partner, so there are only the handler and goods boxes.
    r.boxes = {{Box::Man, QStringLiteral("经  手  人"), kind.personColumn}};
    r.boxes << goodsBoxes();
    const bool stocktaking = kind.family == bills::BillFamily::Stocktake;
    const QString header = QStringLiteral("a.BillCode, a.dDate, a.CKid, a.%1, a.SHMan, a.%2, a.%3, a.IsSH").arg(kind.personColumn, kind.noteColumn, kind.remarkColumn);
    // Stocktakes have no in/out type or bill amount, which is why typeCaption is empty for them.
    r.query.select = goodsLines(kind, stocktaking ? header : header + QStringLiteral(", a.InOutType, a.BillMoney"));
    const QString man = kind.personColumn, note = kind.noteColumn, remark = kind.remarkColumn;
    r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col(man, "经手人")};
    if (!stocktaking) r.query.columns << col("InOutType", typeCaption) << col("BillMoney", "单据金额", ColumnKind::Money);
    r.query.columns << col("IsSH", "审核状态", ColumnKind::Boolean) << col("SpCode", "商品编码") << col("SpName", "商品名称")
                    << col("SpKg", "规格型号") << col("SpDw", "单位");
    if (stocktaking) {
        // Here SpQty is the gain or loss, followed by the counted and system stock.
        r.query.columns << col("SpQty", "损溢数量", ColumnKind::Count) << col("SpPDQty", "实际库存", ColumnKind::Count)
                        << col("SpSysQty", "系统库存", ColumnKind::Count);
        // Stocktake columns hold no money, so only the quantity is summed.
        r.query.footer = {QStringLiteral("SpQty")};
    } else {
        r.query.columns << col("SpQty", "数量", ColumnKind::Count) << col("SpPrice", "单价", ColumnKind::Price)
                        << col("SpMoney", "金额", ColumnKind::Money);
        r.query.footer = {QStringLiteral("SpQty"), QStringLiteral("SpMoney")};
    }
    r.query.columns << col("SpNote", "备注") << col("SHMan", "审核人") << col("SpColor", "颜色") << col(note, "摘要说明")
                    << col(remark, remarkCaption);
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    return r;
}

BillDetailReport transfer()
{
    const bills::BillKind& kind = bills::billKind(btCKDB);
    BillDetailReport r = ofKind(kind, "mmCKDBDetail", "仓库调拨明细报表", btCKDBDetail, "生成调拨明细报表出错,请重试：");
    // There is no class or warehouse box, because the select neither joins the goods record nor
    // reads CKid.
    r.boxes = {{Box::Man, QStringLiteral("经手人"), kind.personColumn}, box(Box::GoodsCode, "商品编码", "SpCode"), box(Box::GoodsName, "商品名称", "SpName"),
               box(Box::GoodsSpec, "商品规格", "SpKg")};
    // Lines come from the kind's own lineTable. %1 is the header table, %2 the person column and
    // %3 the lines table.
    r.query.select = QStringLiteral("SELECT a.BillCode, a.dDate, a.%2, a.IsSH, a.SHMan, a.InCKName, a.OutCKName, b.SH, b.SpColor, "
                                    "b.SpCode, b.SpName, b.SpKg, b.SpDw, b.SpQty, b.SpPrice, b.SpMoney, b.SpNote "
                                    "FROM %1 a INNER JOIN %3 b ON a.BillCode=b.BillCode")
                         .arg(kind.code, kind.personColumn, kind.lineTable);
    // The source and destination warehouses are shown by name, read from the header.
    r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col(kind.personColumn, "经手人"),
                       col("IsSH", "审核状态", ColumnKind::Boolean), col("OutCKName", "调出仓"), col("InCKName", "调入仓"),
                       col("SpCode", "商品编码"), col("SpName", "商品名称"), col("SpKg", "规格型号"), col("SpDw", "单位"),
                       col("SpColor", "颜色"), col("SpQty", "调拨数量", ColumnKind::Count), col("SpPrice", "单价", ColumnKind::Price),
                       col("SpMoney", "金额", ColumnKind::Money), col("SpNote", "备注"), col("SHMan", "审核人")};
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    r.query.footer = {QStringLiteral("SpQty"), QStringLiteral("SpMoney")};
    return r;
}

BillDetailReport fee(bool income)
{
    const bills::BillKind& kind = bills::billKind(income ? btSRDJ : btZCDJ);
    BillDetailReport r = ofKind(kind, income ? "mmSRDJDetail" : "mmZCDJDetail", income ? "收入单据明细报表" : "支出单据明细报表",
                                income ? btSRDetail : btZCDetail, income ? "生成收入单据明细报表出错：" : "生成支出单据明细报表出错：");
    r.boxes = {{Box::Man, QStringLiteral("经手人"), kind.personColumn}, {Box::FeeName, QStringLiteral("费用项目"), QStringLiteral("FeeName")}};
    // The select reads no IsSH, so billDetailConditions adds no audit condition for fee reports.
    r.auditChoice = false;
    r.errorIsWarning = false;
    r.query.select = QStringLiteral("SELECT a.BillCode, a.dDate, a.%2, a.SHMan, a.BankID, a.BankName, a.%3, a.%4, a.BankCode, "
                                    "b.SH, b.FeeName, b.FeeMoney, b.FeeNote FROM %1 a INNER JOIN %5 b ON a.BillCode=b.BillCode")
                         .arg(kind.code, kind.personColumn, kind.remarkColumn, kind.noteColumn, kind.lineTable);
    // Expense details also show the bank card, bank and auditor; income details show none of
    // these.
    if (income)
        r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col(kind.personColumn, "经手人"),
                           col("FeeName", "费用项目名称"), col("FeeMoney", "收入金额", ColumnKind::Money), col("FeeNote", "备注"),
                           col(kind.noteColumn, "摘要说明"), col(kind.remarkColumn, "收入说明")};
    else
        r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col(kind.personColumn, "经手人"),
                           col("FeeName", "费用项目名称"), col("FeeMoney", "支出金额", ColumnKind::Money), col("FeeNote", "描述"),
                           col("BankCode", "卡号"), col("BankName", "银行名称"), col("SHMan", "审核人"), col(kind.remarkColumn, "支出说明"),
                           col(kind.noteColumn, "摘要说明")};
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    // Fee lines have no quantity, so only FeeMoney is summed.
    r.query.footer = {QStringLiteral("FeeMoney")};
    return r;
}

BillDetailReport settlement(bool receipt)
{
    const bills::BillKind& kind = bills::billKind(receipt ? btSXSK : btCKFK);
    BillDetailReport r = ofKind(kind, receipt ? "mmSKDetail" : "mmFKDetail", receipt ? "销售收款单明细" : "采购付款单据明细",
                                receipt ? btSKDetail : btFKDetail, receipt ? "生成销售收款明细报表出错,请重试：" : "生成采购付款明细报表出错,请重试：");
    // Settlement lines name other bills, not goods, so there are no goods boxes.
    r.boxes = {{Box::Party, QStringLiteral("往来单位"), QStringLiteral("UnitCode")}, {Box::Man, QStringLiteral("经手人"), kind.personColumn}};
    r.query.select = QStringLiteral("SELECT a.%3, a.BillCode, a.dDate, a.UnitCode, a.TheUnit, a.%2, a.IsSH, a.SHMan, a.BankID, "
                                    "a.BankName, a.BankCode, b.SH, b.BusBillCode, b.BillType, b.ThisGet, b.GetNote "
                                    "FROM %1 a INNER JOIN %4 b ON a.BillCode=b.BillCode")
                         .arg(kind.code, kind.personColumn, kind.noteColumn, kind.lineTable);
    // This local builder takes QString captions, since the receipt and payment captions are chosen
    // at run time.
    const auto c = [](const QString& field, const QString& caption, ColumnKind kind = ColumnKind::Text) { return grid::Column{field, caption, kind}; };
    r.query.columns = {c(QStringLiteral("BillCode"), QStringLiteral("单据编号")), c(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date),
                       c(QStringLiteral("UnitCode"), receipt ? QStringLiteral("客户编码") : QStringLiteral("供应商编码")),
                       c(QStringLiteral("TheUnit"), receipt ? QStringLiteral("客户名称") : QStringLiteral("供应商名称")),
                       c(kind.personColumn, QStringLiteral("经手人")), c(QStringLiteral("IsSH"), QStringLiteral("审核状态"), ColumnKind::Boolean),
                       c(QStringLiteral("BusBillCode"), QStringLiteral("业务单据号")), c(QStringLiteral("BillType"), QStringLiteral("单据类型")),
                       c(QStringLiteral("ThisGet"), receipt ? QStringLiteral("收款抵账金额") : QStringLiteral("付款金额"), ColumnKind::Money),
                       c(QStringLiteral("GetNote"), QStringLiteral("备注")), c(QStringLiteral("BankCode"), QStringLiteral("卡号")),
                       c(QStringLiteral("BankName"), QStringLiteral("银行名称")), c(QStringLiteral("SHMan"), QStringLiteral("审核人")),
                       c(kind.noteColumn, QStringLiteral("摘要说明"))};
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    // Only ThisGet, the settled amount of each line, is summed.
    r.query.footer = {QStringLiteral("ThisGet")};
    return r;
}

} // namespace

const QList<BillDetailReport>& billDetailReports()
{
    static const QList<BillDetailReport> all = [] {
        const Trade purchase{"供  应  商", "供应商编码", "供应商名称", "规格型号", "单位", "采购数量", "采购价格", "采购金额", true};
        const Trade purchaseReturn{"供  应  商", "供应商编码", "供应商名称", "规格型号", "单位", "退货数量", "退货价格", "退货金额", true};
        const Trade sales{"客户名称", "客户编码", "客户名称", "规格及型号", "计量单位", "销售数量", "单价", "销售金额", true};
        const Trade salesReturn{"客户名称", "客户编码", "客户名称", "规格及型号", "计量单位", "退货数量", "单价", "退货金额", false};
        QList<BillDetailReport> l;
        l << trade(btCKJH, "mmCKJHDetail", "采购入库明细统计", btJHDetail, purchase, "生成采购入库明细报表出错,请重试：", true);
        l << trade(btCKTH, "mmCKTHDetail", "采购退货明细报表", btTHDetail, purchaseReturn, "生成采购退货明细报表出错,请重试：", true);
        // Sales-out is the one trade report whose error is not shown as a warning.
        l << trade(btSXCH, "mmSXCHDetail", "销售出库明细报表", btSXDetail, sales, "生成销售出货明细报表出错：", false);
        l << trade(btSXTH, "mmSXTHDetail", "销售退货明细报表", btSTDetail, salesReturn, "生成销售退货明细报表出错,请重试：", true);
        l << stock("TfrmSpRKDetail", "mmSPRKDetail", "其它入库明细报表", btSPRK, btRKDetail, "入库类型", "收入说明",
                   "生成其它入库明细报表出错,请重试：");
        l << stock("TfrmSPCKDetail", "mmSPCKDetail", "其它出库明细报表", btSPCK, btCKDetail, "出库类型", "出库说明",
                   "生成其它出库明细报表出错,请重试：");
        l << stock("TfrmKCPDDetail", "mmKCPDDetail", "库存盘点明细报表", btKCPD, btPDDetail, "", "盘点说明",
                   "生成库存盘点明细报表出错,请重试：");
        // The order here is the order billDetailReports returns and the order both lookups search.
        l << transfer() << fee(true) << fee(false) << settlement(true) << settlement(false);
        return l;
    }();
    return all;
}

// Returns the first report with that class name, or nullptr. The pointer stays valid because the
// list is static and never changed.
const BillDetailReport* billDetailReport(const QString& className)
{
    for (const BillDetailReport& r : billDetailReports())
        if (r.className == className) return &r;
    return nullptr;
}

// Returns the first report printed with that form, or nullptr.
const BillDetailReport* billDetailReportPrinting(TBillType printKind)
{
    for (const BillDetailReport& r : billDetailReports())
        if (r.printKind == printKind) return &r;
    return nullptr;
}

Conditions billDetailConditions(const BillDetailReport& report, const ReportFilter& filter)
{
    Conditions c;
    // Every report is filtered by its date column dDate.
    c.period(QStringLiteral("dDate"), filter.from, filter.to);
    addBoxConditions(c, report.boxes, filter);
    // The audit choice applies only where the report offers one, and the fee reports do not.
    if (report.auditChoice) c.audit(QStringLiteral("IsSH"), filter.audit);
    return c;
}

} // namespace kv::queries
