/*
 * Maps each TBillType to its name and, for list forms, to its template file name, using a table
 * kept in enum order. It also builds template paths under the application's Reports folder.
 * templatePath checks a chosen layout against the form's layouts before it forms the path, so an
 * entry can only pick one of those files or the first layout's units form.
 */
#include "reports/BillType.h"

#include "reports/ReportError.h"

#include "reports/TemplateFile.h"

#include <array>

namespace kv::reports {

namespace {

// templateFile is null for the bill forms, whose layouts are given by the caller.
struct Kind {
    const char* name;
    const char* templateFile; // list forms only
};

// In TBillType order.
const std::array<Kind, btCount> kKinds = {{
    {"btCKJH", nullptr},
    {"btCKTH", nullptr},
    {"btSXCH", nullptr},
    {"btSXTH", nullptr},
    {"btSPRK", nullptr},
    {"btSPCK", nullptr},
    {"btKCPD", nullptr},
    {"btSRDJ", nullptr},
    {"btZCDJ", nullptr},
    {"btSXSK", nullptr},
    {"btCKFK", nullptr},
    {"btCKDB", nullptr},
    {"btNotGet", "应收账款对单"},
    {"btNotPay", "应付账款对单"},
    {"btSXDetail", "销售出货明细"},
    {"btSTDetail", "销售退货明细"},
    {"btJHDetail", "采购进货明细"},
    {"btTHDetail", "采购退货明细"},
    {"btRKDetail", "入库明细"},
    {"btCKDetail", "出库明细"},
    {"btPDDetail", "盘点明细"},
    {"btSRDetail", "收入明细"},
    {"btZCDetail", "支出明细"},
    {"btSKDetail", "收款单明细"},
    {"btFKDetail", "付款单明细"},
    {"btDayReport", "日销售报表"},
    {"btMonthReport", "月度销售报表"},
    {"btYearReport", "年终销售报表"},
    {"btCustomReport", "客户销售排行榜"},
    {"btInOutReport", "商品出入库明细报表"},
    {"btStockView", "库存报表"},
    {"btYsSum", "应收总帐"},
    {"btYfSum", "应付总帐"},
    {"btBarCodeBySn", "条码"},
    // The transfer detail has no fixed template name; it follows the other detail lists.
    {"btCKDBDetail", "调拨明细"},
    {"btXSDD", nullptr},
    {"btCGDD", nullptr},
    {"btYsAge", "应收账龄分析"},
    {"btYfAge", "应付账龄分析"},
    {"btOpenOrderCus", "未完成订单按客户"},
    {"btOpenOrderSup", "未完成订单按供应商"},
    {"btOpenOrderGoods", "未完成订单按商品"},
    {"btOrderFulfil", "订单执行情况"},
}};

// A value outside 0..btCount−1 falls back to the btCKJH entry, so billTypeName(btCount) gives
// "btCKJH".
const Kind& kind(TBillType t)
{
    return kKinds[size_t(t >= 0 && t < btCount ? t : btCKJH)];
}

} // namespace

QString billTypeName(TBillType t)
{
    return QString::fromLatin1(kind(t).name);
}

QString templateName(TBillType t)
{
    // A bill form's null templateFile gives an empty string.
    return QString::fromUtf8(kind(t).templateFile);
}

QString unitsLayout(const QString& layout)
{
    // Appends the fixed suffix: "库存报表" → "库存报表（多单位）".
    return layout + QStringLiteral("（多单位）");
}

QString templatePath(const QString& appDir, const QStringList& layouts, const QString& entry)
{
    // The units form of the first layout is accepted even when there is only one layout. With
    // several layouts, a non-empty entry not among them throws and lists the choices. Otherwise
    // the chosen layout, or the first one, is used. For example, with {"销售出货", "销售出货单二"} and the
    // entry " 销售出货单二 ", the result is Reports/销售出货单二 plus the extension.
    const QString chosen = entry.trimmed();
    if (!chosen.isEmpty() && chosen == unitsLayout(layouts.value(0))) return appDir + QStringLiteral("Reports/") + chosen + kTemplateExtension;
    if (layouts.size() > 1 && !chosen.isEmpty() && !layouts.contains(chosen))
        throw ReportError(QStringLiteral("没有名为“%1”的版式，可用：%2").arg(chosen, layouts.join(QStringLiteral("、"))));
    const QString file = layouts.size() > 1 && !chosen.isEmpty() ? chosen : layouts.value(0);
    return appDir + QStringLiteral("Reports/") + file + kTemplateExtension;
}

QString templatePath(const QString& appDir, TBillType listForm)
{
    // A single layout and no entry, so the list form's own name is always used.
    return templatePath(appDir, QStringList{templateName(listForm)});
}

} // namespace kv::reports
