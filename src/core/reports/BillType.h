#pragma once
#include <QString>
#include <QStringList>

namespace kv {

// The printable report kinds. The bill forms (a header row and its lines) are described by
// their bill kinds; the others are lists, whose rows are both "主表" and "从表".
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

// "btCKJH", for messages and tests.
QString billTypeName(TBillType t);

// The template file name of a list form, without folder and extension: "销售出货明细". The
// bill forms' layouts belong to their kinds.
QString templateName(TBillType t);
// The units form of a layout, for rows that carry a stock quantity in the goods' own units
// ("箱/包/瓶"): "库存报表（多单位）". Shipped for the forms that print a stock quantity; a form
// without the file prints with its own layout.
QString unitsLayout(const QString& layout);
// appDir + "Reports/" + file, the file being the first of layouts, or the entry chosen among
// several (trimmed), which must be one of them or the first one's units form (ReportError
// otherwise): an entry names a layout of the form, never a path to another file. One layout
// ignores any other entry.
QString templatePath(const QString& appDir, const QStringList& layouts, const QString& entry = {});
// The list form's template.
QString templatePath(const QString& appDir, TBillType listForm);

} // namespace reports
} // namespace kv
