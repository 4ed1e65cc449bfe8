#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace kv {

// The printable report kinds. The first twelve are bills (a header row and its lines);
// the others are lists, whose rows are both "主表" and "从表".
enum TBillType {
    btCKJH, btCKTH, btSXCH, btSXTH, btSPRK, btSPCK, btKCPD, btSRDJ, btZCDJ, btSXSK, btCKFK, btCKDB,
    btNotGet, btNotPay,
    btSXDetail, btSTDetail, btJHDetail, btTHDetail, btRKDetail, btCKDetail, btPDDetail, btSRDetail,
    btZCDetail, btSKDetail, btFKDetail,
    btDayReport, btMonthReport, btYearReport, btCustomReport, btInOutReport, btStockView,
    btYsSum, btYfSum, btBarCodeBySn, btCKDBDetail,
    btXSDD, btCGDD, // the orders' forms
    btYsAge, btYfAge, // receivables and payables by age
    btOpenOrderCus, btOpenOrderSup, btOpenOrderGoods, btOrderFulfil, // the order reports
    btCount
};

namespace reports {

bool isBillKind(TBillType t);
// "btCKJH", for messages and tests.
QString billTypeName(TBillType t);

// The template file name without folder and extension: "采购进货", "销售出货明细".
QString templateName(TBillType t);
// The entries of the report window's template list, by the names of the forms:
// "销售出货", "销售出货单二", "销售出货单三" for btSXCH, templateName for every other kind.
QStringList templateEntries(TBillType t);
// The form of a kind for rows that carry a stock quantity in the goods' own units
// ("箱/包/瓶"): "库存报表（多单位）". Shipped for the kinds that print a stock quantity; a kind
// without the file prints with its own form.
QString unitsTemplateName(TBillType t);
// appDir + "Reports/" + file. The kind's units form when entry names it; for btSXCH the
// chosen entry names the file (trimmed), and must be one of templateEntries (ReportError
// otherwise); the other kinds ignore entry.
QString templatePath(const QString& appDir, TBillType t, const QString& entry = {});

// Bill kinds: the header table, and the line query with the parameter :sCode whose
// Chinese aliases are the field names of "从表".
QString headerTable(TBillType t);
QString lineQuery(TBillType t);
// Chinese names of the header columns, so that a template may write [主表.单据编号] as
// well as [主表.BillCode].
QHash<QString, QString> headerCaptions(TBillType t);

} // namespace reports
} // namespace kv
