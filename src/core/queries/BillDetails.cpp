#include "queries/BillDetails.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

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
QString goodsLines(const QString& table, const QString& headerColumns)
{
    const bool stocktaking = table == QLatin1String("KCPD");
    const bool trade = table == QLatin1String("CKJH") || table == QLatin1String("CKTH") || table == QLatin1String("SXCH") || table == QLatin1String("SXTH");
    const QString lineColumns = stocktaking ? QStringLiteral("b.SpPDQty, b.SpSysQty")
                                            : trade ? QStringLiteral("b.SpPrice, b.SpMoney, b.JK, b.JKPrice") : QStringLiteral("b.SpPrice, b.SpMoney");
    return QStringLiteral("SELECT %2, c.ClassID, b.SH, b.SpCode, b.SpName, b.SpColor, b.SpKg, b.SpDw, b.SpQty, b.SpNote, %3 "
                          "FROM %1 a INNER JOIN %1_2 b ON a.BillCode=b.BillCode LEFT JOIN ZlSpInfo c ON c.SpCode=b.SpCode")
        .arg(table, headerColumns, lineColumns);
}

QList<ConditionBox> goodsBoxes()
{
    return {box(Box::GoodsCode, "商品编码", "SpCode"), box(Box::GoodsName, "商品名称", "SpName"), box(Box::GoodsSpec, "规格型号", "SpKg"),
            box(Box::GoodsClass, "所属类别", "ClassID"), box(Box::Warehouse, "所属仓库", "CKid")};
}

struct Trade {
    const char* table;
    const char* man;
    const char* note;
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

BillDetailReport trade(const char* className, const char* menu, const char* title, const char* kind, TBillType print, const Trade& t,
                       const char* error, bool warning)
{
    BillDetailReport r;
    r.className = QString::fromLatin1(className);
    r.menuItem = QString::fromLatin1(menu);
    r.title = QString::fromUtf8(title);
    r.billKind = QString::fromLatin1(kind);
    r.printKind = print;
    r.boxes = {box(Box::Party, t.partyBox, "UnitCode"), box(Box::Man, "经  手  人", t.man)};
    r.boxes << goodsBoxes();
    r.errorText = QString::fromUtf8(error);
    r.errorIsWarning = warning;
    r.query.select = goodsLines(QString::fromLatin1(t.table),
                                QStringLiteral("a.BillCode, a.dDate, a.UnitCode, a.GetPay, a.TheUnit, a.CKid, a.%1, a.SHMan, a.%2, "
                                               "a.DBillCode, a.IsSH")
                                    .arg(QLatin1String(t.man), QLatin1String(t.note)));
    r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col("UnitCode", t.partyCode),
                       col("TheUnit", t.partyName), col(t.man, "经手人"), col("DBillCode", "订货单号"),
                       col("IsSH", "审核状态", ColumnKind::Boolean), col("SpCode", "商品编码"), col("SpName", "商品名称"),
                       col("SpKg", t.spec), col("SpDw", t.unit), col("SpQty", t.qty, ColumnKind::Count),
                       col("SpPrice", t.price, ColumnKind::Price), col("SpMoney", t.money, ColumnKind::Money), col("SpNote", "备注")};
    if (t.full)
        r.query.columns << col("JK", "折扣", ColumnKind::Price) << col("JKPrice", "折后价", ColumnKind::Price) << col("SHMan", "审核人")
                        << col("SpColor", "颜色");
    r.query.columns << col("GetPay", "结算方式") << col(t.note, "摘要说明");
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    // A sum of unit prices means nothing: quantity and amount only.
    r.query.footer = {QStringLiteral("SpQty"), QStringLiteral("SpMoney")};
    return r;
}

BillDetailReport stock(const char* className, const char* menu, const char* title, const char* kind, TBillType print, const char* man,
                       const char* note, const char* remark, const char* typeCaption, const char* remarkCaption, const char* error)
{
    BillDetailReport r;
    r.className = QString::fromLatin1(className);
    r.menuItem = QString::fromLatin1(menu);
    r.title = QString::fromUtf8(title);
    r.billKind = QString::fromLatin1(kind);
    r.printKind = print;
    r.boxes = {box(Box::Man, "经  手  人", man)};
    r.boxes << goodsBoxes();
    r.errorText = QString::fromUtf8(error);
    const bool stocktaking = r.billKind == QLatin1String("KCPD");
    r.query.select = goodsLines(r.billKind, stocktaking ? QStringLiteral("a.BillCode, a.dDate, a.CKid, a.%1, a.SHMan, a.%2, a.%3, a.IsSH")
                                                              .arg(QLatin1String(man), QLatin1String(note), QLatin1String(remark))
                                                        : QStringLiteral("a.BillCode, a.dDate, a.CKid, a.%1, a.SHMan, a.%2, a.%3, a.IsSH, "
                                                                         "a.InOutType, a.BillMoney")
                                                              .arg(QLatin1String(man), QLatin1String(note), QLatin1String(remark)));
    r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col(man, "经手人")};
    if (!stocktaking) r.query.columns << col("InOutType", typeCaption) << col("BillMoney", "单据金额", ColumnKind::Money);
    r.query.columns << col("IsSH", "审核状态", ColumnKind::Boolean) << col("SpCode", "商品编码") << col("SpName", "商品名称")
                    << col("SpKg", "规格型号") << col("SpDw", "单位");
    if (stocktaking) {
        r.query.columns << col("SpQty", "损溢数量", ColumnKind::Count) << col("SpPDQty", "实际库存", ColumnKind::Count)
                        << col("SpSysQty", "系统库存", ColumnKind::Count);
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
    BillDetailReport r;
    r.className = QStringLiteral("TfrmCKDBDetail");
    r.menuItem = QStringLiteral("mmCKDBDetail");
    r.title = QStringLiteral("仓库调拨明细报表");
    r.billKind = QStringLiteral("CKDB");
    r.printKind = btCKDBDetail;
    r.boxes = {box(Box::Man, "经手人", "DBMan"), box(Box::GoodsCode, "商品编码", "SpCode"), box(Box::GoodsName, "商品名称", "SpName"),
               box(Box::GoodsSpec, "商品规格", "SpKg")};
    r.errorText = QStringLiteral("生成调拨明细报表出错,请重试：");
    r.query.select = QStringLiteral("SELECT a.BillCode, a.dDate, a.DBMan, a.IsSH, a.SHMan, a.InCKName, a.OutCKName, b.SH, b.SpColor, "
                                    "b.SpCode, b.SpName, b.SpKg, b.SpDw, b.SpQty, b.SpPrice, b.SpMoney, b.SpNote "
                                    "FROM CKDB a INNER JOIN CKDB_2 b ON a.BillCode=b.BillCode");
    r.query.columns = {col("BillCode", "单据编号"), col("dDate", "业务日期", ColumnKind::Date), col("DBMan", "经手人"),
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
    BillDetailReport r;
    const QString p = income ? QStringLiteral("SR") : QStringLiteral("ZC");
    r.className = QStringLiteral("Tfrm%1DJDetail").arg(p);
    r.menuItem = QStringLiteral("mm%1DJDetail").arg(p);
    r.title = income ? QStringLiteral("收入单据明细报表") : QStringLiteral("支出单据明细报表");
    r.billKind = p + QStringLiteral("DJ");
    r.printKind = income ? btSRDetail : btZCDetail;
    r.boxes = {{Box::Man, QStringLiteral("经手人"), p + QStringLiteral("Man")}, {Box::FeeName, QStringLiteral("费用项目"), QStringLiteral("FeeName")}};
    r.auditChoice = false;
    r.errorText = income ? QStringLiteral("生成收入单据明细报表出错：") : QStringLiteral("生成支出单据明细报表出错：");
    r.errorIsWarning = false;
    r.query.select = QStringLiteral("SELECT a.BillCode, a.dDate, a.%1Man, a.SHMan, a.BankID, a.BankName, a.%1Remark, a.%1Note, a.BankCode, "
                                    "b.SH, b.FeeName, b.FeeMoney, b.FeeNote FROM %1DJ a INNER JOIN %1DJ_2 b ON a.BillCode=b.BillCode")
                         .arg(p);
    const auto c = [](const QString& field, const char* caption, ColumnKind kind = ColumnKind::Text) {
        return grid::Column{field, QString::fromUtf8(caption), kind};
    };
    if (income)
        r.query.columns = {c(QStringLiteral("BillCode"), "单据编号"), c(QStringLiteral("dDate"), "业务日期", ColumnKind::Date),
                           c(QStringLiteral("SRMan"), "经手人"), c(QStringLiteral("FeeName"), "费用项目名称"),
                           c(QStringLiteral("FeeMoney"), "收入金额", ColumnKind::Money), c(QStringLiteral("FeeNote"), "备注"),
                           c(QStringLiteral("SRNote"), "摘要说明"), c(QStringLiteral("SRRemark"), "收入说明")};
    else
        r.query.columns = {c(QStringLiteral("BillCode"), "单据编号"), c(QStringLiteral("dDate"), "业务日期", ColumnKind::Date),
                           c(QStringLiteral("ZCMan"), "经手人"), c(QStringLiteral("FeeName"), "费用项目名称"),
                           c(QStringLiteral("FeeMoney"), "支出金额", ColumnKind::Money), c(QStringLiteral("FeeNote"), "描述"),
                           c(QStringLiteral("BankCode"), "卡号"), c(QStringLiteral("BankName"), "银行名称"), c(QStringLiteral("SHMan"), "审核人"),
                           c(QStringLiteral("ZCRemark"), "支出说明"), c(QStringLiteral("ZCNote"), "摘要说明")};
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    r.query.footer = {QStringLiteral("FeeMoney")};
    return r;
}

BillDetailReport settlement(bool receipt)
{
    BillDetailReport r;
    const QString t = receipt ? QStringLiteral("SXSK") : QStringLiteral("JHFK");
    const QString p = receipt ? QStringLiteral("SK") : QStringLiteral("FK");
    r.className = QStringLiteral("Tfrm%1Detail").arg(t);
    r.menuItem = QStringLiteral("mm%1Detail").arg(p);
    r.title = receipt ? QStringLiteral("销售收款单明细") : QStringLiteral("采购付款单据明细");
    r.billKind = t;
    r.printKind = receipt ? btSKDetail : btFKDetail;
    r.boxes = {{Box::Party, QStringLiteral("往来单位"), QStringLiteral("UnitCode")}, {Box::Man, QStringLiteral("经手人"), p + QStringLiteral("Man")}};
    r.errorText = receipt ? QStringLiteral("生成销售收款明细报表出错,请重试：") : QStringLiteral("生成采购付款明细报表出错,请重试：");
    r.query.select = QStringLiteral("SELECT a.%2Note, a.BillCode, a.dDate, a.UnitCode, a.TheUnit, a.%2Man, a.IsSH, a.SHMan, a.BankID, "
                                    "a.BankName, a.BankCode, b.SH, b.BusBillCode, b.BillType, b.ThisGet, b.GetNote "
                                    "FROM %1 a INNER JOIN %1_2 b ON a.BillCode=b.BillCode")
                         .arg(t, p);
    const auto c = [](const QString& field, const QString& caption, ColumnKind kind = ColumnKind::Text) { return grid::Column{field, caption, kind}; };
    r.query.columns = {c(QStringLiteral("BillCode"), QStringLiteral("单据编号")), c(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date),
                       c(QStringLiteral("UnitCode"), receipt ? QStringLiteral("客户编码") : QStringLiteral("供应商编码")),
                       c(QStringLiteral("TheUnit"), receipt ? QStringLiteral("客户名称") : QStringLiteral("供应商名称")),
                       c(p + QStringLiteral("Man"), QStringLiteral("经手人")), c(QStringLiteral("IsSH"), QStringLiteral("审核状态"), ColumnKind::Boolean),
                       c(QStringLiteral("BusBillCode"), QStringLiteral("业务单据号")), c(QStringLiteral("BillType"), QStringLiteral("单据类型")),
                       c(QStringLiteral("ThisGet"), receipt ? QStringLiteral("收款抵账金额") : QStringLiteral("付款金额"), ColumnKind::Money),
                       c(QStringLiteral("GetNote"), QStringLiteral("备注")), c(QStringLiteral("BankCode"), QStringLiteral("卡号")),
                       c(QStringLiteral("BankName"), QStringLiteral("银行名称")), c(QStringLiteral("SHMan"), QStringLiteral("审核人")),
                       c(p + QStringLiteral("Note"), QStringLiteral("摘要说明"))};
    r.query.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH")};
    r.query.footer = {QStringLiteral("ThisGet")};
    return r;
}

} // namespace

const QList<BillDetailReport>& billDetailReports()
{
    static const QList<BillDetailReport> all = [] {
        const Trade purchase{"CKJH", "JhMan", "JhNote", "供  应  商", "供应商编码", "供应商名称", "规格型号", "单位", "采购数量", "采购价格", "采购金额", true};
        const Trade purchaseReturn{"CKTH", "ThMan", "ThNote", "供  应  商", "供应商编码", "供应商名称", "规格型号", "单位", "退货数量", "退货价格", "退货金额", true};
        const Trade sales{"SXCH", "SXMan", "SXNote", "客户名称", "客户编码", "客户名称", "规格及型号", "计量单位", "销售数量", "单价", "销售金额", true};
        const Trade salesReturn{"SXTH", "SXMan", "SXNote", "客户名称", "客户编码", "客户名称", "规格及型号", "计量单位", "退货数量", "单价", "退货金额", false};
        QList<BillDetailReport> l;
        l << trade("TfrmCKJHDetail", "mmCKJHDetail", "采购入库明细统计", "CKJH", btJHDetail, purchase, "生成采购入库明细报表出错,请重试：", true);
        l << trade("TfrmCKTHDetail", "mmCKTHDetail", "采购退货明细报表", "CKTH", btTHDetail, purchaseReturn, "生成采购退货明细报表出错,请重试：", true);
        l << trade("TfrmSXCHDetail", "mmSXCHDetail", "销售出库明细报表", "SXCH", btSXDetail, sales, "生成销售出货明细报表出错：", false);
        l << trade("TfrmSXTHDetail", "mmSXTHDetail", "销售退货明细报表", "SXTH", btSTDetail, salesReturn, "生成销售退货明细报表出错,请重试：", true);
        l << stock("TfrmSpRKDetail", "mmSPRKDetail", "其它入库明细报表", "SPRK", btRKDetail, "RKMan", "RKNote", "RKRemark", "入库类型", "收入说明",
                   "生成其它入库明细报表出错,请重试：");
        l << stock("TfrmSPCKDetail", "mmSPCKDetail", "其它出库明细报表", "SPCK", btCKDetail, "CKMan", "CKNote", "CKRemark", "出库类型", "出库说明",
                   "生成其它出库明细报表出错,请重试：");
        l << stock("TfrmKCPDDetail", "mmKCPDDetail", "库存盘点明细报表", "KCPD", btPDDetail, "PDMan", "PDNote", "PDRemark", "", "盘点说明",
                   "生成库存盘点明细报表出错,请重试：");
        l << transfer() << fee(true) << fee(false) << settlement(true) << settlement(false);
        return l;
    }();
    return all;
}

const BillDetailReport* billDetailReport(const QString& className)
{
    for (const BillDetailReport& r : billDetailReports())
        if (r.className == className) return &r;
    return nullptr;
}

const BillDetailReport* billDetailReportPrinting(TBillType printKind)
{
    for (const BillDetailReport& r : billDetailReports())
        if (r.printKind == printKind) return &r;
    return nullptr;
}

Conditions billDetailConditions(const BillDetailReport& report, const ReportFilter& filter)
{
    Conditions c;
    c.period(QStringLiteral("dDate"), filter.from, filter.to);
    addBoxConditions(c, report.boxes, filter);
    if (report.auditChoice) c.audit(QStringLiteral("IsSH"), filter.audit);
    return c;
}

} // namespace kv::queries
