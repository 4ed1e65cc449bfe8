#include "reports/BillType.h"

#include "reports/ReportError.h"

#include "reports/TemplateFile.h"

#include <array>

namespace kv::reports {

namespace {

enum class Lines { None, Purchase, Sales, Stock, Transfer, Stocktaking, Income, Expense, Receipt, Payment };

struct Kind {
    const char* name;
    const char* templateFile;
    const char* header; // bill kinds only
    Lines lines;
};

// In TBillType order.
const std::array<Kind, btCount> kKinds = {{
    {"btCKJH", "采购进货", "CKJH", Lines::Purchase},
    {"btCKTH", "采购退货", "CKTH", Lines::Purchase},
    {"btSXCH", "销售出货", "SXCH", Lines::Sales},
    {"btSXTH", "销售退货", "SXTH", Lines::Sales},
    {"btSPRK", "商品入库", "SPRK", Lines::Stock},
    {"btSPCK", "商品出库", "SPCK", Lines::Stock},
    {"btKCPD", "库存盘点", "KCPD", Lines::Stocktaking},
    {"btSRDJ", "收入单", "SRDJ", Lines::Income},
    {"btZCDJ", "支出单", "ZCDJ", Lines::Expense},
    {"btSXSK", "收款单", "SXSK", Lines::Receipt},
    {"btCKFK", "付款单", "JHFK", Lines::Payment},
    {"btCKDB", "调拨单", "CKDB", Lines::Transfer},
    {"btNotGet", "应收账款对单", "", Lines::None},
    {"btNotPay", "应付账款对单", "", Lines::None},
    {"btSXDetail", "销售出货明细", "", Lines::None},
    {"btSTDetail", "销售退货明细", "", Lines::None},
    {"btJHDetail", "采购进货明细", "", Lines::None},
    {"btTHDetail", "采购退货明细", "", Lines::None},
    {"btRKDetail", "入库明细", "", Lines::None},
    {"btCKDetail", "出库明细", "", Lines::None},
    {"btPDDetail", "盘点明细", "", Lines::None},
    {"btSRDetail", "收入明细", "", Lines::None},
    {"btZCDetail", "支出明细", "", Lines::None},
    {"btSKDetail", "收款单明细", "", Lines::None},
    {"btFKDetail", "付款单明细", "", Lines::None},
    {"btDayReport", "日销售报表", "", Lines::None},
    {"btMonthReport", "月度销售报表", "", Lines::None},
    {"btYearReport", "年终销售报表", "", Lines::None},
    {"btCustomReport", "客户销售排行榜", "", Lines::None},
    {"btInOutReport", "商品出入库明细报表", "", Lines::None},
    {"btStockView", "库存报表", "", Lines::None},
    {"btYsSum", "应收总帐", "", Lines::None},
    {"btYfSum", "应付总帐", "", Lines::None},
    {"btBarCodeBySn", "条码", "", Lines::None},
    // The transfer detail has no fixed template name; it follows the other detail lists.
    {"btCKDBDetail", "调拨明细", "", Lines::None},
    {"btXSDD", "销售订单", "XSDD", Lines::Sales},
    {"btCGDD", "采购订单", "CGDD", Lines::Purchase},
    {"btYsAge", "应收账龄分析", "", Lines::None},
    {"btYfAge", "应付账龄分析", "", Lines::None},
    {"btOpenOrderCus", "未完成订单按客户", "", Lines::None},
    {"btOpenOrderSup", "未完成订单按供应商", "", Lines::None},
    {"btOpenOrderGoods", "未完成订单按商品", "", Lines::None},
    {"btOrderFulfil", "订单执行情况", "", Lines::None},
}};

const Kind& kind(TBillType t)
{
    return kKinds[size_t(t >= 0 && t < btCount ? t : btCKJH)];
}

QString purchaseOrSalesLines(const QString& table, bool purchase)
{
    // The two differ only in where 单价 stands, as the forms built on them expect.
    const QString price = QStringLiteral("a.SpPrice AS 单价,");
    return QStringLiteral("SELECT a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpDW AS 单位,%1a.SpColor AS 颜色,"
                          "b.SpSN AS 条码,b.SpPinPai AS 品牌,%2a.SpQty AS 数量,a.JK AS 折扣,a.JKPrice AS 折后价,a.SpMoney AS 金额,"
                          "a.SpNote AS 备注, a.SH AS 序号 FROM %3 a, zlspinfo b WHERE a.spcode=b.spcode and a.BillCode=:sCode  ORDER BY a.SH ASC")
        .arg(purchase ? price : QString(), purchase ? QString() : price, table);
}

} // namespace

bool isBillKind(TBillType t)
{
    return (t >= btCKJH && t <= btCKDB) || t == btXSDD || t == btCGDD;
}

QString billTypeName(TBillType t)
{
    return QString::fromLatin1(kind(t).name);
}

QString templateName(TBillType t)
{
    return QString::fromUtf8(kind(t).templateFile);
}

QStringList templateEntries(TBillType t)
{
    if (t == btSXCH) return {QStringLiteral("销售出货"), QStringLiteral("销售出货单二"), QStringLiteral("销售出货单三")};
    return {templateName(t)};
}

QString unitsTemplateName(TBillType t)
{
    return templateName(t) + QStringLiteral("（多单位）");
}

QString templatePath(const QString& appDir, TBillType t, const QString& entry)
{
    if (entry.trimmed() == unitsTemplateName(t)) return appDir + QStringLiteral("Reports/") + unitsTemplateName(t) + kTemplateExtension;
    // The entry names a file: only the kind's own layouts, never a path to another file.
    if (t == btSXCH && !entry.trimmed().isEmpty() && !templateEntries(t).contains(entry.trimmed()))
        throw ReportError(QStringLiteral("没有名为“%1”的版式，可用：%2").arg(entry.trimmed(), templateEntries(t).join(QStringLiteral("、"))));
    const QString file = t == btSXCH && !entry.trimmed().isEmpty() ? entry.trimmed() : templateName(t);
    return appDir + QStringLiteral("Reports/") + file + kTemplateExtension;
}

QString headerTable(TBillType t)
{
    return QString::fromLatin1(kind(t).header);
}


// The lines of a receipt or payment with the amounts of the documents they settle.
static QString settledLines(const char* lines, const char* out, const char* back, const char* outType, const char* backType,
                     const char* initType, const char* done, const char* open, const char* now)
{
    return QStringLiteral(
               "SELECT a.BusBillCode AS 业务单据号,a.BillType AS 单据类型,"
               "COALESCE(x.BillMoney, 0 - y.BillMoney, z.BillMoney, 0) AS 单据金额,"
               "COALESCE(x.GetedMoney, 0 - y.GetedMoney, z.GetedMoney, 0) AS %7,"
               "COALESCE(x.BillMoney - COALESCE(x.NotGetMoney, 0) - x.GetedMoney, 0 - (y.BillMoney - COALESCE(y.NotGetMoney, 0) - y.GetedMoney), "
               "z.BillMoney - z.GetedMoney, 0) AS %8,"
               "a.ThisGet AS %9,a.GetNote AS 备注, a.SH AS 序号 FROM %1 a "
               "LEFT JOIN %2 x ON x.BillCode = a.BusBillCode AND a.BillType = '%4' "
               "LEFT JOIN %3 y ON y.BillCode = a.BusBillCode AND a.BillType = '%5' "
               "LEFT JOIN ZlInitMoney z ON z.BillCode = a.BusBillCode AND a.BillType = '%6' "
               "WHERE a.BillCode=:sCode ORDER BY a.SH ASC")
        .arg(QString::fromLatin1(lines), QString::fromLatin1(out), QString::fromLatin1(back), QString::fromUtf8(outType),
             QString::fromUtf8(backType), QString::fromUtf8(initType), QString::fromUtf8(done), QString::fromUtf8(open), QString::fromUtf8(now));
}

QString lineQuery(TBillType t)
{
    const QString table = headerTable(t) + QStringLiteral("_2");
    switch (kind(t).lines) {
    case Lines::Purchase: return purchaseOrSalesLines(table, true);
    case Lines::Sales: return purchaseOrSalesLines(table, false);
    case Lines::Stock:
        return QStringLiteral("SELECT a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpDW AS 单位,a.SpColor AS 颜色,"
                              "b.SpSN AS 条码,b.SpPinPai AS 品牌,a.SpQty AS 数量,a.SpPrice AS 单价,a.SpMoney AS 金额,a.SpNote AS 备注, "
                              "a.SH AS 序号 FROM %1 a, zlspinfo b WHERE a.spcode=b.spcode and a.BillCode=:sCode  ORDER BY a.SH ASC")
            .arg(table);
    case Lines::Transfer:
        return QStringLiteral("SELECT a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpDW AS 单位,a.SpColor AS 颜色,"
                              "b.SpSN AS 条码,b.SpPinPai AS 品牌,a.SpQty AS 数量,a.SpPrice AS 单价,a.SpMoney AS 金额,a.SpNote AS 备注,"
                              "a.SH AS 序号 FROM CKDB_2 a, ZlSpInfo b WHERE a.SpCode=b.SpCode AND a.BillCode=:sCode  ORDER BY a.SH ASC");
    case Lines::Stocktaking:
        return QStringLiteral("SELECT a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpColor AS 颜色,b.SpSN AS 条码,"
                              "b.SpPinPai AS 品牌,a.SpPDQty AS 实际库存,a.SpSysQty AS 系统库存,a.SpDW AS 单位,a.SpQty AS 损溢数量,"
                              "a.SpNote AS 备注, a.SH AS 序号 FROM KCPD_2 a, zlspinfo b WHERE a.spcode=b.spcode and a.BillCode=:sCode  "
                              "ORDER BY a.SH ASC");
    // The money bills' line queries carry no order; lines are read in line-number order
    // like every other bill so that the printed lines match the window.
    case Lines::Income:
        return QStringLiteral("SELECT FeeName AS 费用项目,FeeMoney AS 收入金额,FeeNote AS 备注, SH AS 序号 FROM SRDJ_2 WHERE BillCode=:sCode ORDER BY SH ASC");
    case Lines::Expense:
        return QStringLiteral("SELECT FeeName AS 费用项目,FeeMoney AS 支出金额,FeeNote AS 备注, SH AS 序号 FROM ZCDJ_2 WHERE BillCode=:sCode ORDER BY SH ASC");
    // The settled documents' amounts are read from the documents as they stand (a return
    // negated), not from the line's own amount columns, which nothing writes.
    case Lines::Receipt:
        return settledLines("SXSK_2", "SXCH", "SXTH", "销售出货单", "销售退货单", "期初应收款", "已收金额", "未收金额", "本次收款");
    case Lines::Payment:
        return settledLines("JHFK_2", "CKJH", "CKTH", "采购入库单", "采购退货单", "期初应付款", "已付金额", "未付金额", "本次付款");
    case Lines::None: break;
    }
    return {};
}

QHash<QString, QString> headerCaptions(TBillType t)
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
        {QStringLiteral("ZCRemark"), QStringLiteral("支出说明")},
        {QStringLiteral("DelivDate"), t == btCGDD ? QStringLiteral("到货日期") : QStringLiteral("交货日期")},
        {QStringLiteral("IsClose"), QStringLiteral("已关闭")},
    };
    for (const char* man : {"JhMan", "ThMan", "SXMan", "RKMan", "CKMan", "PDMan", "DBMan", "SKMan", "FKMan", "SRMan", "ZCMan"})
        c.insert(QLatin1String(man), QStringLiteral("经手人"));
    for (const char* note : {"JhNote", "ThNote", "SXNote", "RKNote", "CKNote", "PDNote", "DBNote", "SKNote", "FKNote", "SRNote", "ZCNote"})
        c.insert(QLatin1String(note), QStringLiteral("摘要说明"));
    switch (t) {
    case btCKJH: case btCKTH: c.insert(QStringLiteral("TheUnit"), QStringLiteral("供应商")); break;
    case btSXCH: case btSXTH: case btXSDD: c.insert(QStringLiteral("TheUnit"), QStringLiteral("客户")); break;
    case btCGDD: c.insert(QStringLiteral("TheUnit"), QStringLiteral("供应商")); break;
    case btSXSK: c.insert(QStringLiteral("TheUnit"), QStringLiteral("客户")); break;
    case btCKFK: c.insert(QStringLiteral("TheUnit"), QStringLiteral("供应商")); break;
    default: break;
    }
    switch (t) {
    case btCKJH: c.insert(QStringLiteral("GetedMoney"), QStringLiteral("已付金额")); break;
    case btSXCH: c.insert(QStringLiteral("GetedMoney"), QStringLiteral("已收金额")); break;
    case btCKTH: case btSXTH: c.insert(QStringLiteral("GetedMoney"), QStringLiteral("已退金额")); break;
    case btSXSK: c.insert(QStringLiteral("GetedMoney"), QStringLiteral("收款金额")); break;
    case btCKFK: c.insert(QStringLiteral("GetedMoney"), QStringLiteral("付款金额")); break;
    default: break;
    }
    return c;
}

} // namespace kv::reports
